#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmKitProduto;
}

namespace qv {

class TDmKitProduto_Item;

// Kits: products with their quantities sold together for one value. The
// running totals of the items' sale and cost values help to price the kit;
// a kit already used in a record cannot be changed.
class TfrmKitProduto : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmKitProduto(QWidget* owner, ModoCriacao modo);
    ~TfrmKitProduto() override;

    Ui::TfrmKitProduto& Controles() const { return *ui; }
    Dataset& Itens() const;
    void ConfigurarModoEdicao(bool SomenteVisualizar) override;
    void VincularTabelas() override;
    QString ValidarAlteracao(bool isAlteracao, bool isExclusao) override;
    QString ValidarGravacao() override;
    void btnInserirEndClick();
    void btnExcluirEndClick();
    void CarregarProduto(bool Mostrar);
    void edtItemQuantidadeExit();
    // "+" adds the current item's values to the totals, "-" takes them off.
    void AtualizarTotais(char sinal);
    bool GravarTabelaKitProdutoItem(std::int64_t RefKitProduto);
    Currency TotalVenda() const { return totalVenda_; }
    Currency TotalCusto() const { return totalCusto_; }

    TListView* lvwKitProdutoItem = nullptr;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;
    bool GravarItens(std::int64_t referencia) override;

private:
    void CarregarItens(const std::string& referencia);
    void mostrarTotais();
    void zerarItem();

    std::unique_ptr<Ui::TfrmKitProduto> ui;
    std::unique_ptr<TDmKitProduto_Item> DmKitProduto_Item;
    BuscaVinculada produto_;
    Currency totalVenda_;
    Currency totalCusto_;
};

} // namespace qv
