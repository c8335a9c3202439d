#pragma once

#include <QWidget>

#include <memory>

#include "records/panels/PainelParcelas.h"

namespace Ui {
class TfrmRegistroParcela;
}

namespace qv {

class ModeloTabelaPainel;

// The installment panel: a thin screen over PainelParcelas.
class TfrmRegistroParcela : public QWidget {
    Q_OBJECT
public:
    TfrmRegistroParcela(std::shared_ptr<PainelParcelas> painel, QWidget* parent = nullptr);
    ~TfrmRegistroParcela() override;

    PainelParcelas& Painel() { return *painel_; }
    void atualizarTela();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::unique_ptr<Ui::TfrmRegistroParcela> ui_;
    std::shared_ptr<PainelParcelas> painel_;
    ModeloTabelaPainel* modelo_ = nullptr;
    bool atualizando_ = false;
};

// The budget's installment page: due dates follow the term only.
class TfrmOrcamentoParcela final : public TfrmRegistroParcela {
    Q_OBJECT
public:
    TfrmOrcamentoParcela(std::shared_ptr<PainelParcelas> painel, QWidget* parent = nullptr);
};

} // namespace qv
