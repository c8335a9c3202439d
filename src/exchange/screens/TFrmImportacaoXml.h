#pragma once

#include "app/TfrmPadrao.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QWidget;

namespace qv {

class TImportacaoXml;
class TfrmGridPadrao;

// "Importação de XML": a supplier's NF-e (or a carrier's CT-e) becomes a
// purchase record. The rules live in TImportacaoXml; this screen shows its
// grids and hands the user's edits to it.
class TFrmImportacaoXml : public TfrmPadrao {
    Q_OBJECT
public:
    TFrmImportacaoXml(QWidget* owner, ModoCriacao modo = ModoCriacao::Create);
    ~TFrmImportacaoXml() override;

    void FormCreate() override;
    // Loads `Arquivo` as "Importar Xml" does; nothing for an empty name.
    void ImportarXmlManifestacao(const QString& Arquivo);
    void btnImportarClick();
    void btnGravarNFClick();
    void btnEditProduto_RefClick();
    void cbxCfopDescricaoChange(const QString& texto);
    TImportacaoXml& Importacao() { return *imp_; }

    QTabWidget* tbcPrincipal = nullptr;
    QWidget* tbiListagem = nullptr;
    QWidget* tbiDados = nullptr;
    QWidget* tbiItens = nullptr;
    QWidget* tbiPagamento = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnGravarNF = nullptr;
    QDateEdit* edtDataEntrada = nullptr;
    QLineEdit* edtDataEmissao = nullptr;
    QLineEdit* edtNumero = nullptr;
    QLineEdit* edtNatureza = nullptr;
    QLineEdit* edtModelo = nullptr;
    QLineEdit* edtSerie = nullptr;
    QLineEdit* edtValor = nullptr;
    QLineEdit* edtCnpj = nullptr;
    QLineEdit* edtRazaoSocial = nullptr;
    QComboBox* cbxCfopDescricao = nullptr;
    QLabel* lblAssinatura = nullptr;
    QLabel* lblAssinaturaItens = nullptr;
    QTableWidget* grdProduto = nullptr;
    QLineEdit* edtItensProduto_Ref = nullptr;
    QPushButton* btnEditProduto_Ref = nullptr;
    QTableWidget* grdPagamento = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void carregar(const QString& arquivo);
    void mostrarDados();
    void mostrarItens();
    void mostrarPagamento();
    void grdProdutoEditingDone(int linha, int coluna);
    void grdPagamentoEditingDone(int linha, int coluna);
    void escolherTributacao(int linha);
    void mostrarAbas(bool carregado);

    std::unique_ptr<TImportacaoXml> imp_;
    TfrmGridPadrao* frmProdutoApoio_ = nullptr;
    TfrmGridPadrao* frmTributacaoApoio_ = nullptr;
    bool preenchendo_ = false;
};

} // namespace qv
