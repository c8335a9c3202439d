#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmTipoCliente;
}

namespace qv {

// Customer types; a salesperson may be kept to one.
class TfrmTipoCliente : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmTipoCliente(QWidget* owner, ModoCriacao modo);
    ~TfrmTipoCliente() override;

    Ui::TfrmTipoCliente& Controles() const { return *ui; }

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    QString OrdemPadrao(const QString&) const override { return QStringLiteral("dataCadastro"); }

private:
    std::unique_ptr<Ui::TfrmTipoCliente> ui;
};

} // namespace qv
