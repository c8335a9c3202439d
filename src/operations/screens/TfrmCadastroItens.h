#pragma once

#include "registrations/TfrmCadastro.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace qv {

class TDmCadastroPadrao;
class TListView;

// What a master registration with product lines states about its lines.
struct DefItens {
    int tabela = 0;              // catalog table of the lines
    QString prefixo;             // of the line controls: edt<prefixo>Produto_Ref
    QString campoQuantidade;     // the line's typed amount: "Quantidade", "Percentual"
    QString rotuloQuantidade;
    std::string filtro;          // read of one master's lines: "codreceita="
};

// A registration whose record owns product lines (recipes, dismembering):
// the header's product lookup, the line editor and list, the lines read
// with the record and walked on saving. Screens add their header fields to
// `Cabecalho()` and their rules in the hooks.
class TfrmCadastroItens : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmCadastroItens(QWidget* owner, ModoCriacao modo, DefCadastro def, std::unique_ptr<TDmEntidade> dm,
                      std::unique_ptr<TDmCadastroPadrao> dmItens, DefItens itens);
    ~TfrmCadastroItens() override;

    void ConfigurarModoEdicao(bool SomenteVisualizar) override;
    void VincularTabelas() override;

    Dataset& Itens() const;
    TDmCadastroPadrao& ModuloItens() const { return *dmItens_; }
    // The lines of one master ("0": none), the line table on its first row.
    void CarregarItens(const std::string& referencia);
    bool PesquisarProduto(bool Mostrar);
    bool PesquisarProdutoItem(bool Mostrar);
    void btnProdInserirClick();
    void btnProdExcluirClick();

    // The header's first rows, the same on every definition screen.
    QLineEdit* edtReferencia = nullptr;
    QComboBox* cbxStatus = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QLineEdit* edtProduto_Ref = nullptr;
    QLineEdit* edtProduto_Desc = nullptr;
    QPushButton* btnEditProdutoP_Ref = nullptr;
    QLineEdit* edtItemProduto_Ref = nullptr;
    QLineEdit* edtItemProduto_Desc = nullptr;
    QLineEdit* edtItemQuantidade = nullptr;
    QPushButton* btnEditProduto_Ref = nullptr;
    QPushButton* btnProdInserir = nullptr;
    QPushButton* btnProdExcluir = nullptr;
    TListView* lvwItens = nullptr;

protected:
    QGridLayout* Cabecalho() const { return cabecalho_; }
    // The product fields the header lookup copies (`referencia` first).
    void CamposProduto(std::vector<std::pair<QString, QString>> campos);
    // Lines changed: a screen that sums them does it here.
    virtual void ItensAlterados() {}
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;
    // Every line in list order, with the table on it; the line's pending
    // edit is posted first.
    void ParaCadaItem(const std::function<void(Dataset&)>& f);
    void PostarItem();

private:
    std::unique_ptr<TDmCadastroPadrao> dmItens_;
    DefItens itens_;
    QGridLayout* cabecalho_ = nullptr;
    BuscaVinculada* buscaProduto_ = nullptr;
    QPointer<TfrmGridPadrao> produtosItem_;
};

} // namespace qv
