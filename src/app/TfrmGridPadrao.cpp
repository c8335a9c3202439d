#include "app/TfrmGridPadrao.h"

#include "app/TBindSource.h"
#include "app/TImagens.h"
#include "app/TLoading.h"
#include "app/TListView.h"
#include "data/base/TDmBase.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/TDmEntidade.h"
#include "app/LayoutLista.h"
#include "app/ServicosTela.h"
#include "platform/Text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr const char* kMarcaOcupado = "qvOcupado";

// The busy mark of a clicked control: a second click while the first runs
// (a question or a modal window is open) does nothing.
class MarcaOcupado {
public:
    explicit MarcaOcupado(QObject* o) : o_(o) {
        if (o_ && o_->property(kMarcaOcupado).toBool()) {
            livre_ = false;
            o_ = nullptr;
        } else if (o_) {
            o_->setProperty(kMarcaOcupado, true);
        }
    }
    ~MarcaOcupado() {
        if (o_)
            o_->setProperty(kMarcaOcupado, false);
    }
    MarcaOcupado(const MarcaOcupado&) = delete;
    MarcaOcupado& operator=(const MarcaOcupado&) = delete;
    bool livre() const { return livre_; }

private:
    QObject* o_;
    bool livre_ = true;
};

bool sim(std::string_view pergunta) {
    return TExibirMensagem::Exibir("uFrmGridPadrao", pergunta) == 6;
}

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, const char* cor) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setFixedSize(TfrmGridPadrao::kLarguraBotao, 40);
    b->setStyleSheet(QStringLiteral("QPushButton { background: #%1; color: white; border: none; border-radius: 5px; }"
                                    "QPushButton:disabled { background: #BDC3C7; }")
                         .arg(QLatin1String(cor)));
    return b;
}

} // namespace

TfrmGridPadrao::TfrmGridPadrao(QWidget* owner, ModoCriacao modo) : TfrmPadrao(owner, modo) {
    pnlPesquisa = new QFrame(lytPrincipal);
    pnlPesquisa->setObjectName(QStringLiteral("pnlPesquisa"));
    pnlPesquisa->setFixedHeight(87);
    layoutPrincipal()->addWidget(pnlPesquisa);
    montarPesquisa();

    pnlDados = new QFrame(lytPrincipal);
    pnlDados->setObjectName(QStringLiteral("pnlDados"));
    auto* ld = new QHBoxLayout(pnlDados);
    ld->setContentsMargins(25, 0, 0, 8);
    auto* rolagem = new QScrollArea(pnlDados);
    rolagem->setObjectName(QStringLiteral("HorzScrollBox1"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* conteudo = new QWidget;
    auto* lc = new QVBoxLayout(conteudo);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(0);
    pnlGridCabecalho = new QWidget(conteudo);
    pnlGridCabecalho->setObjectName(QStringLiteral("pnlGridCabecalho"));
    pnlGridCabecalho->setFixedHeight(25);
    pnlGridCabecalho->setAttribute(Qt::WA_StyledBackground);
    pnlGridCabecalho->setStyleSheet(QStringLiteral("#pnlGridCabecalho { background: #EEEEEE; }"));
    lvwListagem = new TListView(conteudo);
    lvwListagem->setObjectName(QStringLiteral("lvwListagem"));
    lvwListagem->setObjetosAparencia([] {
        QStringList nomes;
        for (const std::string& n : objetosListagemPadrao())
            nomes << QString::fromStdString(n);
        return nomes;
    }());
    lc->addWidget(pnlGridCabecalho);
    lc->addWidget(lvwListagem, 1);
    connect(lvwListagem, &TListView::itemClickEx, this, [this](int, QPoint) { lvwListagemItemClick(); });
    rolagem->setWidget(conteudo);
    ld->addWidget(rolagem, 1);
    pnlGridLateral = new QWidget(pnlDados);
    pnlGridLateral->setObjectName(QStringLiteral("pnlGridLateral"));
    pnlGridLateral->setFixedWidth(30);
    ld->addWidget(pnlGridLateral);
    auto* ll = new QVBoxLayout(pnlGridLateral);
    ll->setContentsMargins(2, 25, 2, 0);
    btnInicioGrid = new QPushButton(pnlGridLateral);
    btnInicioGrid->setObjectName(QStringLiteral("btnInicioGrid"));
    btnInicioGrid->setToolTip(QString::fromUtf8("Ir ao primeiro registro"));
    btnInicioGrid->setIcon(TImagens::ImageList1(5, QStringLiteral("↑")));
    btnFimGrid = new QPushButton(pnlGridLateral);
    btnFimGrid->setObjectName(QStringLiteral("btnFimGrid"));
    btnFimGrid->setToolTip(QString::fromUtf8("Ir ao último registro"));
    btnFimGrid->setIcon(TImagens::ImageList1(6, QStringLiteral("↓")));
    for (QPushButton* b : {btnInicioGrid, btnFimGrid}) {
        b->setFixedSize(26, 26);
        b->setFlat(true);
        ll->addWidget(b);
    }
    ll->addStretch(1);
    connect(btnInicioGrid, &QPushButton::clicked, this, [this] { btnInicioGridClick(); });
    connect(btnFimGrid, &QPushButton::clicked, this, [this] { btnFimGridClick(); });
    pnlAcessorio = new QWidget(pnlDados);
    pnlAcessorio->setObjectName(QStringLiteral("pnlAcessorio"));
    pnlAcessorio->setFixedWidth(201);
    ld->addWidget(pnlAcessorio);
    layoutPrincipal()->addWidget(pnlDados, 1);

    pnlComandos = new QWidget(lytPrincipal);
    pnlComandos->setObjectName(QStringLiteral("pnlComandos"));
    pnlComandos->setFixedHeight(50);
    auto* lb = new QHBoxLayout(pnlComandos);
    lb->setContentsMargins(20, 0, 0, 5);
    lb->setSpacing(10);
    btnRetorna = botao(pnlComandos, "btnRetorna", QStringLiteral("Retornar"), "E67E22");
    btnOk = botao(pnlComandos, "btnOk", QStringLiteral("Ok"), "2980B9");
    btnInserir = botao(pnlComandos, "btnInserir", QStringLiteral("Inserir"), "2980B9");
    btnAlterar = botao(pnlComandos, "btnAlterar", QStringLiteral("Alterar"), "2980B9");
    btnExcluir = botao(pnlComandos, "btnExcluir", QStringLiteral("Excluir"), "A01631");
    btnVisualizar = botao(pnlComandos, "btnVisualizar", QStringLiteral("Visualizar"), "2980B9");
    for (QPushButton* b : {btnRetorna, btnOk, btnInserir, btnAlterar, btnExcluir, btnVisualizar})
        lb->addWidget(b);
    lb->addStretch(1);
    layoutPrincipal()->addWidget(pnlComandos);

    // The edit page lies over the list, not in the layout.
    rtgEdicao = new QFrame(lytPrincipal);
    rtgEdicao->setObjectName(QStringLiteral("rtgEdicao"));
    rtgEdicao->setAttribute(Qt::WA_StyledBackground);
    rtgEdicao->setStyleSheet(QStringLiteral("#rtgEdicao { background: white; border: 2px solid #8B0000; "
                                            "border-radius: 10px; }"));
    auto* le = new QVBoxLayout(rtgEdicao);
    le->setContentsMargins(12, 12, 12, 4);
    tbcDados = new QTabWidget(rtgEdicao);
    tbcDados->setObjectName(QStringLiteral("tbcDados"));
    le->addWidget(tbcDados, 1);
    auto* lytEdicaoComandos = new QWidget(rtgEdicao);
    lytEdicaoComandos->setObjectName(QStringLiteral("lytEdicaoComandos"));
    lytEdicaoComandos->setFixedHeight(50);
    auto* lec = new QHBoxLayout(lytEdicaoComandos);
    lec->setContentsMargins(0, 0, 0, 5);
    lec->setSpacing(10);
    btnGravar = botao(lytEdicaoComandos, "btnGravar", QStringLiteral("Gravar"), "16A085");
    btnCancelar = botao(lytEdicaoComandos, "btnCancelar", QStringLiteral("Cancelar"), "E67E22");
    lec->addWidget(btnGravar);
    lec->addWidget(btnCancelar);
    lec->addStretch(1);
    le->addWidget(lytEdicaoComandos);
    rtgEdicao->hide();

    connect(btnInserir, &QPushButton::clicked, this, [this] { btnInserirClick(btnInserir); });
    connect(btnAlterar, &QPushButton::clicked, this, [this] { btnAlterarClick(btnAlterar); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(btnExcluir); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizaClick(btnVisualizar); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(btnGravar); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(btnCancelar); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(btnOk); });
    connect(btnRetorna, &QPushButton::clicked, this, [this] { lblbtnRetornaClick(btnRetorna); });
}

TfrmGridPadrao::~TfrmGridPadrao() {
    liberarBloqueio();
    DesligarTabelas();
}

void TfrmGridPadrao::SoltarModulo() {
    if (isEmEdicao || isEmInsersao)
        btnCancelarClick(nullptr);
    liberarBloqueio();
    DesligarTabelas();
    dm_ = nullptr;
    cmdPadrao()->SetDmBase(nullptr);
}

void TfrmGridPadrao::FormCreate() {
    TfrmPadrao::FormCreate();
    vApoio = false;
    FPaginacao = false;
    FPaginacaoNumeroPagina = 1;
    FPaginacaoNumeroRegistros = 10;
    FCarregarGridPadraoComEnter = false;
    TcmdPadrao& c = *cmdPadrao();
    if (c.GetIsAcessorio() && pnlAcessorio->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
        c.SetIsAcessorio(false);
    ControlarModoEdicao(false, false, nullptr);
    definirGridPadrao(c.GetDefDBTabelaPrincipal(), lvwListagem, bdsPadrao, pnlGridCabecalho, c.GetOpcaoVisualizar(),
                      c.GetOpcaoEditar(), c.GetOpcaoExcluir(), c.GetLinkDireto());
    isEmInsersao = isEmEdicao = isPesquisa = AntVisualiza = false;
    posicionarEdicao();
    rtgEdicao->hide();
    pnlPesquisa->setVisible(isPesquisa);
    pnlAcessorio->setVisible(c.GetIsAcessorio());
    pnlComandos->setVisible(true);
    pnlComandos->setEnabled(true);
    btnRetorna->hide();
}

void TfrmGridPadrao::SetDmEntidade(TDmEntidade* dm) {
    dm_ = dm;
    cmdPadrao()->SetDmBase(dm);
    if (dm_ == nullptr)
        return;
    Dataset* t = dm_->tabelaSlot(cmdPadrao()->GetDmTabelaPrincipal());
    if (t && !t->isActive()) {
        dm_->DefinirCampoMemTable(cmdPadrao()->GetDefDBTabelaPrincipal(), *t);
        t->open();
    }
    bdsPadrao->setDataSet(t);
    // The list's dataset is registered when the columns are laid out; lay them again on the real table.
    const TcmdPadrao& c = *cmdPadrao();
    definirGridPadrao(c.GetDefDBTabelaPrincipal(), lvwListagem, bdsPadrao, pnlGridCabecalho, c.GetOpcaoVisualizar(),
                      c.GetOpcaoEditar(), c.GetOpcaoExcluir(), c.GetLinkDireto());
}

Dataset* TfrmGridPadrao::TabelaPrincipal() const {
    return dm_ ? dm_->tabelaSlot(cmdPadrao()->GetDmTabelaPrincipal()) : nullptr;
}

std::string TfrmGridPadrao::ReferenciaAtual() const {
    Dataset* t = TabelaPrincipal();
    if (!t || !t->isActive() || t->isEmpty())
        return {};
    auto f = t->findField("referencia");
    return f ? text::trim(f->asString()) : std::string();
}

void TfrmGridPadrao::mostrarBotao(QPushButton* b, bool mostrar, bool habilitar) {
    // Collapsed by width, never hidden by the mode logic.
    b->setFixedWidth(mostrar ? kLarguraBotao : 0);
    b->setEnabled(habilitar);
}

void TfrmGridPadrao::posicionarEdicao() {
    rtgEdicao->setGeometry(35, 35, std::max(0, lytPrincipal->width() - 55), std::max(0, lytPrincipal->height() - 55));
}

void TfrmGridPadrao::ControlarModoEdicao(bool E, bool V, QTabWidget* T) {
    const TcmdPadrao& c = *cmdPadrao();
    mostrarBotao(btnInserir, !E && c.GetOpcaoEditar(), c.GetIsIncluir());
    mostrarBotao(btnGravar, E && !V, c.GetIsAlterar() || c.GetIsIncluir());
    mostrarBotao(btnCancelar, E || vApoio, true);
    mostrarBotao(btnOk, vApoio && !E, true);
    mostrarBotao(btnAlterar, !E && c.GetOpcaoEditar(), c.GetIsAlterar());
    mostrarBotao(btnExcluir, !E && c.GetOpcaoExcluir(), c.GetIsExcluir());
    mostrarBotao(btnVisualizar, !E && c.GetOpcaoVisualizar(), true);

    rtgEdicao->setVisible(E);
    posicionarEdicao();
    if (E)
        rtgEdicao->raise();
    pnlPesquisa->setEnabled(!E && !V && isPesquisa);
    pnlGridLateral->setEnabled(!E);
    pnlAcessorio->setEnabled(!E && c.GetIsAcessorio());
    pnlComandos->setVisible(!E);
    pnlComandos->setEnabled(!E);

    if (T != nullptr) {
        if (V != AntVisualiza || c.GetIsVincularCampo()) {
            HabilitarCamposEdicao(V);
            ConfigurarModoEdicao(V);
            AntVisualiza = V;
        }
        AoMudarModo(E);
        if (E) {
            if (c.GetForcarTabControl())
                T->setCurrentIndex(0);
            if (c.GetIsVincularCampo()) {
                VincularTabelas();
                cmdPadrao()->SetIsVincularCampo(false);
            }
        }
    }
    AtivarDesativarFuncao(E);
    QApplication::processEvents();
}

void TfrmGridPadrao::HabilitarListagem(bool h) {
    for (QWidget* w : {static_cast<QWidget*>(lvwListagem), pnlComandos, pnlAcessorio, pnlPesquisa})
        w->setEnabled(h);
}

void TfrmGridPadrao::PosicionaTabelaPrincipal() {
    Dataset* t = TabelaPrincipal();
    TListViewItem* item = lvwListagem->Selected();
    if (!cmdPadrao()->GetLinkDireto() || !t || !item)
        return;
    for (t->first(); !t->eof(); t->next()) {
        if (auto f = t->findField("referencia"); f && f->asInteger() == item->Tag)
            return;
    }
    lvwListagem->setItemIndex(0);
    t->first();
    TExibirMensagem::Exibir(kUnidade, "Alerta#Erro ao Sincronizar Tabela com Visualização.");
}

void TfrmGridPadrao::lvwListagemItemClick() {
    PosicionaTabelaPrincipal();
    ItemListagemSelecionado(lvwListagem, lvwListagem->Selected(), lvwListagem->objectName());
}

void TfrmGridPadrao::AtivarPaginacao(int registros) {
    FPaginacao = true;
    FPaginacaoNumeroRegistros = registros;
}

void TfrmGridPadrao::btnBuscarNovoClick(QObject* Sender) {
    MarcaOcupado m(Sender);
    if (!m.livre())
        return;
    FPaginacaoNumeroPagina = 1;
    btnBuscarClick(nullptr);
}

void TfrmGridPadrao::btnBuscarClick(QObject*) {
    ListBox1->hide();
    if (dm_ == nullptr)
        return;
    const TcmdPadrao& c = *cmdPadrao();
    std::string resource = c.GetResourceBusca().toStdString();
    const std::string consulta = isPesquisa && FiltroAtual.empty() ? MontarFiltroBusca() : FiltroAtual;
    if (FPaginacao) {
        resource += "PaginacaoPaginaAtual=" + std::to_string(FPaginacaoNumeroPagina) +
                    "&PaginacaoNumeroRegistros=" + std::to_string(FPaginacaoNumeroRegistros) + "&";
    }
    resource += consulta;
    TLoading::Show(this, QStringLiteral("Carregando ..."));
    dm_->Buscar01(c.GetDmTabelaPrincipal(), c.GetDefDBTabelaPrincipal(), true, true, {}, {}, resource);
    TLoading::Hide();
    if (FPaginacao) {
        lblPaginaNumero->setText(QString::number(FPaginacaoNumeroPagina));
        const int lidos = TabelaPrincipal() ? TabelaPrincipal()->recordCount() : 0;
        lytPagina->setVisible(!(FPaginacaoNumeroPagina == 1 && lidos < FPaginacaoNumeroRegistros));
    }
    if (cmdPadrao()->GetLinkDireto())
        PreencherListView(lvwListagem, bdsPadrao);
    else
        ItemListagemSelecionado(lvwListagem, lvwListagem->Selected(), lvwListagem->objectName());
    AvisoBuscar(false);
}

QString TfrmGridPadrao::ValidarAlteracao(bool, bool) {
    return ReferenciaAtual().empty() ? QStringLiteral("Nenhum registro selecionado") : QString();
}

bool TfrmGridPadrao::GravarInclusao() {
    VerificarComunicacao();
    return false;
}

bool TfrmGridPadrao::GravarAlteracao() {
    VerificarComunicacao();
    return false;
}

bool TfrmGridPadrao::ExcluirRegistro() {
    VerificarComunicacao();
    return false;
}

void TfrmGridPadrao::btnInserirClick(QObject* Sender) {
    MarcaOcupado m(Sender);
    if (!m.livre() || isEmInsersao)
        return;
    HabilitarListagem(false);
    PosicionaTabelaPrincipal();
    if (!cmdPadrao()->GetIsIncluir()) {
        TExibirMensagem::Exibir(
            kUnidade, "Alerta#Inclusão não permitida para este usuário. Consulte o Administrador do sistema.");
        HabilitarListagem(true);
        return;
    }
    VerificarComunicacao();
    Dataset* t = TabelaPrincipal();
    if (!t)
        return HabilitarListagem(true);
    btnInserir->setEnabled(false);
    t->append();
    AntesInserirAlterarVisualizar(true, false, false);
    HabilitarListagem(true);
    ControlarModoEdicao(true, false, tbcDados);
    if (t->state() != DatasetState::Insert) {
        TExibirMensagem::Exibir(kUnidade,
                                "Atenção : função AntesInserirAlterarVisualizar esta tirando o status de inserção");
    }
    isEmInsersao = true;
}

bool TfrmGridPadrao::releitura(const std::string& r) {
    const TcmdPadrao& c = *cmdPadrao();
    const bool ok = dm_->AtualizaRegistro(c.GetDmTabelaPrincipal(), c.GetDefDBTabelaPrincipal(), true, {}, {},
                                          c.GetResourceBusca().toStdString() + "id=" + r);
    if (ok)
        bloqueado_ = true;
    return ok;
}

void TfrmGridPadrao::liberarBloqueio() {
    if (!bloqueado_ || dm_ == nullptr)
        return;
    bloqueado_ = false;
    const std::string r = ReferenciaAtual();
    if (!r.empty())
        dm_->LiberarRegistro(cmdPadrao()->GetNomeTabela().toStdString(), r, true);
}

void TfrmGridPadrao::btnAlterarClick(QObject* Sender) {
    abrirRegistro(Sender, true);
}

void TfrmGridPadrao::btnVisualizaClick(QObject* Sender) {
    abrirRegistro(Sender, false);
}

// Alter and view: the checks, then the re-read that locks the record, then the edit page.
void TfrmGridPadrao::abrirRegistro(QObject* Sender, bool alterar) {
    MarcaOcupado m(Sender);
    if (!m.livre())
        return;
    TLoading::Show(this, QStringLiteral("Carregando ..."));
    PosicionaTabelaPrincipal();
    if (alterar && !cmdPadrao()->GetIsAlterar()) {
        TExibirMensagem::Exibir(
            kUnidade, "Alerta#Alteração não permitida para este usuário. Consulte o Administrador do sistema.");
        TLoading::Hide();
        return;
    }
    if (const QString msg = ValidarAlteracao(alterar, false); !msg.isEmpty()) {
        TExibirMensagem::Exibir(kUnidade, "Alerta#<S1>", {msg.toStdString()});
        TLoading::Hide();
        return;
    }
    VerificarComunicacao();
    const std::string r = ReferenciaAtual();
    if (r.empty() || dm_ == nullptr) {
        HabilitarListagem(true);
        TLoading::Hide();
        return;
    }
    HabilitarListagem(false);
    if (releitura(r)) {
        if (cmdPadrao()->GetLinkDireto() && lvwListagem->Selected())
            PreencherListViewItem(lvwListagem, bdsPadrao, lvwListagem->Selected());
        if (alterar)
            ComplementoAlterarClick(Sender);
        else
            ComplementoVisualizaClick(Sender);
    }
    HabilitarListagem(true);
    TLoading::Hide();
}

void TfrmGridPadrao::ComplementoAlterarClick(QObject*) {
    AntesInserirAlterarVisualizar(false, true, false);
    ControlarModoEdicao(true, false, tbcDados);
    if (Dataset* t = TabelaPrincipal(); t && t->state() != DatasetState::Edit)
        t->edit();
    isEmEdicao = true;
    HabilitarListagem(true);
    TLoading::Hide();
}

void TfrmGridPadrao::ComplementoVisualizaClick(QObject*) {
    AntesInserirAlterarVisualizar(false, false, true);
    ControlarModoEdicao(true, true, tbcDados);
    if (Dataset* t = TabelaPrincipal(); t && t->state() != DatasetState::Edit)
        t->edit();
    HabilitarListagem(true);
    TLoading::Hide();
    isEmInsersao = false;
    isEmEdicao = false;
}

void TfrmGridPadrao::voltarParaLista() {
    ControlarModoEdicao(false, false, tbcDados);
    isEmInsersao = false;
    isEmEdicao = false;
    lvwListagem->setFocus();
}

void TfrmGridPadrao::btnGravarClick(QObject*) {
    MarcaOcupado m(btnGravar);
    if (!m.livre())
        return;
    ConfirmarEdicaoPendente();
    if (!isEmEdicao && !isEmInsersao)
        return;
    lvwListagem->setFocus();
    QApplication::processEvents();
    if (const QString msg = ValidarGravacao(); !msg.isEmpty()) {
        TExibirMensagem::Exibir(kUnidade, "Alerta#<S1>", {msg.toStdString()});
        return;
    }
    Dataset* t = TabelaPrincipal();
    if (t && (t->state() == DatasetState::Edit || t->state() == DatasetState::Insert) && !ValidaCamposTag())
        return;
    VerificarComunicacao();
    btnGravar->setEnabled(false);
    struct Reabilitar {
        QPushButton* b;
        ~Reabilitar() { b->setEnabled(true); }
    } reabilitar{btnGravar};
    if (isEmEdicao && t && t->state() != DatasetState::Edit) {
        t->edit();
        if (t->state() != DatasetState::Edit)
            TExibirMensagem::Exibir(kUnidade, "Atenção : Status Edição não presente na gravação de registro");
    }
    const bool inserindo = isEmInsersao;
    if (!sim(inserindo ? "Confirma#Deseja realmente incluir um novo registro ?"
                       : "Confirma#Deseja realmente gravar este registro ?"))
        return;
    if (!(inserindo ? GravarInclusao() : GravarAlteracao()))
        return;
    // The saved record comes back from the server (and its lock) before the list row is refreshed.
    // Into an empty list the new row is the table's only one: its reference is the insert's answer.
    std::string r = ReferenciaAtual();
    if (r.empty() && inserindo && dm_ != nullptr && dm_->RefRetornoIncluir > 0)
        r = std::to_string(dm_->RefRetornoIncluir);
    if (!r.empty() && t && (t->state() == DatasetState::Edit || t->state() == DatasetState::Insert))
        t->post();
    if (!r.empty() && RelerAposGravar())
        releitura(r);
    if (cmdPadrao()->GetLinkDireto()) {
        if (inserindo && !r.empty())
            PreencherListViewItem(lvwListagem, bdsPadrao, lvwListagem->Items()->Add());
        else if (!inserindo && lvwListagem->Selected())
            PreencherListViewItem(lvwListagem, bdsPadrao, lvwListagem->Selected());
    }
    if (inserindo)
        lvwListagem->setItemIndex(lvwListagem->model()->rowCount() - 1);
    if (t && (t->state() == DatasetState::Edit || t->state() == DatasetState::Insert))
        t->post();
    // A saved record is no longer being edited here: its lock ends with the editing.
    liberarBloqueio();
    voltarParaLista();
    // On the part of the screen that is shown, also when a main window hosts it.
    TLoading::ToastMessage(lytPrincipal, inserindo ? QStringLiteral("Sucesso#Registro incluído.")
                                           : QStringLiteral("Sucesso#Registro gravado."),
                           Qt::AlignBottom, 0xFF22C55E, 0xFFFFFFFF, 3);
}

void TfrmGridPadrao::btnCancelarClick(QObject* Sender) {
    MarcaOcupado m(btnCancelar);
    if (!m.livre())
        return;
    if (Sender && !sim("Confirma#Deseja realmente Cancelar a alteração/inclusão deste registro ?"))
        return;
    if (Dataset* t = TabelaPrincipal(); t && (t->state() == DatasetState::Edit || t->state() == DatasetState::Insert)) {
        t->cancel();
    }
    liberarBloqueio();
    ControlarModoEdicao(false, false, tbcDados);
    DepoisCancelar();
    if (!vApoio)
        btnCancelar->setEnabled(false);
    else if (!isEmInsersao && !isEmEdicao)
        vCarregaRetorno = false;
    isEmInsersao = false;
    isEmEdicao = false;
    lvwListagem->setFocus();
}

void TfrmGridPadrao::btnExcluirClick(QObject* Sender) {
    MarcaOcupado m(Sender);
    if (!m.livre())
        return;
    HabilitarListagem(false);
    PosicionaTabelaPrincipal();
    if (!cmdPadrao()->GetIsExcluir()) {
        TExibirMensagem::Exibir(
            kUnidade, "Alerta#Exclusão não permitida para este usuário. Consulte o Administrador do sistema.");
        HabilitarListagem(true);
        return;
    }
    if (const QString msg = ValidarAlteracao(false, true); !msg.isEmpty()) {
        TExibirMensagem::Exibir(kUnidade, "Alerta#<S1>", {msg.toStdString()});
        HabilitarListagem(true);
        return;
    }
    VerificarComunicacao();
    HabilitarListagem(true);
    ControlarModoEdicao(false, false, nullptr);
    if (sim("Confirma#Deseja realmente excluir este registro ?")) {
        ExcluirRegistro();
        btnBuscarClick(nullptr);
    }
}

void TfrmGridPadrao::btnOkClick(QObject* Sender) {
    MarcaOcupado m(Sender);
    if (!m.livre())
        return;
    PosicionaTabelaPrincipal();
    VerificarComunicacao();
    ControlarModoEdicao(false, false, nullptr);
    vCarregaRetorno = true;
    FCarregaRetorno = true;
    close();
}

void TfrmGridPadrao::lblbtnRetornaClick(QObject* Sender) {
    MarcaOcupado m(Sender);
    if (!m.livre())
        return;
    PosicionaTabelaPrincipal();
    ControlarModoEdicao(false, false, nullptr);
    vCarregaRetorno = false;
    FCarregaRetorno = false;
    close();
}

bool TfrmGridPadrao::CarregarGridPadrao(bool localiza, bool Mostrar, const QString& CampoTabela,
                                        const QString& CampoConsulta, const QString& ValorConsulta,
                                        const QString& MsgTabela, bool ComEnter) {
    btnRetorna->hide();
    if (dm_ && dm_->IsTabelaLocal) {
        TExibirMensagem::Exibir(kUnidade,
                                "Função CarregarGridPadrao não funciona com Tabela Local. Verifique configuração.");
        return false;
    }
    FCarregaRetorno = false;
    FCarregarGridPadraoComEnter = ComEnter;
    const QString valor = ValorConsulta.trimmed();
    if (valor.isEmpty() || valor == QLatin1String("0"))
        localiza = false;
    if (localiza) {
        // The looked-up field is a search field of the bar: its definition
        // names the server's parameter.
        FiltroAtual.clear();
        escolherCampo(1, CampoConsulta);
        if (auto* e = pnlPesquisa->findChild<QLineEdit*>(QStringLiteral("edtLocalizar"), Qt::FindDirectChildrenOnly))
            e->setText(valor);
        btnBuscarNovoClick(nullptr);
        escolherCampo(2, CampoConsulta);
        if (auto* e = pnlPesquisa->findChild<QLineEdit*>(QStringLiteral("edtLocalizar2"), Qt::FindDirectChildrenOnly))
            e->setText(valor);
    }
    if (Mostrar) {
        btnRetorna->show();
        if (!localiza) {
            FiltroAtual.clear();
            if (cbxCampoPesquisa->count() > 0) {
                cbxCampoPesquisa->setCurrentIndex(0);
                if (auto* e = pnlPesquisa->findChild<QLineEdit*>(QStringLiteral("edtLocalizar"),
                                                                 Qt::FindDirectChildrenOnly))
                    e->clear();
            }
            btnBuscarNovoClick(nullptr);
        }
        if (!vApoio) {
            vApoio = true;
            ControlarModoEdicao(false, false, nullptr);
        }
        servicosTela().ExecutarModal(this);
        return FCarregaRetorno;
    }
    if (localiza) {
        if (cmdPadrao()->GetLinkDireto())
            return true;
        Dataset* t = TabelaPrincipal();
        auto f = t && t->isActive() && !t->isEmpty() ? t->findField(CampoTabela.toStdString()) : std::nullopt;
        if (f && QString::fromStdString(f->asString()) == ValorConsulta)
            return true;
        TExibirMensagem::Exibir(kUnidade, "Alerta#<S1> não Localizado. Verifique o valor digitado.",
                                {MsgTabela.toStdString()});
        return false;
    }
    return false;
}

void TfrmGridPadrao::escolherCampo(int barra, const QString& campo) {
    // In upper case, and without accents: "referencia" finds "Referência".
    auto chave = [](const QString& t) {
        QString d = t.normalized(QString::NormalizationForm_D);
        d.remove(QRegularExpression(QStringLiteral("\\p{Mn}")));
        return d.toUpper();
    };
    QComboBox* cbx = barra == 1 ? cbxCampoPesquisa : cbxCampoPesquisa2;
    for (int i = 0; i < cbx->count(); ++i)
        if (chave(cbx->itemText(i)) == chave(campo)) {
            const QSignalBlocker bloqueio(cbx);
            cbx->setCurrentIndex(i);
            cbxCampoPesquisaChange(barra);
        }
}

void TfrmGridPadrao::keyReleaseEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && btnOk->width() > 0 && lvwListagem->isVisible() &&
        FCarregarGridPadraoComEnter) {
        btnOkClick(btnOk);
        return;
    }
    TfrmPadrao::keyReleaseEvent(e);
}

void TfrmGridPadrao::closeEvent(QCloseEvent* e) {
    // Closing while a record is open ends its editing: nothing stays locked.
    if (isEmEdicao || isEmInsersao || bloqueado_)
        btnCancelarClick(nullptr);
    TfrmPadrao::closeEvent(e);
}

void TfrmGridPadrao::resizeEvent(QResizeEvent* e) {
    TfrmPadrao::resizeEvent(e);
    posicionarEdicao();
}

void TfrmGridPadrao::showEvent(QShowEvent* e) {
    TfrmPadrao::showEvent(e);
    if (lvwListagem->isVisible() && !isEmEdicao && !isEmInsersao && !rtgEdicao->isVisible())
        ControlarModoEdicao(false, false, nullptr);
    posicionarEdicao();
}

} // namespace qv
