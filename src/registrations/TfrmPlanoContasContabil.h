#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmPlanoContasContabil;
}

namespace qv {

// The accounting chart of accounts of the SPED files.
class TfrmPlanoContasContabil : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmPlanoContasContabil(QWidget* owner, ModoCriacao modo);
    ~TfrmPlanoContasContabil() override;

    Ui::TfrmPlanoContasContabil& Controles() const { return *ui; }

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    QString OrdemPadrao(const QString&) const override { return QStringLiteral("dataCadastro"); }
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;

private:
    std::unique_ptr<Ui::TfrmPlanoContasContabil> ui;
};

} // namespace qv
