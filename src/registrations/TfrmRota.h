#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmRota;
}

namespace qv {

// Routes the parties are served on.
class TfrmRota : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmRota(QWidget* owner, ModoCriacao modo);
    ~TfrmRota() override;

    Ui::TfrmRota& Controles() const { return *ui; }

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    QString OrdemPadrao(const QString&) const override { return QStringLiteral("dataCadastro"); }

private:
    std::unique_ptr<Ui::TfrmRota> ui;
};

} // namespace qv
