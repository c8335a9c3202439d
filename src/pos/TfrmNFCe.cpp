#include "pos/TfrmNFCe.h"

#include "app/ImpressaoRelatorio.h"

#include "ui_TfrmNFCe.h"

#include "data/common/ExibirMensagem.h"
#include "pos/TfrmRegistroParcelaConsulta.h"
#include "records/panels/ConsultaProduto.h"
#include "records/panels/FontesBackEnd.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelItens.h"
#include "records/panels/PainelParcelas.h"
#include "records/screens/TfrmRegistroProduto.h"
#include "records/screens/TfrmRegistroProdutoConsulta.h"
#include "platform/Text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>

#include "platform/balanca/TQvBalanca.h"
#include "platform/tef/TQvTEFD.h"
#include "pos/TTefNFCe.h"

namespace qv {

namespace {

constexpr const char* kUnidadeNFCe = "uFrmNFCe";

QString qNFCe(const std::string& s) { return QString::fromStdString(s); }
std::string sNFCe(const QString& t) { return t.toStdString(); }

TeclaCheckout teclaDe(int k) {
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return TeclaCheckout::Enter;
    case Qt::Key_Escape: return TeclaCheckout::Esc;
    case Qt::Key_F1: return TeclaCheckout::F1;
    case Qt::Key_F2: return TeclaCheckout::F2;
    case Qt::Key_F3: return TeclaCheckout::F3;
    case Qt::Key_F4: return TeclaCheckout::F4;
    case Qt::Key_F5: return TeclaCheckout::F5;
    case Qt::Key_F6: return TeclaCheckout::F6;
    case Qt::Key_F7: return TeclaCheckout::F7;
    case Qt::Key_F8: return TeclaCheckout::F8;
    case Qt::Key_F9: return TeclaCheckout::F9;
    case Qt::Key_F10: return TeclaCheckout::F10;
    case Qt::Key_F11: return TeclaCheckout::F11;
    case Qt::Key_F12: return TeclaCheckout::F12;
    default: return TeclaCheckout::Outra;
    }
}

bool caractereDaEntrada(QChar c) { return !c.isNull() && CaractereDaEntrada(c.unicode()); }

const char* const kEstiloPainel =
    "QFrame#%1{background:#ffffff;border:2px solid #A01631;border-radius:10px;}"
    "QLabel{font-size:16px;color:#2c3e50;border:none;}"
    "QLabel#%2{font-size:22px;font-weight:bold;color:#A01631;}"
    "QLineEdit{font-size:22px;padding:6px;border:1px solid #95a5a6;border-radius:4px;}"
    "QListWidget{font-size:20px;color:#A01631;border:1px solid #bdc3c7;}"
    "QPushButton{font-size:14px;padding:10px 14px;background:#ecf0f1;border:1px solid #bdc3c7;border-radius:4px;}";

} // namespace

TfrmNFCe::TfrmNFCe(QWidget* owner, ModoCriacao modo) : TfrmNFCe(owner, modo, DependenciasCheckout::BackEnd()) {}

TfrmNFCe::TfrmNFCe(QWidget* owner, ModoCriacao modo, DependenciasCheckout dependencias)
    : TfrmPadrao(owner, modo), ui_(std::make_unique<Ui::TfrmNFCe>()), dep_(std::move(dependencias)) {
    setWindowTitle(QStringLiteral("Venda NFCe"));
    auto* corpo = new QWidget(lytPrincipal);
    ui_->setupUi(corpo);
    layoutPrincipal()->addWidget(corpo, 1);
    rtgFrmPadraoTitulo->hide();
    ui_->tbcDados->tabBar()->hide();
    criarPaineis();
}

TfrmNFCe::~TfrmNFCe() {
    // Its handlers reach this screen.
    pararContingencia();
    // The hosted picker and search belong to their own screens.
    delete fParcelaConsulta_;
    fParcelaConsulta_ = nullptr;
}

void TfrmNFCe::criarPaineis() {
    auto& u = *ui_;
    for (QFrame* f : u.tbiVenda->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
        if (f->objectName().startsWith("rtg"))
            paineis_.push_back(f);
    for (QFrame* f : u.tbiCaixa->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
        paineis_.push_back(f);
    for (QFrame* f : paineis_) {
        const QString base = f->objectName().mid(3);
        f->setStyleSheet(QString(kEstiloPainel).arg(f->objectName(), "lbl" + base + "Titulo"));
        f->setAutoFillBackground(true);
    }
    u.tbiVenda->installEventFilter(this);
    u.tbiCaixa->installEventFilter(this);

    // Cashier-sized text: the entry, the tape and the totals read from a step away.
    u.edtVendaEdit->setStyleSheet("font-size:26px;padding:8px;border:2px solid #A01631;border-radius:6px;");
    u.MemoListaProdutos->setStyleSheet("font-family:'DejaVu Sans Mono';font-size:15px;background:#fffef5;");
    u.lblEmpresaIdentificacao->setStyleSheet("font-size:16px;color:#2c3e50;");
    u.lytLateral->setStyleSheet("QFrame#lytLateral{background:#2c3e50;border-radius:8px;}"
                                "QLabel{color:#ecf0f1;font-size:18px;}");
    u.lytLateral->setMinimumWidth(330);
    u.lytLateral->setMaximumWidth(380);
    for (QLabel* l : {u.lblLateralTotalValorSubTotal, u.lblLateralTotalValorDesconto, u.lblLateralTotalValorAcressimo,
                      u.lblLateralTotalValorTroco})
        l->setStyleSheet("font-size:22px;font-weight:bold;color:#ecf0f1;");
    u.lblLateralTotalValorTotal->setStyleSheet("font-size:34px;font-weight:bold;color:#f1c40f;");
    u.lblLateralTotalTituloTotal->setStyleSheet("font-size:22px;color:#f1c40f;");
    u.imgLateralLogoQV->setStyleSheet("font-size:26px;font-weight:bold;color:#1abc9c;padding:12px;");
    u.imgLateralLogoLM->setStyleSheet("font-size:26px;font-weight:bold;color:#1abc9c;padding:12px;");
    for (QLabel* b : {u.rtgProcessamentoGravar, u.rtgProcessamentoEmitir, u.rtgProcessamentoImprimir})
        b->setStyleSheet("background:#f39c12;color:white;font-size:18px;font-weight:bold;padding:6px;"
                         "border-radius:4px;");
    u.rtgContingencia->setStyleSheet("background:#c0392b;color:white;font-size:18px;font-weight:bold;padding:6px;"
                                     "border-radius:4px;");
    u.lblNfceOffLine->setStyleSheet("font-size:13px;color:#ecf0f1;");
    // The closed-register picture from the icon theme; without one, the hint alone.
    const QIcon cadeado = QIcon::fromTheme("system-lock-screen");
    if (!cadeado.isNull())
        u.imgCaixaFechado->setPixmap(cadeado.pixmap(96, 96));
    else
        u.imgCaixaFechado->setText(QStringLiteral("Pressione ENTER para entrar"));
    u.imgCaixaFechado->setStyleSheet("font-size:18px;color:#2c3e50;border:none;");
    u.lblCaixaBotao->setStyleSheet("font-size:24px;font-weight:bold;padding:12px 40px;background:#A01631;"
                                   "color:white;border-radius:6px;");
    u.tbiCaixa->setStyleSheet("QWidget#tbiCaixa{background:#34495e;}");

    // The function-key grid: a click on either caption runs the key's handler.
    for (QFrame* celula : u.tbiVenda->findChildren<QFrame*>(QRegularExpression("^lytVendaBase")))
        celula->setStyleSheet("QFrame{background:#ecf0f1;border-radius:6px;}"
                              "QLabel{color:#2c3e50;font-size:13px;}");
    for (QLabel* l : u.tbiVenda->findChildren<QLabel*>(QRegularExpression("^lblTecla"))) {
        l->setStyleSheet("font-size:18px;font-weight:bold;color:#A01631;");
        l->installEventFilter(this);
    }
    for (QLabel* l : u.tbiVenda->findChildren<QLabel*>(QRegularExpression("^lblFuncao")))
        l->installEventFilter(this);

    for (const char* opcao : {"Fechar Caixa", "Administração TEF", "Totalização de Caixa Parcial"}) {
        auto* item = new QListWidgetItem(QString::fromUtf8(opcao), u.lbxAdm);
        item->setSizeHint(QSize(0, 56));
        item->setTextAlignment(Qt::AlignCenter);
    }
    u.lbxAdm->setStyleSheet("font-size:24px;color:#A01631;");
    u.lblFinalizadorTitulo->hide();
    u.edtVendaEdit->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{u.lbxCancelarItem, u.lbxAdm, u.edtEmpresaConsulta,
                                                      u.edtDescontoAcressimoItem, u.edtDescontoAcressimoTotal,
                                                      u.edtSangriaSuprimento})
        w->installEventFilter(this);

    connect(u.lblCaixaBotao, &QPushButton::clicked, this, &TfrmNFCe::lblCaixaBotaoClick);
    connect(u.lblAbrirCaixaAbortar, &QPushButton::clicked, this, &TfrmNFCe::MostrarTelaCaixa);
    connect(u.lblAbrirCaixaConfirmar, &QPushButton::clicked, this, &TfrmNFCe::lblAbrirCaixaConfirmarClick);
    connect(u.lblFecharCaixaAbortar, &QPushButton::clicked, this, &TfrmNFCe::MostrarTelaCaixa);
    connect(u.lblFecharCaixaConfirmar, &QPushButton::clicked, this, &TfrmNFCe::lblFecharCaixaConfirmarClick);
    connect(u.lblSangriaSuprimentoConfirmar, &QPushButton::clicked, this, &TfrmNFCe::lblSangriaSuprimentoOKClick);
    connect(u.lblLiberarUsuarioConfirmar, &QPushButton::clicked, this, &TfrmNFCe::ConfirmarLiberacao);
    connect(u.lblLiberarUsuarioAbortar, &QPushButton::clicked, this, &TfrmNFCe::AbortarLiberacao);
    connect(u.lblEmpresaConsultaConfirmar, &QPushButton::clicked, this, &TfrmNFCe::SelecionarEmpresa);
    connect(u.lblAdmConfirmar, &QPushButton::clicked, this, &TfrmNFCe::lbxAdmEnter);
    connect(u.edtEmpresaConsulta, &QLineEdit::textChanged, this, &TfrmNFCe::preencherEmpresas);
    for (QPushButton* b : std::initializer_list<QPushButton*>{
             u.lblEmpresaConsultaAbortar, u.lblDescontoAcressimoItemAbortar, u.lblDescontoAcressimoTotalAbortar,
             u.lblSangriaSuprimentoAbortar, u.lblCancelarItemAbortar, u.lblCancelarNFCeAbortar,
             u.lblFuncoesNFCeConfirmar})
        connect(b, &QPushButton::clicked, this, [this] { RetornarVenda(); });
    for (QPushButton* b : std::initializer_list<QPushButton*>{u.lblAdmAbortar, u.lblImprimirDANFEAbortar})
        connect(b, &QPushButton::clicked, b, [b] { b->parentWidget()->hide(); });
    u.edtComanda->setPlaceholderText(QStringLiteral("número da comanda"));
    u.edtComanda->setToolTip(QStringLiteral("Preencha o número da comanda e pressione ENTER"));
    u.edtPedido->setPlaceholderText(QStringLiteral("número do Pedido"));
    u.edtPedido->setToolTip(QStringLiteral("Preencha o número do Pedido e pressione ENTER"));
    u.edtComanda->installEventFilter(this);
    connect(u.lblComandaConfirmar, &QPushButton::clicked, this, &TfrmNFCe::lblComandaOKClick);
    connect(u.lblComandaImprimir, &QPushButton::clicked, this, &TfrmNFCe::lblComandaImprimirClick);
    connect(u.lblComandaAbortar, &QPushButton::clicked, this, &TfrmNFCe::lblComandaAbortaClick);
    connect(u.lblPedidoConfirmar, &QPushButton::clicked, this, &TfrmNFCe::lblPedidoOKClick);
    connect(u.lblPedidoAbortar, &QPushButton::clicked, this, &TfrmNFCe::lblPedidoAbortaClick);
    criarCheckList();
    connect(u.lblImprimirDANFEConfirmar, &QPushButton::clicked, this, &TfrmNFCe::lblImprimirDANFEConfirmarClick);
    connect(u.lblInformarCPFConfirmar, &QPushButton::clicked, this, &TfrmNFCe::lblInformarCPFConfirmarClick);
    connect(u.lblInformarCPFAbortar, &QPushButton::clicked, this, &TfrmNFCe::lblInformarCPFAbortarClick);
    connect(u.lblDescontoAcressimoItemConfirmar, &QPushButton::clicked, this,
            &TfrmNFCe::lblDescontoAcressimoItemOKClick);
    connect(u.lblDescontoAcressimoTotalConfirmar, &QPushButton::clicked, this,
            &TfrmNFCe::lblDescontoAcressimoTotalOkClick);
    connect(u.lblCancelarNFCeConfirmar, &QPushButton::clicked, this, &TfrmNFCe::lblCancelarNFCeOKClick);
    connect(u.lblCancelarItemConfirmar, &QPushButton::clicked, this, &TfrmNFCe::CancelarItemSelecionado);
    TimerBalanca = new QTimer(this);
    TimerBalanca->setObjectName("TimerBalanca");
    TimerBalanca->setInterval(1000);
    connect(TimerBalanca, &QTimer::timeout, this, &TfrmNFCe::TimerBalancaTimer);

    // The cash documents: one at a time, each end stops the wait.
    impressaoCaixa_ = new ImpressaoRelatorio(this, nullptr, {});
    impressaoCaixa_->AbrirArquivo = [this](const std::string& arquivo) { documentoCaixaPronto(arquivo); };
    impressaoCaixa_->AoParar = [this] { PararEsperaRelatorio(); };
}

void TfrmNFCe::FormCreate() {
    TfrmPadrao::FormCreate();
    auto& u = *ui_;
    // The item panel: its lines live in the model; only its product search shows.
    auto consulta = std::make_shared<ConsultaProduto>(dep_.produtos, dep_.atualizador);
    painelItens_ = std::make_shared<PainelItens>(PoliticaItens::Registro, consulta, dep_.itens,
                                                 dep_.configuracaoItens ? *dep_.configuracaoItens : ConfiguracaoItensEmpresa());
    auto parcelas = std::make_shared<PainelParcelas>(PoliticaParcelas::Registro, dep_.parcelas);
    auto complemento = std::make_shared<PainelComplemento>(dep_.complemento);
    VendaCheckout::Servicos servicos = dep_.servicos;
    servicos.configurarComponentes = [this] {
        if (dep_.configurar)
            dep_.configurar(Empresa, ConfiguracaoNFCe);
    };
    servicos.tabelaDaEmpresa = [this](std::int32_t ref) {
        for (const auto& e : empresas_)
            if (e.Referencia == ref)
                return e.TabelaProduto_Ref;
        return std::int32_t{0};
    };
    venda_ = std::make_unique<VendaCheckout>(painelItens_, parcelas, complemento, *dep_.usuarios, servicos);

    fRegistroProduto_ = new TfrmRegistroProduto(painelItens_, this);
    fRegistroProduto_->hide();
    if (auto* c = fRegistroProduto_->fProdutoConsulta()) {
        c->setParent(u.lytProdutoConsulta);
        auto* l = new QVBoxLayout(u.lytProdutoConsulta);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(c);
        c->show();
    }
    painelItens_->RepasseFuncaoAdicionaProdutoNFce(
        [this](int item, bool forcar) { AdicionaProdutoNFCe(item, forcar); });
    painelItens_->RepasseFuncaoAdicionaTextoNFce([this](const std::string& t) { AdicionaTextoVenda(t); });

    fParcelaConsulta_ =
        CriarFormulario<TfrmRegistroParcelaConsulta>(nullptr, ModoCriacao::CreateSemLinkDireto, dep_.tiposDocumento);
    fParcelaConsulta_->hide();
    auto* lf = new QVBoxLayout(u.lytFinalizador);
    lf->setContentsMargins(0, 0, 0, 0);
    lf->addWidget(fParcelaConsulta_->lytPrincipal);
    fParcelaConsulta_->RepasseFrmPadrao(this);
    fParcelaConsulta_->RepasseFuncaoAdicionaTipoDocumento([this](bool ok) {
        const bool porTecla = fParcelaConsulta_->PorTecla();
        AdicionaTipoDocumentoNFCe(ok);
        // The picker acted on the key's press: its release is not a key of the sale.
        if (porTecla)
            venda_->Teclas.isMensagemAtiva = true;
    });

    lbxEmpresas_ = new QListWidget(u.lytEmpresaConsulta);
    lbxEmpresas_->setObjectName("lbxEmpresaConsulta");
    auto* le = new QVBoxLayout(u.lytEmpresaConsulta);
    le->setContentsMargins(0, 0, 0, 0);
    le->addWidget(lbxEmpresas_);
    lbxEmpresas_->installEventFilter(this);

    u.lblNfceOffLine->clear();
    u.lblNfceOffLine->hide();
    CarregarConfiguracaoNFCe();
    ConfigurarQV();
    iniciarPerifericos();
    iniciarContingencia();
    u.lblLateralTotalTituloTroco->hide();
    u.lblLateralTotalValorTroco->hide();
    u.imgLateralLogoLM->hide();
    u.imgLateralLogoQV->show();
    Zerar();
    MostrarTelaCaixa();
}

bool TfrmNFCe::CarregarConfiguracaoNFCe() { return venda_->CarregarConfiguracaoNFCe(); }

void TfrmNFCe::ConfigurarQV() { venda_->ConfigurarQV(); }

void TfrmNFCe::Zerar() {
    venda_->Zerar();
    auto& u = *ui_;
    u.edtCPF->clear();
    u.edtNome->clear();
    u.lblEmpresaIdentificacao->setText(QStringLiteral("(...)"));
    u.lytVendaBase03_1->setVisible(venda_->CelulaEmpresaVisivel);
    u.lblLateralTotalTituloTroco->hide();
    u.lblLateralTotalValorTroco->hide();
    atualizarTotais();
}

bool TfrmNFCe::RetornarVenda() {
    if (!venda_->RetornarVenda())
        return false;
    auto& u = *ui_;
    u.tbcDados->setCurrentWidget(u.tbiVenda);
    for (QFrame* f : {u.rtgFinalizador, u.rtgProdutoConsulta, u.rtgEmpresaConsulta, u.rtgCancelarItem,
                      u.rtgCancelarNFCe, u.rtgDescontoAcressimoItem, u.rtgDescontoAcressimoTotal,
                      u.rtgSangriaSuprimento, u.rtgInformarCPF, u.rtgFuncoesNFCe, u.rtgLiberarUsuario})
        f->hide();
    venda_->Liberacao.AbortarLiberacao(); // the release panel is closed
    if (painelItens_->ConsultaVisivel())
        painelItens_->EsconderConsultaProduto();
    venda_->isFinalizacao = venda_->isFinalizacao && venda_->TotalPago > Currency();
    u.edtVendaEdit->setFocus();
    return true;
}

Currency TfrmNFCe::CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) {
    const Currency t = venda_->CalculoValorTotal(SomenteValores, IsReorganizar, IsReorganizarAlterarValor);
    atualizarTotais();
    return t;
}

void TfrmNFCe::atualizarTotais() {
    if (!venda_)
        return;
    auto& u = *ui_;
    const auto t = venda_->Lateral();
    u.lblLateralTotalValorSubTotal->setText(qNFCe(t.subTotal.toDisplayString(2)));
    u.lblLateralTotalValorDesconto->setText(qNFCe(t.desconto.toDisplayString(2)));
    u.lblLateralTotalValorAcressimo->setText(qNFCe(t.acressimo.toDisplayString(2)));
    u.lblLateralTotalValorTotal->setText(qNFCe(t.total.toDisplayString(2)));
    u.lblLateralTotalValorTroco->setText(qNFCe(venda_->TotalTroco.toDisplayString(2)));
    const Currency quantidade = painelItens_->ValorTotalQuantidade();
    u.lblQuantidadeItens->setText(qNFCe("Quantidade de Itens: " + TextoQuantidade(quantidade)));
    u.lblQuantidadeItens->setVisible(quantidade > Currency());
}

void TfrmNFCe::alerta(const std::string& texto) { TExibirMensagem::Exibir(kUnidadeNFCe, texto); }

bool TfrmNFCe::AbaVenda() const { return ui_->tbcDados->currentWidget() == ui_->tbiVenda; }

bool TfrmNFCe::PainelVisivel(PainelCheckout p) const { return tela().visiveis.contains(p); }

TelaCheckout TfrmNFCe::tela() const {
    const auto& u = *ui_;
    TelaCheckout t;
    t.abaCaixa = !AbaVenda();
    const std::pair<QFrame*, PainelCheckout> mapa[] = {
        {u.rtgCaixa, PainelCheckout::Caixa},
        {u.rtgAbrirCaixa, PainelCheckout::AbrirCaixa},
        {u.rtgFecharCaixa, PainelCheckout::FecharCaixa},
        {u.rtgImprimirDANFE, PainelCheckout::ImprimirDANFE},
        {u.rtgFuncoesNFCe, PainelCheckout::FuncoesNFCe},
        {u.rtgCancelarItem, PainelCheckout::CancelarItem},
        {u.rtgCancelarNFCe, PainelCheckout::CancelarNFCe},
        {u.rtgEmpresaConsulta, PainelCheckout::EmpresaConsulta},
        {u.rtgDescontoAcressimoItem, PainelCheckout::DescontoAcressimoItem},
        {u.rtgDescontoAcressimoTotal, PainelCheckout::DescontoAcressimoTotal},
        {u.rtgSangriaSuprimento, PainelCheckout::SangriaSuprimento},
        {u.rtgComanda, PainelCheckout::Comanda},
        {u.rtgPedido, PainelCheckout::Pedido},
        {u.rtgFinalizador, PainelCheckout::Finalizador},
        {u.rtgProdutoConsulta, PainelCheckout::ProdutoConsulta},
        {u.rtgInformarCPF, PainelCheckout::InformarCPF},
        {u.rtgLiberarUsuario, PainelCheckout::LiberarUsuario},
        {u.rtgAdm, PainelCheckout::Adm},
    };
    for (const auto& [f, p] : mapa)
        if (!f->isHidden())
            t.visiveis.insert(p);
    t.venda = venda_->Estado();
    t.ultimaNFCe = venda_->UltimaReferenciaGerada > 0;
    t.celulaEmpresa = !u.lytVendaBase03_1->isHidden();
    t.edtCPFComFoco = u.edtCPF->hasFocus() || !u.edtNome->hasFocus();
    return t;
}

void TfrmNFCe::posicionarPaineis(QWidget* aba) {
    const QRect r = aba->rect();
    if (aba == ui_->tbiVenda)
        ui_->lytVendaConteudo->setGeometry(r.adjusted(8, 8, -8, -8));
    for (QFrame* f : paineis_) {
        if (f->parentWidget() != aba)
            continue;
        const QSize base = f->property("tamanhoBase").isValid() ? f->property("tamanhoBase").toSize() : f->size();
        f->setProperty("tamanhoBase", base);
        const QSize tam(std::min(base.width(), r.width() - 40), std::min(base.height(), r.height() - 40));
        f->setGeometry(QRect(QPoint((r.width() - tam.width()) / 2, (r.height() - tam.height()) / 2), tam));
    }
}

void TfrmNFCe::mostrarPainel(QFrame* painel, QWidget* foco) {
    posicionarPaineis(painel->parentWidget());
    painel->show();
    painel->raise();
    if (foco)
        foco->setFocus();
}

void TfrmNFCe::MostrarTelaCaixa() {
    auto& u = *ui_;
    for (QLabel* b : {u.rtgProcessamentoGravar, u.rtgProcessamentoEmitir, u.rtgProcessamentoImprimir})
        b->hide();
    u.tbcDados->setCurrentWidget(u.tbiCaixa);
    u.rtgAbrirCaixa->hide();
    u.rtgFecharCaixa->hide();
    mostrarPainel(u.rtgCaixa);
    u.lblCaixaBotao->setFocus();
}

void TfrmNFCe::AbrirAbaCaixa() { MostrarTelaCaixa(); }

void TfrmNFCe::AbrirAdm() {
    if (venda_->TotalPago > Currency() || painelItens_->ValorTotalProdutos() > Currency())
        return;
    ui_->lbxAdm->setCurrentRow(0);
    mostrarPainel(ui_->rtgAdm, ui_->lbxAdm);
}

void TfrmNFCe::lbxAdmEnter() {
    const bool semVenda = !(venda_->TotalPago > Currency()) && !(painelItens_->ValorTotalProdutos() > Currency());
    if (!semVenda)
        return;
    const int i = ui_->lbxAdm->currentRow();
    if (i == 0) {
        MostrarFechamentoCaixa();
    } else if (i == 1) {
        ui_->rtgAdm->hide();
        venda_->Liberacao.TipoLiberacaoMaster = "AdministracaoTEF";
        if (liberar("AdministracaoTEF"))
            abrirPainelLiberado(AcaoCheckout::AdministracaoTEF);
        return;
    } else if (i == 2) {
        ui_->rtgAdm->hide();
        TotalizacaoParcialCaixa();
        return;
    }
    ui_->rtgAdm->hide();
}

bool TfrmNFCe::liberar(const std::string& tipo) {
    venda_->Liberacao.TipoLiberacaoMaster = tipo;
    const std::string usuario = dep_.usuarioLogado ? dep_.usuarioLogado() : std::string();
    if (venda_->Liberacao.VerificarUsuarioMaster(usuario, venda_->Teclas))
        return true;
    auto& u = *ui_;
    u.edtSenhaMaster->clear();
    u.edtUsuarioMaster->clear();
    mostrarPainel(u.rtgLiberarUsuario, u.edtUsuarioMaster);
    return false;
}

void TfrmNFCe::ConfirmarLiberacao() {
    auto& u = *ui_;
    const auto r = venda_->Liberacao.ValidarLiberacaoMaster(sNFCe(u.edtUsuarioMaster->text()),
                                                            sNFCe(u.edtSenhaMaster->text()), venda_->Teclas);
    if (r == LiberacaoMaster::Resultado::SemSenha)
        return;
    if (r == LiberacaoMaster::Resultado::Invalida) {
        u.edtSenhaMaster->clear();
        u.edtSenhaMaster->setFocus();
        return;
    }
    const std::string tipo = venda_->Liberacao.TipoLiberacaoMaster;
    u.rtgLiberarUsuario->hide();
    if (tipo != "Configuracao")
        RetornarVenda();
    const RespostaTecla resposta = venda_->Liberacao.ExecutarLiberacaoMaster(venda_->isFinalizado, venda_->Teclas);
    if (resposta.acao == AcaoCheckout::Alerta)
        alerta(resposta.alerta);
    else
        abrirPainelLiberado(resposta.acao);
    venda_->Teclas.isMensagemAtiva = true;
}

void TfrmNFCe::AbortarLiberacao() {
    ui_->rtgLiberarUsuario->hide();
    if (venda_->Liberacao.AbortarLiberacao() == AcaoCheckout::MostrarAbaCaixa) {
        if (aoAbrirVenda)
            aoAbrirVenda();
        else
            MostrarTelaCaixa();
        return;
    }
    RetornarVenda();
}

void TfrmNFCe::abrirPainelLiberado(AcaoCheckout acao) {
    auto& u = *ui_;
    switch (acao) {
    case AcaoCheckout::PainelDescontoAcrescimoItem:
        ajusteItem_ = {};
        u.edtDescontoAcressimoItem->clear();
        u.lblDescontoAcressimoItemTipo->setText(QString::fromUtf8(ajusteItem_.Tipo()));
        u.lblDescontoAcressimoItemDica->setText(qNFCe(ajusteItem_.info));
        mostrarPainel(u.rtgDescontoAcressimoItem, u.edtDescontoAcressimoItem);
        break;
    case AcaoCheckout::PainelDescontoAcrescimoTotal:
        ajusteTotal_ = {};
        u.edtDescontoAcressimoTotal->clear();
        u.lblDescontoAcressimoTotalTipo->setText(QString::fromUtf8(ajusteTotal_.Tipo()));
        u.lblDescontoAcressimoTotalDica->setText(qNFCe(ajusteTotal_.info));
        mostrarPainel(u.rtgDescontoAcressimoTotal, u.edtDescontoAcressimoTotal);
        break;
    case AcaoCheckout::PainelSangriaSuprimento:
        u.edtSangriaSuprimento->clear();
        u.edtSangriaSuprimentoObs->clear();
        sangriaSuprimento_ = {};
        u.lblSangriaSuprimentoTipo->setText(QString::fromUtf8(sangriaSuprimento_.Descricao()));
        u.lblSangriaSuprimentoDica->setText(QString::fromUtf8(sangriaSuprimento_.Dica()));
        mostrarPainel(u.rtgSangriaSuprimento, u.edtSangriaSuprimento);
        break;
    case AcaoCheckout::ListaCancelarItem: {
        u.lbxCancelarItem->clear();
        for (const auto& l : painelItens_->Linhas()) {
            if (l.Produto_Ref <= 0)
                continue;
            auto* item = new QListWidgetItem(QStringLiteral("%1)%2 :  Valor %3")
                                                 .arg(l.ItemSequencial)
                                                 .arg(qNFCe(l.Produto_Desc), qNFCe(l.ValorTotal.toDisplayString(2))),
                                             u.lbxCancelarItem);
            item->setData(Qt::UserRole, l.ItemSequencial);
            item->setTextAlignment(Qt::AlignCenter);
            item->setSizeHint(QSize(0, 80));
            QFont fonte = item->font();
            fonte.setPointSize(30);
            item->setFont(fonte);
            item->setForeground(QColor(160, 22, 49));
        }
        u.lbxCancelarItem->setCurrentRow(0);
        mostrarPainel(u.rtgCancelarItem, u.lbxCancelarItem);
        break;
    }
    case AcaoCheckout::PainelCancelarNFCe: mostrarPainel(u.rtgCancelarNFCe, u.edtVendaEdit); break;
    case AcaoCheckout::AbrirConfiguracao:
        if (aoAbrirConfiguracao)
            aoAbrirConfiguracao();
        break;
    case AcaoCheckout::AdministracaoTEF:
        if (tef_)
            tef_->AdministrativoTEF();
        else
            alerta("Alerta#TEF não está configurado.");
        venda_->Teclas.isMensagemAtiva = true;
        break;
    default: break;
    }
}

void TfrmNFCe::preencherEmpresas(const QString& filtro) {
    lbxEmpresas_->clear();
    const std::string f = text::upper(sNFCe(filtro.trimmed()));
    for (const auto& e : empresas_) {
        const std::string texto = std::to_string(e.Referencia) + " - " + e.Nome + (e.CnpjCpf.empty() ? "" : "  (" + e.CnpjCpf + ")");
        if (!f.empty() && text::upper(texto).find(f) == std::string::npos)
            continue;
        auto* item = new QListWidgetItem(qNFCe(texto), lbxEmpresas_);
        item->setData(Qt::UserRole, e.Referencia);
    }
    if (lbxEmpresas_->count() > 0)
        lbxEmpresas_->setCurrentRow(0);
}

void TfrmNFCe::SelecionarEmpresa() {
    QListWidgetItem* item = lbxEmpresas_->currentItem();
    if (!item)
        return;
    const int ref = item->data(Qt::UserRole).toInt();
    for (const auto& e : empresas_)
        if (e.Referencia == ref) {
            if (text::upper(text::trim(e.Status)) == "INATIVO") {
                alerta(msg::EmpresaInativa);
                venda_->Teclas.isMensagemAtiva = true;
                return;
            }
            selecionarEmpresa(e, true);
        }
    RetornarVenda();
}

void TfrmNFCe::AdicionaProdutoNFCe(int Item, bool) {
    auto& u = *ui_;
    const auto linhas = venda_->LinhasFitaItem(Item);
    if (!linhas.empty()) {
        for (const auto& l : linhas)
            u.MemoListaProdutos->appendPlainText(qNFCe(l));
        u.MemoListaProdutos->verticalScrollBar()->setValue(u.MemoListaProdutos->verticalScrollBar()->maximum());
    }
    atualizarTotais();
    RetornarVenda();
    u.edtVendaEdit->clear();
}

void TfrmNFCe::AdicionaTextoVenda(const std::string& Texto) {
    if (!text::trim(Texto).empty())
        ui_->MemoListaProdutos->appendPlainText(qNFCe(Texto));
}

void TfrmNFCe::ExecutarAcao(const RespostaTecla& r) {
    auto& u = *ui_;
    if (!r.liberacao.empty()) {
        if (liberar(r.liberacao))
            abrirPainelLiberado(r.acao);
        return;
    }
    switch (r.acao) {
    case AcaoCheckout::Nenhuma: break;
    case AcaoCheckout::Alerta:
        alerta(r.alerta);
        venda_->Teclas.isMensagemAtiva = true;
        break;
    case AcaoCheckout::Entrar: lblCaixaBotaoClick(); break;
    case AcaoCheckout::ConfirmarAbrirCaixa: lblAbrirCaixaConfirmarClick(); break;
    case AcaoCheckout::AbortarAbrirCaixa:
    case AcaoCheckout::AbortarFecharCaixa: MostrarTelaCaixa(); break;
    case AcaoCheckout::ConfirmarFecharCaixa: lblFecharCaixaConfirmarClick(); break;
    case AcaoCheckout::Imprimir: lblImprimirDANFEConfirmarClick(); break;
    case AcaoCheckout::NaoImprimir: u.rtgImprimirDANFE->hide(); break;
    case AcaoCheckout::VoltarVenda: RetornarVenda(); break;
    case AcaoCheckout::ConfirmarCPF: lblInformarCPFConfirmarClick(); break;
    case AcaoCheckout::AbortarCPF: lblInformarCPFAbortarClick(); break;
    case AcaoCheckout::FocoNome:
        if (edtCPFExit())
            u.edtNome->setFocus();
        break;
    case AcaoCheckout::CancelarItemSelecionado: CancelarItemSelecionado(); break;
    case AcaoCheckout::SelecionarEmpresa: SelecionarEmpresa(); break;
    case AcaoCheckout::AplicarDescontoAcrescimo:
        if (!u.rtgDescontoAcressimoItem->isHidden())
            lblDescontoAcressimoItemOKClick();
        else
            lblDescontoAcressimoTotalOkClick();
        break;
    case AcaoCheckout::EsconderPainel:
        // The panel that took the key, in the order the keys go.
        for (QFrame* f : {u.rtgComanda, u.rtgPedido, u.rtgAdm})
            if (!f->isHidden()) {
                f->hide();
                break;
            }
        u.edtVendaEdit->setFocus();
        break;
    case AcaoCheckout::ImportarComanda: lblComandaOKClick(); break;
    case AcaoCheckout::ImprimirComanda: lblComandaImprimirClick(); break;
    case AcaoCheckout::ImportarPedido: lblPedidoOKClick(); break;
    case AcaoCheckout::ConfirmarLiberacao: ConfirmarLiberacao(); break;
    case AcaoCheckout::AbortarLiberacao: AbortarLiberacao(); break;
    case AcaoCheckout::AbrirOpcaoAdm: lbxAdmEnter(); break;
    case AcaoCheckout::FecharJanela:
        if (aoFecharJanela)
            aoFecharJanela();
        break;
    case AcaoCheckout::AbrirAdm: AbrirAdm(); break;
    case AcaoCheckout::CheckList: abrirCheckList(); break;
    case AcaoCheckout::PainelComanda:
        u.edtComanda->clear();
        mostrarPainel(u.rtgComanda, u.edtComanda);
        break;
    case AcaoCheckout::PainelPedido:
        u.edtPedido->clear();
        mostrarPainel(u.rtgPedido, u.edtPedido);
        break;
    case AcaoCheckout::ListaEmpresas:
        if (empresas_.empty() && dep_.empresas)
            empresas_ = dep_.empresas();
        u.edtEmpresaConsulta->clear();
        preencherEmpresas({});
        mostrarPainel(u.rtgEmpresaConsulta, u.edtEmpresaConsulta);
        break;
    case AcaoCheckout::ReimprimirUltima:
        if (venda_->UltimaReferenciaGerada <= 0) {
            alerta(msg::SemUltimaReferencia);
            venda_->Teclas.isMensagemAtiva = true;
        } else {
            ImprimirNFCe(venda_->UltimaReferenciaGerada);
        }
        break;
    case AcaoCheckout::PainelFinalizador:
    case AcaoCheckout::Reenviar: FinalizarVenda(); break;
    case AcaoCheckout::LerBalanca: TimerBalancaTimer(); break;
    case AcaoCheckout::FocoEntrada:
        if (!u.edtVendaEdit->hasFocus())
            u.edtVendaEdit->setFocus();
        break;
    case AcaoCheckout::AbrirConfiguracao:
    case AcaoCheckout::AdministracaoTEF:
    case AcaoCheckout::PainelDescontoAcrescimoItem:
    case AcaoCheckout::PainelDescontoAcrescimoTotal:
    case AcaoCheckout::ListaCancelarItem:
    case AcaoCheckout::PainelCancelarNFCe: abrirPainelLiberado(r.acao); break;
    case AcaoCheckout::MostrarAbaCaixa: MostrarTelaCaixa(); break;
    default: break;
    }
}

void TfrmNFCe::CelulaClicada(const QString& tecla) {
    if (tecla == "F") {
        if (venda_->Estado() == EstadoVenda::Pagando)
            FinalizarVenda(); // a further partial payment
        else
            ExecutarAcao(venda_->Teclas.Finalizar(venda_->Estado(), true));
        return;
    }
    static const std::pair<const char*, TeclaCheckout> mapa[] = {
        {"F1", TeclaCheckout::F1}, {"F2", TeclaCheckout::F2},   {"F3", TeclaCheckout::F3},
        {"F4", TeclaCheckout::F4}, {"F5", TeclaCheckout::F5},   {"F6", TeclaCheckout::F6},
        {"F7", TeclaCheckout::F7}, {"F8", TeclaCheckout::F8},   {"F9", TeclaCheckout::F9},
        {"F10", TeclaCheckout::F10}, {"F11", TeclaCheckout::F11}};
    for (const auto& [nome, t] : mapa)
        if (tecla == nome) {
            // A click acts only where the key itself would: on the sale tab without a panel.
            const TelaCheckout estado = tela();
            if (!estado.abaCaixa && estado.visiveis.empty())
                ExecutarAcao(venda_->Teclas.TeclaFuncao(t, estado));
        }
}

void TfrmNFCe::FormKeyUp(int tecla, const QString& texto) {
    const char32_t c = texto.isEmpty() ? U'\0' : static_cast<char32_t>(texto.toUcs4().value(0));
    ExecutarAcao(venda_->Teclas.FormKeyUp(teclaDe(tecla), c, tela()));
}

bool TfrmNFCe::TeclaSolta(QObject* alvo, QKeyEvent* e) {
    if (e->isAutoRepeat())
        return true;
    // A focused button takes Space as buttons do (the check list's start).
    if (e->key() == Qt::Key_Space && qobject_cast<QAbstractButton*>(alvo))
        return false;
    // The product lookup's search and list narrow, sell and close on their
    // own key releases.
    if (auto* consulta = fRegistroProduto_ ? fRegistroProduto_->fProdutoConsulta() : nullptr;
        consulta && (alvo == consulta->campoBusca() || alvo == consulta->grade()))
        return false;
    auto& u = *ui_;
    const TeclaCheckout t = teclaDe(e->key());
    const bool enter = t == TeclaCheckout::Enter, esc = t == TeclaCheckout::Esc;
    // The single-control handlers, with the swallow rule of their own.
    auto engolir = [&](bool f11 = false) { return venda_->Teclas.Engolir(t, f11); };
    if (alvo == u.edtDescontoAcressimoItem || alvo == u.edtDescontoAcressimoTotal) {
        if (engolir())
            return true;
        if (enter)
            ExecutarAcao({AcaoCheckout::AplicarDescontoAcrescimo, {}, {}});
        else if (esc)
            RetornarVenda();
        return true;
    }
    if (alvo == u.edtSangriaSuprimento) {
        if (engolir())
            return true;
        // Taken on the release already: the observation's first Enter is its own.
        if (enter) {
            u.edtSangriaSuprimentoObs->setFocus();
        } else if (esc) {
            RetornarVenda();
        }
        return true;
    }
    if (alvo == u.edtSangriaSuprimentoObs) {
        if (engolir())
            return true;
        if (enter)
            lblSangriaSuprimentoOKClick();
        else if (esc)
            RetornarVenda();
        return true;
    }
    if (alvo == u.edtUsuarioMaster) {
        if (engolir())
            return true;
        if (enter) {
            u.edtSenhaMaster->setFocus();
            return true;
        }
    }
    if (alvo == u.edtSenhaMaster) {
        if (engolir())
            return true;
        if (enter) {
            ConfirmarLiberacao();
            return true;
        }
    }
    if (alvo == u.edtComanda) {
        // F11 keeps the mark here like Enter and Esc.
        if (engolir(true))
            return true;
        if (enter || esc || t == TeclaCheckout::F11) {
            ExecutarAcao({esc                       ? AcaoCheckout::EsconderPainel
                          : t == TeclaCheckout::F11 ? AcaoCheckout::ImprimirComanda
                                                    : AcaoCheckout::ImportarComanda,
                          {},
                          {}});
            return true;
        }
    }
    if (alvo == u.edtPedido) {
        if (enter || esc) {
            ExecutarAcao({esc ? AcaoCheckout::EsconderPainel : AcaoCheckout::ImportarPedido, {}, {}});
            return true;
        }
    }
    FormKeyUp(e->key(), e->text());
    return true;
}

bool TfrmNFCe::edtVendaEditKeyDown(QKeyEvent* e) {
    auto& u = *ui_;
    const TeclaCheckout t = teclaDe(e->key());
    if (venda_->Teclas.Engolir(t))
        return true;
    if (!u.rtgImprimirDANFE->isHidden())
        return true;
    const QString texto = e->text();
    const QChar c = texto.isEmpty() ? QChar() : texto.at(0);
    const bool enter = t == TeclaCheckout::Enter;
    const bool inicio = (!c.isNull() && IniciaVenda(c.unicode())) ||
                        (enter && !u.edtVendaEdit->text().trimmed().isEmpty());
    if (venda_->TotalGeral == Currency() && inicio) {
        u.MemoListaProdutos->clear();
        for (QLabel* b : {u.rtgProcessamentoGravar, u.rtgProcessamentoEmitir, u.rtgProcessamentoImprimir})
            b->hide();
        if (venda_->Configuracao.SolicitarCPF) {
            SolicitarCPF();
            if (!u.rtgInformarCPF->isHidden())
                return true;
        } else if (venda_->Configuracao.IdentificarClienteInicio && !venda_->isIdentificarClienteInicioOk &&
                   venda_->FEmpresaCodigo <= 0) {
            PerguntarIdentificacaoCliente();
            return true;
        }
    }
    if (c == '+' || c == '-') {
        if (venda_->TotalPago > Currency()) {
            alerta(msg::FinalizacaoIniciada);
            venda_->Teclas.isMensagemAtiva = true;
            return true;
        }
        if (c == '+')
            AbrirConsultaProduto();
        else
            painelItens_->ConsultarKitProduto(sNFCe(u.edtVendaEdit->text()));
        return true;
    }
    if (c == 'F' || c == 'f') {
        if (venda_->Estado() == EstadoVenda::SemVenda)
            ExecutarAcao(venda_->Teclas.Finalizar(venda_->Estado(), false));
        else
            FinalizarVenda();
        return true;
    }
    if (enter) {
        if (!u.rtgCancelarNFCe->isHidden()) {
            lblCancelarNFCeOKClick();
            return true;
        }
        if (venda_->TotalPago > Currency()) {
            alerta(msg::FinalizacaoIniciada);
            venda_->Teclas.isMensagemAtiva = true;
            return true;
        }
        const QString entrada = u.edtVendaEdit->text().trimmed();
        if (!entrada.isEmpty())
            painelItens_->SetarProdutoNFCe(sNFCe(entrada));
        return true;
    }
    // Only what an entry may hold reaches the field; the key itself still
    // counts for the window (F finishes, B reads the scale on release).
    if (!texto.isEmpty() && c.isPrint() && !caractereDaEntrada(c))
        return true;
    return false;
}

bool TfrmNFCe::eventFilter(QObject* objeto, QEvent* evento) {
    auto& u = *ui_;
    if (evento->type() == QEvent::Resize && (objeto == u.tbiVenda || objeto == u.tbiCaixa))
        posicionarPaineis(static_cast<QWidget*>(objeto));
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (objeto == u.edtVendaEdit)
            return edtVendaEditKeyDown(k);
        // Lists take Enter and Esc on release (the window's order); their
        // presses must not move anything else.
        if ((objeto == u.lbxCancelarItem || objeto == u.lbxAdm || objeto == lbxEmpresas_) &&
            teclaDe(k->key()) != TeclaCheckout::Outra)
            return true;
        if (objeto == u.edtSangriaSuprimento && k->text() == "-") {
            sangriaSuprimento_.Alternar();
            u.lblSangriaSuprimentoTipo->setText(QString::fromUtf8(sangriaSuprimento_.Descricao()));
            u.lblSangriaSuprimentoDica->setText(QString::fromUtf8(sangriaSuprimento_.Dica()));
            return true;
        }
        if ((objeto == u.edtDescontoAcressimoItem || objeto == u.edtDescontoAcressimoTotal) && k->text() == "-") {
            const bool item = objeto == u.edtDescontoAcressimoItem;
            PainelAjuste& a = item ? ajusteItem_ : ajusteTotal_;
            a.Alternar();
            (item ? u.lblDescontoAcressimoItemTipo : u.lblDescontoAcressimoTotalTipo)->setText(QString::fromUtf8(a.Tipo()));
            (item ? u.lblDescontoAcressimoItemDica : u.lblDescontoAcressimoTotalDica)->setText(qNFCe(a.info));
            return true;
        }
        if (objeto == u.edtEmpresaConsulta && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            const int d = k->key() == Qt::Key_Down ? 1 : -1;
            lbxEmpresas_->setCurrentRow(std::clamp(lbxEmpresas_->currentRow() + d, 0, lbxEmpresas_->count() - 1));
            return true;
        }
    }
    if (evento->type() == QEvent::MouseButtonRelease && objeto->objectName().startsWith("lbl")) {
        const QString nome = objeto->objectName();
        const QString tecla = nome.startsWith("lblTecla") ? nome.mid(8) : nome.mid(9);
        CelulaClicada(tecla);
        return true;
    }
    return TfrmPadrao::eventFilter(objeto, evento);
}

} // namespace qv
