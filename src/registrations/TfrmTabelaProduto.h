#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmTabelaProduto;
}

namespace qv {

class TDmTabelaProduto_Item;

// Price tables: a multiplier over every product's price, a fixed price per
// product, or both. The records and the point of sale apply them; this
// screen only keeps them.
class TfrmTabelaProduto : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmTabelaProduto(QWidget* owner, ModoCriacao modo);
    ~TfrmTabelaProduto() override;

    Ui::TfrmTabelaProduto& Controles() const { return *ui; }
    Dataset& Itens() const;
    void ConfigurarModoEdicao(bool SomenteVisualizar) override;
    void VincularTabelas() override;
    void AjustarTipoTabela();
    void btnInserirEndClick();
    void lblbtnExcluirEndClick();
    // The product of the current item (silent with the code typed, or the list).
    void CarregarProduto(bool Mostrar);
    bool GravarTabelaTabelaProdutoItem(std::int64_t RefTabelaProduto);

    TListView* lvwTabelaProdutoItem = nullptr;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;
    bool GravarItens(std::int64_t referencia) override;

private:
    void CarregarItens(const std::string& referencia);
    BuscaVinculada& LigarItem();

    std::unique_ptr<Ui::TfrmTabelaProduto> ui;
    std::unique_ptr<TDmTabelaProduto_Item> DmTabelaProduto_Item;
    std::unique_ptr<BuscaVinculada> item_;
    BuscaVinculada* produto_ = nullptr;
    bool silencioso_ = false;
    bool inserindo_ = false;
    bool somenteVisualizar_ = false;
};

} // namespace qv
