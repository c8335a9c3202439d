#pragma once

#include "app/TfrmPadrao.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Ui {
class TfrmFechamentoCaixa;
}

namespace qv {

class Dataset;
class TDmFechamentoCaixa;

// "Fechamento de Caixa": the logged-in user's cash register of a cash
// number, opened and closed here, with its money received and paid, supplies,
// withdrawals and balance; an administrator may look at another user's.
class TfrmFechamentoCaixa : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmFechamentoCaixa(QWidget* owner, ModoCriacao modo = ModoCriacao::Create);
    ~TfrmFechamentoCaixa() override;

    void FormCreate() override;
    // The refresh for the logged-in user; the main window calls it once embedded.
    void DepoisbtnBuscarClick();
    // The refresh for the user of the combo (the logged-in one without it).
    void lblbtnSelecionarUsuarioClick();
    void lblbtnAbrirCaixaClick();
    void lblbtnFecharCaixaClick();

    // The cash-closing print; unset: the built-in report's preview.
    std::function<void(const Dataset& linhas)> ImprimirFechamento;

    Ui::TfrmFechamentoCaixa& ui() { return *ui_; }
    TDmFechamentoCaixa& Dm() { return *dm_; }

private:
    std::int32_t usuarioLogado() const;
    // Reads the user's open register; true when open. Any error is closed.
    bool buscar(std::int32_t usuario);
    void mostrarValores(bool visiveis);
    void MostrarTotais(std::int32_t usuario);

    std::unique_ptr<Ui::TfrmFechamentoCaixa> ui_;
    std::unique_ptr<TDmFechamentoCaixa> dm_;
};

} // namespace qv
