#include "operations/screens/TfrmCheque.h"

#include "app/Controles.h"
#include "app/TBindSource.h"
#include "app/TListView.h"
#include "data/classes/entidades/TClassBanco.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmFinanceiros.h"
#include "operations/RegrasCheque.h"
#include "operations/screens/CamposTela.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "data/common/BrazilianNumber.h"
#include "registrations/TfrmListaApoio.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr int kCheque = 113;
constexpr const char* kUnidadeTelaCheque = "uFrmCheque";

int exibirCheque(std::string_view m, std::initializer_list<std::string> v = {}) {
    return TExibirMensagem::Exibir(kUnidadeTelaCheque, m, v);
}

bool editandoCheque(const Dataset& t) { return t.state() == DatasetState::Edit || t.state() == DatasetState::Insert; }

} // namespace

TfrmCheque::TfrmCheque(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo, {QStringLiteral("Cheque"), kCheque, QStringLiteral("Cheque/"),
                                 QStringLiteral("Cadastro Cheque")},
                   std::make_unique<TDmCheque>()) {
    setWindowTitle(QStringLiteral("Cadastro Cheque"));
    auto* pagina = new QWidget(tbcDados);
    auto* l = new QVBoxLayout(pagina);
    stkPaginas = new QStackedWidget(pagina);
    stkPaginas->setObjectName(QStringLiteral("stkPaginas"));
    tbiAlterar = montarPagina(QString());
    tbiIncluir = montarPagina(QStringLiteral("Aux"));
    stkPaginas->addWidget(tbiAlterar);
    stkPaginas->addWidget(tbiIncluir);
    l->addWidget(stkPaginas);
    tbcDados->addTab(pagina, QStringLiteral("Cheque"));
    tbcDados->tabBar()->hide();

    cbxAuxStatus = findChild<QComboBox*>(QStringLiteral("cbxAuxStatus"));
    edtAuxEmpresa_Ref = findChild<QLineEdit*>(QStringLiteral("edtAuxEmpresa_Ref"));
    edtAuxEmpresa_Razao = findChild<QLineEdit*>(QStringLiteral("edtAuxEmpresa_Razao"));
    edtAuxAgencia = findChild<QLineEdit*>(QStringLiteral("edtAuxAgencia"));
    edtAuxNumero = findChild<QLineEdit*>(QStringLiteral("edtAuxNumero"));
    edtEmpresa_Ref = findChild<QLineEdit*>(QStringLiteral("edtEmpresa_Ref"));
    edtNumero = findChild<QLineEdit*>(QStringLiteral("edtNumero"));

    // The batch: its buttons and list below the insert page's fields.
    auto* lote = static_cast<QVBoxLayout*>(tbiIncluir->layout());
    auto* botoes = new QHBoxLayout;
    lblbtnIncluirCheque = BotaoAcao(tbiIncluir, "lblbtnIncluirCheque", QStringLiteral("Incluir Novo Cheque"), "#16A085");
    lblbtnExcluirCheque = BotaoAcao(tbiIncluir, "lblbtnExcluirCheque", QStringLiteral("Excluir Cheque"), "#C0392B");
    botoes->addStretch(1);
    botoes->addWidget(lblbtnIncluirCheque);
    botoes->addWidget(lblbtnExcluirCheque);
    lote->addLayout(botoes);
    auto* pnlHeader = new QWidget(tbiIncluir);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    pnlHeader->setFixedHeight(25);
    pnlHeader->setAttribute(Qt::WA_StyledBackground);
    pnlHeader->setStyleSheet(QStringLiteral("#pnlHeader { background: #EEEEEE; }"));
    lote->addWidget(pnlHeader);
    lvVirtual = new TListView(tbiIncluir);
    lvVirtual->setObjectName(QStringLiteral("lvVirtual"));
    lvVirtual->setObjetosAparencia(lvwListagem->objetosAparencia());
    lvVirtual->setMinimumHeight(140);
    lote->addWidget(lvVirtual, 1);

    Dataset& aux = Dm().memTable(2);
    Dm().DefinirCampoMemTable(kCheque, aux);
    aux.open();
    bdsPadraoAux->setDataSet(&aux);
    definirGridPadrao(kCheque, lvVirtual, bdsPadraoAux, pnlHeader, false, false, false, false);

    auto* acessorio = new QVBoxLayout(pnlAcessorio);
    acessorio->setContentsMargins(8, 0, 8, 0);
    btnExecRecup = BotaoAcao(pnlAcessorio, "btnExecRecup", QStringLiteral("Executar Cheque"), "#16A085");
    acessorio->addWidget(btnExecRecup);
    acessorio->addStretch(1);
    btnExecRecup->hide();

    BuscaVinculada b;
    b.mensagem = QStringLiteral("Empresa");
    b.edtCodigo = edtEmpresa_Ref;
    b.criar = [](QWidget* dono) -> TfrmGridPadrao* { return TfrmListaApoio::Empresas(dono); };
    b.campos = {{QStringLiteral("referencia"), QStringLiteral("empresa_Ref")},
                {QStringLiteral("razaoSocial"), QStringLiteral("Empresa_Razao")}};
    LigarBusca(std::move(b), findChild<QPushButton*>(QStringLiteral("btnEditEmpresa_Ref")));
    cmdPadrao()->Atribuir(edtAuxEmpresa_Ref, TcmdPadrao::Evento::Exit, [this](QWidget*) {
        if (isEmInsersao && edtAuxEmpresa_Ref->isEnabled())
            PesquisarEmpresaCheque(false, true);
    });
    connect(findChild<QPushButton*>(QStringLiteral("btnEditAuxEmpresa_Ref")), &QPushButton::clicked, this, [this] {
        if (isEmInsersao && edtAuxEmpresa_Ref->isEnabled())
            PesquisarEmpresaCheque(true, true);
    });
    // Typing cycles through a cheque's fields.
    cmdPadrao()->Atribuir(findChild<QLineEdit*>(QStringLiteral("edtObservacao")), TcmdPadrao::Evento::Exit,
                          [this](QWidget*) { edtNumero->setFocus(); });
    cmdPadrao()->Atribuir(findChild<QLineEdit*>(QStringLiteral("edtAuxObservacao")), TcmdPadrao::Evento::Exit,
                          [this](QWidget*) { edtAuxNumero->setFocus(); });
    connect(lblbtnIncluirCheque, &QPushButton::clicked, this, [this] { lblbtnIncluirChequeClick(); });
    connect(lblbtnExcluirCheque, &QPushButton::clicked, this, [this] { lblbtnExcluirChequeClick(); });
    connect(btnExecRecup, &QPushButton::clicked, this, [this] { lblbtnExecRecupClick(); });
}

TfrmCheque::~TfrmCheque() {
    SoltarModulo();
    bdsPadraoAux->setDataSet(nullptr);
}

QWidget* TfrmCheque::montarPagina(const QString& p) {
    auto* w = new QWidget(stkPaginas);
    w->setObjectName(p.isEmpty() ? QStringLiteral("tbiAlterar") : QStringLiteral("tbiIncluir"));
    auto* coluna = new QVBoxLayout(w);
    auto* g = new QGridLayout;
    coluna->addLayout(g);
    const bool aux = !p.isEmpty();
    auto nome = [&](const char* base) { return (QStringLiteral("edt") + p + QLatin1String(base)).toLatin1(); };
    QLineEdit* ref = CampoTexto(g, 0, 0, nome("Referencia").constData(), QString::fromUtf8("Referência"), false, 110);
    ref->setEnabled(false);
    QLineEdit* data = CampoData(g, 0, 2, nome("DataCadastro").constData(), QStringLiteral("Data Cadastro"));
    data->setEnabled(false);
    auto* status = ComboStatus(w, QStringLiteral("cbx") + p + QStringLiteral("Status"), aux);
    g->addWidget(new QLabel(QStringLiteral("Status"), w), 0, 4);
    g->addWidget(status, 0, 5);
    CampoTexto(g, 1, 0, nome("Empresa_Ref").constData(), QStringLiteral("Empresa"), aux, 110);
    auto* busca = BotaoPesquisa(w, (QStringLiteral("btnEdit") + p + QStringLiteral("Empresa_Ref")).toLatin1().constData(),
                                QStringLiteral("Pesquisar Empresa"));
    auto* razao = new QLineEdit(w);
    razao->setObjectName(QString::fromLatin1(nome("Empresa_Razao")));
    razao->setReadOnly(true);
    auto* empresa = new QHBoxLayout;
    empresa->addWidget(busca);
    empresa->addWidget(razao, 1);
    g->addLayout(empresa, 1, 2, 1, 4);
    QLineEdit* agencia = CampoTexto(g, 2, 0, nome("Agencia").constData(), QString::fromUtf8("Agência"), aux, 110);
    agencia->setMaxLength(5);
    QLineEdit* conta = CampoTexto(g, 2, 2, nome("Conta").constData(), QStringLiteral("Conta"), aux, 160);
    conta->setMaxLength(12);
    QLineEdit* numero = CampoTexto(g, 2, 4, nome("Numero").constData(), QString::fromUtf8("Número"), aux, 160);
    numero->setMaxLength(12);
    numero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), numero));
    CampoData(g, 3, 0, nome("Vencimento").constData(), QStringLiteral("Vencimento"), aux);
    CampoTexto(g, 3, 2, nome("Valor").constData(), QStringLiteral("Valor"), aux, 160);
    QLineEdit* obs = CampoTexto(g, 4, 0, nome("Observacao").constData(), QString::fromUtf8("Observação"));
    obs->setMaxLength(100);
    g->addWidget(obs, 4, 1, 1, 5);
    g->setColumnStretch(5, 1);
    if (!aux)
        coluna->addStretch(1);
    return w;
}

TDmCheque& TfrmCheque::Dm() const { return static_cast<TDmCheque&>(Modulo()); }
Dataset& TfrmCheque::Lote() const { return Dm().memTable(2); }
bool TfrmCheque::EmLote() const { return stkPaginas->currentWidget() == tbiIncluir; }

std::unique_ptr<TClassBase> TfrmCheque::NovoObjeto() const { return std::make_unique<TClassCheque>(); }

void TfrmCheque::ConfigurarModoEdicao(bool) { cbxAuxStatus->setEnabled(false); }

void TfrmCheque::VincularTabelas() {
    TfrmCadastro::VincularTabelas();
    VincularCamposEdicao(kCheque, QStringLiteral("Aux"), bdsPadraoAux);
}

void TfrmCheque::novaLinhaLote(std::int64_t empresa, const std::string& razao) {
    Dataset& t = Lote();
    if (editandoCheque(t))
        t.post();
    t.append();
    t.fieldByName("status").setString("Ativo");
    t.fieldByName("dataCadastro").setDateTime(currentClock().now().datePart());
    t.fieldByName("Executado").setString("Não");
    if (empresa > 0) {
        t.fieldByName("empresa_Ref").setInteger(empresa);
        t.fieldByName("Empresa_Razao").setString(razao);
    }
}

void TfrmCheque::AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar) {
    TfrmCadastro::AntesInserirAlterarVisualizar(Inserir, Alterar, Visualizar);
    if (Inserir) {
        stkPaginas->setCurrentWidget(tbiIncluir);
        Dm().BuscarAux("id=0");
        Dataset& t = Lote();
        if (!t.isActive()) {
            Dm().DefinirCampoMemTable(kCheque, t);
            t.open();
        }
        // A batch starts with its first cheque only.
        if (editandoCheque(t))
            t.cancel();
        t.emptyDataset();
        novaLinhaLote(0, {});
        edtAuxEmpresa_Ref->setEnabled(true);
    } else {
        stkPaginas->setCurrentWidget(tbiAlterar);
        Dm().BuscarAux("id=" + ReferenciaAtual());
    }
}

QString TfrmCheque::ValidarGravacao() {
    ConfirmarEdicaoPendente();
    Dataset* t = EmLote() ? &Lote() : Tabela();
    if (t == nullptr || !t->isActive() || (t->isEmpty() && !editandoCheque(*t)))
        return {};
    auto valor = t->findField("valor");
    std::optional<Currency> v;
    if (valor && !valor->isNull())
        v = valor->asCurrency();
    return QString::fromStdString(
        ValidarCheque(t->fieldByName("dataCadastro").asDateTime(), t->fieldByName("vencimento").asDateTime(), v));
}

QString TfrmCheque::ValidarAlteracao(bool isAlteracao, bool isExclusao) {
    if (QString m = TfrmCadastro::ValidarAlteracao(isAlteracao, isExclusao); !m.isEmpty())
        return m;
    Dataset* t = Tabela();
    if (t == nullptr || t->fieldByName("Executado").asString() != "Sim")
        return {};
    if (isExclusao)
        return QString::fromUtf8("Exclusão cancelada. Recupere o pagamento para excluir o registro.");
    if (isAlteracao)
        return QString::fromUtf8("Alteração cancelada. Recupere o pagamento para alterar o registro.");
    return {};
}

bool TfrmCheque::GravarInclusao() {
    VerificarComunicacao();
    Dataset& t = Lote();
    if (editandoCheque(t))
        t.post();
    int enviados = 0, ignorados = 0, falhas = 0;
    for (t.first(); !t.eof(); t.next()) {
        if (!ChequeDoLote(t.fieldByName("agencia").asString(), t.fieldByName("valor").asCurrency())) {
            ++ignorados;
            continue;
        }
        TClassCheque c;
        CarregarObjeto(c, kCheque, bdsPadraoAux);
        c.Referencia = 0;
        if (c.Executado.empty())
            c.Executado = "Não";
        if (Dm().Incluir(c))
            ++enviados;
        else
            ++falhas;
    }
    edtAuxEmpresa_Ref->setEnabled(true);
    buscarApos_ = true;
    // A row left without branch or value is not a cheque; the user is told, not left guessing.
    if (ignorados > 0)
        exibirCheque("Alerta#<S1> cheque(s) sem agência ou sem valor não foram gravados.", {std::to_string(ignorados)});
    return enviados > 0 && falhas == 0;
}

bool TfrmCheque::GravarAlteracao() {
    VerificarComunicacao();
    TClassCheque c;
    CarregarObjeto(c, kCheque, bdsPadrao);
    return Dm().Alterar(c);
}

bool TfrmCheque::ExcluirRegistro() {
    const std::string r = ReferenciaAtual();
    return !r.empty() && Dm().Excluir(r);
}

QString TfrmCheque::CampoConsultaServidor(const QString& filtroServidor, const QString&) {
    return filtroServidor == QLatin1String("id") ? QStringLiteral("id") : QStringLiteral("referencia");
}

void TfrmCheque::AoMudarModo(bool Editando) {
    if (Editando || !buscarApos_)
        return;
    buscarApos_ = false;
    btnBuscarClick(nullptr);
}

bool TfrmCheque::DepoisCancelar() {
    TfrmCadastro::DepoisCancelar();
    edtAuxEmpresa_Ref->setEnabled(true);
    return true;
}

void TfrmCheque::ItemListagemSelecionado(TListView* lvw, TListViewItem* item, const QString& NomeLvw) {
    TfrmCadastro::ItemListagemSelecionado(lvw, item, NomeLvw);
    if (lvw != lvwListagem)
        return;
    btnExecRecup->hide();
    Dataset* t = Tabela();
    if (item == nullptr || t == nullptr || t->isEmpty())
        return;
    PosicionaTabelaPrincipal();
    const bool executado = t->fieldByName("Executado").asString() == "Sim";
    btnExecRecup->setText(executado ? QStringLiteral("Recuperar Cheque") : QStringLiteral("Executar Cheque"));
    btnExecRecup->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px; padding: 4px 14px; }")
            .arg(executado ? QStringLiteral("#E67E22") : QStringLiteral("#16A085")));
    btnExecRecup->show();
}

bool TfrmCheque::PesquisarEmpresaCheque(bool Mostrar, bool Aux) {
    if (!empresas_)
        empresas_ = TfrmListaApoio::Empresas(this);
    QLineEdit* codigo = Aux ? edtAuxEmpresa_Ref : edtEmpresa_Ref;
    Dataset* t = Aux ? &Lote() : Tabela();
    const bool achou = empresas_->CarregarGridPadrao(!Mostrar, Mostrar, QStringLiteral("referencia"),
                                                    QStringLiteral("referencia"), codigo->text().trimmed(),
                                                    QStringLiteral("Empresa"), true);
    Dataset* e = empresas_->TabelaPrincipal();
    if (t == nullptr)
        return false;
    if (achou && e != nullptr && !e->isEmpty()) {
        if (!editandoCheque(*t))
            t->edit();
        t->fieldByName("empresa_Ref").setInteger(e->fieldByName("referencia").asInteger());
        t->fieldByName("Empresa_Razao").setString(e->fieldByName("razaoSocial").asString());
    } else if (!Mostrar) {
        if (!editandoCheque(*t))
            t->edit();
        t->fieldByName("empresa_Ref").clear();
        t->fieldByName("Empresa_Razao").clear();
    }
    return achou;
}

void TfrmCheque::lblbtnIncluirChequeClick() {
    if (lblbtnIncluirCheque->property("Tag").toInt() != 0)
        return;
    lblbtnIncluirCheque->setProperty("Tag", 1);
    struct Livre {
        QPushButton* b;
        ~Livre() { b->setProperty("Tag", 0); }
    } livre{lblbtnIncluirCheque};
    ConfirmarEdicaoPendente();
    if (QString m = ValidarGravacao(); !m.isEmpty()) {
        exibirCheque("Alerta#<S1>", {m.toStdString()});
        return;
    }
    if (!ValidaCamposTag())
        return;
    Dataset& t = Lote();
    const std::int64_t empresa = t.fieldByName("empresa_Ref").asInteger();
    const std::string razao = t.fieldByName("Empresa_Razao").asString();
    novaLinhaLote(empresa, razao);
    // Every cheque of a batch is of the same party.
    edtAuxEmpresa_Ref->setEnabled(false);
    edtAuxNumero->setFocus();
}

void TfrmCheque::lblbtnExcluirChequeClick() {
    Dataset& t = Lote();
    const std::int64_t empresa = brazilian::parseInteger(edtAuxEmpresa_Ref->text().trimmed().toStdString()).value_or(0);
    const std::string razao = edtAuxEmpresa_Razao->text().toStdString();
    if (t.state() == DatasetState::Insert)
        t.cancel();
    else if (!t.isEmpty())
        t.deleteRecord();
    if (!t.isEmpty())
        return;
    // The batch is empty again: one row to type into, for the same party.
    novaLinhaLote(empresa, razao);
    edtAuxEmpresa_Ref->setEnabled(empresa <= 0);
    if (empresa > 0)
        edtAuxNumero->setFocus();
    else
        edtAuxEmpresa_Ref->setFocus();
}

void TfrmCheque::lblbtnExecRecupClick() {
    if (btnExecRecup->property("Tag").toInt() != 0)
        return;
    btnExecRecup->setProperty("Tag", 1);
    struct Livre {
        QPushButton* b;
        ~Livre() { b->setProperty("Tag", 0); }
    } livre{btnExecRecup};
    PosicionaTabelaPrincipal();
    const std::string r = ReferenciaAtual();
    Dataset* t = Tabela();
    if (r.empty() || t == nullptr)
        return;
    const bool executar = t->fieldByName("Executado").asString() != "Sim";
    if (executar) {
        if (exibirCheque("Confirma#Deseja realmente executar este cheque?") != 6)
            return;
        // Said only when the back end cleared it; its refusal was shown already.
        if (Dm().ExecutarCheque(r))
            exibirCheque("Alerta#Cheque executado com sucesso!");
    } else {
        if (exibirCheque("Confirma#Deseja realmente recuperar este cheque?") != 6)
            return;
        if (Dm().RecuperarCheque(r))
            exibirCheque("Alerta#Cheque recuperado com sucesso!");
    }
    btnBuscarClick(nullptr);
}

} // namespace qv
