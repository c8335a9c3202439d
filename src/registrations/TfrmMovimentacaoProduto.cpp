#include "registrations/TfrmMovimentacaoProduto.h"

#include "app/LayoutLista.h"
#include "app/ServicosTela.h"
#include "app/TBindSource.h"
#include "app/TLoading.h"
#include "app/TListView.h"
#include "data/common/Config.h"
#include "data/modules/DmProduto.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/NumberText.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

namespace qv {
namespace {

// The objects of a list row, as the main lists have them.
QStringList objetosListaMovimentacaoProduto() {
    QStringList nomes;
    for (const std::string& n : objetosListagemPadrao())
        nomes << QString::fromStdString(n);
    return nomes;
}

struct Movimento {
    const char* aba;
    const char* opcao;
    const char* lista;
    const char* total;
    int slot;
    int catalogo;
    bool (TDmProduto::*ler)(const std::string&, Callback, Callback);
};

const std::array<Movimento, 6> kMovimentos = {{
    {"Vendas", "Últimas Vendas (Crédito)", "lvwUltimasVendas", "txtQuantidadeTotalVendas", 3, 53,
     &TDmProduto::UltimasVendas},
    {"Compras", "Últimas Compras (Crédito)", "lvwUltimasCompras", "txtQuantidadeTotalCompras", 2, 54,
     &TDmProduto::UltimasCompras},
    {"Devoluções (Sai)", "Devolução (Saída)", "lvwUltimasDevolucoesSaida", "txtQuantidadeTotalDevSai", 5, 53,
     &TDmProduto::UltimasDevolucoesSaida},
    {"Devoluções (Ent)", "Devolução(Entrada)", "lvwUltimasDevolucoesEntrada", "txtQuantidadeTotalDevEntr", 4, 54,
     &TDmProduto::UltimasDevolucoesEntrada},
    {"Transferências (Sai)", "Transferência(Saída)", "lvwUltimasTransferenciasSaida", "txtQuantidadeTotalTransfSai", 7,
     53, &TDmProduto::UltimasTransferenciasSaida},
    {"Transferências (Ent)", "Transferência(Entrada)", "lvwUltimasTransferenciasEntrada",
     "txtQuantidadeTotalTransfEnt", 6, 54, &TDmProduto::UltimasTransferenciasEntrada},
}};

// The total quantity of a list, in the Brazilian form; 0 on any error.
QString SomarDados(Dataset& t) {
    double soma = 0;
    try {
        for (t.first(); t.isActive() && !t.eof(); t.next())
            if (auto f = t.findField("Quantidade"); f && !f->isNull())
                soma += f->asDouble();
        t.first();
    } catch (const std::exception&) {
        soma = 0;
    }
    return QString::fromStdString(shortestDecimal(soma)).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

TfrmMovimentacaoProduto::TfrmMovimentacaoProduto(QWidget* owner)
    : TfrmPadrao(owner, ModoCriacao::CreateSemLinkDireto), DmProduto(std::make_unique<TDmProduto>()) {
    setWindowTitle(QString::fromUtf8("Movimentação de Produto"));
    setWindowFlag(Qt::Dialog);
    resize(980, 600);
    auto* raiz = static_cast<QVBoxLayout*>(lytPrincipal->layout());
    auto* linhaOpcoes = new QHBoxLayout;
    tbcMovimento = new QTabWidget(lytPrincipal);
    tbcMovimento->setObjectName(QStringLiteral("tbcMovimento"));
    TBindSource* fontes[] = {bdsPadrao, bdsPadraoAux, bdsPadraoA, bdsPadraoB, bdsPadraoC, bdsPadraoD};
    for (std::size_t i = 0; i < kMovimentos.size(); ++i) {
        const Movimento& m = kMovimentos[i];
        auto* b = new QPushButton(QString::fromUtf8(m.opcao), lytPrincipal);
        b->setFlat(true);
        b->setMinimumHeight(34);
        linhaOpcoes->addWidget(b);
        opcoes[i] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { Selecionar(static_cast<int>(i)); });

        auto* pagina = new QWidget(tbcMovimento);
        auto* l = new QVBoxLayout(pagina);
        auto* cab = new QWidget(pagina);
        cab->setFixedHeight(25);
        cab->setAttribute(Qt::WA_StyledBackground);
        cab->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
        auto* lvw = new TListView(pagina);
        lvw->setObjectName(QLatin1String(m.lista));
        lvw->setObjetosAparencia(objetosListaMovimentacaoProduto());
        auto* rotulo = new QLabel(QStringLiteral("0"), pagina);
        rotulo->setObjectName(QLatin1String(m.total));
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = rotulo->font();
        f.setBold(true);
        rotulo->setFont(f);
        auto* linhaTotal = new QHBoxLayout;
        linhaTotal->addStretch(1);
        linhaTotal->addWidget(new QLabel(QStringLiteral("Quantidade Total:"), pagina));
        linhaTotal->addWidget(rotulo);
        l->addWidget(cab);
        l->addWidget(lvw, 1);
        l->addLayout(linhaTotal);
        tbcMovimento->addTab(pagina, QString::fromUtf8(m.aba));
        listas[i] = lvw;
        totais[i] = rotulo;

        Dataset& t = DmProduto->memTable(m.slot);
        DmProduto->DefinirCampoMemTable(m.catalogo, t);
        t.open();
        fontes[i]->setDataSet(&t);
        definirGridPadrao(m.catalogo, lvw, fontes[i], cab, false, false, false, false);
    }
    raiz->addLayout(linhaOpcoes);
    raiz->addWidget(tbcMovimento, 1);
    Selecionar(0);
}

TfrmMovimentacaoProduto::~TfrmMovimentacaoProduto() {
    DesligarTabelas();
}

void TfrmMovimentacaoProduto::Selecionar(int i) {
    const QString ativo = QStringLiteral("background: #16A085; color: white; border-radius: 4px; font-weight: bold;");
    const QString outro = QStringLiteral("background: #E67E22; color: white; border-radius: 4px;");
    for (int k = 0; k < static_cast<int>(opcoes.size()); ++k)
        opcoes[static_cast<std::size_t>(k)]->setStyleSheet(k == i ? ativo : outro);
    tbcMovimento->setCurrentIndex(i);
}

void TfrmMovimentacaoProduto::Carregar(std::int32_t vIdProduto) {
    vId = vIdProduto;
    TLoading::Show(this, QStringLiteral("Carregando Dados..."));
    try {
        const std::string filtro = std::to_string(vId) + "/" + std::to_string(config()->RefCliente);
        for (std::size_t i = 0; i < kMovimentos.size(); ++i) {
            const Movimento& m = kMovimentos[i];
            if (!((*DmProduto).*(m.ler))(filtro, {}, {}))
                break;
            totais[i]->setText(SomarDados(DmProduto->memTable(m.slot)));
        }
    } catch (const std::exception&) {
    }
    TLoading::Hide();
}

void TfrmMovimentacaoProduto::Open(std::int32_t vIdProduto) {
    Carregar(vIdProduto);
    servicosTela().ExecutarModal(this);
}

} // namespace qv
