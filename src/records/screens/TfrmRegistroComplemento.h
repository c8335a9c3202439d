#pragma once

#include <QWidget>

#include <memory>

#include "records/panels/PainelComplemento.h"

namespace Ui {
class TfrmRegistroComplemento;
}

class QLineEdit;

namespace qv {

// The "Complemento" page: a thin screen over PainelComplemento.
class TfrmRegistroComplemento final : public QWidget {
    Q_OBJECT
public:
    TfrmRegistroComplemento(std::shared_ptr<PainelComplemento> painel, QWidget* parent = nullptr);
    ~TfrmRegistroComplemento() override;

    PainelComplemento& Painel() { return *painel_; }
    void atualizarTela();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QLineEdit* edit(PainelComplemento::Dinheiro campo) const;

    std::unique_ptr<Ui::TfrmRegistroComplemento> ui_;
    std::shared_ptr<PainelComplemento> painel_;
    bool atualizando_ = false;
};

} // namespace qv
