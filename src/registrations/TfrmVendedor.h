#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmVendedor;
}

namespace qv {

class TDmTipoCliente;

// Salespeople: commission, price multiplier, the customer type they are kept
// to and the user who sells as them (one salesperson per user).
class TfrmVendedor : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmVendedor(QWidget* owner, ModoCriacao modo);
    ~TfrmVendedor() override;

    Ui::TfrmVendedor& Controles() const { return *ui; }
    // The user link: silent with the typed code, or the users list.
    bool CarregarUsuario(bool Mostrar);

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    QString OrdemPadrao(const QString&) const override { return QStringLiteral("dataCadastro"); }
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;

private:
    void PreencherTipoCliente();
    void VerificarUsuarioUnico();

    std::unique_ptr<Ui::TfrmVendedor> ui;
    std::unique_ptr<TDmTipoCliente> DmTipoCliente;
    BuscaVinculada* buscaUsuario_ = nullptr;
};

} // namespace qv
