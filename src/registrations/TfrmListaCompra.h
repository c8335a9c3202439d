#pragma once

#include "registrations/TfrmCadastro.h"

class QPushButton;

namespace Ui {
class TfrmListaCompra;
}

namespace qv {

// The company's shopping list: products to buy and how many.
class TfrmListaCompra : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmListaCompra(QWidget* owner, ModoCriacao modo);
    ~TfrmListaCompra() override;

    Ui::TfrmListaCompra& Controles() const { return *ui; }
    bool CarregarProduto(bool Mostrar);
    // Empties the whole list on the server, once the user confirms.
    void lblbtnApagarLIstaCompraClick();

    QPushButton* lblbtnApagarLIstaCompra = nullptr;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    bool GravarInclusao() override;
    void AoMudarModo(bool Editando) override;
    bool Incluir(TClassBase& objeto) override;
    bool Alterar(TClassBase& objeto) override;
    bool Excluir(const std::string& referencia) override;

private:
    std::unique_ptr<Ui::TfrmListaCompra> ui;
    BuscaVinculada* buscaProduto_ = nullptr;
    std::string relerApos_; // the entry just inserted, to read the list again on

};

} // namespace qv
