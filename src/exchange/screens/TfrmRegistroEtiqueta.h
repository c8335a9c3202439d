#pragma once

#include "app/TfrmPadrao.h"
#include "printing/relatorios/ListaEtiquetas.h"

#include <memory>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qv {

class TDmConfiguracao;
class TfrmListaApoio;
class TListView;
namespace report {
class ReportViewer;
}

// "Imprimir Etiqueta Produto": a list with one row per label, built from
// picked products and their quantities (or from a record's items), printed
// in one of the layouts "A" to "J" with the company's margins.
class TfrmRegistroEtiqueta : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmRegistroEtiqueta(QWidget* owner, ModoCriacao modo = ModoCriacao::Create);
    ~TfrmRegistroEtiqueta() override;

    void FormCreate() override;

    // Fills the list with the items of record `Registro_Ref` (none when it
    // is no positive number) and shows the form modally.
    void Open(const std::string& Registro_Ref);
    // What Open does before showing.
    void PreencherRegistro(const std::string& Registro_Ref);

    void btnProdInserirClick();
    void edtQuantidadeExit();
    void btnProdExcluirClick();
    void btnApagarTodosClick();
    void btnImprimirClick();
    void btnFecharClick();

    Dataset& memItem() { return etiquetas_.memItem; }
    // The preview labels open in (default: the program's).
    report::ReportViewer* Visualizador = nullptr;

    std::unique_ptr<TDmConfiguracao> DmConfiguracao;
    TfrmListaApoio* frmProdutoApoio = nullptr;

    QLineEdit* edtProduto_Ref = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QLineEdit* edtQuantidade = nullptr;
    QPushButton* btnProdInserir = nullptr;
    QPushButton* btnProdExcluir = nullptr;
    QPushButton* btnApagarTodos = nullptr;
    QComboBox* cbxTipo = nullptr;
    QLineEdit* edtMargemSuperior = nullptr;
    QLineEdit* edtMargemEsquerda = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnFechar = nullptr;
    QWidget* pnlCabecalhoEtiqueta = nullptr;
    TListView* lvwEtiqueta = nullptr;

private:
    // Looks product `codigo` up without showing the list: true when found.
    bool localizarProduto(const QString& codigo);
    void garantirApoio();
    ListaEtiquetas etiquetas_;
};

} // namespace qv
