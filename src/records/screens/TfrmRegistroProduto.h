#pragma once

#include <QWidget>

#include <memory>

#include "records/panels/PainelItens.h"

namespace Ui {
class TfrmRegistroProduto;
}

namespace qv {

class ModeloTabelaPainel;
class TfrmRegistroProdutoConsulta;

// The item panel: a thin screen over PainelItens. It shows the current
// line, hands typed texts and keys to the model and follows its focus moves.
class TfrmRegistroProduto : public QWidget {
    Q_OBJECT
public:
    TfrmRegistroProduto(std::shared_ptr<PainelItens> painel, QWidget* parent = nullptr);
    ~TfrmRegistroProduto() override;

    PainelItens& Painel() { return *painel_; }
    TfrmRegistroProdutoConsulta* fProdutoConsulta() const { return consulta_; }
    // Everything shown again from the model.
    void atualizarTela();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void edtProdutoKeyUp(int tecla, const QString& texto);
    void edtProdutoExit();
    void edtQuantidadeExit();
    void edtSerieExit();
    void ConsultaProdutoKeyUp(int tecla, bool doCampoBusca);
    void focar(CampoPainel campo);
    void mostrarDadosAuxiliares();
    void fecharDadosAuxiliares();
    void importarComanda();
    void recarregarGrade();

    std::unique_ptr<Ui::TfrmRegistroProduto> ui_;
    std::shared_ptr<PainelItens> painel_;
    TfrmRegistroProdutoConsulta* consulta_ = nullptr;
    ModeloTabelaPainel* modelo_ = nullptr;
    bool atualizando_ = false;
};

// The budget's item panel: the same screen with the budget's rules.
class TfrmOrcamentoProduto final : public TfrmRegistroProduto {
    Q_OBJECT
public:
    TfrmOrcamentoProduto(std::shared_ptr<PainelItens> painel, QWidget* parent = nullptr);
};

} // namespace qv
