#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmCarrinho;
}

namespace qv {

// The shopping cart of one customer (by CPF or CNPJ): products, quantities
// and the price paid. The screen stays on the customer it was opened for.
class TfrmCarrinho : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmCarrinho(QWidget* owner, ModoCriacao modo);
    ~TfrmCarrinho() override;

    Ui::TfrmCarrinho& Controles() const { return *ui; }
    // Lists the cart of `vId` and shows the screen modally; a blank id does nothing.
    void Open(const QString& vId);
    bool CarregarProduto(bool Mostrar);
    void AjustarSomenteLeitura(bool SomenteLeitura);

    QString CPF_CNPJ;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;
    QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) override;

private:
    std::unique_ptr<Ui::TfrmCarrinho> ui;
    BuscaVinculada* buscaProduto_ = nullptr;
};

} // namespace qv
