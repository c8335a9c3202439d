#include "registrations/TfrmMovimentacaoEmpresa.h"

#include "app/ServicosTela.h"
#include "app/TBindSource.h"
#include "app/TLoading.h"
#include "app/TListView.h"
#include "data/modules/DmPessoas.h"
#include "platform/Currency.h"
#include "platform/dataset/Dataset.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr int kReceber = 51;
constexpr int kPagar = 52;

QString total(Dataset& t) {
    Currency soma;
    try {
        for (t.first(); t.isActive() && !t.eof(); t.next())
            if (auto f = t.findField("Valor"))
                soma = soma + f->asCurrency();
    } catch (const std::exception&) {
        soma = Currency();
    }
    return QStringLiteral("Valor Total: ") + QString::fromStdString(soma.toDisplayString(2));
}

// One tab: the header row, the list and its total.
QWidget* pagina(QWidget* pai, const char* cabecalho, const char* lista, const char* rotulo, TListView*& lvw,
                QLabel*& lbl, QWidget*& pnl) {
    auto* w = new QWidget(pai);
    auto* l = new QVBoxLayout(w);
    pnl = new QWidget(w);
    pnl->setObjectName(QLatin1String(cabecalho));
    pnl->setFixedHeight(25);
    pnl->setAttribute(Qt::WA_StyledBackground);
    pnl->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    lvw = new TListView(w);
    lvw->setObjectName(QLatin1String(lista));
    lbl = new QLabel(QStringLiteral("Valor Total: 0,00"), w);
    lbl->setObjectName(QLatin1String(rotulo));
    lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = lbl->font();
    f.setBold(true);
    lbl->setFont(f);
    l->addWidget(pnl);
    l->addWidget(lvw, 1);
    l->addWidget(lbl);
    return w;
}

} // namespace

TfrmMovimentacaoEmpresa::TfrmMovimentacaoEmpresa(QWidget* owner)
    : TfrmPadrao(owner, ModoCriacao::CreateSemLinkDireto), DmEmpresa(std::make_unique<TDmEmpresa>()) {
    setWindowTitle(QString::fromUtf8("Movimentação de Empresa"));
    setWindowFlag(Qt::Dialog);
    resize(900, 560);
    auto* raiz = static_cast<QVBoxLayout*>(lytPrincipal->layout());
    auto* opcoes = new QHBoxLayout;
    lblReceber = new QPushButton(QString::fromUtf8("Registros a Receber (Crédito)"), lytPrincipal);
    lblReceber->setObjectName(QStringLiteral("lblReceber"));
    lblPagar = new QPushButton(QString::fromUtf8("Registros a Pagar (Débito)"), lytPrincipal);
    lblPagar->setObjectName(QStringLiteral("lblPagar"));
    for (QPushButton* b : {lblReceber, lblPagar}) {
        b->setFlat(true);
        b->setMinimumHeight(34);
        opcoes->addWidget(b);
    }
    raiz->addLayout(opcoes);
    tbcMovimento = new QTabWidget(lytPrincipal);
    tbcMovimento->setObjectName(QStringLiteral("tbcMovimento"));
    QWidget *cabReceber = nullptr, *cabPagar = nullptr;
    tbcMovimento->addTab(pagina(tbcMovimento, "pnlCabecalhoReceber", "lvwEmpresaReceber", "lblValorTotalReceber",
                                lvwEmpresaReceber, lblValorTotalReceber, cabReceber),
                         QStringLiteral("Registros a Receber"));
    tbcMovimento->addTab(pagina(tbcMovimento, "pnlCabecalhoPagar", "lvwEmpresaPagar", "lblValorTotalPagar",
                                lvwEmpresaPagar, lblValorTotalPagar, cabPagar),
                         QStringLiteral("Registros a Pagar"));
    raiz->addWidget(tbcMovimento, 1);

    Dataset& receber = DmEmpresa->memTable(3);
    DmEmpresa->DefinirCampoMemTable(kReceber, receber);
    receber.open();
    bdsPadrao->setDataSet(&receber);
    definirGridPadrao(kReceber, lvwEmpresaReceber, bdsPadrao, cabReceber, false, false, false, false);
    Dataset& pagar = DmEmpresa->memTable(2);
    DmEmpresa->DefinirCampoMemTable(kPagar, pagar);
    pagar.open();
    bdsPadraoAux->setDataSet(&pagar);
    definirGridPadrao(kPagar, lvwEmpresaPagar, bdsPadraoAux, cabPagar, false, false, false, false);

    connect(lblReceber, &QPushButton::clicked, this, [this] { SelecionarReceber(true); });
    connect(lblPagar, &QPushButton::clicked, this, [this] { SelecionarReceber(false); });
    SelecionarReceber(true);
}

TfrmMovimentacaoEmpresa::~TfrmMovimentacaoEmpresa() {
    DesligarTabelas();
}

void TfrmMovimentacaoEmpresa::SelecionarReceber(bool receber) {
    const QString ativo = QStringLiteral("background: #16A085; color: white; border-radius: 4px; font-weight: bold;");
    const QString outro = QStringLiteral("background: #E67E22; color: white; border-radius: 4px;");
    lblReceber->setStyleSheet(receber ? ativo : outro);
    lblPagar->setStyleSheet(receber ? outro : ativo);
    tbcMovimento->setCurrentIndex(receber ? 0 : 1);
}

void TfrmMovimentacaoEmpresa::Carregar(const std::string& referencia) {
    id_ = referencia;
    TLoading::Show(this, QStringLiteral("Carregando Dados..."));
    try {
        if (DmEmpresa->xRegistrosReceber(id_)) {
            lblValorTotalReceber->setText(total(DmEmpresa->memTable(3)));
            if (DmEmpresa->xRegistrosPagar(id_))
                lblValorTotalPagar->setText(total(DmEmpresa->memTable(2)));
        }
    } catch (const std::exception&) {
    }
    TLoading::Hide();
}

void TfrmMovimentacaoEmpresa::Open(const std::string& referencia) {
    Carregar(referencia);
    servicosTela().ExecutarModal(this);
}

} // namespace qv
