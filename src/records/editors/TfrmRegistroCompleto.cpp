/*
 * Runs the record editor: a searchable list, a menu that picks the kind of a new record, and a
 * wizard that walks through company, products, installments, complement and invoice. The panels
 * hold the record while it is assembled; the dataset row receives the company and the kind, and
 * totais_ sums what the panels contain. Saving builds one record object from the panels,
 * apportions discount, freight and expense on it, and hands it to the installments panel to be
 * stored. The constructor builds only widgets, so FormCreate must run before a command reaches the
 * panels, the totals or the actions. gravado_ links the end of a save to the list: it is zeroed
 * before saving and holds the stored reference only after success.
 */
#include "records/editors/TfrmRegistroCompleto.h"
#include "records/editors/ExecucaoEstoque.h"
#include "registrations/TFrmAtualizaPreco.h"

#include "ui_TfrmRegistroCompleto.h"

#include "app/TBindSource.h"
#include "app/TListView.h"
#include "app/TLoading.h"
#include "app/TfrmPrincipal.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/connection/TDmPrincipal.h"
#include "data/modules/DmDocumentosComerciais.h"
#include "data/modules/TDmEntidade.h"
#include "data/modules/TDmMinhaEmpresa.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/editors/AcoesRegistro.h"
#include "records/editors/FontesEditor.h"
#include "records/editors/PainelEmpresaEditor.h"
#include "records/editors/PainelNotaFiscalEditor.h"
#include "records/editors/TfrmOrcamentoCompleto.h"
#include "records/rules/RegrasOrcamento.h"
#include "records/model/TClassRegistroCompleto.h"
#include "records/money/RateioRegistro.h"
#include "records/money/TotaisRegistro.h"
#include "records/rules/TotaisEditor.h"
#include "records/panels/FontesBackEnd.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelItens.h"
#include "records/panels/PainelParcelas.h"
#include "records/screens/TextoTela.h"
#include "records/screens/TfrmRegistroComplemento.h"
#include "records/screens/TfrmRegistroParcela.h"
#include "records/screens/TfrmRegistroProduto.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr const char* kUnidadeRegistro = "uFrmRegistroCompleto";

// The list of the form: installment rows of records.
constexpr DescritorEntidade kListaRegistro{"uDmRegistroCompleto", "Registro/excluido=false&", Ramo::Fixo, 18, "", ""};

// Ties the generic entity module to kListaRegistro so the form can own a list module built without
// arguments. FormCreate lends it to the base grid through SetDmEntidade, while dmLista_ keeps
// ownership.
class TDmListaRegistro final : public TDmEntidade {
public:
    TDmListaRegistro() : TDmEntidade(kListaRegistro) {}
};

// Callers pair an <S1> mark in the text with one entry in args, as in "Evolução <S1>%" with the
// progress number. A text without the mark goes without args.
int alertaRegistroCompleto(std::string_view mensagem, std::initializer_list<std::string> args = {}) {
    return TExibirMensagem::Exibir(kUnidadeRegistro, mensagem, args);
}

// Reads a column of the current row as trimmed text. A null, closed or empty dataset and a missing
// column give an empty string, so callers compare kind codes without checking first. A blank value
// therefore looks the same as a column that is not there.
std::string campoTextoRegistroCompleto(Dataset* t, const char* campo) {
    if (!t || !t->isActive() || t->isEmpty())
        return {};
    auto f = t->findField(campo);
    return f ? text::trim(f->asString()) : std::string();
}
// Zero covers no dataset, no row and no such column alike, which is why callers test a reference
// with > 0 before they use it.
std::int32_t campoInteiroRegistroCompleto(Dataset* t, const char* campo) {
    if (!t || !t->isActive() || t->isEmpty())
        return 0;
    auto f = t->findField(campo);
    return f ? f->asInteger() : 0;
}
// Same contract as the two readers above, with a default Currency when there is no row or no
// column.
Currency campoDinheiroRegistroCompleto(Dataset* t, const char* campo) {
    if (!t || !t->isActive() || t->isEmpty())
        return {};
    auto f = t->findField(campo);
    return f ? f->asCurrency() : Currency();
}

// Money as the totals panel writes it ("#,##0.00").
QString textoTotal(Currency v) { return dinheiro(v); }

// Climbs from the parent upwards, so w itself is not considered. Null means the form does not sit
// under the main window, and progressoPrincipal turns that into zero progress.
TfrmPrincipal* principalDeRegistroCompleto(const QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* principal = qobject_cast<TfrmPrincipal*>(p))
            return principal;
    return nullptr;
}

} // namespace

// Two record modules are kept apart: DmRegistroCompletoValida reads installments for the
// validation rules, while DmRegistroCompleto deletes, sums used credit and hands out local
// references. A lookup made by a rule therefore does not replace rows held by the other. Panels,
// totals and actions are still unset when this ends.
TfrmRegistroCompleto::TfrmRegistroCompleto(QWidget* owner, ModoCriacao modo)
    : TfrmGridPadrao(owner, modo), ui(std::make_unique<Ui::TfrmRegistroCompleto>()),
      dmLista_(std::make_unique<TDmListaRegistro>()), DmRegistroCompleto(std::make_unique<TDmRegistroCompleto>()),
      DmRegistroCompletoValida(std::make_unique<TDmRegistroCompleto>()) {
    setWindowTitle(QStringLiteral("Registros"));
    montarTela();
    montarMenuNovoRegistro();
    // The wrappers of insert and save replace the base's buttons.
    disconnect(btnInserir, &QPushButton::clicked, this, nullptr);
    // The disconnect just before drops whatever slots this form had on the click. A base slot left
    // connected would run beside the lambda, outside the gates that btnInserirClick applies first.
    connect(btnInserir, &QPushButton::clicked, this, [this] { btnInserirClick(btnInserir); });
    disconnect(btnGravar, &QPushButton::clicked, this, nullptr);
    // Reaches btnGravarClick, which applies the company and clears gravado_ before it lets the
    // base save. A direct connection to the base handler would skip both.
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(btnGravar); });
}

TfrmRegistroCompleto::~TfrmRegistroCompleto() {
    // Runs while dmLista_ is still alive. Members of this class are destroyed after this body and
    // before the base part, which was given a raw pointer to that module.
    SoltarModulo();
}

// Fits the designed pages into the screen that the base already built. The title row gains a
// second label, the command bar gains a warning that starts hidden, and the pages of
// ui->tbcPaginas move into the base's tbcDados.
void TfrmRegistroCompleto::montarTela() {
    // Second title beside "Registros": the kind of the record open.
    lblFrmPadraoTitulo2 = new QLabel(rtgFrmPadraoTitulo);
    lblFrmPadraoTitulo2->setObjectName(QStringLiteral("lblFrmPadraoTitulo2"));
    // The first title gives up its stretch and a spring closes the row, so the two labels stand
    // together at the start instead of sharing the width.
    if (auto* l = qobject_cast<QBoxLayout*>(rtgFrmPadraoTitulo->layout())) {
        const int i = l->indexOf(lblFrmPadraoTitulo);
        l->setStretch(i, 0);
        l->insertWidget(i + 1, lblFrmPadraoTitulo2);
        l->addStretch(1);
    }
    lblAlertaPagina = new QLabel(QString::fromUtf8("Alerta : Totalização somente da Página Atual."), pnlComandos);
    lblAlertaPagina->setObjectName(QStringLiteral("lblAlertaPagina"));
    lblAlertaPagina->setStyleSheet(QStringLiteral("color: #A01631;"));
    if (auto* l = qobject_cast<QBoxLayout*>(pnlComandos->layout()))
        l->addWidget(lblAlertaPagina);
    lblAlertaPagina->hide();

    // The edit page: the side panel and the pages of the .ui around the tab control.
    auto* desenho = new QWidget(rtgEdicao);
    // The design is set up on a child widget, because the form itself already holds the base's
    // contents. That child becomes the first item of rtgEdicao at the end of the method.
    ui->setupUi(desenho);
    // Taking index 0 until none is left moves the pages in their design order, since each removal
    // shifts the others down. The title is read before removeTab because it goes with the tab; the
    // page widget itself survives and is reparented by addTab.
    while (ui->tbcPaginas->count() > 0) {
        QWidget* pagina = ui->tbcPaginas->widget(0);
        const QString titulo = ui->tbcPaginas->tabText(0);
        ui->tbcPaginas->removeTab(0);
        tbcDados->addTab(pagina, titulo);
    }
    // The base's tab control takes the place of the designed one in the layout. The emptied
    // control remains a child of desenho, so it has to be hidden explicitly or it would float over
    // the page.
    ui->lytEdicaoRegistro->replaceWidget(ui->tbcPaginas, tbcDados);
    ui->tbcPaginas->hide();
    // With no tabs to click, the user moves on through the side control, F2 or Enter. Those paths
    // share lblLateralAvancarClick, which applies the company before it changes page.
    tbcDados->tabBar()->hide();
    tbcDados->setDocumentMode(true);
    if (auto* l = qobject_cast<QBoxLayout*>(rtgEdicao->layout()))
        l->insertWidget(0, desenho, 1);
    // Both widgets are watched so that a release over the text counts as well as one beside it.
    // eventFilter turns either into one step of the wizard.
    ui->rtgLateralAvancar->installEventFilter(this);
    ui->lblLateralAvancar->installEventFilter(this);
}

// Builds the menu hidden, with one button per option and the cancel button below them. A button
// with a key chooses a kind through ConfigurarTipoRegistro; the remaining one starts the budget
// import. AbrirMenuNovoRegistro sizes and shows the result.
void TfrmRegistroCompleto::montarMenuNovoRegistro() {
    rtgMenuNovoRegistro = new QFrame(lytPrincipal);
    rtgMenuNovoRegistro->setObjectName(QStringLiteral("rtgMenuNovoRegistro"));
    rtgMenuNovoRegistro->setAttribute(Qt::WA_StyledBackground);
    rtgMenuNovoRegistro->setStyleSheet(QStringLiteral(
        "#rtgMenuNovoRegistro { background: transparent; }"
        "QPushButton { background: #2980B9; color: white; border: none; border-radius: 5px; padding: 6px 12px;"
        " text-align: left; font-size: 13px; }"
        "QPushButton:hover { background: #3498DB; }"
        "QPushButton#rtgRegPlus { background: #E67E22; text-align: center; border-radius: 20px; }"));
    auto* l = new QVBoxLayout(rtgMenuNovoRegistro);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(4);
    // Object name and kind key of each button, from top to bottom. The key must be spelled as
    // EspeciePorChave expects it, because ConfigurarTipoRegistro returns without a word when the
    // lookup finds nothing.
    const std::pair<const char*, const char*> nomes[] = {
        {"rtgNovaPerda", "Perda"},
        {"rtgNovaTransfSaida", "TransferênciaS"},
        {"rtgNovaTransfEntrada", "TransferênciaE"},
        {"rtgNovaDevolSaida", "DevoluçãoS"},
        {"rtgNovaDevolEntrada", "DevoluçãoE"},
        {"rtgNovaContaPagar", "Pagar"},
        {"rtgNovaContaReceber", "Receber"},
        {"rtgNovaCompra", "Compra"},
        {"rtgImportarOrcamento", ""},
        {"rtgNovaVenda", "Venda"},
    };
    // From top to bottom the menu reads in reverse of how the options rise from the disc.
    const auto opcoes = OpcoesMenuNovoRegistro();
    for (std::size_t i = 0; i < std::size(nomes); ++i) {
        const auto& [nome, chave] = nomes[i];
        // Captions are taken from the far end of opcoes, so that list needs at least as many
        // entries as this table. With ten in both, i = 0 takes opcoes[9] and i = 9 takes
        // opcoes[0]; an option added to one must be added to the other at the mirrored place.
        const std::string_view texto = opcoes[opcoes.size() - 1 - i];
        auto* b = new QPushButton(QString::fromUtf8(texto.data(), static_cast<int>(texto.size())), rtgMenuNovoRegistro);
        b->setObjectName(QLatin1String(nome));
        b->setMinimumHeight(34);
        l->addWidget(b);
        opcoesMenu_.push_back(b);
        // The click handler keeps its own copy of the key, as the table is local and ends with
        // this method.
        const std::string k = chave;
        if (k.empty()) {
            connect(b, &QPushButton::clicked, this, [this, b] {
                // Tag works as a re-entry guard. The import opens another form and pumps events
                // while it waits for products, so a second click could arrive before the first has
                // returned. A button that never had the property reads as 0 and passes.
                if (b->property("Tag").toInt() != 0)
                    return;
                b->setProperty("Tag", 1);
                rtgImportarOrcamentoClick();
                b->setProperty("Tag", 0);
            });
        } else {
            connect(b, &QPushButton::clicked, this, [this, k] { ConfigurarTipoRegistro(k); });
        }
    }
    rtgRegPlus = new QPushButton(QStringLiteral("Cancelar"), rtgMenuNovoRegistro);
    rtgRegPlus->setObjectName(QStringLiteral("rtgRegPlus"));
    rtgRegPlus->setMinimumHeight(40);
    l->addWidget(rtgRegPlus);
    connect(rtgRegPlus, &QPushButton::clicked, this, [this] { rtgRegPlusClick(); });
    rtgMenuNovoRegistro->hide();
}

// Completes what the constructor left open, and the order matters. Access rights and the base
// set-up come first, then the list module, then the panels, the totals that join them and the
// screens over them. The actions and the lists that fill them come last.
void TfrmRegistroCompleto::FormCreate() {
    lblAlertaPagina->hide();
    ui->Rectangle3->hide();
    PermissaoAcesso(QStringLiteral("Registro"), tbcDados, 18, 1, QStringLiteral("Registro/excluido=false&"), true, true,
                    true, true);
    TfrmGridPadrao::FormCreate();
    ExibirTitulo(QStringLiteral("Registros"));
    // Copied after the base set-up and ExibirTitulo, so the second label takes the look the first
    // one ended up with.
    lblFrmPadraoTitulo2->setStyleSheet(lblFrmPadraoTitulo->styleSheet());
    lblFrmPadraoTitulo2->setFont(lblFrmPadraoTitulo->font());
    lblFrmPadraoTitulo2->setPalette(lblFrmPadraoTitulo->palette());
    lblFrmPadraoTitulo2->clear();
    AtivarPaginacao(50);
    SetDmEntidade(dmLista_.get());
    CarregarCbxFiltros(QStringLiteral("Registro"), false);

    // The panels and their pages.
    fEmpresa = CriarPainelEmpresa(this);
    ui->lyt_tbiEmpresa->addWidget(fEmpresa->Layout());
    // Lets Enter and F2 on the company list advance the wizard; eventFilter recognises the list by
    // this pointer.
    fEmpresa->Lista()->installEventFilter(this);
    const auto c = config();
    // The form and the screens share these three panels. What the user types in a page is
    // therefore what the totals read and what saving stores, with no copying between them.
    auto paineis = CriarPaineisRegistro();
    painelItens_ = paineis.itens;
    painelParcelas_ = paineis.parcelas;
    painelComplemento_ = paineis.complemento;
    // Until this returns, totais_ is unset and CalculoValorTotal answers with a zero amount. atoi
    // yields 0 for a user reference that is blank or not numeric, instead of failing.
    totais_ = LigarPaineis(this, *painelItens_, *painelParcelas_, *painelComplemento_,
                           std::atoi(c->RefUsuario.c_str()));
    fRegistroProduto = new TfrmRegistroProduto(painelItens_, ui->tbiProduto);
    ui->lyt_tbiProduto->addWidget(fRegistroProduto);
    fRegistroParcela = new TfrmRegistroParcela(painelParcelas_, ui->tbiParcela);
    ui->lyt_tbiParcela->addWidget(fRegistroParcela);
    fRegistroComplemento = new TfrmRegistroComplemento(painelComplemento_, ui->tbiComplemento);
    ui->lyt_tbiComplemento->addWidget(fRegistroComplemento);
    fRegistroNotaFiscal = CriarPainelNotaFiscal(ui->tbiNotaFiscal);
    ui->lyt_tbiNotaFiscal->addWidget(fRegistroNotaFiscal->Layout());
    // Issuing an invoice from its page is an ordinary save. btnGravarClick finds out through
    // isNFEmitir that a document is wanted and calls AposGravar once the record has a reference.
    fRegistroNotaFiscal->EmitirNF = [this] { btnGravarClick(btnGravar); };
    fRegistroNotaFiscal->RepasseFrmParcela(painelParcelas_.get());
    fRegistroNotaFiscal->RepasseFrmComplemento(painelComplemento_.get());
    // The qv:: prefix picks the free builder. The member of the same name also calls
    // PreencherRegistroNotaFiscal, so using it here would lead from the invoice panel straight
    // back into it.
    fRegistroNotaFiscal->MontarRegistro = [this] {
        const auto empresa = fEmpresa->Atual();
        return qv::MontarRegistroCompleto(*painelItens_, *painelParcelas_, empresa ? empresa->referencia : 0);
    };
    SetPaginaNotaFiscalVisivel(false);

    // Must exist before carregarListas, which hands it the document types.
    acoes_ = new AcoesRegistro(*this);
    acoes_->Montar();
    carregarListas();

    // The own company: the party of losses.
    EmpresaPadrao = 0;
    CarregarEmpresaPadrao();
}

// Changes EmpresaPadrao only when the search succeeds, so the caller sets zero beforehand. Zero
// then means that no own company is known: a loss opens with no company chosen, and
// ValidarGravacao refuses it with its own message.
void TfrmRegistroCompleto::CarregarEmpresaPadrao() {
    TDmMinhaEmpresa minha;
    if (minha.Buscar())
        EmpresaPadrao = campoInteiroRegistroCompleto(&minha.memTable(1), "EmpresaPadrao");
}

// One read of the document types serves both the installments panel and the actions, so the two
// offer the same list.
void TfrmRegistroCompleto::carregarListas() {
    const auto tipos = LerTiposDocumento(true);
    painelParcelas_->FuncaoSucessoDmTipoDocumento(tipos);
    acoes_->CarregarTiposDocumento(tipos);
    CarregarListasComplemento(*painelComplemento_);
}

// ---- list ----

void TfrmRegistroCompleto::ItemListagemPreenchido(TListView*, TListViewItem* item, const QString& NomeLvw) {
    // Adds display hints to a row as it is filled. They are stored among its texts under the
    // column's key plus a suffix: "#cor" for a colour and "#tamanho" for a size. Other lists and
    // null items are left alone.
    if (NomeLvw != QLatin1String("lvwListagem") || item == nullptr)
        return;
    // RetornarCampoGrid gives the key under which the grid keeps a field in the row. The tests for
    // an empty key below let a grid without one of these columns go on without that hint.
    const QString objValor = RetornarCampoGrid(QStringLiteral("ValorTotal"), NomeLvw);
    const QString objExecutado = RetornarCampoGrid(QStringLiteral("Executado"), NomeLvw);
    const QString objPagamento = RetornarCampoGrid(QStringLiteral("Pagamento"), NomeLvw);
    const QString objTipo = RetornarCampoGrid(QStringLiteral("TipoRegistro"), NomeLvw);
    // "D" marks a debit and paints the value red. Anything else is green, including a row whose
    // type column is absent.
    const bool debito = !objTipo.isEmpty() && item->Textos.value(objTipo).toString().trimmed() == QLatin1String("D");
    if (!objValor.isEmpty())
        item->Textos.insert(objValor + QStringLiteral("#cor"), debito ? QStringLiteral("#FF0000") : QStringLiteral("#008000"));
    // "Sim" is compared exactly after trimming. A row with it gets size 20 and any other gets 10.
    // The same flag decides below whether the payment text is kept: a row not yet executed has it
    // blanked, so a planned payment does not read as a made one.
    const bool executado =
        !objExecutado.isEmpty() && item->Textos.value(objExecutado).toString().trimmed() == QLatin1String("Sim");
    if (!objExecutado.isEmpty())
        item->Textos.insert(objExecutado + QStringLiteral("#tamanho"), executado ? 20 : 10);
    if (!objPagamento.isEmpty() && !executado)
        item->Textos.insert(objPagamento, QString());
}

void TfrmRegistroCompleto::ItemListagemSelecionado(TListView* lvw, TListViewItem* item, const QString& NomeLvw) {
    TfrmGridPadrao::ItemListagemSelecionado(lvw, item, NomeLvw);
    // acoes_ is tested because it is created only near the end of FormCreate. A selection counts
    // when an item came with the event or when the list still has a current index.
    if (acoes_ && NomeLvw == QLatin1String("lvwListagem"))
        acoes_->ItemListagemSelecionado(item != nullptr || (lvw && lvw->itemIndex() >= 0));
}

QString TfrmRegistroCompleto::CampoConsultaServidor(const QString& f, const QString& tipo) {
    return qs(CampoConsultaServidorRegistro(ss(f), ss(tipo)));
}

// ---- gates ----

bool TfrmRegistroCompleto::VerificarRegistrosSelecionados() {
    // As in the two gates after it, true means stop, and the user has then already been told why.
    // Callers can write "if (gate) return" and join gates with ||, which shows only the first
    // alert that applies.
    if (ListaRegistrosSelecionados.empty())
        return false;
    alertaRegistroCompleto("Alerta#Função Inativa!\rSó é possível utilizar a função quando não tiver vários registros "
           "selecionados.\rSeleção de Registros apenas para Execução de Multiplos Pagamentos ou Fechamento de Conta");
    return true;
}

bool TfrmRegistroCompleto::VerificarAtualizacaoArquivos() {
    // Without the main data module there is no update to wait for, so the gate opens. The percent
    // sign is joined to the argument here, whereas the process gate further down keeps it in the
    // text.
    auto p = dmPrincipalPtr();
    if (!p || p->AtualizacaoArquivosCompleta)
        return false;
    alertaRegistroCompleto("Alerta#Aguarde a atualização de arquivos para acessar esta função.\rAtualização em andamento <S1>",
           {std::to_string(p->PercentualAtualizacaoArquivo.load()) + "%"});
    return true;
}

// Zero stands both for nothing running and for no main window above this form, so a form opened on
// its own is not held back.
int TfrmRegistroCompleto::progressoPrincipal() const {
    TfrmPrincipal* p = principalDeRegistroCompleto(this);
    return p ? p->IsThreadEmAndamento() : 0;
}

bool TfrmRegistroCompleto::VerificarProcessoEmAndamento() {
    // The value is read once, so the number shown in the alert is the same one that closed the
    // gate.
    const int progresso = progressoPrincipal();
    if (progresso <= 0)
        return false;
    alertaRegistroCompleto("Alerta#Processo de atualização em andamento. Aguarde termino para acessar esta função. Evolução <S1>%",
           {std::to_string(progresso)});
    return true;
}

// ---- commands ----

void TfrmRegistroCompleto::btnInserirClick(QObject* Sender) {
    // The gates run before the base starts the insert; refusing later would leave an open row
    // behind.
    if (VerificarRegistrosSelecionados() || VerificarProcessoEmAndamento())
        return;
    TfrmGridPadrao::btnInserirClick(Sender);
    // The menu is opened from AntesInserirAlterarVisualizar, within the base call. Raising it
    // again afterwards keeps it above whatever the base brought forward in the meantime.
    if (rtgMenuNovoRegistro->isVisible())
        rtgMenuNovoRegistro->raise();
}

void TfrmRegistroCompleto::btnAlterarClick(QObject* Sender) {
    if (VerificarRegistrosSelecionados() || VerificarProcessoEmAndamento())
        return;
    TfrmGridPadrao::btnAlterarClick(Sender);
    // The base may refuse the change, and isEmEdicao shows whether it went through. Without this
    // test, a refused change would still turn the page and alter the side control.
    if (!isEmEdicao)
        return;
    // A loss opens on its products and has no way to advance, the same state that
    // ConfigurarTipoRegistro leaves a new one in. The other branch restores the control, which may
    // still be hidden from an earlier loss.
    if (painelParcelas_->ModeloRegistro == "PD") {
        mudarPagina(PaginaRegistro::Produto, QStringLiteral("Avançar"));
        setisPerdaProduto(true);
        ui->rtgLateralAvancar->hide();
    } else {
        setisPerdaProduto(false);
        ui->rtgLateralAvancar->show();
    }
}

void TfrmRegistroCompleto::btnVisualizaClick(QObject* Sender) {
    // Viewing is allowed while an update is running: unlike insert and alter, only the selection
    // gate is asked.
    if (VerificarRegistrosSelecionados())
        return;
    TfrmGridPadrao::btnVisualizaClick(Sender);
    // A visible edit page is the sign that the base really opened the record.
    if (!rtgEdicao->isVisible())
        return;
    if (painelParcelas_->ModeloRegistro == "PD") {
        mudarPagina(PaginaRegistro::Produto, QStringLiteral("Avançar"));
        setisPerdaProduto(true);
    } else {
        setisPerdaProduto(false);
    }
    // Shown for losses too. A viewed loss starts on its products, but the user can still page
    // through the rest, which altering does not allow.
    ui->rtgLateralAvancar->show();
}

void TfrmRegistroCompleto::btnExcluirClick(QObject* Sender) {
    if (VerificarRegistrosSelecionados())
        return;
    // The row selected in the list becomes the current one before NumeroParcela is read; otherwise
    // the notice could speak about another record.
    PosicionaTabelaPrincipal();
    // The alert only informs: its answer is not read and the base command follows. A row with
    // NumeroParcela 3 triggers it, one with 1 does not.
    if (campoInteiroRegistroCompleto(TabelaPrincipal(), "NumeroParcela") > 1)
        alertaRegistroCompleto("Alerta#Todas as parcelas do registro serão apagadas.");
    TfrmGridPadrao::btnExcluirClick(Sender);
}

void TfrmRegistroCompleto::btnBuscarNovoClick(QObject* Sender) {
    TfrmGridPadrao::btnBuscarNovoClick(Sender);
    // Selected references belong to the previous result. If they were kept,
    // VerificarRegistrosSelecionados would go on blocking insert, alter, view and delete after the
    // new search.
    ListaRegistrosSelecionados.clear();
    if (acoes_)
        acoes_->NovaBusca();
}

// Clears what an edit leaves outside the base: the menu, the invoice page and the kind in the
// title. The answer is true whatever the base returned.
bool TfrmRegistroCompleto::DepoisCancelar() {
    TfrmGridPadrao::DepoisCancelar();
    FecharMenuNovoRegistro();
    SetPaginaNotaFiscalVisivel(false);
    lblFrmPadraoTitulo2->clear();
    return true;
}

// ---- new-record menu and kinds ----

void TfrmRegistroCompleto::AbrirMenuNovoRegistro() {
    // Over the insert button's place, the options above the disc.
    const QSize s = rtgMenuNovoRegistro->sizeHint();
    // The menu stands 20 pixels from the left and 10 above the bottom. In an area 500 high, a menu
    // of 470 starts at y = 20; one of 600 would start at -110 and is held at 0, so its top stays
    // reachable. The width is at least 280.
    const int x = 20;
    const int y = std::max(0, lytPrincipal->height() - s.height() - 10);
    rtgMenuNovoRegistro->setGeometry(x, y, std::max(s.width(), 280), s.height());
    rtgMenuNovoRegistro->show();
    rtgMenuNovoRegistro->raise();
}

void TfrmRegistroCompleto::FecharMenuNovoRegistro() {
    if (rtgMenuNovoRegistro->isVisible())
        rtgMenuNovoRegistro->hide();
}

bool TfrmRegistroCompleto::MenuNovoRegistroVisivel() const { return rtgMenuNovoRegistro->isVisible(); }

// The menu is shown over an insert that has already begun, so leaving it must cancel that insert
// as well as hide the buttons.
void TfrmRegistroCompleto::rtgRegPlusClick() {
    FecharMenuNovoRegistro();
    btnCancelarClick(nullptr);
}

// Gives the record being entered its kind: the panels, the title, the product page, the row and
// the enabled fields follow from the entry found for the key. The menu, the budget import and the
// stock run all come through here. An unknown key changes nothing.
void TfrmRegistroCompleto::ConfigurarTipoRegistro(const std::string& chave) {
    const EspecieEditor* e = EspeciePorChave(chave);
    if (e == nullptr)
        return;
    FecharMenuNovoRegistro();
    VerificarComunicacao();
    // Undoes the special state of a loss before the new kind is applied; the branch for "Perda"
    // below sets it again when needed.
    setisPerdaProduto(false);
    ui->rtgLateralAvancar->show();
    // Both panels must carry the same pair. ehVenda and the price update read it from the items
    // panel, while the save rules and the test for a loss read it from the installments panel.
    painelItens_->TipoRegistro = std::string(e->tipoRegistro);
    painelItens_->ModeloRegistro = std::string(e->modeloRegistro);
    painelParcelas_->TipoRegistro = std::string(e->tipoRegistro);
    painelParcelas_->ModeloRegistro = std::string(e->modeloRegistro);
    // The flag and the tab change together: ProximaPagina and the totals go by the flag, the user
    // by the tab.
    paginaItens_ = e->paginaItens;
    tbcDados->setTabVisible(tbcDados->indexOf(ui->tbiProduto), paginaItens_);
    lblFrmPadraoTitulo2->setText(QString::fromUtf8(e->titulo.data(), static_cast<int>(e->titulo.size())));
    if (chave != "Venda")
        painelComplemento_->SelecionarLista(0, -1);
    // The row is written only while it is open for writing. In browse state the kind stays in the
    // panels alone.
    if (Dataset* t = TabelaPrincipal(); t && (t->state() == DatasetState::Insert || t->state() == DatasetState::Edit)) {
        if (auto f = t->findField("TipoRegistro"))
            f->setString(std::string(e->tipoRegistro));
        if (auto f = t->findField("ModeloRegistro"))
            f->setString(std::string(e->modeloRegistro));
    }
    // A loss skips the company page. The step forward is taken here, before the own company is
    // loaded, and the side control is then hidden so the record stays on its products. The company
    // is written into the row directly because that step had no chosen company to write.
    if (chave == "Perda") {
        lblLateralAvancarClick();
        painelComplemento_->SetDescricao("Perda de Produto");
        CalculoValorTotal(false, true, false);
        // Without the own company the list stays empty: a loss is never filed under the first customer.
        fEmpresa->Carregar(EmpresaPadrao > 0 ? EmpresaPadrao : 0);
        if (Dataset* t = TabelaPrincipal(); t && t->isActive())
            if (auto f = t->findField("Empresa_Ref"))
                f->setInteger(EmpresaPadrao);
        setisPerdaProduto(true);
        ui->rtgLateralAvancar->hide();
    }
    painelComplemento_->SetValor(painelComplemento_->RetornoValor());
    // The value can be typed only for kinds without a product page; with products, the amount
    // comes from the lines. The state is kept as a property of the screen as well as on the field,
    // and AntesInserirAlterarVisualizar sets the field again when a stored record is opened.
    fRegistroComplemento->setProperty("valorHabilitado", !paginaItens_);
    if (auto* edt = fRegistroComplemento->findChild<QLineEdit*>(QStringLiteral("edtValor")))
        edt->setEnabled(!paginaItens_);
    // Must follow the assignment of the kind above, since it reads it back from the panel: the
    // bank account is offered for "D" and hidden otherwise.
    painelComplemento_->SetBancoContaVisiveis(painelParcelas_->TipoRegistro == "D");
    fRegistroComplemento->atualizarTela();
    fRegistroParcela->atualizarTela();
}

// ---- budget import ----

void TfrmRegistroCompleto::rtgImportarOrcamentoClick() {
    FecharMenuNovoRegistro();
    // The budget form is created at the first import and kept for later ones.
    if (viewOrcamento_ == nullptr)
        viewOrcamento_ = CriarFormulario<TfrmOrcamentoCompleto>(this, ModoCriacao::CreateSemLinkDireto);
    // No preset date: the list opens on every open budget.
    const bool escolhido = viewOrcamento_->CarregarGridPadrao(false, true, QString(), QString(), QString(),
                                                              QString::fromUtf8("Orçamentos"), true);
    Dataset* t = viewOrcamento_->TabelaPrincipal();
    // A row may be one installment of a set, so the reference of the set is preferred. With
    // Parcela_Ref 50 and referencia 51 the import uses 50; with Parcela_Ref 0 it uses 51.
    std::int32_t ref = campoInteiroRegistroCompleto(t, "Parcela_Ref");
    if (ref <= 0)
        ref = campoInteiroRegistroCompleto(t, "referencia");
    // Nothing chosen is not an error. The insert is still open, so the menu returns and another
    // kind can be picked.
    if (!escolhido || ref <= 0) {
        AbrirMenuNovoRegistro();
        return;
    }
    // False means the budget could not be read. The insert is then cancelled, and an exception
    // raised by that cancel is swallowed so that it does not leave the click handler.
    if (!ImportarOrcamento(ref)) {
        alertaRegistroCompleto("Alerta#Erro ao importar o Orçamento!");
        try {
            btnCancelarClick(nullptr);
        } catch (const std::exception&) {
        }
    }
}

// Turns a budget into an open sale and leaves the saving to the user. Installments and items are
// both read before the record is touched, so a failed read leaves the kind and the panels as they
// were. A budget already executed returns true: it has had its own alert and cancel, and false
// would make the caller report a second error.
bool TfrmRegistroCompleto::ImportarOrcamento(std::int32_t orcamentoRef) {
    FonteParcelasOrcamentoBackEnd parcelasOrcamento;
    FonteItensOrcamentoBackEnd itensOrcamento;
    auto parcelas = parcelasOrcamento.BuscarParcelas(orcamentoRef);
    if (!parcelas || parcelas->empty())
        return false;
    // A budget already carried into a sale is not sold twice.
    for (const LinhaParcela& p : *parcelas)
        if (OrcamentoExecutado(p.Executado)) {
            alertaRegistroCompleto("Alerta#Orçamento <S1> já executado. Ele não pode ser importado novamente.",
                   {std::to_string(orcamentoRef)});
            try {
                btnCancelarClick(nullptr);
            } catch (const std::exception&) {
            }
            return true;
        }
    const auto itens = itensOrcamento.BuscarLinhas(orcamentoRef);
    if (!itens)
        return false;
    ConfigurarTipoRegistro("Venda");
    const LinhaParcela& p0 = parcelas->front();
    // A budget without a company leaves the choice to the user; ValidarGravacao does not let the
    // sale be saved until one is chosen.
    if (p0.Empresa_Ref > 0)
        fEmpresa->Carregar(p0.Empresa_Ref);
    painelComplemento_->SetDescricao("Importação de Orçamento");
    // The lines need the products: a refresh still running is awaited (bounded), else the cache is read now.
    QElapsedTimer espera;
    espera.start();
    // Events are processed in slices of up to 50 ms, so a refresh that reports back to this thread
    // can finish while the loop waits. After 10 seconds the wait ends, and the lines are imported
    // with the cache as it stands.
    while (painelItens_->Consulta().Atualizando() && espera.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!painelItens_->Consulta().Atualizando())
        painelItens_->Consulta().Reabrir();
    painelItens_->ImportarItensOrcamento(*itens);
    Currency juros, desconto, frete, despesa;
    std::vector<LinhaParcela> linhas;
    // The complement holds one figure for the whole record, so the amounts of the installments are
    // added up: freight of 10.00 and 5.00 on two rows becomes 15.00. Rows numbered zero or below
    // enter neither the sums nor the installments. The loop works on copies, which lets it move
    // them into linhas.
    for (LinhaParcela p : *parcelas) {
        if (p.v.NumeroParcela <= 0)
            continue;
        juros += p.v.Juros;
        desconto += p.v.Desconto;
        frete += p.v.Frete;
        despesa += p.v.Despesa;
        linhas.push_back(std::move(p));
    }
    // The order in which the rows were read is not relied upon; installments enter the panel by
    // ascending number.
    std::sort(linhas.begin(), linhas.end(),
              [](const LinhaParcela& a, const LinhaParcela& b) { return a.v.NumeroParcela < b.v.NumeroParcela; });
    painelParcelas_->ImportarParcelas(std::move(linhas));
    // Set again after the import, so the record remains a sale whatever kind the imported rows
    // brought with them. ehVenda recognises exactly this pair.
    painelParcelas_->TipoRegistro = "C";
    painelParcelas_->ModeloRegistro = "IT";
    painelComplemento_->SetJuros(juros);
    painelComplemento_->SetDesconto(desconto);
    painelComplemento_->SetFrete(frete);
    painelComplemento_->SetDespesas(despesa);
    // Runs after juros, desconto, frete and despesa are in the complement, because the total is
    // composed from them.
    CalculoValorTotal(true, false, true);
    // Remembered until GravarRegistro marks the budget as executed. AntesInserirAlterarVisualizar
    // sets it back to zero, so a record opened later does not mark the same budget again.
    FOrcamentoRef = orcamentoRef;
    fRegistroProduto->atualizarTela();
    fRegistroParcela->atualizarTela();
    fRegistroComplemento->atualizarTela();
    return true;
}

// ---- recipe and dismembering runs ----

bool TfrmRegistroCompleto::ExecutarEstoqueRegistro(const ExecucaoEstoque& e) {
    // Builds and saves an outgoing transfer from a stock run without the user passing through the
    // wizard. False means that nothing was started or that the save was refused; in the second
    // case the filled record stays open, because the cancel comes only after success.
    Dataset* t = TabelaPrincipal();
    // Without the product made or split there is nothing to transfer.
    if (t == nullptr || !e.TemProdutoPrincipal)
        return false;
    // The list is switched off while the new row is appended and prepared, so it does not follow
    // the dataset onto a row that is still blank.
    HabilitarListagem(false);
    PosicionaTabelaPrincipal();
    t->append();
    AntesInserirAlterarVisualizar(true, false, true); // the kind is known: no new-record menu
    HabilitarListagem(true);
    ControlarModoEdicao(true, false, tbcDados);
    isEmInsersao = true;
    ConfigurarTipoRegistro("TransferênciaS");
    fEmpresa->Carregar(EmpresaPadrao > 0 ? EmpresaPadrao : 0);
    if (auto f = t->findField("Empresa_Ref"))
        f->setInteger(EmpresaPadrao);
    // The product cache is read again before the lines go in, as the import of items needs the
    // products.
    painelItens_->Consulta().Reabrir();
    std::vector<LinhaItem> linhas;
    for (const LinhaExecucaoEstoque& l : e.Linhas) {
        LinhaItem i;
        i.Produto_Ref = l.Produto_Ref;
        i.Produto_Desc = l.Produto_Desc;
        i.Quantidade = l.Quantidade;
        i.Serie = l.Serie;
        i.DataValidade = l.DataValidade;
        linhas.push_back(std::move(i));
    }
    painelItens_->ImportarItensExecucao(linhas);
    painelComplemento_->SetDescricao(e.Descricao);
    CalculoValorTotal(false, true, true);
    if (!e.Obs.empty())
        painelComplemento_->SetObs(e.Obs);
    // aplicarEmpresa writes the company and stops on an inactive one. The save then goes directly
    // to GravarRegistro instead of btnGravarClick, so closing the editor and searching again are
    // done by hand below.
    if (!aplicarEmpresa() || !GravarRegistro())
        return false;
    // Copied before the cancel and the new search, so nothing they do to the member can change
    // which row is looked for.
    const std::int32_t gravado = gravado_;
    btnCancelarClick(nullptr);
    btnBuscarClick(nullptr);
    posicionarRegistro(gravado);
    return true;
}

// ---- wizard ----

PaginaRegistro TfrmRegistroCompleto::PaginaAtual() const {
    // The page is derived from the widget on display, so no stored state can drift away from the
    // screen. A widget that is not one of the four tested counts as the company page.
    QWidget* w = tbcDados->currentWidget();
    if (w == ui->tbiProduto)
        return PaginaRegistro::Produto;
    if (w == ui->tbiParcela)
        return PaginaRegistro::Parcela;
    if (w == ui->tbiComplemento)
        return PaginaRegistro::Complemento;
    if (w == ui->tbiNotaFiscal)
        return PaginaRegistro::NotaFiscal;
    return PaginaRegistro::Empresa;
}

bool TfrmRegistroCompleto::PaginaItensVisivel() const { return paginaItens_; }
bool TfrmRegistroCompleto::PaginaNotaFiscalVisivel() const { return paginaNotaFiscal_; }

// Flag and tab must change together. The flag also decides the next page, the invoice total,
// whether discounts are apportioned and whether a save may issue a document.
void TfrmRegistroCompleto::SetPaginaNotaFiscalVisivel(bool v) {
    paginaNotaFiscal_ = v;
    tbcDados->setTabVisible(tbcDados->indexOf(ui->tbiNotaFiscal), v);
}

QString TfrmRegistroCompleto::TituloEspecie() const { return lblFrmPadraoTitulo2->text(); }
QString TfrmRegistroCompleto::CaptionLateral() const { return ui->lblLateralAvancar->text(); }

bool TfrmRegistroCompleto::ehVenda() const {
    // The kind in the panel wins, because a new record has it there as soon as it is chosen. If
    // either half is blank, the pair is taken from the row instead; the halves are not mixed
    // between the two sources.
    if (!painelItens_->TipoRegistro.empty() && !painelItens_->ModeloRegistro.empty())
        return painelItens_->TipoRegistro == "C" && painelItens_->ModeloRegistro == "IT";
    Dataset* t = TabelaPrincipal();
    return campoTextoRegistroCompleto(t, "TipoRegistro") == "C" && campoTextoRegistroCompleto(t, "ModeloRegistro") == "IT";
}

// A company with a seller of its own imposes that seller on sales and locks the choice. The other
// branch is needed too: after a change to a company without one, the list must open again, unless
// the record is only being viewed.
void TfrmRegistroCompleto::regraVendedor(const EmpresaEscolhida& e) {
    auto* cbx = fRegistroComplemento->findChild<QComboBox*>(QStringLiteral("cbxVendedor"));
    if (e.Vendedor_Ref > 0 && ehVenda()) {
        painelComplemento_->SetVendedorRef(e.Vendedor_Ref);
        if (cbx)
            cbx->setEnabled(false);
    } else if (cbx) {
        cbx->setEnabled(!painelComplemento_->Visualizar());
    }
}

// Carries the chosen company into the row and the panels. False is returned only for an inactive
// company on a record that can be saved. No company at all gives true here; the refusal for that
// comes from ValidarGravacao.
bool TfrmRegistroCompleto::aplicarEmpresa() {
    const auto empresa = fEmpresa->Atual();
    // The row is written only when saving is possible. While a record is merely viewed the row
    // stays untouched, but the panels below still receive the company.
    if (paginaNotaFiscal_ || btnGravar->isEnabled()) {
        Dataset* t = TabelaPrincipal();
        // A row in browse does not take a new company, so it is put into edit first. One already
        // in insert or edit skips this.
        if (t && t->isActive() && t->state() == DatasetState::Browse && !t->isEmpty())
            t->edit();
        // Trimmed and upper-cased, so " inativo" is refused just like "INATIVO". The test comes
        // before the write, which keeps an inactive company out of the row.
        if (empresa && text::upper(text::trim(empresa->Status)) == "INATIVO") {
            alertaRegistroCompleto("Alerta#Empresa Inativa!\rSomente empresas ativas podem ser utilizadas.");
            return false;
        }
        if (empresa && t && t->isActive())
            if (auto f = t->findField("Empresa_Ref"))
                f->setInteger(empresa->referencia);
    }
    if (empresa) {
        // The complement goes first because its answer, whether the price table changed, is an
        // argument of the call to the items panel.
        const bool mudou = painelComplemento_->SetTabelaProdutoRef(empresa->TabelaProduto_Ref);
        painelItens_->SetTabelaProdutoRef(empresa->TabelaProduto_Ref, mudou);
        painelComplemento_->SetEmpresaRef(empresa->referencia);
        regraVendedor(*empresa);
    }
    return true;
}

// One step of the wizard. The company is applied on each step and not just when leaving its page;
// if it is refused, the page does not change. ProximaPagina decides with the two page flags, so
// hidden pages are passed over.
void TfrmRegistroCompleto::lblLateralAvancarClick() {
    if (!aplicarEmpresa())
        return;
    switch (ProximaPagina(PaginaAtual(), paginaItens_, paginaNotaFiscal_)) {
    case PaginaRegistro::Empresa:
        MudarParaEmpresa();
        break;
    case PaginaRegistro::Produto:
        MudarParaProduto();
        break;
    case PaginaRegistro::Parcela:
        MudarParaParcela();
        break;
    case PaginaRegistro::Complemento:
        MudarParaComplemento();
        break;
    case PaginaRegistro::NotaFiscal:
        MudarParaNotaFiscal(std::string(ModeloNotaFiscalWizard(paginaItens_)));
        break;
    }
}

// Only turns the page and sets the caption. The MudarPara methods add the panel work and the
// focus, so calling this directly, as altering or viewing a loss does, skips both.
void TfrmRegistroCompleto::mudarPagina(PaginaRegistro p, const QString& caption) {
    QWidget* alvo = ui->tbiEmpresa;
    switch (p) {
    case PaginaRegistro::Empresa:
        alvo = ui->tbiEmpresa;
        break;
    case PaginaRegistro::Produto:
        alvo = ui->tbiProduto;
        break;
    case PaginaRegistro::Parcela:
        alvo = ui->tbiParcela;
        break;
    case PaginaRegistro::Complemento:
        alvo = ui->tbiComplemento;
        break;
    case PaginaRegistro::NotaFiscal:
        alvo = ui->tbiNotaFiscal;
        break;
    }
    tbcDados->setCurrentWidget(alvo);
    ui->lblLateralAvancar->setText(caption);
}

void TfrmRegistroCompleto::MudarParaEmpresa() {
    mudarPagina(PaginaRegistro::Empresa, QStringLiteral("Avançar"));
    fEmpresa->Lista()->setFocus();
}

void TfrmRegistroCompleto::MudarParaProduto() {
    // Kinds without product lines are sent on to the installments, so a caller need not test the
    // flag first.
    if (!paginaItens_)
        return MudarParaParcela();
    const auto empresa = fEmpresa->Atual();
    // Without a chosen company the table reference is 0, the same value used to warm the cache
    // when an insert begins.
    painelItens_->BuscarTabelaProduto(empresa ? empresa->TabelaProduto_Ref : 0, false);
    mudarPagina(PaginaRegistro::Produto, QStringLiteral("Avançar"));
    if (auto* e = fRegistroProduto->findChild<QLineEdit*>(QStringLiteral("edtProduto")))
        e->setFocus();
}

void TfrmRegistroCompleto::MudarParaParcela() {
    // For a record with neither products nor invoice this is the last page, hence "Retornar". The
    // complement then comes before it and shows "Avançar"; with products, the two captions are the
    // other way round unless the invoice page follows.
    mudarPagina(PaginaRegistro::Parcela,
                paginaNotaFiscal_ || paginaItens_ ? QStringLiteral("Avançar") : QStringLiteral("Retornar"));
    if (!painelItens_->Linhas().empty() && !painelItens_->LinhaAtual().Vazia())
        painelItens_->AdicionarLinhaProduto();
    if (auto* c = fRegistroParcela->findChild<QComboBox*>(QStringLiteral("cbxTipoDocumentoDescrIcao")))
        c->setFocus();
}

void TfrmRegistroCompleto::MudarParaComplemento() {
    const auto empresa = fEmpresa->Atual();
    // The seller rule is applied again on arrival, since the kind or the company may have changed
    // since the last step.
    if (empresa) {
        painelComplemento_->SetEmpresaRef(empresa->referencia);
        regraVendedor(*empresa);
    }
    mudarPagina(PaginaRegistro::Complemento,
                paginaNotaFiscal_ || !paginaItens_ ? QStringLiteral("Avançar") : QStringLiteral("Retornar"));
    // When the description cannot be typed, the focus goes to the seller list instead.
    auto* descricao = fRegistroComplemento->findChild<QLineEdit*>(QStringLiteral("edtDescricao"));
    if (descricao && descricao->isEnabled())
        descricao->setFocus();
    else if (auto* c = fRegistroComplemento->findChild<QComboBox*>(QStringLiteral("cbxVendedor")))
        c->setFocus();
}

// Prepares the invoice from the row and not from the panels, so the company must already have been
// written there; aplicarEmpresa does that at the start of the wizard step. The kind is configured
// first, then company and carrier, then product taxation, and the tax amounts last.
void TfrmRegistroCompleto::MudarParaNotaFiscal(const std::string& modeloNF) {
    modeloNotaFiscal_ = modeloNF;
    mudarPagina(PaginaRegistro::NotaFiscal, QStringLiteral("Retornar"));
    // The calculation runs before the page is used: a save from it reads settled values.
    TLoading::Show(this, QStringLiteral("Calculando Nota Fiscal"));
    Dataset* t = TabelaPrincipal();
    fRegistroNotaFiscal->ConfigurarNotaFiscal(campoTextoRegistroCompleto(t, "TipoRegistro"), campoTextoRegistroCompleto(t, "ModeloRegistro"), modeloNF,
                                              "");
    fRegistroNotaFiscal->ConfigurarEmpresa(campoInteiroRegistroCompleto(t, "Empresa_Ref"), campoInteiroRegistroCompleto(t, "Transportadora_Ref"));
    fRegistroNotaFiscal->ConfigurarTributacaoProduto();
    fRegistroNotaFiscal->ConfigurarValorImpostos();
    TLoading::Hide();
}

void TfrmRegistroCompleto::keyReleaseEvent(QKeyEvent* e) {
    TfrmGridPadrao::keyReleaseEvent(e);
    // F2 on the company list does not reach this point, because eventFilter consumes it there.
    // Otherwise one press would advance two pages.
    if (e->key() == Qt::Key_F2 && rtgEdicao->isVisible())
        lblLateralAvancarClick();
}

bool TfrmRegistroCompleto::eventFilter(QObject* alvo, QEvent* e) {
    if ((alvo == ui->rtgLateralAvancar || alvo == ui->lblLateralAvancar) && e->type() == QEvent::MouseButtonRelease) {
        lblLateralAvancarClick();
        return true;
    }
    // fEmpresa is tested first because the filters on the side control are installed in the
    // constructor, before FormCreate creates the company panel.
    if (fEmpresa && alvo == fEmpresa->Lista() && e->type() == QEvent::KeyRelease) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            try {
                lblLateralAvancarClick();
            } catch (const std::exception&) {
            }
            // Consumed even when the step failed, so the same key does not go on to the list or
            // the form.
            return true;
        }
        if (k == Qt::Key_F2) {
            lblLateralAvancarClick();
            return true;
        }
    }
    return TfrmGridPadrao::eventFilter(alvo, e);
}

// ---- opening ----

void TfrmRegistroCompleto::AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar) {
    // Prepares the panels for a record. Everything is emptied first, then a stored record has its
    // items, installments and company loaded and its totals computed. The insert path opens the
    // kind menu as well.
    ui->lblLateralAvancar->setText(QStringLiteral("Avançar"));
    if (Inserir) {
        if (!Visualizar)
            AbrirMenuNovoRegistro();
        MudarParaEmpresa();
        painelParcelas_->SetOrigem("Desktop");
        // The product cache is brought up to date while the kind is chosen (a budget import needs it).
        painelItens_->BuscarTabelaProduto(0, false);
        paginaItens_ = true;
        tbcDados->setTabVisible(tbcDados->indexOf(ui->tbiProduto), true);
    }
    // Emptied before anything is loaded, so no line, installment or amount of the previous record
    // can end up in this one.
    fEmpresa->Zerar();
    painelItens_->Zerar();
    painelParcelas_->Zerar();
    painelComplemento_->Zerar();
    fRegistroNotaFiscal->Zerar();
    FOrcamentoRef = 0;
    fEmpresa->SetVisualizar(Visualizar);
    painelItens_->SetVisualizar(Visualizar);
    painelParcelas_->SetVisualizar(Visualizar);
    painelComplemento_->SetVisualizar(Visualizar);
    // The invoice page stays usable over a record opened for viewing, so that a stored record can
    // still have its invoice worked on.
    fRegistroNotaFiscal->SetVisualizar(paginaNotaFiscal_ ? false : Visualizar);
    if (Inserir) {
        // Set a second time because the panel was emptied after the first.
        painelParcelas_->SetOrigem("Desktop");
        painelComplemento_->SetDataEmissao(currentClock().now());
    }
    totais_->Esquecer(); // the first computation always shows and splits
    CalculoValorTotal(false, false, true);
    // Zero for a new record; a stored one replaces it below with the total it opened with.
    ValorInicialRegistroAtual = Currency();
    if (Alterar || Visualizar) {
        Dataset* t = TabelaPrincipal();
        // The reference of the installment set is preferred over that of the row, as in the budget
        // import, so the whole record is loaded even when a later installment was selected. With
        // no reference, the panels stay empty.
        std::int32_t ref = campoInteiroRegistroCompleto(t, "Parcela_Ref");
        if (ref == 0)
            ref = campoInteiroRegistroCompleto(t, "referencia");
        if (ref > 0) {
            painelItens_->Carregar(ref, paginaNotaFiscal_);
            // For a stored record the lines decide whether the product page exists, not the kind:
            // one saved without products opens without that page.
            paginaItens_ = painelItens_->AchouProduto();
            tbcDados->setTabVisible(tbcDados->indexOf(ui->tbiProduto), paginaItens_);
            const std::int32_t tabela = campoInteiroRegistroCompleto(t, "TabelaProduto_Ref");
            painelItens_->SetTabelaProdutoRef(tabela, false);
            painelComplemento_->SetTabelaProdutoRef(tabela);
            // Loading the installments also tells whose record it is; zero leaves the company
            // unchosen.
            const std::int32_t empresa = painelParcelas_->Carregar(ref);
            if (empresa > 0)
                fEmpresa->Carregar(empresa);
            // The installments panel has just loaded the kind, and the items panel must match it,
            // since ehVenda reads it there.
            painelItens_->TipoRegistro = painelParcelas_->TipoRegistro;
            painelItens_->ModeloRegistro = painelParcelas_->ModeloRegistro;
            // Forgotten again because the computation made on the empty panels has already set a
            // total to compare with.
            totais_->Esquecer();
            CalculoValorTotal(false, false, false);
            MudarParaEmpresa();
            if (auto* edt = fRegistroComplemento->findChild<QLineEdit*>(QStringLiteral("edtValor")))
                edt->setEnabled(!paginaItens_ && !Visualizar);
            // Repeated after the company and the totals, so the record keeps the price table
            // stored in its row whatever those steps left in the panels.
            painelItens_->SetTabelaProdutoRef(tabela, false);
            painelComplemento_->SetTabelaProdutoRef(tabela);
            // The total at opening goes to the save rules beside the new one. A record opened at
            // 100.00 and raised to 130.00 presents both, so a rule can tell the increase from the
            // whole.
            ValorInicialRegistroAtual = totais_->TotalExibido();
        }
        // A pair that matches no known kind leaves the title as it was.
        if (const EspecieEditor* e = EspeciePorLinha(campoTextoRegistroCompleto(t, "TipoRegistro"), campoTextoRegistroCompleto(t, "ModeloRegistro")))
            lblFrmPadraoTitulo2->setText(QString::fromUtf8(e->titulo.data(), static_cast<int>(e->titulo.size())));
        painelComplemento_->SetBancoContaVisiveis(painelParcelas_->TipoRegistro == "D");
    }
    fRegistroProduto->atualizarTela();
    fRegistroParcela->atualizarTela();
    fRegistroComplemento->atualizarTela();
}

// ---- alter, view and delete rules ----

LinhaRegistroRegras TfrmRegistroCompleto::linhaAtual() const {
    // Copies the row into plain values, so the rules work without a dataset and are not affected
    // if it moves. Columns that are missing arrive as zero or empty text.
    Dataset* t = TabelaPrincipal();
    LinhaRegistroRegras l;
    l.Referencia = campoInteiroRegistroCompleto(t, "referencia");
    l.Parcela_Ref = campoInteiroRegistroCompleto(t, "Parcela_Ref");
    l.Integracao_Ref = campoInteiroRegistroCompleto(t, "Integracao_Ref");
    l.BoletoGerado = campoTextoRegistroCompleto(t, "BoletoGerado");
    l.Origem = campoTextoRegistroCompleto(t, "Origem");
    l.Executado = campoTextoRegistroCompleto(t, "Executado");
    l.NotaFiscal_Ref = campoInteiroRegistroCompleto(t, "NotaFiscal_Ref");
    l.NotaFiscal_Status = campoTextoRegistroCompleto(t, "NotaFiscal_Status");
    l.Valor = campoDinheiroRegistroCompleto(t, "Valor");
    l.TipoRegistro = campoTextoRegistroCompleto(t, "TipoRegistro");
    l.ModeloRegistro = campoTextoRegistroCompleto(t, "ModeloRegistro");
    l.NumeroParcela = campoInteiroRegistroCompleto(t, "NumeroParcela");
    l.Frete = campoDinheiroRegistroCompleto(t, "Frete");
    l.Transportadora_Ref = campoInteiroRegistroCompleto(t, "Transportadora_Ref");
    return l;
}

// Keeps two answers apart: nullopt when the search itself failed, and an empty list when it worked
// but found no installments. A rule can then refuse on a failed read instead of taking it for
// "none executed".
ExecutadosParcelas TfrmRegistroCompleto::lerParcelasExecutadas(std::int32_t parcelaRef) {
    if (!DmRegistroCompletoValida->Buscar("Parcela_Ref=" + std::to_string(parcelaRef)))
        return std::nullopt;
    std::vector<std::string> r;
    Dataset& d = DmRegistroCompletoValida->memTable(TDmRegistroCompleto::SlotRegistro);
    if (d.isActive())
        for (d.first(); !d.eof(); d.next())
            r.push_back(campoTextoRegistroCompleto(&d, "Executado"));
    return r;
}

QString TfrmRegistroCompleto::ValidarAlteracao(bool isAlteracao, bool isExclusao) {
    // A refusal from the base ends the matter; an empty text means allowed, both there and in the
    // value returned here.
    if (const QString base = TfrmGridPadrao::ValidarAlteracao(isAlteracao, isExclusao); !base.isEmpty())
        return base;
    const LinhaRegistroRegras l = linhaAtual();
    // The installments are passed as a function, so the search happens only if the rule reaches
    // the point of asking for them.
    const ResultadoValidacao r = ValidarAlteracaoRegistro(l, isAlteracao, isExclusao, paginaNotaFiscal_,
                                                          [&] { return lerParcelasExecutadas(l.Parcela_Ref); });
    if (r.esconderNotaFiscal)
        SetPaginaNotaFiscalVisivel(false);
    return qs(r.mensagem);
}

bool TfrmRegistroCompleto::ExcluirRegistro() {
    TfrmGridPadrao::ExcluirRegistro();
    const LinhaRegistroRegras l = linhaAtual();
    // Both lookups are functions for the same reason as in ValidarAlteracao: a rule settled by the
    // row alone costs no search.
    const std::string msg = ValidarExclusaoRegistro(
        l, [&] { return lerParcelasExecutadas(l.Parcela_Ref); },
        [&] {
            // A charge that was sent and not cancelled keeps the record.
            return PossuiBoletoVinculado(l.Referencia);
        });
    if (!msg.empty()) {
        alertaRegistroCompleto(msg);
        return false;
    }
    // Deletes by the reference of the set when there is one, which is why btnExcluirClick warns
    // that all installments go. The list is searched again even if the deletion failed, so it
    // shows what is really stored.
    const bool ok = DmRegistroCompleto->Excluir(std::to_string(l.Parcela_Ref > 0 ? l.Parcela_Ref : l.Referencia));
    btnBuscarClick(nullptr);
    return ok;
}

// ---- totals and saving ----

Currency TfrmRegistroCompleto::CalculoValorTotal(bool SomenteValores, bool IsReorganizar,
                                                 bool IsReorganizarAlterarValor) {
    // Panels may ask for a total while FormCreate is still joining them. After that, each call
    // refreshes the side panel, passes the page state to totais_, lets it calculate and returns
    // the total on display.
    if (!totais_)
        return {};
    ui->lblLateralReferencia->setText(QStringLiteral("Ref.Pedido : ") +
                                      QString::number(painelParcelas_->RetornoParcelaRef()));
    ui->lblLateralData->setText(QString::fromUtf8("Data Emissão : ") +
                                dataTexto(painelComplemento_->RetornoDataEmissao()));
    ui->lblLateralVendedor->setText(QStringLiteral("   Vendedor : ") + qs(painelComplemento_->Vendedores().Texto()));
    // These two are inputs of Calcular and must be current before it runs. Without the invoice
    // page its total counts as zero, so an amount from an earlier invoice does not linger.
    totais_->paginaItens = paginaItens_;
    totais_->totalNotaFiscal = paginaNotaFiscal_ ? fRegistroNotaFiscal->TotalNotaFiscal() : Currency();
    const ResultadoTotais r = totais_->Calcular(SomenteValores, IsReorganizar, IsReorganizarAlterarValor);
    const ComposicaoTotal& c = r.composicao;
    impostosExibidos_ = r.impostos;
    ui->Label6->setText(textoTotal(c.valorProdutos));
    ui->Label7->setText(textoTotal(c.desconto));
    ui->Label11->setText(textoTotal(c.juros));
    // Freight and expense share one label: 12.00 and 3.50 appear as 15.50.
    ui->Label9->setText(textoTotal(c.frete + c.despesa));
    ui->Label25->setText(textoTotal(r.impostos));
    ui->LabelVolumes->setText(quantidade(painelItens_->ValorTotalQuantidade()));
    // The total is rewritten only when it changed. Calling Esquecer beforehand forces the next
    // computation to show it.
    if (r.mudou)
        ui->Label8->setText(textoTotal(totais_->TotalExibido()));
    // totais_ exists before the installments page does, so a calculation made in between finds no
    // page to refresh.
    if (fRegistroParcela)
        fRegistroParcela->atualizarTela();
    return totais_->TotalExibido();
}

QString TfrmRegistroCompleto::ValidarGravacao() {
    DadosGravacaoRegistro d;
    // The amounts judged are those last displayed and not a fresh calculation, so the user is
    // refused or allowed on the figures on screen.
    d.total = totais_->TotalExibido();
    d.subTotal = totais_->SubTotalExibido();
    d.TipoRegistro = painelParcelas_->TipoRegistro;
    d.ModeloRegistro = painelParcelas_->ModeloRegistro;
    d.paginaNotaFiscal = paginaNotaFiscal_;
    d.devolucaoVisivel = fRegistroNotaFiscal->DevolucaoVisivel();
    d.devolucaoRef = fRegistroNotaFiscal->DevolucaoRef();
    const auto empresa = fEmpresa->Atual();
    // A record is always someone's: a loss takes the own company, which may be missing.
    if (!empresa)
        return painelParcelas_->ModeloRegistro == "PD"
                   ? QString::fromUtf8("Empresa própria não definida em Minha Empresa. A perda de produto não pode "
                                       "ser gravada sem ela.")
                   : QString::fromUtf8("Selecione a empresa do registro na primeira página.");
    if (empresa) {
        d.LimiteCredito = empresa->LimiteCredito;
        d.StatusEmpresa = empresa->Status;
    }
    d.ValorInicialRegistroAtual = ValorInicialRegistroAtual;
    // The used credit is asked for only if the rule needs it. An empty text lets the save
    // continue; any other is the reason for refusing it.
    return qs(ValidarGravacaoRegistro(
        d, [&] { return empresa ? DmRegistroCompleto->CreditoUtilizado(empresa->referencia) : std::string(); }));
}

void TfrmRegistroCompleto::btnGravarClick(QObject* Sender) {
    // Lets a record that was opened for viewing be saved from its invoice page, where the base
    // would not otherwise regard it as being edited.
    if (paginaNotaFiscal_)
        isEmEdicao = true;
    // The wizard's company step (refusing an inactive company, writing it into
    // the row) without moving to another page: a save never starts the NF
    // calculation under the record being assembled.
    if (!aplicarEmpresa())
        return;
    // Zero means nothing stored, so a value above zero after the base call proves that
    // GravarRegistro succeeded. Whether to issue the invoice must also be settled before that
    // call, because a successful save hides the invoice page and clears the flag it depends on.
    gravado_ = 0;
    // Saving from the NF page issues its document once the record is stored.
    const bool emitir = paginaNotaFiscal_ && fRegistroNotaFiscal->isNFEmitir();
    TfrmGridPadrao::btnGravarClick(Sender);
    // The list is searched and positioned only once the editor has closed.
    if (gravado_ > 0 && !rtgEdicao->isVisible()) {
        btnBuscarClick(nullptr);
        posicionarRegistro(gravado_);
    }
    if (gravado_ > 0 && emitir)
        fRegistroNotaFiscal->AposGravar(gravado_);
}

// Inserting and altering share GravarRegistro, which tells the two apart by the references in the
// installments panel. The base's own answer is not used. The kind is cleared from the title only
// on success, as a refused record stays open.
bool TfrmRegistroCompleto::GravarInclusao() {
    TfrmGridPadrao::GravarInclusao();
    const bool ok = GravarRegistro();
    if (ok)
        lblFrmPadraoTitulo2->clear();
    return ok;
}

bool TfrmRegistroCompleto::GravarAlteracao() {
    TfrmGridPadrao::GravarAlteracao();
    const bool ok = GravarRegistro();
    if (ok)
        lblFrmPadraoTitulo2->clear();
    return ok;
}

void TfrmRegistroCompleto::RateamentoDesconto_Frete_Despesa() {
    // Apportioned on the record object (MontarRegistroCompleto), where lines and rows meet.
}

// Adds the invoice data to what the free builder makes from items and installments. A company that
// was not chosen goes in as 0, and the caller owns the object.
std::unique_ptr<TClassRegistroCompleto> TfrmRegistroCompleto::MontarRegistroCompleto() {
    const auto empresa = fEmpresa->Atual();
    auto r = qv::MontarRegistroCompleto(*painelItens_, *painelParcelas_, empresa ? empresa->referencia : 0);
    fRegistroNotaFiscal->PreencherRegistroNotaFiscal(*r);
    return r;
}

// Checks, builds, apportions, numbers and stores the record, in that order. Each refusal comes
// before the store, so false means the record was not saved. Once the store has worked the result
// is true, even if the budget could not be marked afterwards.
bool TfrmRegistroCompleto::GravarRegistro() {
    if (!painelComplemento_->ValidarFreteTransp())
        return false;
    std::unique_ptr<TClassRegistroCompleto> registro = MontarRegistroCompleto();
    if (registro->ListaRegistro.empty()) {
        alertaRegistroCompleto("Alerta#Registro sem parcelas. Informe ao menos uma parcela antes de gravar.");
        return false;
    }
    // With the invoice page open the apportioning is skipped. Otherwise a remainder means the
    // lines could not take the whole amount, and the save stops instead of losing the difference.
    // A record without lines is let through, since it has none to carry it.
    if (!paginaNotaFiscal_) {
        const SobraRateio sobra = RatearDescontoFreteDespesa(*registro);
        if (!sobra.vazia() && paginaItens_ && !registro->ListaRegistroItem.empty()) {
            alertaRegistroCompleto("Alerta#O desconto do registro é maior do que os itens podem receber. Reduza o desconto para "
                   "gravar.");
            return false;
        }
    }
    // New means that neither the set nor the row has a reference yet. The record and each of its
    // installments then get the same local reference and login, which keeps them tied together
    // before a definitive reference exists.
    const bool novo = painelParcelas_->RetornoParcelaRef() == 0 && painelParcelas_->RetornoReferencia() == 0;
    if (novo) {
        const std::int32_t local = DmRegistroCompleto->RetornarReferenciaLocal();
        registro->ReferenciaLocal = local;
        for (auto& p : registro->ListaRegistro) {
            p->ReferenciaLocal = local;
            p->ReferenciaLogin = config()->ReferenciaLogin;
        }
        registro->ReferenciaLogin = config()->ReferenciaLogin;
    }
    if (!painelParcelas_->Gravar(*registro))
        return false;
    // Read only after the store, when the panel knows the reference of a new record.
    const std::int32_t referencia = painelParcelas_->RetornoReferencia();
    // The sale is already stored here, so a failure to mark the budget is reported but does not
    // undo it. The budget module is created at its first use.
    if (FOrcamentoRef > 0) {
        if (!DmOrcamentoCompleto)
            DmOrcamentoCompleto = std::make_unique<TDmOrcamentoCompleto>();
        if (!DmOrcamentoCompleto->ExecutarOrcamento(std::to_string(FOrcamentoRef)))
            alertaRegistroCompleto("Alerta#O registro foi gravado, mas o orçamento <S1> não foi marcado como executado.",
                   {std::to_string(FOrcamentoRef)});
    }
    SetPaginaNotaFiscalVisivel(false);
    // The frame re-reads the saved row by its reference; the list is searched again after it.
    if (Dataset* t = TabelaPrincipal(); t && t->state() == DatasetState::Insert)
        if (auto f = t->findField("referencia"))
            f->setInteger(referencia);
    // Set only on this path, which is what btnGravarClick and ExecutarEstoqueRegistro rely on.
    gravado_ = referencia;
    // A purchase may change the costs: the prices that follow them are offered.
    if (painelItens_->TipoRegistro == "D" && painelItens_->ModeloRegistro == "IT" &&
        !registro->ListaRegistroItem.empty()) {
        // Opened last because it works from the reference of the stored purchase.
        TFrmAtualizaPreco atualiza(this);
        atualiza.Open(referencia);
    }
    return true;
}

// Finds a saved record in the fresh result and selects it in the list. Either reference may match,
// so the first row belonging to the set is taken.
void TfrmRegistroCompleto::posicionarRegistro(std::int32_t referencia) {
    Dataset* t = TabelaPrincipal();
    if (!t || !t->isActive() || referencia <= 0)
        return;
    int i = 0;
    // i advances with the dataset, which takes the list to be in the same order: a match on the
    // third row selects index 2. If nothing matches, the dataset returns to its first row and the
    // list selection is left alone.
    for (t->first(); !t->eof(); t->next(), ++i) {
        if (campoInteiroRegistroCompleto(t, "referencia") == referencia || campoInteiroRegistroCompleto(t, "Parcela_Ref") == referencia) {
            lvwListagem->setItemIndex(i);
            return;
        }
    }
    t->first();
}

} // namespace qv

namespace qv {
// Zero before FormCreate has joined the panels, so callers need not know whether the totals exist
// yet.
Currency TfrmRegistroCompleto::TotalExibido() const { return totais_ ? totais_->TotalExibido() : Currency(); }
Currency TfrmRegistroCompleto::SubTotalExibido() const { return totais_ ? totais_->SubTotalExibido() : Currency(); }
} // namespace qv
