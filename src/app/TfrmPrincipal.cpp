#include "app/TfrmPrincipal.h"

#include "app/TImagens.h"
#include "app/TEsperaProcesso.h"
#include "app/TLoading.h"
#include "app/TfrmAvancarVoltar.h"
#include "app/TfrmGridPadrao.h"
#include "app/TfrmAtualizacao.h"
#include "app/TfrmInicio.h"
#include "data/common/AtualizacaoPrograma.h"
#include "app/TfrmLogin.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesApoio.h"
#include "data/connection/TDmPrincipal.h"
#include "data/modules/DmUsuarios.h"
#include "platform/MessageService.h"
#include "platform/Text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <array>

namespace qv {

extern const std::array<EntradaMenu, 25> kEntradasMenu;

namespace {
constexpr const char* kUnidadePrincipal = "uFrmPrincipal";
constexpr int kMenuAberto = 245;
// One instance per module: each hosted form carries the name it was opened by.
constexpr const char* kClasse = "classeModulo";
constexpr const char* kLayout = "lytModulo";
constexpr int kMenuFechado = 64;

int exibirPrincipal(const char* mensagem, const std::vector<std::string>& valores = {}) {
    return TExibirMensagem::Exibir(kUnidadePrincipal, mensagem, valores);
}

const char* kEstiloBotao = "QPushButton{color:#BDC3C7;background:transparent;border:none;text-align:left;"
                           "padding:10px 14px;font-size:14px;} QPushButton:disabled{color:#6c7a89;}";
const char* kEstiloBotaoSelecionado = "QPushButton{color:white;background:#1abc9c;border:none;text-align:left;"
                                      "padding:10px 14px;font-size:14px;}";
} // namespace

TfrmPrincipal::TfrmPrincipal(std::string edicao, QWidget* parent) : QWidget(parent), edicao_(std::move(edicao)) {
    setObjectName("frmPrincipal");
    setWindowTitle("Quorvel");
    // The updater is part of the window itself: its icon opens it.
    RegistrarFormulario("TfrmAtualizacao", [](QWidget* dono) -> QWidget* {
        return CriarFormulario<TfrmAtualizacao>(dono, ModoCriacao::Create);
    });
    resize(1280, 800);

    auto* pnlTopo = new QFrame(this);
    pnlTopo->setObjectName("pnlTopo");
    btnExpandirMenu = new QPushButton("☰", pnlTopo);
    btnExpandirMenu->setFixedWidth(44);
    btnExpandirMenu->setStyleSheet("color:white;background:transparent;border:none;font-size:20px;");
    lblUsuario = new QLabel(pnlTopo);
    lblUsuario->setCursor(Qt::PointingHandCursor);
    cbxCnpjCpf = new QComboBox(pnlTopo);
    cbxCnpjCpf->setObjectName("cbxCnpjCpf");
    cbxCnpjCpf->setToolTip("Cnpj ou Cpf");
    cbxCnpjCpf->setMinimumWidth(190);
    lblInformacao = new QLabel(pnlTopo);
    lblInformacao->setAlignment(Qt::AlignCenter);
    lblInformacao->setStyleSheet("color:#f1c40f;font-size:22px;font-weight:bold;");
    lblTipoEmpresa = new QLabel(pnlTopo);
    lblVendedor = new QLabel(pnlTopo);
    lblVersaoSistema = new QLabel(pnlTopo);
    imgVersaoSistema = new QPushButton("⬇", pnlTopo);
    imgVersaoSistema->setToolTip("Click aqui para baixar a nova versão");
    imgVersaoSistema->setStyleSheet("color:#f1c40f;background:transparent;border:none;font-size:18px;");
    imgVersaoSistema->hide();
    auto* topo = new QHBoxLayout(pnlTopo);
    topo->setContentsMargins(6, 4, 12, 4);
    topo->addWidget(btnExpandirMenu);
    topo->addWidget(lblUsuario);
    topo->addWidget(cbxCnpjCpf);
    topo->addWidget(lblInformacao, 1);
    topo->addWidget(lblTipoEmpresa);
    topo->addWidget(lblVendedor);
    topo->addWidget(lblVersaoSistema);
    topo->addWidget(imgVersaoSistema);

    pnlMenuPrincipal = new QFrame(this);
    pnlMenuPrincipal->setObjectName("pnlMenuPrincipal");
    pnlMenuPrincipal->setStyleSheet("#pnlMenuPrincipal{background:#34495e;} QLabel{color:#7f8c8d;font-size:11px;"
                                    "padding:8px 14px 2px 14px;}");
    // The entries scroll: on a laptop screen they are taller than the window,
    // which must never grow past the screen (its buttons would be out of reach).
    auto* rolagem = new QScrollArea(pnlMenuPrincipal);
    rolagem->setObjectName("scrMenuPrincipal");
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setWidgetResizable(true);
    rolagem->setStyleSheet("QScrollArea,#pnlMenuItens{background:transparent;}"
                           "QScrollBar:vertical{width:6px;background:#34495e;border:none;}"
                           "QScrollBar::handle:vertical{background:#7f8c8d;border-radius:3px;min-height:24px;}"
                           "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}");
    auto* itens = new QWidget;
    itens->setObjectName("pnlMenuItens");
    auto* externo = new QVBoxLayout(pnlMenuPrincipal);
    externo->setContentsMargins(0, 0, 0, 0);
    externo->addWidget(rolagem);
    auto* menu = new QVBoxLayout(itens);
    menu->setContentsMargins(0, 4, 0, 4);
    menu->setSpacing(0);
    for (const auto& e : kEntradasMenu) {
        if (QString(e.nome) == "Comanda")
            menu->addWidget(new QLabel("MENU", itens));
        if (QString(e.nome) == "Banco")
            menu->addWidget(new QLabel("ADMIN", itens));
        auto* b = new QPushButton(QString::fromUtf8(e.titulo), itens);
        b->setObjectName(QString("btnMenu") + e.nome);
        const QString nomeEntrada = QString::fromLatin1(e.nome);
        // Three buttons carry a hint of their own; the others repeat their caption.
        b->setToolTip(nomeEntrada == QLatin1String("Venda")      ? QStringLiteral("Registrar Venda")
                      : nomeEntrada == QLatin1String("Cheque")   ? QStringLiteral("Controle Cheques")
                      : nomeEntrada == QLatin1String("Suporte") ? QStringLiteral("Atendimento Supote")
                                                                 : QString::fromUtf8(e.titulo));
        b->setStyleSheet(kEstiloBotao);
        if (QString(e.nome) == "Suporte")
            b->setStyleSheet(QString(kEstiloBotao).replace("#BDC3C7", "#FE8559"));
        const QString nome = e.nome;
        connect(b, &QPushButton::clicked, this, [this, nome] { AbrirMenu(nome); });
        menu->addWidget(b);
    }
    menu->addStretch();
    rolagem->setWidget(itens);

    lytPrincipal = new QWidget(this);
    lytPrincipal->setObjectName("lytPrincipal");
    auto* host = new QVBoxLayout(lytPrincipal);
    host->setContentsMargins(0, 0, 0, 0);

    auto* corpo = new QHBoxLayout;
    corpo->setSpacing(0);
    corpo->addWidget(pnlMenuPrincipal);
    corpo->addWidget(lytPrincipal, 1);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(pnlTopo);
    raiz->addLayout(corpo, 1);

    TimerEsperaProcesso = new TEsperaProcesso(this);
    connect(TimerEsperaProcesso, &TEsperaProcesso::terminou, this,
            [this](EsperaProcesso::Situacao s, const EstadoProcesso&) { TimerEsperaProcessoTimer(static_cast<int>(s)); });
    DmUsuario = std::make_unique<TDmUsuario>();
    DmPermissaoUsuario = std::make_unique<TDmPermissaoUsuario>();
    animacaoMenu_ = new QVariantAnimation(this);
    animacaoMenu_->setEasingCurve(QEasingCurve::Linear);
    connect(animacaoMenu_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { pnlMenuPrincipal->setFixedWidth(v.toInt()); });
    CarregarImagensMenu();
    const auto duracao = duracaoAnimacaoMenu;
    duracaoAnimacaoMenu = std::chrono::milliseconds(0); // the program starts with the menu closed
    EsconderMenu();
    duracaoAnimacaoMenu = duracao;

    connect(btnExpandirMenu, &QPushButton::clicked, this, [this] { MenuVisivel ? EsconderMenu() : MostrarMenu(); });
    connect(cbxCnpjCpf, &QComboBox::currentIndexChanged, this, &TfrmPrincipal::cbxCnpjCpfChange);
    connect(imgVersaoSistema, &QPushButton::clicked, this, &TfrmPrincipal::imgVersaoSistemaClick);
    lblUsuario->installEventFilter(this);
    AplicarEstiloEdicao(pnlTopo);
    CriarAtalho();
}

bool TfrmPrincipal::CriarAtalho() const {
    const QString programa = QCoreApplication::applicationFilePath();
    if (programa.isEmpty())
        return false;
    const char* nome = edicao_ == "VX" ? "Vendrix" : edicao_ == "LM" ? "Lumaro" : edicao_ == "HV" ? "Halvet" : "Quorvel";
    return TFuncoesApoio::CreateShortcut(programa.toStdString(), "", QCoreApplication::applicationDirPath().toStdString(),
                                         nome, "");
}

TfrmPrincipal::~TfrmPrincipal() {
    // Hosted layouts belong to their forms; take them out before either goes.
    for (QWidget* f : ListaForm) {
        devolverLayout(f);
        delete f;
    }
}

QWidget* TfrmPrincipal::layoutDe(QWidget* form) {
    // Found once, before the host takes it away from its form.
    if (auto* l = qobject_cast<QWidget*>(form->property(kLayout).value<QObject*>()))
        return l;
    QWidget* l = nullptr;
    if (auto* p = qobject_cast<TfrmPadrao*>(form))
        l = p->lytPrincipal;
    else
        l = form->findChild<QWidget*>("lytPrincipal");
    form->setProperty(kLayout, QVariant::fromValue<QObject*>(l));
    return l;
}

void TfrmPrincipal::devolverLayout(QWidget* form) {
    // The layout leaves the host area; it stays with its live form.
    if (QWidget* l = layoutDe(form); l && l->parentWidget() != form && l->parentWidget() == lytPrincipal) {
        l->hide();
        l->setParent(form);
    }
}

void TfrmPrincipal::RegistrarFormulario(const QString& classe, Fabrica fabrica) {
    fabricas_.emplace_back(classe, std::move(fabrica));
}

QPushButton* TfrmPrincipal::botaoMenu(const QString& nome) const {
    return pnlMenuPrincipal->findChild<QPushButton*>("btnMenu" + nome);
}

void TfrmPrincipal::CarregarImagensMenu() {
    // imgListMenuPrincipal: the image index of each entry.
    static const std::pair<const char*, int> imagens[] = {
        {"Inicio", 5},        {"Registros", 2},         {"Produtos", 7},    {"Empresas", 3},
        {"Banco", 13},        {"Vendedor", 15},         {"Transportadora", 21}, {"NotaFiscal", 20},
        {"MinhaEmpresa", 0},  {"Config", 4},            {"Usuarios", 12},   {"Relatorios", 19},
        {"Sair", 18},         {"Venda", 30},            {"Caixa", 26},      {"FechamentoCartao", 24},
        {"Suporte", 22},      {"Comanda", 29},          {"Orcamentos", 28}, {"Cheque", 25},
        {"Departamentos", 8}, {"Cadastros", 9}, {"Etiquetas", 19}, // entries this program adds
    };
    for (const auto& e : kEntradasMenu) {
        QPushButton* b = botaoMenu(e.nome);
        if (!b)
            continue;
        int indice = -1;
        for (const auto& [nome, i] : imagens)
            if (QString(e.nome) == nome)
                indice = i;
        b->setIcon(TImagens::MenuPrincipal(indice, QString::fromUtf8(e.titulo)));
        b->setIconSize(QSize(24, 24));
    }
}

void TfrmPrincipal::animarMenu(int largura) {
    animacaoMenu_->stop();
    if (duracaoAnimacaoMenu.count() <= 0 || !isVisible()) {
        pnlMenuPrincipal->setFixedWidth(largura);
        return;
    }
    animacaoMenu_->setDuration(static_cast<int>(duracaoAnimacaoMenu.count()));
    animacaoMenu_->setStartValue(pnlMenuPrincipal->width());
    animacaoMenu_->setEndValue(largura);
    animacaoMenu_->start();
}

void TfrmPrincipal::MostrarMenu() {
    for (const auto& e : kEntradasMenu)
        if (auto* b = botaoMenu(e.nome))
            b->setText(QString::fromUtf8(e.titulo));
    animarMenu(kMenuAberto);
    MenuVisivel = true;
}

void TfrmPrincipal::EsconderMenu() {
    // Closed, only the entries' pictures show; the caption stays as the hint.
    for (const auto& e : kEntradasMenu)
        if (auto* b = botaoMenu(e.nome))
            b->setText(QString());
    animarMenu(kMenuFechado);
    MenuVisivel = false;
}

void TfrmPrincipal::CorBotoesMenuHover(QPushButton* Sender) {
    if (btnClickAnterior)
        btnClickAnterior->setStyleSheet(btnClickAnterior->objectName() == "btnMenuSuporte"
                                            ? QString(kEstiloBotao).replace("#BDC3C7", "#FE8559")
                                            : QString(kEstiloBotao));
    Sender->setStyleSheet(kEstiloBotaoSelecionado);
    btnClickAnterior = Sender;
}

bool TfrmPrincipal::visivelNaEdicao(const EntradaMenu& e) const {
    const QString regra = e.edicoes;
    if (regra.isEmpty())
        return true;
    const bool negada = regra.startsWith('!');
    const bool cita = regra.mid(negada ? 1 : 0).split(' ').contains(QString::fromStdString(edicao_));
    return negada ? !cita : cita;
}

void TfrmPrincipal::AplicarPermissaoMenu() {
    const auto c = config();
    const bool ok = DmPermissaoUsuario->PreencherPermissaoUsuarioFormulario(c->RefUsuario);
    pnlMenuPrincipal->setEnabled(ok);
    for (const auto& e : kEntradasMenu) {
        QPushButton* b = botaoMenu(e.nome);
        bool visivel = true;
        if (ok && *e.permissao)
            visivel = DmPermissaoUsuario->BuscarPermissao(e.permissao, c->RefUsuario).Consultar;
        // Edition rules come last and win.
        if (*e.edicoes)
            visivel = visivel && visivelNaEdicao(e);
        b->setVisible(visivel);
        b->setEnabled(true);
    }
    if (!ok)
        exibirPrincipal(msg::PermissaoNaoLocalizada);
}

QString TfrmPrincipal::TipoServidor(const QString& base) {
    QString r;
    const QString teste = QString::fromStdString(TFuncoesApoio::ResgatarConfiguracao("SERVIDOR", "HOSTTESTE"));
    const QString teste2 = QString::fromStdString(TFuncoesApoio::ResgatarConfiguracao("SERVIDOR", "HOSTTESTE2"));
    if (!teste.isEmpty() && base.contains(teste))
        r = "SERVIDOR TESTE";
    if (base.contains("127.0.0.1"))
        r = "SERVIDOR TESTE LOCAL";
    if (base.contains("192.168"))
        r = "SERVIDOR TESTE LINUX BRINTAL";
    if (!teste2.isEmpty() && base.contains(teste2))
        r = "SERVIDOR TESTE LINUX AWS SP";
    return r;
}

void TfrmPrincipal::setLogin(TfrmLogin* login) {
    login_ = login;
    login_->AoEntrar = [this](const QStringList& empresas, int selecionada, bool primeiro) {
        PreencherEmpresas(empresas, selecionada);
        if (!primeiro)
            return sequenciaExibicao();
        // A desktop without a window manager that maximises keeps the size:
        // never larger than the screen, so the buttons at the bottom stay in reach.
        if (QScreen* tela = screen())
            resize(size().boundedTo(tela->availableGeometry().size()));
        showMaximized();
        FormShow();
        AtualizaTabelas();
        std::string aviso;
        DmPrincipal().VerificarPrerequisito(aviso);
        if (!text::trim(aviso).empty())
            TExibirMensagem::Exibir("uFrmLogin", "Alerta#<S1>", {text::trim(aviso)});
    };
}

void TfrmPrincipal::PreencherEmpresas(const QStringList& empresas, int selecionada) {
    // Filling the box is not a pick of the user: no company switch.
    preenchendo_ = true;
    cbxCnpjCpf->clear();
    cbxCnpjCpf->addItems(empresas);
    cbxCnpjCpf->setCurrentIndex(selecionada);
    preenchendo_ = false;
}

void TfrmPrincipal::FormShow() {
    sequenciaExibicao();
    if (!fActiveForm)
        AbrirMenu("Inicio");
}

void TfrmPrincipal::sequenciaExibicao() {
    const auto c = config();
    lblUsuario->setText(QString::fromStdString(c->Usuario) + "-" + QString::number(c->RefCliente));
    lblInformacao->setText(TipoServidor(QString::fromStdString(DmPrincipal().BaseURL("Adm"))));
    AmbienteConfere(lblInformacao->text(), c->AmbienteTeste);
    lblTipoEmpresa->setText(QString::fromStdString(c->TipoCliente));
    lblVendedor->setText(QString::fromStdString(c->Vendedor));
    // A user with no seller reads "0:"; the bar shows nothing then.
    lblVendedor->setVisible(!QString::fromStdString(c->Vendedor).section(':', 1).isEmpty());
    AplicarPermissaoMenu();
    for (QWidget* f : ListaForm)
        if (auto* inicio = qobject_cast<TfrmInicio*>(f))
            inicio->Atualizar();
    std::string versao;
    DmPrincipal().VerificaVersaoSistema(versao);
    imgVersaoSistema->setVisible(TFuncoesApoio::VersaoExe() != versao);
    lblVersaoSistema->setText("Versão : " + QString::fromStdString(TFuncoesApoio::VersaoExe()));
    // Only this session's locks: the same user may be working elsewhere.
    DmUsuario->LiberarRegistroTodos(c->ReferenciaLogin, true);
    DmUsuario->SetarLogin(true);
}

bool TfrmPrincipal::AmbienteConfere(const QString& tipoServidor, bool ambienteTeste) {
    const char* aviso = nullptr;
    if (tipoServidor.isEmpty() && ambienteTeste)
        aviso = "ATENÇÃO... Ambiente de Produção em Teste. Sistema Abortado.";
    else if (!tipoServidor.isEmpty() && !ambienteTeste)
        aviso = "ATENÇÃO... Ambiente de Teste em Produção. Sistema Abortado.";
    if (!aviso)
        return true;
    messageService().show(DialogKind::Warning, aviso);
    QTimer::singleShot(0, qApp, &QApplication::quit);
    return false;
}

void TfrmPrincipal::AplicarEstiloEdicao(QFrame* topo) {
    // One colour per edition; LM keeps the design's.
    const char* cor = edicao_ == "QV"   ? "#2c3e50"
                      : edicao_ == "VX" ? "#6c3483"
                      : edicao_ == "HV" ? "#1e8449"
                                        : "#34495e";
    const char* estilo = edicao_ == "QV"   ? "pnlTopoStyleQV"
                         : edicao_ == "VX" ? "pnlTopoStyleVX"
                         : edicao_ == "HV" ? "pnlTopoStyleHV"
                                           : "pnlTopoStyle";
    topo->setProperty("estilo", QString::fromLatin1(estilo));
    topo->setStyleSheet(QString("#pnlTopo{background:%1;} QLabel{color:white;font-size:13px;}").arg(cor));
}

void TfrmPrincipal::lblUsuarioClick() { exibirPrincipal("Aviso#<S1>", {lblUsuario->text().toStdString()}); }

void TfrmPrincipal::imgVersaoSistemaClick() {
    BaixarAtualizacao(QString::fromStdString(AtualizacaoPrograma::EnderecoInstalador(edicao_)));
}

void TfrmPrincipal::BaixarAtualizacao(const QString& endereco) {
    if (endereco.trimmed().isEmpty()) {
        exibirPrincipal("Alerta#O endereço de atualização do programa não está configurado (seção ATUALIZACAO do "
               "Configuracao.ini).");
        return;
    }
    AbrirFormulario("TfrmAtualizacao");
    if (auto* a = qobject_cast<TfrmAtualizacao*>(fActiveForm))
        a->DownloadAtualizacao(endereco);
}

bool TfrmPrincipal::eventFilter(QObject* alvo, QEvent* e) {
    if (alvo == lblUsuario && e->type() == QEvent::MouseButtonRelease) {
        lblUsuarioClick();
        return true;
    }
    return QWidget::eventFilter(alvo, e);
}

void TfrmPrincipal::AbrirMenu(const QString& nome) {
    const EntradaMenu* e = nullptr;
    for (const auto& x : kEntradasMenu)
        if (nome == x.nome)
            e = &x;
    if (!e)
        return;
    if (nome == "Sair") {
        close();
        return;
    }
    if (nome == "NotaFiscal" && !DmPrincipal().AtualizacaoArquivosCompleta) {
        exibirPrincipal("Alerta#Aguarde a atualização de arquivos para acessar esta função.\rAtualização em andamento <S1>",
               {std::to_string(DmPrincipal().PercentualAtualizacaoArquivo.load()) + "%"});
        return;
    }
    for (const auto& [classe, abrir] : dialogos_)
        if (classe == e->classe) {
            abrir();
            return;
        }
    QWidget* antes = fActiveForm;
    AbrirFormulario(e->classe);
    if (fActiveForm == antes && antes)
        return;
    if (nome != "Venda")
        CorBotoesMenuHover(botaoMenu(nome));
}

void TfrmPrincipal::RegistrarDialogo(const QString& classe, std::function<void()> abrir) {
    dialogos_.emplace_back(classe, std::move(abrir));
}

void TfrmPrincipal::AbrirFormulario(const QString& classe) {
    if (abrindo_)
        return;
    abrindo_ = true;
    TLoading::Show(this, "Carregando...");
    auto fim = qScopeGuard([this] {
        TLoading::Hide();
        abrindo_ = false;
    });
    if (auto* grid = qobject_cast<TfrmGridPadrao*>(fActiveForm)) {
        grid->btnGravarClick(nullptr);
        if (!grid->PermissaoAlterarFormulario())
            return;
    }
    Fabrica fabrica;
    for (const auto& [nome, f] : fabricas_)
        if (nome == classe)
            fabrica = f;
    QWidget* achado = nullptr;
    for (QWidget* f : ListaForm)
        if (f->property(kClasse).toString() == classe)
            achado = f;
    if (!achado && !fabrica) {
        std::string titulo = classe.toStdString();
        for (const auto& x : kEntradasMenu)
            if (classe == x.classe)
                titulo = x.titulo;
        exibirPrincipal(msg::ModuloIndisponivel, {titulo});
        return;
    }
    if (fActiveForm)
        devolverLayout(fActiveForm);
    if (!achado) {
        achado = fabrica(this);
        achado->setProperty(kClasse, classe);
        achado->hide();
        ListaForm.push_back(achado);
    }
    fActiveForm = achado;
    if (auto* l = layoutDe(achado)) {
        lytPrincipal->layout()->addWidget(l);
        l->show();
    }
    if (MenuVisivel)
        EsconderMenu();
}

void TfrmPrincipal::FechaFormulario(const QString& classe) {
    for (auto it = ListaForm.begin(); it != ListaForm.end(); ++it) {
        if ((*it)->property(kClasse).toString() != classe)
            continue;
        devolverLayout(*it);
        delete *it;
        ListaForm.erase(it);
        fActiveForm = nullptr;
        return;
    }
}

int TfrmPrincipal::ThreadEmAndamentoStatus(int id, bool Ativar, int Posicao, int Total) {
    if (id <= 0 || id > static_cast<int>(ListaThreadEmAndamento.size())) {
        ListaThreadEmAndamento.emplace_back();
        id = static_cast<int>(ListaThreadEmAndamento.size());
    }
    auto& t = ListaThreadEmAndamento[static_cast<std::size_t>(id - 1)];
    t.Ativa = Ativar;
    t.posicao = Posicao;
    t.total = Total;
    return id;
}

int TfrmPrincipal::IsThreadEmAndamento() const {
    long long posicao = 0, total = 0;
    for (const auto& t : ListaThreadEmAndamento)
        if (t.Ativa) {
            posicao += t.posicao;
            total += t.total;
        }
    if (total <= 0)
        return 0;
    return std::max(1, static_cast<int>(posicao * 100 / total));
}

void TfrmPrincipal::closeEvent(QCloseEvent* e) {
    if (fechando_)
        return e->accept();
    if (const int p = IsThreadEmAndamento(); p > 0) {
        exibirPrincipal(msg::ProcessoEmAndamento, {std::to_string(p)});
        return e->ignore();
    }
    if (exibirPrincipal(msg::ConfirmaFechar) != static_cast<int>(DialogResult::Yes))
        return e->ignore();
    DmUsuario->LiberarRegistroTodos(config()->ReferenciaLogin, true);
    fechando_ = true;
    e->accept();
    QTimer::singleShot(0, qApp, &QApplication::quit);
}

void TfrmPrincipal::cbxCnpjCpfChange(int indice) {
    if (preenchendo_ || indice < 0 || !login_)
        return;
    QStringList itens;
    for (int k = 0; k < cbxCnpjCpf->count(); ++k)
        itens << cbxCnpjCpf->itemText(k);
    // The showing sequence runs again when the switch has gone through.
    login_->TrocarEmpresa(itens, indice);
}

void TfrmPrincipal::CarregarAvancarVoltar(QWidget* destino, QTabWidget* tab) {
    try {
        if (!frmAvancarVoltar) {
            frmAvancarVoltar = new TfrmAvancarVoltar(this);
            frmAvancarVoltar->hide();
            ListaForm.push_back(frmAvancarVoltar);
        }
        frmAvancarVoltar->Colocar(destino, tab);
    } catch (...) {
        // The bar simply stays where it was.
    }
}

} // namespace qv
