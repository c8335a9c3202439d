#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmPlanoContas;
}

namespace qv {

// The financial chart of accounts: classes to pay or to receive.
class TfrmPlanoContas : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmPlanoContas(QWidget* owner, ModoCriacao modo);
    ~TfrmPlanoContas() override;

    Ui::TfrmPlanoContas& Controles() const { return *ui; }

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    QString OrdemPadrao(const QString&) const override { return QStringLiteral("dataCadastro"); }
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;

private:
    std::unique_ptr<Ui::TfrmPlanoContas> ui;
};

} // namespace qv
