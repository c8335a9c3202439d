#include "app/TfrmInicio.h"

#include "app/TImagens.h"
#include "app/TLoading.h"
#include "app/TfrmPrincipal.h"
#include "data/common/Config.h"
#include "data/modules/DmUsuarios.h"
#include "platform/Clock.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr const char* kEscolhida = "#16a085";
constexpr const char* kOutra = "#e67e22";

QLabel* valor(QGridLayout* g, int linha, const char* nome, const char* legenda, const char* inicial) {
    auto* titulo = new QLabel(QString::fromUtf8(legenda));
    titulo->setWordWrap(true);
    titulo->setStyleSheet("color:#555;font-size:13px;");
    auto* v = new QLabel(QString::fromUtf8(inicial));
    v->setObjectName(nome);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setStyleSheet("font-size:18px;font-weight:bold;color:#2c3e50;");
    g->addWidget(titulo, linha, 0);
    g->addWidget(v, linha, 1);
    return v;
}

} // namespace

TfrmInicio::TfrmInicio(QWidget* parent) : QWidget(parent), DmInicio(std::make_unique<TDmInicio>()) {
    setObjectName("TfrmInicio");
    lytPrincipal = new QWidget(this);
    lytPrincipal->setObjectName("lytPrincipal");
    lytPrincipal->setStyleSheet("#lytPrincipal{background:#ecf0f1;}");
    auto* l = new QVBoxLayout(lytPrincipal);
    l->setContentsMargins(24, 16, 24, 16);

    auto* topo = new QHBoxLayout;
    const auto botao = [&](QPushButton*& b, const char* nome, const char* legenda, int imagem) {
        b = new QPushButton(QString::fromUtf8(legenda));
        b->setObjectName(nome);
        b->setIcon(TImagens::MenuPrincipal(imagem, QString::fromUtf8(legenda)));
        b->setIconSize(QSize(32, 32));
        b->setMinimumSize(150, 56);
        b->setCursor(Qt::PointingHandCursor);
        // The caption takes the hover colour while the pointer is over it.
        b->setStyleSheet("QPushButton{color:#666666;font-size:15px;background:white;border:1px solid #d0d7de;"
                         "border-radius:6px;padding:6px 14px;}QPushButton:hover{color:#305c82;}"
                         "QPushButton:disabled{color:#b0b0b0;}");
        topo->addWidget(b);
    };
    botao(btnEmpresa, "btnEmpresa", "Empresa", 3);
    botao(btnProduto, "btnProduto", "Produto", 7);
    botao(btnRegistros, "btnRegistros", "Registros", 2);
    botao(btnDashBoard, "btnDashBoard", "DashBoard", 19);
    topo->addStretch();
    l->addLayout(topo);

    tbcInicio = new QTabWidget;
    tbcInicio->setObjectName("tbcInicio");
    tbcInicio->tabBar()->hide();
    tbiInicial = new QWidget;
    tbiInicial->setObjectName("tbiInicial");
    auto* inicial = new QVBoxLayout(tbiInicial);
    inicial->setContentsMargins(16, 24, 16, 16);
    lblBoasVindas = new QLabel;
    lblBoasVindas->setStyleSheet("font-size:24px;color:#2c3e50;");
    lblEmpresa = new QLabel;
    lblEmpresa->setStyleSheet("font-size:16px;color:#34495e;");
    inicial->addWidget(lblBoasVindas);
    inicial->addWidget(lblEmpresa);
    inicial->addStretch();

    tbiDashboard = new QWidget;
    tbiDashboard->setObjectName("tbiDashboard");
    auto* painel = new QVBoxLayout(tbiDashboard);
    painel->setContentsMargins(16, 16, 16, 16);
    auto* opcoes = new QHBoxLayout;
    const char* legendas[] = {"Mês Atual", "Semana Atual", "Hoje"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(legendas[i]));
        b->setObjectName(QStringLiteral("rtgDashBoardOpcoes_%1").arg(i + 1));
        b->setMinimumSize(140, 36);
        b->setCursor(Qt::PointingHandCursor);
        rtgDashBoardOpcoes[i] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { lblDashBoardOpcoesClick(i + 1); });
        opcoes->addWidget(b);
    }
    opcoes->addStretch();
    painel->addLayout(opcoes);
    auto* g = new QGridLayout;
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 1);
    g->setVerticalSpacing(10);
    lblTotalContaReceberAberto = valor(g, 0, "lblTotalContaReceberAberto",
                                       "Total Contas a Receber em Aberto (Vencimento no período)", "0");
    lblTotalContaPagarAberto =
        valor(g, 1, "lblTotalContaPagarAberto", "Total Contas a Pagar em Aberto (Vencimento no período)", "0");
    lblTotalSaldoAberto = valor(g, 2, "lblTotalSaldoAberto",
                                "Saldo = Total a Receber - Total a Pagar em Aberto (Vencimento no período)", "0");
    lblTotalContaReceber = valor(g, 3, "lblTotalContaReceber", "Total Contas a Receber (Vencimento no período)", "0");
    lblTotalContaPagar = valor(g, 4, "lblTotalContaPagar", "Total Contas a Pagar (Vencimento no período)", "0");
    lblTotalSaldo =
        valor(g, 5, "lblTotalSaldo", "Saldo = Total a Receber - Total a Pagar (Vencimento no período)", "0");
    lblTotVenda = valor(g, 6, "lblTotVenda", "Valor Total de Vendas (Emissão no período)", "0");
    lblQuantidadeVendas = valor(g, 7, "lblQuantidadeVendas", "Quantidade de Vendas (Emissão no período)", "0,00");
    lblTicketMedioVenda = valor(g, 8, "lblTicketMedioVenda",
                                "Ticket médio (Total vendas /  Quantidade Vendas  - Emissão no período)", "0,00");
    lblTotVendasAberto =
        valor(g, 9, "lblTotVendasAberto", "Valor Total Vendas em Aberto (Emissão no período)", "0,00");
    painel->addLayout(g);
    painel->addStretch();

    tbcInicio->addTab(tbiInicial, QStringLiteral("Início"));
    tbcInicio->addTab(tbiDashboard, QStringLiteral("DashBoard"));
    tbcInicio->setCurrentWidget(tbiInicial);
    l->addWidget(tbcInicio, 1);

    connect(btnEmpresa, &QPushButton::clicked, this, &TfrmInicio::btnEmpresaClick);
    connect(btnProduto, &QPushButton::clicked, this, &TfrmInicio::btnProdutoClick);
    connect(btnRegistros, &QPushButton::clicked, this, &TfrmInicio::btnRegistrosClick);
    connect(btnDashBoard, &QPushButton::clicked, this, &TfrmInicio::btnDashBoardClick);
    pintarOpcoes();
    if (auto* p = principal(); p && p->Edicao() == "HV")
        btnRegistros->hide();
    Atualizar();
}

TfrmInicio::~TfrmInicio() = default;

TfrmPrincipal* TfrmInicio::principal() const { return qobject_cast<TfrmPrincipal*>(parentWidget()); }

void TfrmInicio::Atualizar() {
    const auto c = config();
    lblBoasVindas->setText("Bem-vindo, " + QString::fromStdString(c->Usuario));
    QString empresa = QString::fromStdString(c->NomeEmpresa);
    if (!c->Cidade.empty())
        empresa += " — " + QString::fromStdString(c->Cidade) + "/" + QString::fromStdString(c->Uf);
    lblEmpresa->setText(empresa);
    // The shortcuts follow the menu, so the user's rights and the edition apply here too.
    TfrmPrincipal* p = principal();
    const auto visivel = [p](const char* nome) {
        QPushButton* b = p ? p->botaoMenu(QString::fromLatin1(nome)) : nullptr;
        return b != nullptr && !b->isHidden();
    };
    btnRegistros->setEnabled(visivel("Registros"));
    btnProduto->setEnabled(visivel("Produtos"));
    btnEmpresa->setEnabled(visivel("Empresas"));
}

void TfrmInicio::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Atualizar();
}

std::pair<std::string, std::string> TfrmInicio::Periodo(int opcao, DateTime hoje) {
    const DateTime dia = hoje.datePart();
    const DateParts p = dia.parts();
    DateTime inicio = dia, fim = dia;
    if (opcao == 1) {
        inicio = *DateTime::fromDate(p.year, p.month, 1);
        fim = *DateTime::fromDate(p.year, p.month, DateTime::daysInMonth(p.year, p.month));
    } else if (opcao == 2) {
        inicio = dia.addDays(1 - dia.dayOfWeek());
        fim = inicio.addDays(6);
    }
    return {inicio.format("yyyy-mm-dd"), fim.format("yyyy-mm-dd")};
}

QString TfrmInicio::Dinheiro(Currency valor) {
    return "R$ " + QString::fromStdString(valor.toDisplayString(2));
}

void TfrmInicio::btnEmpresaClick() {
    if (auto* p = principal())
        p->AbrirMenu("Empresas");
}

void TfrmInicio::btnProdutoClick() {
    if (auto* p = principal())
        p->AbrirMenu("Produtos");
}

void TfrmInicio::btnRegistrosClick() {
    if (auto* p = principal())
        p->AbrirMenu("Registros");
}

void TfrmInicio::btnDashBoardClick() { tbcInicio->setCurrentWidget(tbiDashboard); }

void TfrmInicio::pintarOpcoes() {
    for (int i = 0; i < 3; ++i)
        rtgDashBoardOpcoes[i]->setStyleSheet(
            QStringLiteral("QPushButton{background:%1;color:white;font-size:14px;border:none;border-radius:4px;}")
                .arg(QString::fromLatin1(opcao_ == i + 1 ? kEscolhida : kOutra)));
}

void TfrmInicio::lblDashBoardOpcoesClick(int opcao) {
    if (escolhendo_ || opcao < 1 || opcao > 3)
        return;
    escolhendo_ = true;
    const auto [inicio, fim] = Periodo(opcao, currentClock().now());
    opcao_ = opcao;
    pintarOpcoes();
    QWidget* sobre = principal() ? static_cast<QWidget*>(principal()) : window();
    TLoading::Show(sobre, QStringLiteral("Carregando DashBoard"));
    const auto terminar = [this] {
        TLoading::Hide();
        escolhendo_ = false;
    };
    const bool ok = DmInicio->BuscarDashBoard(
        "datavenci=" + inicio + "&datavencf=" + fim,
        [this, terminar] {
            preencher();
            terminar();
        },
        terminar);
    // A read that could not even start calls neither callback.
    if (!ok && escolhendo_)
        terminar();
}

void TfrmInicio::preencher() {
    TDmInicio& dm = *DmInicio;
    const auto S = [&dm](const char* k) { return dm.RetornoDashBoardValor(k); };
    const Currency receberAberto = S("lblTotalContaReceberAberto"), pagarAberto = S("lblTotalContaPagarAberto");
    const Currency receber = S("lblTotalContaReceber"), pagar = S("lblTotalContaPagar");
    const Currency vendas = S("lblTotVenda");
    const Currency quantidade = S("lblQuantidadeVendas");
    lblTotalContaReceberAberto->setText(Dinheiro(receberAberto));
    lblTotalContaPagarAberto->setText(Dinheiro(pagarAberto));
    lblTotalSaldoAberto->setText(Dinheiro(receberAberto - pagarAberto));
    lblTotalContaReceber->setText(Dinheiro(receber));
    lblTotalContaPagar->setText(Dinheiro(pagar));
    lblTotalSaldo->setText(Dinheiro(receber - pagar));
    lblTotVenda->setText(Dinheiro(vendas));
    // A count: no currency sign and no fixed decimals.
    const std::int64_t n = quantidade.raw() / Currency::Scale;
    lblQuantidadeVendas->setText(quantidade.raw() % Currency::Scale == 0
                                     ? QString::number(n)
                                     : QString::fromStdString(quantidade.toDisplayString(4)));
    lblTicketMedioVenda->setText(Dinheiro(quantidade.raw() == 0
                                              ? Currency()
                                              : Currency::mulDivHalfEven(vendas, Currency::Scale, quantidade.raw())));
    lblTotVendasAberto->setText(Dinheiro(S("lblTotVendasAberto")));
}

} // namespace qv
