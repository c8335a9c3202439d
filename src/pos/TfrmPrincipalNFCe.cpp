#include "pos/TfrmPrincipalNFCe.h"

#include "ui_TfrmPrincipalNFCe.h"

#include "app/TImagens.h"
#include "app/TfrmLogin.h"
#include "app/TfrmPrincipal.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesApoio.h"
#include "data/connection/TDmPrincipal.h"
#include "data/modules/DmUsuarios.h"
#include "platform/InstanciaUnica.h"
#include "platform/MessageService.h"
#include "platform/UserFolder.h"
#include "pos/TfrmNFCe.h"
#include "records/panels/PainelItens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>

namespace qv {

namespace {
constexpr const char* kUnidadePrincipalNFCe = "uFrmPrincipalNFCe";
constexpr const char* kClasse = "classeModulo";
constexpr const char* kLayout = "lytModulo";
constexpr int kMenuAberto = 245;
constexpr int kMenuFechado = 64;

const char* const kEstiloBotao = "QPushButton{color:#BDC3C7;background:transparent;border:none;text-align:left;"
                                 "padding:12px 18px;font-size:15px;} QPushButton:hover{color:white;}";

int exibir(const char* m, const std::vector<std::string>& v = {}) { return TExibirMensagem::Exibir(kUnidadePrincipalNFCe, m, v); }

// The four entries with their image indexes.
struct EntradaMenuNFCe {
    const char* botao;
    int imagem;
};
const EntradaMenuNFCe kEntradas[] = {
    {"btnMenuVenda", 23}, {"btnMenuConfiguracao", 4}, {"btnMenuSuporte", 22}, {"btnMenuSair", 18}};
} // namespace

bool VerificarInstanciaUnica(std::unique_ptr<InstanciaUnica>& trava) {
    trava = std::make_unique<InstanciaUnica>(userFolder(), "QuorvelNFCe");
    if (trava->Primeira())
        return true;
    exibir(msg::NFCeJaAtivo, {msg::NFCeJaAtivoTexto});
    return false;
}

TfrmPrincipalNFCe::TfrmPrincipalNFCe(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TfrmPrincipalNFCe>()) {
    ui_->setupUi(this);
    setWindowTitle(QStringLiteral("Quorvel NFCe"));
    auto& u = *ui_;
    u.pnlTopo->setStyleSheet("#pnlTopo{background:#2c3e50;} QLabel{color:white;font-size:13px;padding:0 8px;}");
    u.lblInformacao->setStyleSheet("color:#f1c40f;font-size:20px;font-weight:bold;");
    u.btnExpandirMenu->setFixedWidth(44);
    u.btnExpandirMenu->setStyleSheet("color:white;background:transparent;border:none;font-size:20px;");
    u.pnlMenuPrincipal->setStyleSheet("#pnlMenuPrincipal{background:#34495e;}");
    for (const auto& e : kEntradas)
        findChild<QPushButton*>(e.botao)->setStyleSheet(kEstiloBotao);
    u.btnMenuSuporte->setStyleSheet(QString(kEstiloBotao).replace("#BDC3C7", "#FE8559"));
    DmUsuario = std::make_unique<TDmUsuario>();
    DmPermissaoUsuario = std::make_unique<TDmPermissaoUsuario>();
    animacaoMenu_ = new QVariantAnimation(this);
    connect(animacaoMenu_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { ui_->pnlMenuPrincipal->setFixedWidth(v.toInt()); });
    connect(u.btnExpandirMenu, &QPushButton::clicked, this, [this] { MenuVisivel ? EsconderMenu() : MostrarMenu(); });
    connect(u.btnMenuVenda, &QPushButton::clicked, this, &TfrmPrincipalNFCe::btnMenuVendaClick);
    connect(u.btnMenuConfiguracao, &QPushButton::clicked, this, &TfrmPrincipalNFCe::btnMenuConfiguracaoClick);
    connect(u.btnMenuSuporte, &QPushButton::clicked, this, &TfrmPrincipalNFCe::btnMenuSuporteClick);
    connect(u.btnMenuSair, &QPushButton::clicked, this, &TfrmPrincipalNFCe::btnMenuSairClick);
    CarregarImagensMenu();
    const auto duracao = duracaoAnimacaoMenu;
    duracaoAnimacaoMenu = std::chrono::milliseconds(0);
    EsconderMenu();
    duracaoAnimacaoMenu = duracao;
}

TfrmPrincipalNFCe::~TfrmPrincipalNFCe() {
    if (teclasInstaladas_)
        qApp->removeEventFilter(this);
    for (QWidget* f : ListaForm) {
        devolverLayout(f);
        delete f;
    }
}

void TfrmPrincipalNFCe::RegistrarFormulario(const QString& classe, Fabrica fabrica) {
    fabricas_.emplace_back(classe, std::move(fabrica));
}

void TfrmPrincipalNFCe::setLogin(TfrmLogin* login) {
    login_ = login;
    login_->AoEntrar = [this](const QStringList& empresas, int selecionada, bool primeiro) {
        ui_->lblEmpresa->setText(selecionada >= 0 && selecionada < empresas.size() ? empresas[selecionada] : QString());
        if (!primeiro)
            return;
        // A desktop without a window manager that maximises keeps the size:
        // never larger than the screen, so the totals on the right stay in sight.
        if (QScreen* tela = screen())
            resize(size().boundedTo(tela->availableGeometry().size()));
        showMaximized();
        FormShow();
    };
}

void TfrmPrincipalNFCe::CarregarImagensMenu() {
    for (const auto& e : kEntradas) {
        auto* b = findChild<QPushButton*>(e.botao);
        b->setIcon(TImagens::MenuPrincipal(e.imagem, b->toolTip()));
        b->setIconSize(QSize(26, 26));
    }
}

void TfrmPrincipalNFCe::animarMenu(int largura) {
    animacaoMenu_->stop();
    if (duracaoAnimacaoMenu.count() <= 0 || !isVisible()) {
        ui_->pnlMenuPrincipal->setFixedWidth(largura);
        return;
    }
    animacaoMenu_->setDuration(static_cast<int>(duracaoAnimacaoMenu.count()));
    animacaoMenu_->setStartValue(ui_->pnlMenuPrincipal->width());
    animacaoMenu_->setEndValue(largura);
    animacaoMenu_->start();
}

void TfrmPrincipalNFCe::MostrarMenu() {
    auto& u = *ui_;
    u.btnMenuVenda->setText(QStringLiteral("Venda NFCe"));
    u.btnMenuConfiguracao->setText(QStringLiteral("Configuração"));
    u.btnMenuSuporte->setText(QStringLiteral("Suporte"));
    u.btnMenuSair->setText(QStringLiteral("Sair"));
    animarMenu(kMenuAberto);
    MenuVisivel = true;
}

void TfrmPrincipalNFCe::EsconderMenu() {
    // Closed, only the pictures show; the caption stays as the hint.
    for (const auto& e : kEntradas)
        findChild<QPushButton*>(e.botao)->setText(QString());
    animarMenu(kMenuFechado);
    MenuVisivel = false;
}

void TfrmPrincipalNFCe::AplicarPermissaoMenu() {
    const auto c = config();
    const bool ok = DmPermissaoUsuario->PreencherPermissaoUsuarioFormulario(c->RefUsuario);
    ui_->ltbMenuPrincipal->setEnabled(ok);
    if (ok)
        ui_->lbiMenuImportarVenda->setVisible(DmPermissaoUsuario->BuscarPermissao("Registro", c->RefUsuario).Consultar);
    else
        exibir(msg::PermissaoNaoLocalizada);
}

void TfrmPrincipalNFCe::FormShow() {
    const auto c = config();
    ui_->lblUsuario->setText(QString::fromStdString(c->Usuario));
    ui_->lblInformacao->setText(TfrmPrincipal::TipoServidor(QString::fromStdString(DmPrincipal().BaseURL("Adm"))));
    if (!TfrmPrincipal::AmbienteConfere(ui_->lblInformacao->text(), c->AmbienteTeste))
        return;
    ui_->lblVersaoSistema->setText("Versão : " + QString::fromStdString(TFuncoesApoio::VersaoExe()));
    AplicarPermissaoMenu();
    // As the management program: the support files come down in the
    // background (the checkout waits for them) and the local cache opens.
    std::string versao;
    DmPrincipal().VerificaVersaoSistema(versao);
    // Only this session's locks: the same user may be working elsewhere.
    DmUsuario->LiberarRegistroTodos(c->ReferenciaLogin, true);
    DmUsuario->SetarLogin(true);
    const auto duracao = duracaoAnimacaoMenu;
    duracaoAnimacaoMenu = std::chrono::milliseconds(0);
    EsconderMenu();
    btnMenuVendaClick();
    MostrarMenu();
    duracaoAnimacaoMenu = duracao;
    AposExibirMenu();
}

QWidget* TfrmPrincipalNFCe::layoutDe(QWidget* form) {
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

void TfrmPrincipalNFCe::devolverLayout(QWidget* form) {
    if (QWidget* l = layoutDe(form); l && l->parentWidget() == ui_->lytPrincipal) {
        l->hide();
        l->setParent(form);
    }
}

void TfrmPrincipalNFCe::AbrirFormulario(const QString& classe) {
    QWidget* achado = nullptr;
    for (QWidget* f : ListaForm)
        if (f->property(kClasse).toString() == classe)
            achado = f;
    if (!achado) {
        Fabrica fabrica;
        for (const auto& [nome, f] : fabricas_)
            if (nome == classe)
                fabrica = f;
        if (!fabrica) {
            exibir(msg::ModuloIndisponivel, {classe == "TfrmSuporte" ? "O suporte" : classe.toStdString()});
            return;
        }
        achado = fabrica(this);
        achado->setProperty(kClasse, classe);
        achado->hide();
        ListaForm.push_back(achado);
        if (auto* checkout = qobject_cast<TfrmNFCe*>(achado))
            ligarCheckout(checkout);
    }
    if (fActiveForm == achado)
        return;
    if (fActiveForm)
        devolverLayout(fActiveForm);
    fActiveForm = achado;
    if (auto* l = layoutDe(achado)) {
        ui_->lytPrincipal->layout()->addWidget(l);
        l->show();
    }
}

TfrmNFCe* TfrmPrincipalNFCe::Checkout() const {
    for (QWidget* f : ListaForm)
        if (auto* c = qobject_cast<TfrmNFCe*>(f))
            return c;
    return nullptr;
}

void TfrmPrincipalNFCe::ligarCheckout(TfrmNFCe* checkout) {
    checkout->aoFecharJanela = [this] { close(); };
    checkout->aoAbrirConfiguracao = [this] { AbrirConfiguracao(); };
    checkout->aoAbrirVenda = [this] { AbrirVenda(); };
}

void TfrmPrincipalNFCe::btnMenuVendaClick() {
    AbrirFormulario("TfrmNFCe");
    if (!teclasInstaladas_ && Checkout()) {
        // Every key released in this window reaches the checkout.
        qApp->installEventFilter(this);
        teclasInstaladas_ = true;
    }
    if (MenuVisivel)
        EsconderMenu();
}

void TfrmPrincipalNFCe::AbrirVenda() {
    btnMenuVendaClick();
    if (TfrmNFCe* c = Checkout())
        c->MostrarTelaCaixa();
}

void TfrmPrincipalNFCe::btnMenuConfiguracaoClick() {
    btnMenuVendaClick();
    TfrmNFCe* c = Checkout();
    if (!c)
        return;
    if (!c->RetornarVenda())
        return;
    RespostaTecla r;
    r.acao = AcaoCheckout::AbrirConfiguracao;
    r.liberacao = "Configuracao";
    c->ExecutarAcao(r);
}

void TfrmPrincipalNFCe::AbrirConfiguracao() {
    AbrirFormulario("TfrmConfigNFCe");
    if (MenuVisivel)
        EsconderMenu();
}

void TfrmPrincipalNFCe::btnMenuSuporteClick() { AbrirFormulario("TfrmSuporte"); }

void TfrmPrincipalNFCe::btnMenuSairClick() { close(); }

bool TfrmPrincipalNFCe::eventFilter(QObject* alvo, QEvent* e) {
    if (e->type() == QEvent::KeyRelease && alvo->isWidgetType()) {
        auto* w = static_cast<QWidget*>(alvo);
        TfrmNFCe* c = Checkout();
        // Only while the checkout is on screen: the settings screen keeps its keys.
        if (c && fActiveForm == c && w->window() == this && !QApplication::activeModalWidget())
            return c->TeclaSolta(alvo, static_cast<QKeyEvent*>(e));
    }
    return QWidget::eventFilter(alvo, e);
}

void TfrmPrincipalNFCe::closeEvent(QCloseEvent* e) {
    if (fechando_)
        return e->accept();
    try {
        TfrmNFCe* c = Checkout();
        if (!fActiveForm || !c) {
            fechando_ = true;
            e->accept();
            QTimer::singleShot(0, qApp, &QApplication::quit);
            return;
        }
        if (c->Venda().Itens().ValorTotalProdutos() > Currency()) {
            exibir(msg::FecharComVenda);
            c->Venda().Teclas.isMensagemAtiva = true;
            return e->ignore();
        }
        if (exibir(msg::ConfirmaFechar) != static_cast<int>(DialogResult::Yes))
            return e->ignore();
        DmUsuario->LiberarRegistroTodos(config()->ReferenciaLogin, true);
    } catch (...) {
        // Closing never fails on an error of its checks.
    }
    fechando_ = true;
    e->accept();
    QTimer::singleShot(0, qApp, &QApplication::quit);
}

} // namespace qv
