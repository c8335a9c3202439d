#include "operations/screens/TfrmRegistroVenda.h"

#include "app/ImpressaoRelatorio.h"
#include "app/ServicosTela.h"
#include "app/TLoading.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesAdicionais.h"
#include "data/modules/DmFinanceiros.h"
#include "data/modules/DmIntegracao.h"
#include "data/modules/DmDocumentosComerciais.h"
#include "data/modules/DmPessoas.h"
#include "operations/screens/CamposTela.h"
#include "platform/Clock.h"
#include "records/data/TDmRegistroCompleto.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr const char* kUnidadeRegistroVenda = "uFrmRegistroVenda";

void exibirRegistroVenda(std::string_view m, const std::vector<std::string>& v = {}) { TExibirMensagem::Exibir(kUnidadeRegistroVenda, m, v); }

std::string textoRegistroVenda(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f ? f->asString() : std::string();
}
std::int32_t inteiro(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f && !f->isNull() ? f->asInteger() : 0;
}
Currency dinheiroRegistroVenda(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f && !f->isNull() ? f->asCurrency() : Currency();
}

// The rows of a filled answer table, or none.
bool temLinhas(Dataset& t) { return t.isActive() && !t.isEmpty(); }

QString qRegistroVenda(const std::string& s) { return QString::fromStdString(s); }

QString corFundo(vendas::Cor c) {
    return c == vendas::Cor::Verde ? QStringLiteral("#16A085") : QStringLiteral("#E67E22");
}

QFrame* painelRegistroVenda(QWidget* pai, const char* nome, const QString& titulo, QLabel** rotulo = nullptr) {
    auto* f = new QFrame(pai);
    f->setObjectName(QString::fromLatin1(nome));
    f->setFrameShape(QFrame::StyledPanel);
    f->setStyleSheet(QStringLiteral("QFrame#%1 { border: 2px solid #2980B9; border-radius: 6px; background: #FDFEFE; }")
                         .arg(QString::fromLatin1(nome)));
    auto* l = new QVBoxLayout(f);
    auto* t = new QLabel(titulo, f);
    t->setWordWrap(true);
    QFont fonte = t->font();
    fonte.setBold(true);
    t->setFont(fonte);
    l->addWidget(t);
    if (rotulo)
        *rotulo = t;
    f->hide();
    return f;
}

QListWidget* lista(QWidget* pai, const char* nome) {
    auto* l = new QListWidget(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlternatingRowColors(true);
    return l;
}

void itemCom(QListWidget* l, const QString& t, int tag, const QString& codigo = {}) {
    auto* i = new QListWidgetItem(t, l);
    i->setData(Qt::UserRole, tag);
    i->setData(Qt::UserRole + 1, codigo);
}

} // namespace

struct TfrmRegistroVenda::Bloco {
    QWidget* layout = nullptr;
    QLabel* logo = nullptr;
    QLabel* lblInfo = nullptr;
    std::array<QPushButton*, 5> botoes{};
};

TfrmRegistroVenda::TfrmRegistroVenda(QWidget* owner, ModoCriacao modo) : TfrmPadrao(owner, modo) {
    setWindowTitle(QStringLiteral("Gestor de Vendas"));
    QWidget* corpo = lytPrincipal;
    auto* raiz = layoutPrincipal();

    // Commands of the selected order.
    rtgComando = new QWidget(corpo);
    rtgComando->setObjectName(QStringLiteral("rtgComando"));
    auto* cmd = new QHBoxLayout(rtgComando);
    auto* fases = new QWidget(rtgComando);
    fases->setObjectName(QStringLiteral("grpFaseVenda"));
    fases->setMinimumSize(440, 64);
    auto* tituloFases = new QLabel(QStringLiteral("Fase Venda"), fases);
    tituloFases->move(5, 0);
    const char* legendas[] = {"Confirmado", "Preparando", "Pronto para Coleta", "Coletado", "Entregue"};
    for (int i = 0; i < 5; ++i) {
        auto* b = BotaoAcao(fases, ("btnComandoFaseVendaFases0" + std::to_string(i + 1)).c_str(),
                            QString::fromUtf8(legendas[i]), "#2980B9");
        b->setGeometry(5 + 85 * i, 22, 80, 38);
        // Phase names of the platforms fit the narrow buttons.
        b->setStyleSheet(QStringLiteral("QPushButton { background:#2980B9; color:white; border:none; border-radius:5px;"
                                        " padding:0px; font-size:11px; } QPushButton:disabled { background:#BDC3C7; }"));
        b->hide();
        btnComandoFaseVendaFases[i] = b;
        connect(b, &QPushButton::clicked, this, [this, b] { SetarFasePedido(b->property("Tag").toInt()); });
    }
    cmd->addWidget(fases);
    btnComandoFaseFinalizar = BotaoAcao(rtgComando, "btnComandoFaseFinalizar", QStringLiteral("Finalizar"), "#16A085");
    btnComandoFaseFinalizar->hide();
    cmd->addWidget(btnComandoFaseFinalizar);
    cmd->addStretch(1);
    auto* funcoes = new QVBoxLayout;
    lblbtnComandoAtualizarVendas = new QLabel(QString::fromUtf8("Última Atualização de Pedidos"), rtgComando);
    lblbtnComandoAtualizarVendas->setObjectName(QStringLiteral("lblbtnComandoAtualizarVendas"));
    funcoes->addWidget(lblbtnComandoAtualizarVendas);
    auto* linhaFuncoes = new QHBoxLayout;
    btnComandoCancelamento = BotaoAcao(rtgComando, "btnComandoCancelamento", QStringLiteral("Cancelar Pedido"), "#C0392B");
    btnComandoLogVenda = BotaoAcao(rtgComando, "btnComandoLogVenda", QStringLiteral("Log Venda"), "#7F8C8D");
    linhaFuncoes->addWidget(btnComandoCancelamento);
    linhaFuncoes->addWidget(btnComandoLogVenda);
    funcoes->addLayout(linhaFuncoes);
    cmd->addLayout(funcoes);
    raiz->addWidget(rtgComando);

    auto* meio = new QHBoxLayout;
    lvwVendas = lista(corpo, "lvwVendas");
    lvwVendas->setMinimumWidth(360);
    meio->addWidget(lvwVendas, 2);

    tbcIntegracao = new QTabWidget(corpo);
    tbcIntegracao->setObjectName(QStringLiteral("tbcIntegracao"));
    tbcIntegracao->tabBar()->hide();
    // Status page.
    tbiIntegracao = new QWidget(tbcIntegracao);
    tbiIntegracao->setObjectName(QStringLiteral("tbiIntegracao"));
    auto* pagStatus = new QVBoxLayout(tbiIntegracao);
    btnComandoDetalheVendaSombra =
        BotaoAcao(tbiIntegracao, "btnComandoDetalheVendaSombra", QStringLiteral("Visualizar Detalhe Venda"), "#2980B9");
    pagStatus->addWidget(btnComandoDetalheVendaSombra);
    rtgStatusIntegracoes = new QFrame(tbiIntegracao);
    rtgStatusIntegracoes->setObjectName(QStringLiteral("rtgStatusIntegracoes"));
    new QVBoxLayout(rtgStatusIntegracoes);
    pagStatus->addWidget(rtgStatusIntegracoes);
    pagStatus->addStretch(1);
    // Detail page.
    tbiDetalheVenda = new QWidget(tbcIntegracao);
    tbiDetalheVenda->setObjectName(QStringLiteral("tbiDetalheVenda"));
    auto* det = new QVBoxLayout(tbiDetalheVenda);
    auto rotulo = [&](const char* nome, const char* titulo) {
        auto* linha = new QHBoxLayout;
        auto* t = new QLabel(QString::fromUtf8(titulo), tbiDetalheVenda);
        t->setMinimumWidth(80);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        linha->addWidget(t);
        auto* v = new QLabel(tbiDetalheVenda);
        v->setObjectName(QString::fromLatin1(nome));
        v->setWordWrap(true);
        linha->addWidget(v, 1);
        det->addLayout(linha);
        return v;
    };
    lblCliente = rotulo("lblComandoDetalheVendaCabecalho01D", "Cliente");
    lblClienteRef = new QLabel(tbiDetalheVenda);
    lblClienteRef->setObjectName(QStringLiteral("lblComandoDetalheVendaCabecalho01E"));
    static_cast<QHBoxLayout*>(det->itemAt(det->count() - 1)->layout())->addWidget(lblClienteRef);
    lblEndereco = rotulo("lblComandoDetalheVendaCabecalho02D", "Endereço");
    lblCep = rotulo("lblComandoDetalheVendaCabecalho03D", "");
    lblContato = rotulo("lblComandoDetalheVendaCabecalho04D", "Contato");
    lblObs = rotulo("lblComandoDetalheVendaCabecalho06", "Obs Pedido");
    det->addWidget(new QLabel(QStringLiteral("Itens do Pedido"), tbiDetalheVenda));
    lvwComandoDetalheVendaItens = lista(tbiDetalheVenda, "lvwComandoDetalheVendaItens");
    det->addWidget(lvwComandoDetalheVendaItens, 2);
    auto* totais = new QHBoxLayout;
    lblSubTotal = RotuloTotal(tbiDetalheVenda, "lblComandoDetalheVendaCabecalho05_01_A");
    lblFrete = RotuloTotal(tbiDetalheVenda, "lblComandoDetalheVendaCabecalho05_01_B");
    lblDespesa = RotuloTotal(tbiDetalheVenda, "lblComandoDetalheVendaCabecalho05_01_C");
    lblTotalPedido = RotuloTotal(tbiDetalheVenda, "lblComandoDetalheVendaCabecalho05_01_D");
    for (QLabel* l : {lblSubTotal, lblFrete, lblDespesa, lblTotalPedido})
        totais->addWidget(l);
    det->addLayout(totais);
    auto* pagCupons = new QHBoxLayout;
    auto* colPag = new QVBoxLayout;
    colPag->addWidget(new QLabel(QStringLiteral("Formas de Pagamento"), tbiDetalheVenda));
    lvwFormaPagamento = lista(tbiDetalheVenda, "lvwFormaPagamento");
    colPag->addWidget(lvwFormaPagamento);
    auto* colCup = new QVBoxLayout;
    colCup->addWidget(new QLabel(QStringLiteral("Cupons"), tbiDetalheVenda));
    lvwCupons = lista(tbiDetalheVenda, "lvwCupons");
    colCup->addWidget(lvwCupons);
    pagCupons->addLayout(colPag, 2);
    pagCupons->addLayout(colCup, 1);
    det->addLayout(pagCupons, 1);
    auto* botoesDet = new QHBoxLayout;
    botoesDet->addStretch(1);
    btnComandoDetalheVendaImprimir =
        BotaoAcao(tbiDetalheVenda, "lblComandoDetalheVendaImprimir", QStringLiteral("Imprimir Venda"), "#2980B9");
    botoesDet->addWidget(btnComandoDetalheVendaImprimir);
    auto* retornar = BotaoAcao(tbiDetalheVenda, "lblDetalheVendaRetornar", QStringLiteral("Retornar"), "#7F8C8D");
    botoesDet->addWidget(retornar);
    det->addLayout(botoesDet);
    tbcIntegracao->addTab(tbiDetalheVenda, QStringLiteral("Detalhe Venda"));
    tbcIntegracao->addTab(tbiIntegracao, QStringLiteral("Integrações"));

    auto* direita = new QVBoxLayout;
    direita->addWidget(tbcIntegracao, 1);
    // The overlay panels, one at a time, over the right side.
    auto botoes = [&](QFrame* p, std::initializer_list<std::pair<const char*, const char*>> bs) {
        auto* l = new QHBoxLayout;
        l->addStretch(1);
        std::vector<QPushButton*> out;
        for (const auto& [nome, legenda] : bs) {
            auto* b = BotaoAcao(p, nome, QString::fromUtf8(legenda), "#2980B9");
            l->addWidget(b);
            out.push_back(b);
        }
        static_cast<QVBoxLayout*>(p->layout())->addLayout(l);
        return out;
    };
    rtgLog = painelRegistroVenda(corpo, "rtgLog", QStringLiteral("Log Venda"));
    lvwLog = lista(rtgLog, "lvwLog");
    rtgLog->layout()->addWidget(lvwLog);
    auto bLog = botoes(rtgLog, {{"btnLogRetorno", "Fechar"}});
    rtgApresentaMensagem = painelRegistroVenda(corpo, "rtgApresentaMensagem", QStringLiteral("Mensagens"), &lblApresentaMensagem);
    lvwApresentaMensagem = lista(rtgApresentaMensagem, "lvwApresentaMensagem");
    rtgApresentaMensagem->layout()->addWidget(lvwApresentaMensagem);
    auto bMsg = botoes(rtgApresentaMensagem, {{"btnApresentaMensagemRetorno", "Fechar"}});
    rtgAlerta = painelRegistroVenda(corpo, "rtgAlerta", QStringLiteral("Alerta Pedido"), &lblAlertaTitulo);
    lblalerta = new QLabel(rtgAlerta);
    lblalerta->setObjectName(QStringLiteral("lblalerta"));
    lblalerta->setWordWrap(true);
    lblAlertaDocumento = new QLabel(rtgAlerta);
    lblAlertaDocumento->setObjectName(QStringLiteral("lblAlertaDocumento"));
    QFont grande = lblalerta->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    lblalerta->setFont(grande);
    rtgAlerta->layout()->addWidget(lblalerta);
    rtgAlerta->layout()->addWidget(lblAlertaDocumento);
    static_cast<QVBoxLayout*>(rtgAlerta->layout())->addStretch(1);
    auto bAlerta = botoes(rtgAlerta, {{"btnAlertaRetorno", "Mensagem Recebida"}, {"btnAlertaRetorno2", "Mensagem Recebida"}});
    btnAlertaRetorno = bAlerta[0];
    btnAlertaRetorno2 = bAlerta[1];
    rtgCancelamento = painelRegistroVenda(corpo, "rtgCancelamento",
                             QString::fromUtf8("Selecione o Motivo e pressione o botão  \"Cancelar Pedido\""));
    lvwCancelamento = lista(rtgCancelamento, "lvwCancelamento");
    rtgCancelamento->layout()->addWidget(lvwCancelamento);
    auto bCanc = botoes(rtgCancelamento, {{"btnCancelamentoOK", "Cancelar Pedido"}, {"btnCancelamentoCancelar", "Retornar"}});
    rtgFinalizar = painelRegistroVenda(corpo, "rtgFinalizar", QStringLiteral("Selecione uma forma de pagamento para finalizar a venda."));
    lvwFinalizar = lista(rtgFinalizar, "lvwFinalizar");
    rtgFinalizar->layout()->addWidget(lvwFinalizar);
    auto bFin = botoes(rtgFinalizar, {{"btnFinalizarCancelar", "Cancelar"}, {"btnFinalizarOK", "Finalizar"}});
    rtgOpcoes = painelRegistroVenda(corpo, "rtgOpcoes", QString::fromUtf8("Selecione a Opção e pressione o botão  \"Enviar\""));
    lvwOpcoes = lista(rtgOpcoes, "lvwOpcoes");
    rtgOpcoes->layout()->addWidget(lvwOpcoes);
    auto bOpc = botoes(rtgOpcoes, {{"btnOpcoesEnviar", "Enviar"}, {"btnOpcoesRetornar", "Retornar"}});
    for (QFrame* p : {rtgLog, rtgApresentaMensagem, rtgAlerta, rtgCancelamento, rtgFinalizar, rtgOpcoes})
        direita->addWidget(p, 1);
    meio->addLayout(direita, 3);
    raiz->addLayout(meio, 1);

    TimerIntegracao = new QTimer(this);
    TimerIntegracao->setObjectName(QStringLiteral("TimerIntegracao"));

    // Handlers.
    connect(lvwVendas, &QListWidget::itemClicked, this, [this] { lvwVendasItemClick(); });
    connect(lvwVendas, &QListWidget::currentRowChanged, this, [this] { AtualizarComandos(); });
    connect(btnComandoFaseFinalizar, &QPushButton::clicked, this, [this] { lblbtnComandoFaseFinalizarClick(); });
    connect(btnComandoCancelamento, &QPushButton::clicked, this, [this] { lblbtnComandoCancelamentoClick(); });
    connect(btnComandoLogVenda, &QPushButton::clicked, this, [this] { lblbtnComandoLogVendaClick(); });
    connect(btnComandoDetalheVendaSombra, &QPushButton::clicked, this, [this] { lblComandoDetalheVendaSombraClick(); });
    connect(retornar, &QPushButton::clicked, this, [this] { ExibirAba(false); });
    // One print at a time: the printout disables its button while it runs.
    Impressao = new ImpressaoRelatorio(this, btnComandoDetalheVendaImprimir, [this](bool h) { HabilitarTela(h); });
    connect(btnComandoDetalheVendaImprimir, &QPushButton::clicked, this, [this] { lblComandoDetalheVendaImprimirClick(); });
    auto fechar = [this](QFrame* p) {
        p->hide();
        HabilitarTela(true);
    };
    connect(bLog[0], &QPushButton::clicked, this, [=, this] { fechar(rtgLog); });
    connect(bMsg[0], &QPushButton::clicked, this, [=, this] { fechar(rtgApresentaMensagem); });
    connect(btnAlertaRetorno, &QPushButton::clicked, this, [this] { lblbtnAlertaRetornoClick(false); });
    connect(btnAlertaRetorno2, &QPushButton::clicked, this, [this] { lblbtnAlertaRetornoClick(true); });
    connect(bCanc[0], &QPushButton::clicked, this, [this] { lblbtnCancelamentoOKClick(); });
    connect(bCanc[1], &QPushButton::clicked, this, [=, this] { fechar(rtgCancelamento); });
    connect(bFin[0], &QPushButton::clicked, this, [=, this] { fechar(rtgFinalizar); });
    connect(bFin[1], &QPushButton::clicked, this, [this] { lblbtnFinalizarOKClick(); });
    connect(lvwFinalizar, &QListWidget::itemActivated, this, [this] { lblbtnFinalizarOKClick(); });
    connect(bOpc[0], &QPushButton::clicked, this, [this] { lblbtnOpcoesEnviarClick(); });
    connect(bOpc[1], &QPushButton::clicked, this, [=, this] { fechar(rtgOpcoes); });
    connect(TimerIntegracao, &QTimer::timeout, this, [this] { TimerIntegracaoTimer(); });
}

TfrmRegistroVenda::~TfrmRegistroVenda() = default;

void TfrmRegistroVenda::FormCreate() {
    TfrmPadrao::FormCreate();
    ExibirTitulo(QStringLiteral("Gestor de Vendas"));
    HabilitarTela(false);
    FHabilitaTelaAposVenda = true;
    TimerIntegracao->stop();
    ExibirAba(false);
    DmRegistroVendas = std::make_unique<TDmRegistroVendas>();
    DmRegistroCompleto = std::make_unique<TDmRegistroCompleto>();
    DmEmpresaEndereco = std::make_unique<TDmEmpresaEndereco>();
    DmIntegracao = std::make_unique<TDmIntegracao>();
    CarregarTiposDocumento();
    CriarStatusIntegracoes();
    TimerIntegracao->setInterval(10000);
    TimerIntegracaoTimer();
}

void TfrmRegistroVenda::carregando(const QString& t) {
    ++ocupado_;
    QWidget* sobre = servicosTela().JanelaPrincipal() ? servicosTela().JanelaPrincipal() : window();
    TLoading::Show(sobre, t);
}

void TfrmRegistroVenda::pronto() {
    if (ocupado_ > 0)
        --ocupado_;
    TLoading::Hide();
}

void TfrmRegistroVenda::HabilitarTela(bool sim) {
    rtgComando->setEnabled(sim);
    lvwVendas->setEnabled(sim);
}

void TfrmRegistroVenda::ExibirAba(bool detalhe) {
    tbcIntegracao->setCurrentWidget(detalhe ? tbiDetalheVenda : tbiIntegracao);
    for (QFrame* p : {rtgLog, rtgFinalizar, rtgApresentaMensagem, rtgCancelamento, rtgAlerta, rtgOpcoes})
        p->hide();
    tbcIntegracao->show();
}

void TfrmRegistroVenda::CarregarTiposDocumento() {
    TDmTipoDocumento tipos;
    lvwFinalizar->clear();
    if (!tipos.Buscar("status=ativo"))
        return;
    Dataset& t = tipos.memTable(1);
    for (t.first(); !t.eof(); t.next())
        itemCom(lvwFinalizar, qRegistroVenda(textoRegistroVenda(t, "Descricao")), inteiro(t, "Referencia"));
    if (lvwFinalizar->count() > 0)
        lvwFinalizar->setCurrentRow(0);
}

// ---- status blocks ----

void TfrmRegistroVenda::CriarStatusIntegracoes() {
    if (!DmIntegracao->Buscar(""))
        return;
    Dataset& t = DmIntegracao->memTable(1);
    std::vector<std::pair<std::string, std::string>> achados;
    for (t.first(); !t.eof(); t.next()) {
        const std::string p = vendas::PlataformaDoRegistro(textoRegistroVenda(t, "Nome"));
        if (!p.empty())
            achados.emplace_back(p, textoRegistroVenda(t, "Referencia"));
    }
    for (const auto& [p, ref] : achados)
        CriarBloco(p, ref);
}

void TfrmRegistroVenda::CriarBloco(const std::string& plataforma, const std::string& ref) {
    const std::size_t n = ListaStatusIntegracao.size();
    ListaStatusIntegracao.push_back(vendas::NovoBloco(plataforma, ref, currentClock().now()));
    modulos_.push_back(std::make_unique<TDmIntegracaoExterno>());
    auto b = std::make_unique<Bloco>();
    b->layout = new QWidget(rtgStatusIntegracoes);
    b->layout->setFixedHeight(65);
    auto* l = new QHBoxLayout(b->layout);
    l->setContentsMargins(5, 5, 5, 5);
    b->logo = new QLabel(plataforma == "IFOOD" ? QStringLiteral("iFood") : QStringLiteral("Tray"), b->layout);
    b->logo->setFixedSize(55, 45);
    b->logo->setAlignment(Qt::AlignCenter);
    b->logo->setStyleSheet(plataforma == "IFOOD"
                               ? QStringLiteral("background:#EA1D2C;color:white;font-weight:bold;border-radius:6px;")
                               : QStringLiteral("background:#1F6FB2;color:white;font-weight:bold;border-radius:6px;"));
    l->addWidget(b->logo);
    b->lblInfo = new QLabel(b->layout);
    b->lblInfo->setObjectName(qRegistroVenda(plataforma + "_lblInfo" + std::to_string(n)));
    b->lblInfo->setAlignment(Qt::AlignCenter);
    b->lblInfo->setWordWrap(true);
    l->addWidget(b->lblInfo, 1);
    for (int i = 0; i < 5; ++i) {
        auto* bt = new QPushButton(b->layout);
        bt->setObjectName(qRegistroVenda(plataforma + "_lbl" + std::to_string(i + 1) + std::to_string(n)));
        bt->setFixedSize(i == 4 ? 70 : 100, 45);
        l->addWidget(bt);
        b->botoes[i] = bt;
        const QString nome = bt->objectName();
        if (i == 0)
            connect(bt, &QPushButton::clicked, this, [this, nome] { AtivarIntegracao(nome); });
        else
            connect(bt, &QPushButton::clicked, this, [this, nome, i] { ExibirInformacao(nome, i); });
    }
    rtgStatusIntegracoes->layout()->addWidget(b->layout);
    blocos_.push_back(std::move(b));
    // The platform's phases.
    TDmIntegracaoExterno& dm = *modulos_.back();
    if (dm.BuscarFasesIntegracao(vendas::MontarConsulta({{"nomeintegracao", plataforma}, {"integracaoref", ref}}))) {
        std::vector<vendas::LinhaOpcao> opcoes;
        Dataset& t = dm.memTable(5);
        for (t.first(); !t.eof(); t.next())
            opcoes.push_back({textoRegistroVenda(t, "Variavel"), textoRegistroVenda(t, "Valor"), textoRegistroVenda(t, "Funcao"), textoRegistroVenda(t, "TipoEntregaPedido")});
        ListaStatusIntegracao.back().SetarPedido = vendas::FasesDasOpcoes(opcoes);
    }
    MostrarBloco(n);
}

void TfrmRegistroVenda::MostrarBloco(std::size_t i) {
    const auto& s = ListaStatusIntegracao[i];
    Bloco& b = *blocos_[i];
    b.lblInfo->setText(qRegistroVenda(s.lblInfo));
    for (int k = 0; k < 5; ++k) {
        QPushButton* bt = b.botoes[k];
        QString legenda = qRegistroVenda(s.botoes[k].legenda);
        if (k == 4)
            legenda.replace(QLatin1Char(' '), QLatin1Char('\n')); // the narrow last button wraps
        bt->setText(legenda);
        bt->setVisible(s.botoes[k].visivel);
        const QString cor = k == 0 ? corFundo(s.cor1) : QStringLiteral("#E67E22");
        bt->setStyleSheet(QStringLiteral("QPushButton { background:%1; color:white; border:none; border-radius:5px; "
                                         "font-weight:bold; }").arg(cor));
    }
}

int TfrmRegistroVenda::IndiceBloco(const QString& nomeBotao) const {
    // The button's name ends with the block's number.
    for (std::size_t i = 0; i < blocos_.size(); ++i)
        for (QPushButton* b : blocos_[i]->botoes)
            if (b->objectName() == nomeBotao)
                return static_cast<int>(i);
    return -1;
}

void TfrmRegistroVenda::AtivarIntegracao(const QString& nomeBotao) {
    const int i = IndiceBloco(nomeBotao);
    if (i < 0)
        return;
    auto& s = ListaStatusIntegracao[i];
    if (s.botoes[0].legenda != "Ativar") {
        vendas::Desativar(s);
        MostrarBloco(i);
        return;
    }
    TDmIntegracaoExterno& dm = *modulos_[i];
    const std::string consulta = vendas::MontarConsulta({{"nomeintegracao", s.nome}, {"integracaoref", s.IntegracaoRef}});
    blocos_[i]->botoes[0]->setEnabled(false);
    auto fim = [this, i] {
        blocos_[i]->botoes[0]->setEnabled(true);
        MostrarBloco(i);
    };
    dm.ValidarIntegracao(
        consulta,
        [this, i, consulta, fim] {
            auto& s = ListaStatusIntegracao[i];
            TDmIntegracaoExterno& dm = *modulos_[i];
            const std::string valor = temLinhas(dm.memTable(4)) ? (dm.memTable(4).first(), textoRegistroVenda(dm.memTable(4), "Valor")) : "";
            if (valor != "OK") {
                s.lblInfo = valor;
                fim();
                return;
            }
            vendas::PrepararAtivacao(s);
            FStatusIntegracao = i;
            MostrarBloco(i);
            carregando(QString::fromUtf8("Carregando Integração..."));
            dm.IntegracaoLogin(
                consulta + "&",
                [this, i, consulta, fim] {
                    auto& s = ListaStatusIntegracao[i];
                    TDmIntegracaoExterno& dm = *modulos_[i];
                    dm.memTable(1).first();
                    vendas::LoginConcluido(s, textoRegistroVenda(dm.memTable(1), "nomeLoja"));
                    MostrarBloco(i);
                    dm.ConsultaPedidosIntegracao(
                        consulta,
                        [this, i, fim] {
                            pronto();
                            QTimer::singleShot(esperaStatusMs, this,
                                               [this, i, fim] { AtualizarStatusIntegracao(i, fim); });
                        },
                        [this, fim] {
                            pronto();
                            fim();
                        });
                },
                [this, i, fim] {
                    ListaStatusIntegracao[i].lblInfo = "Erro obtendo Login. Verificar Configuração Integração.";
                    pronto();
                    fim();
                });
        },
        fim);
}

void TfrmRegistroVenda::AtualizarStatusIntegracao(std::size_t i, std::function<void()> depois) {
    auto& s = ListaStatusIntegracao[i];
    TDmIntegracaoExterno& dm = *modulos_[i];
    dm.IntegracaoStatus(
        vendas::MontarConsulta({{"nomeintegracao", s.nome}, {"integracaoref", s.IntegracaoRef}}, true),
        [this, i, depois] {
            std::vector<vendas::LinhaStatus> linhas;
            Dataset& t = modulos_[i]->memTable(2);
            for (t.first(); !t.eof(); t.next())
                linhas.push_back({textoRegistroVenda(t, "TipoStatus"), textoRegistroVenda(t, "Status"), textoRegistroVenda(t, "Operacao"), textoRegistroVenda(t, "Codigos"),
                                  textoRegistroVenda(t, "MensagemTitulo"), textoRegistroVenda(t, "MensagemSubTitulo"),
                                  textoRegistroVenda(t, "MensagemDescricao")});
            vendas::AplicarStatus(ListaStatusIntegracao[i], linhas);
            MostrarBloco(i);
            if (depois)
                depois();
        },
        [this, i, depois] {
            ListaStatusIntegracao[i].lblInfo = "Erro obtendo Status.";
            MostrarBloco(i);
            if (depois)
                depois();
        });
}

void TfrmRegistroVenda::ExibirInformacao(const QString& nomeBotao, int botao) {
    const int i = IndiceBloco(nomeBotao);
    if (i < 0)
        return;
    HabilitarTela(false);
    const auto& s = ListaStatusIntegracao[i];
    lvwApresentaMensagem->clear();
    auto mensagens = [this](const std::vector<vendas::TStatusMensagens>& ms) {
        for (const auto& m : ms)
            itemCom(lvwApresentaMensagem,
                    qRegistroVenda(m.Codigo + "  ·  " + m.Status + "\n" + m.Titulo + "\n" + m.SubTitulo + " : " + m.Descricao), 0);
    };
    QString titulo;
    if (botao == 1) {
        mensagens(s.Reabertura);
        titulo = QStringLiteral("Reabertura");
    } else if (botao == 2) {
        mensagens(s.Mensagens);
        titulo = QStringLiteral("Mensagens");
    } else if (botao == 3) {
        mensagens(s.Mensagens);
        titulo = QString::fromUtf8("Interrupções");
    } else {
        titulo = QString::fromUtf8("Log Conexão");
        if (DmIntegracao->BuscarLog("integracao_ref=" + vendas::EscaparValor(s.IntegracaoRef))) {
            Dataset& t = DmIntegracao->memTable(6);
            for (t.first(); !t.eof(); t.next()) {
                auto f = t.findField("DataHora");
                const std::string quando = f && !f->isNull() ? f->asDateTime().toBrazilianDateTime() : "";
                itemCom(lvwApresentaMensagem,
                        qRegistroVenda(quando + " : " + textoRegistroVenda(t, "Comando") + "  ·  " + textoRegistroVenda(t, "Codigo") + "\n" +
                          textoRegistroVenda(t, "Tipo") + "\n" + textoRegistroVenda(t, "Mensagem")),
                        0);
            }
        }
    }
    if (lvwApresentaMensagem->count() > 0)
        lvwApresentaMensagem->setCurrentRow(0);
    lblApresentaMensagem->setText(titulo);
    tbcIntegracao->hide();
    rtgApresentaMensagem->show();
}

// ---- polling ----

void TfrmRegistroVenda::TimerIntegracaoTimer() {
    if (consultando_)
        return;
    consultando_ = true;
    TimerIntegracao->stop();
    ConsultarIntegracoes(0, [this] {
        consultando_ = false;
        TimerIntegracao->start();
    });
}

void TfrmRegistroVenda::ConsultarIntegracoes(std::size_t desde, std::function<void()> fim) {
    const DateTime agora = currentClock().now();
    for (std::size_t i = desde; i < ListaStatusIntegracao.size(); ++i) {
        auto& s = ListaStatusIntegracao[i];
        if (!vendas::Devido(s, agora))
            continue;
        auto seguinte = [this, i, fim] { ConsultarIntegracoes(i + 1, fim); };
        modulos_[i]->ConsultaPedidosIntegracao(
            vendas::MontarConsulta({{"nomeintegracao", s.nome}, {"integracaoref", s.IntegracaoRef}}),
            [this, i, seguinte] {
                AtualizarStatusIntegracao(i, [this, i, seguinte] {
                    ListaStatusIntegracao[i].UltimoAcessoLoja = currentClock().now();
                    seguinte();
                });
            },
            seguinte);
        return;
    }
    // After the platforms, the order list, on every tick.
    AtualizarVendas();
    fim();
}

void TfrmRegistroVenda::AtualizarVendas() {
    auto concluir = [this] {
        if (FHabilitaTelaAposVenda) {
            FHabilitaTelaAposVenda = false;
            HabilitarTela(true);
        }
    };
    DmRegistroVendas->BuscarVendas(
        "",
        [this, concluir] {
            ++recargas_;
            PreencherListaVendas();
            concluir();
        },
        [this, concluir] {
            ++recargas_;
            concluir();
        });
}

std::vector<vendas::LinhaVenda> TfrmRegistroVenda::lerLinhas() {
    std::vector<vendas::LinhaVenda> out;
    Dataset& t = DmRegistroVendas->memTable(1);
    if (!temLinhas(t))
        return out;
    for (t.first(); !t.eof(); t.next()) {
        vendas::LinhaVenda l;
        l.Parcela_Ref = inteiro(t, "Parcela_Ref");
        l.Referencia = inteiro(t, "Referencia");
        l.StatusVenda = textoRegistroVenda(t, "StatusVenda");
        l.Origem = textoRegistroVenda(t, "Origem");
        l.idPedido = textoRegistroVenda(t, "idPedido");
        l.Integracao_Ref = inteiro(t, "Integracao_Ref");
        l.TipoEntregaPedido = textoRegistroVenda(t, "TipoEntregaPedido");
        l.TipoDocumento_Ref = inteiro(t, "TipoDocumento_Ref");
        l.Empresa_Ref = inteiro(t, "Empresa_Ref");
        l.Empresa_Razao = textoRegistroVenda(t, "Empresa_Razao");
        l.Descricao = textoRegistroVenda(t, "Descricao");
        l.Documento = textoRegistroVenda(t, "Documento");
        l.Obs = textoRegistroVenda(t, "Obs");
        if (auto f = t.findField("DataPrevisaoEntrega"); f && !f->isNull())
            l.DataPrevisaoEntrega = f->asDateTime().toBrazilianDateTime();
        l.ValorTotal = dinheiroRegistroVenda(t, "ValorTotal");
        l.ValorACobrar = dinheiroRegistroVenda(t, "ValorACobrar");
        l.TrocoPara = dinheiroRegistroVenda(t, "TrocoPara");
        l.Frete = dinheiroRegistroVenda(t, "Frete");
        l.Despesa = dinheiroRegistroVenda(t, "Despesa");
        l.MetodoPagamento = textoRegistroVenda(t, "MetodoPagamento");
        auto a = t.findField("Alerta");
        l.Alerta = a && !a->isNull() && a->asBoolean();
        l.AcaoAlerta = textoRegistroVenda(t, "AcaoAlerta");
        l.DescricaoLog = textoRegistroVenda(t, "DescricaoLog");
        l.LogRef = inteiro(t, "LogRef");
        out.push_back(std::move(l));
    }
    return out;
}

void TfrmRegistroVenda::PreencherListaVendas() {
    const int lembrada = lvwVendas->currentItem() ? lvwVendas->currentItem()->data(Qt::UserRole).toInt() : 0;
    linhas_ = lerLinhas();
    itens_ = vendas::AgruparVendas(linhas_);
    for (const auto& l : linhas_)
        if (l.Alerta)
            ListaAlerta.Adicionar(l);
    const QSignalBlocker bloqueio(lvwVendas);
    lvwVendas->clear();
    for (const auto& it : itens_) {
        QString t = qRegistroVenda(it.StatusVenda + "  ·  " + it.RazaoSocial + "\n" + it.ValorTotal + "  ·  " + it.Origem + " " +
                      it.Documento + "  ·  " + it.TipoEntregaPedido);
        if (!it.DataPrevisaoEntrega.empty())
            t += qRegistroVenda("\nPrevisão " + it.DataPrevisaoEntrega);
        itemCom(lvwVendas, t, it.tag);
    }
    if (!itens_.empty())
        lvwVendas->setCurrentRow(vendas::IndiceSelecao(itens_, lembrada));
    AtualizarComandos();
    ExibirAlerta();
    lblbtnComandoAtualizarVendas->setText(
        qRegistroVenda("Última Atualização de Pedidos : " + currentClock().now().toBrazilianDateTime()));
}

const vendas::LinhaVenda* TfrmRegistroVenda::LinhaSelecionada() const {
    const int r = lvwVendas->currentRow();
    if (r < 0 || r >= static_cast<int>(itens_.size()))
        return nullptr;
    auto i = vendas::PrimeiraLinha(linhas_, itens_[r].tag);
    return i ? &linhas_[*i] : nullptr;
}

bool TfrmRegistroVenda::SincronizarTabelaVenda() {
    const int r = lvwVendas->currentRow();
    if (r < 0)
        return false;
    if (r < static_cast<int>(itens_.size()) && vendas::PrimeiraLinha(linhas_, itens_[r].tag))
        return true;
    if (lvwVendas->count() > 0)
        lvwVendas->setCurrentRow(0);
    exibirRegistroVenda("Alerta#Erro ao Sincronizar Tabela com Visualização.");
    return false;
}

void TfrmRegistroVenda::AtualizarComandos() {
    for (QPushButton* b : btnComandoFaseVendaFases)
        b->hide();
    btnComandoFaseFinalizar->hide();
    btnComandoCancelamento->setEnabled(false);
    const int r = lvwVendas->currentRow();
    if (r < 0 || r >= static_cast<int>(itens_.size()))
        return;
    const auto& item = itens_[r];
    const vendas::TStatusIntegracao* b = vendas::Localizar(ListaStatusIntegracao, item.Origem);
    const auto c = vendas::ComandosDoPedido(item, b ? &b->SetarPedido : nullptr);
    btnComandoFaseFinalizar->setVisible(c.finalizar);
    btnComandoCancelamento->setEnabled(c.cancelar);
    for (int i = 0; i < 5; ++i) {
        if (!c.fases[i].visivel)
            continue;
        QPushButton* bt = btnComandoFaseVendaFases[i];
        bt->move(c.fases[i].x, bt->y());
        bt->setProperty("Tag", c.fases[i].fase);
        bt->setText(qRegistroVenda(c.fases[i].legenda));
        bt->show();
    }
}

void TfrmRegistroVenda::lvwVendasItemClick() {
    AtualizarComandos();
    ExibirAba(false);
    HabilitarTela(true);
}

// ---- phases ----

void TfrmRegistroVenda::SetarFasePedido(int fase) {
    const vendas::LinhaVenda* l = LinhaSelecionada();
    if (!l) {
        exibirRegistroVenda("Alerta#Selecione o Item. Operação cancelada.");
        return;
    }
    vendas::TStatusIntegracao* b = vendas::Localizar(ListaStatusIntegracao, l->Origem);
    if (!b) {
        exibirRegistroVenda("Alerta#Selectione uma venda para executar o procedimento.");
        return;
    }
    if (!b->Ativado) {
        exibirRegistroVenda("Alerta#Ative a plataforma, <S1>, antes de setar a venda.", {b->nome});
        return;
    }
    if (!SincronizarTabelaVenda() || fase < 0 || fase >= static_cast<int>(b->SetarPedido.size()))
        return;
    FStatusIntegracao = static_cast<int>(b - ListaStatusIntegracao.data());
    FSetarPedido = fase;
    const auto& f = b->SetarPedido[fase];
    TDmIntegracaoExterno& dm = *modulos_[FStatusIntegracao];
    auto falha = [this] {
        pronto();
        exibirRegistroVenda("Alerta#Selectione uma venda para executar o procedimento.");
    };
    if (f.Funcao.find("SelecionarOpcao") == std::string::npos) {
        carregando(QStringLiteral("Alterando Fase Pedido..."));
        dm.SetarPedidoFaseIntegracao(vendas::MontarConsulta({{"nomeintegracao", b->nome},
                                                             {"integracaoref", b->IntegracaoRef},
                                                             {"funcaointegracao", f.Funcao},
                                                             {"idpedido", l->idPedido}}),
                                     [this] { pronto(); }, falha);
        return;
    }
    carregando(QString::fromUtf8("Resgatando Opções..."));
    dm.BuscarOpcaoFase(vendas::MontarConsulta({{"nomeintegracao", b->nome},
                                               {"integracaoref", b->IntegracaoRef},
                                               {"funcaointegracao", f.Funcao}}),
                       [this, &dm] {
                           pronto();
                           HabilitarTela(false);
                           lvwOpcoes->clear();
                           Dataset& t = dm.memTable(4);
                           if (temLinhas(t))
                               for (t.first(); !t.eof(); t.next())
                                   itemCom(lvwOpcoes, qRegistroVenda(textoRegistroVenda(t, "Valor")), inteiro(t, "Referencia"),
                                           qRegistroVenda(textoRegistroVenda(t, "Variavel")));
                           if (lvwOpcoes->count() > 0)
                               lvwOpcoes->setCurrentRow(0);
                           tbcIntegracao->hide();
                           rtgOpcoes->show();
                       },
                       falha);
}

void TfrmRegistroVenda::lblbtnOpcoesEnviarClick() {
    if (FStatusIntegracao < 0)
        return;
    rtgOpcoes->hide();
    tbcIntegracao->show();
    HabilitarTela(true);
    const vendas::LinhaVenda* l = LinhaSelecionada();
    QListWidgetItem* op = lvwOpcoes->currentItem();
    if (!l || !op || !SincronizarTabelaVenda())
        return;
    auto& b = ListaStatusIntegracao[FStatusIntegracao];
    carregando(QStringLiteral("Alterando Fase Pedido..."));
    modulos_[FStatusIntegracao]->SetarPedidoFaseIntegracao(
        vendas::MontarConsulta({{"nomeintegracao", b.nome},
                                {"integracaoref", b.IntegracaoRef},
                                {"funcaointegracao", op->data(Qt::UserRole + 1).toString().toStdString()},
                                {"idpedido", l->idPedido}}),
        [this] { pronto(); },
        [this] {
            pronto();
            exibirRegistroVenda("Alerta#Selectione uma venda para executar o procedimento.");
        });
}

// ---- finalising ----

void TfrmRegistroVenda::lblbtnComandoFaseFinalizarClick() {
    if (!LinhaSelecionada()) {
        exibirRegistroVenda("Alerta#Selecione o Item. Operação cancelada.");
        return;
    }
    HabilitarTela(false);
    tbcIntegracao->hide();
    rtgFinalizar->show();
    lvwFinalizar->setFocus();
}

void TfrmRegistroVenda::lblbtnFinalizarOKClick() {
    const vendas::LinhaVenda* l = LinhaSelecionada();
    QListWidgetItem* tipo = lvwFinalizar->currentItem();
    if (l && tipo && l->Parcela_Ref > 0 && tipo->data(Qt::UserRole).toInt() > 0) {
        if (DmRegistroCompleto->AlterarFormaPagamento(l->Parcela_Ref, tipo->data(Qt::UserRole).toInt()))
            btnComandoFaseFinalizar->hide();
        AtualizarVendas();
    }
    rtgFinalizar->hide();
    tbcIntegracao->show();
    HabilitarTela(true);
}

// ---- detail ----

void TfrmRegistroVenda::lblComandoDetalheVendaSombraClick() {
    const vendas::LinhaVenda* l = LinhaSelecionada();
    if (!l) {
        exibirRegistroVenda("Alerta#Selecione o Item. Operação cancelada.");
        return;
    }
    if (!SincronizarTabelaVenda())
        return;
    carregando(QStringLiteral("Carregando Detalhe Venda..."));
    const std::string tag = std::to_string(l->Parcela_Ref);
    const std::string empresa = std::to_string(l->Empresa_Ref);
    auto falha = [this] { pronto(); };
    DmRegistroCompleto->BuscarItem(
        "codregistro=" + tag, falha, [this, tag, empresa, falha] {
            DmEmpresaEndereco->Buscar(
                "codEmpresa=" + empresa,
                [this, tag, falha] {
                    DmRegistroCompleto->BuscarCupomDesconto("codregistro=" + tag, falha, [this] {
                        PreencherDetalheVenda();
                        pronto();
                        ExibirAba(true);
                    });
                },
                falha);
        });
}

void TfrmRegistroVenda::PreencherDetalheVenda() {
    const vendas::LinhaVenda* l = LinhaSelecionada();
    if (!l)
        return;
    lblCliente->setText(qRegistroVenda(l->Empresa_Razao + "(" + l->Descricao + ")"));
    lblClienteRef->setText(QStringLiteral("Registro %1").arg(l->Referencia));
    Dataset& e = DmEmpresaEndereco->memTable(1);
    if (temLinhas(e)) {
        e.first();
        lblEndereco->setText(qRegistroVenda(textoRegistroVenda(e, "Logradouro") + ", " + textoRegistroVenda(e, "Numero") + " Comp:" + textoRegistroVenda(e, "Complemento")));
        lblCep->setText(qRegistroVenda(textoRegistroVenda(e, "Cep") + " " + textoRegistroVenda(e, "Bairro") + " " + textoRegistroVenda(e, "Cidade") + " " + textoRegistroVenda(e, "Estado")));
        lblContato->setText(qRegistroVenda(textoRegistroVenda(e, "Contato") + " " + textoRegistroVenda(e, "Telefone") + " " + textoRegistroVenda(e, "Email")));
    } else {
        for (QLabel* x : {lblEndereco, lblCep, lblContato})
            x->clear();
    }
    lblObs->setText(qRegistroVenda(l->Obs));
    lvwComandoDetalheVendaItens->clear();
    Dataset& it = DmRegistroCompleto->memTable(TDmRegistroCompleto::SlotItem);
    if (temLinhas(it))
        for (it.first(); !it.eof(); it.next()) {
            auto num = [&](const char* c) {
                auto f = it.findField(c);
                return f && !f->isNull() ? f->asDouble() : 0.0;
            };
            const double qtd = num("Quantidade"), unit = num("ValorUnitario");
            itemCom(lvwComandoDetalheVendaItens,
                    qRegistroVenda(textoRegistroVenda(it, "Produto_Ref") + "  " + textoRegistroVenda(it, "Produto_Desc") + "\n" + vendas::Formatar2(qtd) +
                      " x R$ " + vendas::Formatar2(unit) + " = R$ " +
                      vendas::Formatar2(Currency::multiplyHalfAwayFromZero(Currency::fromDoubleHalfAwayFromZero(qtd),
                                                                           Currency::fromDoubleHalfAwayFromZero(unit))) +
                      (textoRegistroVenda(it, "Obs").empty() ? "" : "\nObs: " + textoRegistroVenda(it, "Obs"))),
                    inteiro(it, "Referencia"));
        }
    const auto d = vendas::Pagamentos(linhas_, static_cast<std::size_t>(l - linhas_.data()));
    lvwFormaPagamento->clear();
    for (const auto& p : d.pagamentos)
        itemCom(lvwFormaPagamento, qRegistroVenda(p.Descricao + (p.Troco.empty() ? "" : "\n" + p.Troco)), p.tag);
    lvwCupons->clear();
    Dataset& c = DmRegistroCompleto->memTable(TDmRegistroCompleto::SlotCupomDesconto);
    if (temLinhas(c))
        for (c.first(); !c.eof(); c.next())
            itemCom(lvwCupons, qRegistroVenda(textoRegistroVenda(c, "descricao") + " R$ " + vendas::Formatar2(dinheiroRegistroVenda(c, "valor"))),
                    inteiro(c, "Referencia"));
    lblSubTotal->setText(qRegistroVenda(d.SubTotal()));
    lblFrete->setText(qRegistroVenda(d.TextoFrete()));
    lblDespesa->setText(qRegistroVenda(d.TextoDespesa()));
    lblTotalPedido->setText(qRegistroVenda(d.TotalPedido()));
}

void TfrmRegistroVenda::lblComandoDetalheVendaImprimirClick() {
    const vendas::LinhaVenda* l = LinhaSelecionada();
    if (l && l->Parcela_Ref > 0 && !Impressao->Imprimindo())
        Impressao->Imprimir({44, "Pedido Ifood"}, "Registro", "R.Referencia = " + std::to_string(l->Parcela_Ref),
                            QStringLiteral("Gerando Pedido..."));
    ExibirAba(false);
}

// ---- log ----

void TfrmRegistroVenda::lblbtnComandoLogVendaClick() {
    const vendas::LinhaVenda* l = LinhaSelecionada();
    if (!l) {
        exibirRegistroVenda("Alerta#Selecione o Item. Operação cancelada.");
        return;
    }
    HabilitarTela(false);
    tbcIntegracao->hide();
    rtgLog->show();
    carregando(QStringLiteral("Carregando Log Venda..."));
    DmRegistroVendas->BuscarVendasLog(
        "idregistro=" + std::to_string(l->Parcela_Ref),
        [this] {
            lvwLog->clear();
            Dataset& t = DmRegistroVendas->memTable(2);
            if (temLinhas(t))
                for (t.first(); !t.eof(); t.next()) {
                    auto h = t.findField("HoraMovimento");
                    itemCom(lvwLog,
                            qRegistroVenda(textoRegistroVenda(t, "Descricao") + "\n" + textoRegistroVenda(t, "StatusVenda") + "  ·  " + textoRegistroVenda(t, "Usuario_Nome") +
                              "  ·  " + (h && !h->isNull() ? h->asDateTime().toBrazilianDateTime() : "")),
                            inteiro(t, "Referencia"));
                }
            if (lvwLog->count() > 0)
                lvwLog->setCurrentRow(0);
            pronto();
        },
        [this] { pronto(); });
}

// ---- alerts ----

void TfrmRegistroVenda::ExibirAlerta() {
    if (!rtgAlerta->isHidden())
        return;
    auto i = ListaAlerta.Proximo();
    if (!i)
        return;
    const vendas::TAlerta& a = ListaAlerta[*i];
    HabilitarTela(false);
    lblalerta->setText(qRegistroVenda(a.Descricao));
    lblAlertaDocumento->setText(a.Documento.empty() ? QString() : qRegistroVenda("Documento : " + a.Documento));
    btnAlertaRetorno->setProperty("Tag", static_cast<int>(*i));
    btnAlertaRetorno2->setProperty("Tag", static_cast<int>(*i));
    const auto t = vendas::TextosDoAlerta(a.AcaoAlerta);
    lblAlertaTitulo->setText(qRegistroVenda(t.titulo));
    btnAlertaRetorno->setText(qRegistroVenda(t.botao1));
    btnAlertaRetorno2->setText(qRegistroVenda(t.botao2));
    btnAlertaRetorno2->setVisible(t.mostraBotao2);
    tbcIntegracao->hide();
    rtgAlerta->show();
}

void TfrmRegistroVenda::lblbtnAlertaRetornoClick(bool negar) {
    rtgAlerta->hide();
    tbcIntegracao->show();
    const int i = btnAlertaRetorno->property("Tag").toInt();
    if (i < 0 || i >= static_cast<int>(ListaAlerta.size()))
        return;
    ListaAlerta[i].Confirmado = true;
    const vendas::TAlerta a = ListaAlerta[i];
    if (auto* b = vendas::Localizar(ListaStatusIntegracao, a.NomeIntegracao))
        ResponderAlerta(*b, a, negar);
    HabilitarTela(true);
}

void TfrmRegistroVenda::ResponderAlerta(vendas::TStatusIntegracao& b, const vendas::TAlerta& a, bool negar) {
    const std::size_t bi = static_cast<std::size_t>(&b - ListaStatusIntegracao.data());
    const vendas::TextosAlerta t = vendas::TextosDoAlerta(a.AcaoAlerta);
    if (t.titulo == "Confirma Pedido") {
        // The answer is not shown: the next poll shows the order's state.
        modulos_[bi]->ConfirmaPedidoIntegracao(vendas::MontarConsulta({{"nomeintegracao", a.NomeIntegracao},
                                                                       {"integracaoref", std::to_string(a.IntegracaoRef)},
                                                                       {"idpedido", a.idPedido},
                                                                       {"logref", std::to_string(a.LogRef)}}),
                                               [] {}, [] {});
    } else if (t.mostraBotao2) {
        SincronizarTabelaVenda();
        carregando(QString::fromUtf8("Repassando Retorno Solicitação Cancelamento..."));
        modulos_[bi]->CancelarPedidoIntegracao(
            vendas::MontarConsulta({{"nomeintegracao", b.nome},
                                    {"integracaoref", b.IntegracaoRef},
                                    {"funcaocancelamentointegracao", negar ? "Negar" : "Aceitar"},
                                    {"idpedido", a.idPedido}}),
            [this] {
                HabilitarTela(true);
                pronto();
            },
            [this] {
                HabilitarTela(true);
                pronto();
            });
    } else {
        DmRegistroVendas->VendasLogAlertaOk(std::to_string(a.LogRef));
    }
}

// ---- cancellation ----

void TfrmRegistroVenda::lblbtnComandoCancelamentoClick() {
    const vendas::LinhaVenda* l = LinhaSelecionada();
    if (!l) {
        exibirRegistroVenda("Alerta#Selecione o Item. Operação cancelada.");
        return;
    }
    vendas::TStatusIntegracao* b = vendas::Localizar(ListaStatusIntegracao, l->Origem);
    if (!b) {
        exibirRegistroVenda("Alerta#Selectione uma venda para executar o procedimento. Cancelamento Abortado.");
        return;
    }
    FStatusIntegracao = static_cast<int>(b - ListaStatusIntegracao.data());
    if (!SincronizarTabelaVenda())
        return;
    carregando(QString::fromUtf8("Resgatando Códigos Cancelamento..."));
    TDmIntegracaoExterno& dm = *modulos_[FStatusIntegracao];
    dm.CancelarPedidoIntegracao(
        vendas::MontarConsulta({{"nomeintegracao", b->nome},
                                {"integracaoref", b->IntegracaoRef},
                                {"funcaocancelamentointegracao", "Opcoes"},
                                {"idpedido", l->idPedido}}),
        [this, &dm] {
            pronto();
            Dataset& t = dm.memTable(6);
            if (temLinhas(t)) {
                t.first();
                if (textoRegistroVenda(t, "Variavel") == "SEMCANCELAMENTO") {
                    exibirRegistroVenda("Alerta#Esta venda não permite cancelamento. Cancelamento Abortado.");
                    return;
                }
            }
            HabilitarTela(false);
            lvwCancelamento->clear();
            if (temLinhas(t))
                for (t.first(); !t.eof(); t.next())
                    itemCom(lvwCancelamento, qRegistroVenda(textoRegistroVenda(t, "Valor")), inteiro(t, "Referencia"), qRegistroVenda(textoRegistroVenda(t, "Variavel")));
            if (lvwCancelamento->count() > 0)
                lvwCancelamento->setCurrentRow(0);
            tbcIntegracao->hide();
            rtgCancelamento->show();
        },
        [this] { pronto(); });
}

void TfrmRegistroVenda::lblbtnCancelamentoOKClick() {
    rtgCancelamento->hide();
    tbcIntegracao->show();
    // The order selected now is the one the request names.
    const vendas::LinhaVenda* l = LinhaSelecionada();
    vendas::TStatusIntegracao* b = l ? vendas::Localizar(ListaStatusIntegracao, l->Origem) : nullptr;
    if (!b) {
        exibirRegistroVenda("Alerta#Selectione uma venda para executar o procedimento. Cancelamento Abortado.");
        HabilitarTela(true);
        return;
    }
    QListWidgetItem* motivo = lvwCancelamento->currentItem();
    if (!motivo || !SincronizarTabelaVenda()) {
        HabilitarTela(true);
        return;
    }
    const std::size_t bi = static_cast<std::size_t>(b - ListaStatusIntegracao.data());
    carregando(QString::fromUtf8("Repassando Retorno Solicitação Cancelamento..."));
    auto fim = [this] {
        HabilitarTela(true);
        pronto();
    };
    modulos_[bi]->CancelarPedidoIntegracao(
        vendas::MontarConsulta({{"nomeintegracao", b->nome},
                                {"integracaoref", b->IntegracaoRef},
                                {"funcaocancelamentointegracao", "Requisitar"},
                                {"idpedido", l->idPedido},
                                {"razaocancelamento", TFuncoesAdicionais().AjusteLinhaSemAcentos(motivo->text().toStdString())},
                                {"codigocancelamento", motivo->data(Qt::UserRole + 1).toString().toStdString()}}),
        fim, fim);
}

} // namespace qv
