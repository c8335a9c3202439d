#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <utility>

class QLabel;
class QPushButton;
class QTabWidget;

namespace qv {

class Currency;
class DateTime;
class TDmInicio;
class TfrmPrincipal;

// The start page the main window opens after a login: shortcuts to the most
// used modules and the dashboard of receivables, payables and sales of the
// chosen period, which the back end computes.
class TfrmInicio : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInicio(QWidget* parent = nullptr);
    ~TfrmInicio() override;
    // The welcome line and the shortcuts the user's menu allows.
    void Atualizar();

    // The period of option 1 ("Mês Atual"), 2 ("Semana Atual", Sunday to
    // Saturday) or 3 ("Hoje") around `hoje`, as "yyyy-mm-dd".
    static std::pair<std::string, std::string> Periodo(int opcao, DateTime hoje);
    // The dashboard's money text: "R$ " and the amount with two decimals.
    static QString Dinheiro(Currency valor);

    void btnEmpresaClick();
    void btnProdutoClick();
    void btnRegistrosClick();
    void btnDashBoardClick();
    void lblDashBoardOpcoesClick(int opcao);
    // The period chosen last (0 none), for the selectors' colours.
    int opcaoEscolhida() const { return opcao_; }

    QWidget* lytPrincipal = nullptr;
    QLabel* lblEmpresa = nullptr;
    QLabel* lblBoasVindas = nullptr;
    QTabWidget* tbcInicio = nullptr;
    QWidget* tbiInicial = nullptr;
    QWidget* tbiDashboard = nullptr;
    QPushButton* btnEmpresa = nullptr;
    QPushButton* btnProduto = nullptr;
    QPushButton* btnRegistros = nullptr;
    QPushButton* btnDashBoard = nullptr;
    QPushButton* rtgDashBoardOpcoes[3] = {};
    QLabel* lblTotalContaReceberAberto = nullptr;
    QLabel* lblTotalContaPagarAberto = nullptr;
    QLabel* lblTotalSaldoAberto = nullptr;
    QLabel* lblTotalContaReceber = nullptr;
    QLabel* lblTotalContaPagar = nullptr;
    QLabel* lblTotalSaldo = nullptr;
    QLabel* lblTotVenda = nullptr;
    QLabel* lblQuantidadeVendas = nullptr;
    QLabel* lblTicketMedioVenda = nullptr;
    QLabel* lblTotVendasAberto = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void preencher();
    void pintarOpcoes();
    TfrmPrincipal* principal() const;

    std::unique_ptr<TDmInicio> DmInicio;
    int opcao_ = 0;
    bool escolhendo_ = false;
};

} // namespace qv
