#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmIntermediador;
}

namespace qv {

// Marketplace intermediaries named in the NF-e.
class TfrmIntermediador : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmIntermediador(QWidget* owner, ModoCriacao modo);
    ~TfrmIntermediador() override;

    Ui::TfrmIntermediador& Controles() const { return *ui; }

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    QString OrdemPadrao(const QString&) const override { return QStringLiteral("dataCadastro"); }

private:
    std::unique_ptr<Ui::TfrmIntermediador> ui;
};

} // namespace qv
