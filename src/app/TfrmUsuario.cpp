#include "app/TfrmUsuario.h"

#include "app/Controles.h"
#include "app/TBindSource.h"
#include "app/TListView.h"
#include "data/classes/entidades/TClassUsuario.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesApoio.h"
#include "data/modules/DmUsuarios.h"
#include "platform/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <set>

namespace qv {
namespace {

constexpr int kTabelaUsuario = 27;
constexpr int kTabelaPermissao = 15;
constexpr int kTabelaFormulario = 40;
constexpr const char* kUnidadeUsuario = "uFrmUsuario";

std::int64_t comoInteiro(Dataset* t, const char* campo) {
    if (t == nullptr || !t->isActive() || t->isEmpty())
        return 0;
    auto f = t->findField(campo);
    if (!f || f->isNull())
        return 0;
    try {
        return f->asLargeInt();
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

TfrmUsuario::TfrmUsuario(QWidget* owner, ModoCriacao modo)
    : TfrmGridPadrao(owner, modo), DmUsuario(std::make_unique<TDmUsuario>()),
      DMPermissaoFormulario(std::make_unique<TDmPermissaoFormulario>()),
      DmPermissaoUsuario(std::make_unique<TDmPermissaoUsuario>()) {
    auto* dados = new QWidget(tbcDados);
    dados->setObjectName(QStringLiteral("tbiDados"));
    auto* fl = new QFormLayout(dados);
    auto edit = [dados](const char* nome, int tag, const QString& dica) {
        auto* e = new QLineEdit(dados);
        e->setObjectName(QLatin1String(nome));
        SetTag(e, tag);
        if (!dica.isEmpty())
            SetHint(e, dica);
        return e;
    };
    auto combo = [dados](const char* nome, const QStringList& itens, const QString& dica) {
        auto* c = new QComboBox(dados);
        c->setObjectName(QLatin1String(nome));
        // Bound combos are editable; the list keeps the typed value to its items.
        c->setEditable(true);
        c->addItems(itens);
        c->setInsertPolicy(QComboBox::NoInsert);
        SetTag(c, 1);
        SetHint(c, dica);
        return c;
    };
    edtReferencia = edit("edtReferencia", 0, {});
    edtReferencia->setEnabled(false);
    edtReferencia->setMaximumWidth(120);
    edtDataCadastro = edit("edtDataCadastro", 0, {});
    edtDataCadastro->setEnabled(false);
    edtDataCadastro->setMaximumWidth(180);
    cbxStatus = combo("cbxStatus", {QStringLiteral("Ativo"), QStringLiteral("Inativo")}, QStringLiteral("Status"));
    chkAdministrador = new QCheckBox(QStringLiteral("Administrador"), dados);
    chkAdministrador->setObjectName(QStringLiteral("chkAdministrador"));
    edtLogin = edit("edtLogin", 1, QStringLiteral("Login"));
    cbxoperador_NFCe = combo("cbxoperador_NFCe",
                             {QStringLiteral("Master"), QStringLiteral("Supervisor"), QStringLiteral("Operador"),
                              QStringLiteral(" Sem Acesso")},
                             QStringLiteral("Operador NFCe"));
    edtSenha = edit("edtSenha", 1, QStringLiteral("Senha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    edtNome = edit("edtNome", 1, QStringLiteral("Nome"));
    edtSobrenome = edit("edtSobrenome", 0, QStringLiteral("Sobrenome"));
    fl->addRow(QString::fromUtf8("Referência"), edtReferencia);
    fl->addRow(QStringLiteral("Data Cadastro"), edtDataCadastro);
    fl->addRow(QStringLiteral("Status *"), cbxStatus);
    fl->addRow(QString(), chkAdministrador);
    fl->addRow(QStringLiteral("Email *"), edtLogin);
    fl->addRow(QStringLiteral("Operador NFCe"), cbxoperador_NFCe);
    fl->addRow(QStringLiteral("Senha *"), edtSenha);
    fl->addRow(QStringLiteral("Nome *"), edtNome);
    fl->addRow(QStringLiteral("Sobrenome"), edtSobrenome);
    tbcDados->addTab(dados, QStringLiteral("Dados"));

    auto* direitos = new QWidget(tbcDados);
    direitos->setObjectName(QStringLiteral("tbiPermissoes"));
    auto* hl = new QHBoxLayout(direitos);
    auto* coluna = new QVBoxLayout;
    pnlCabecalhoAux = new QWidget(direitos);
    pnlCabecalhoAux->setObjectName(QStringLiteral("pnlCabecalhoAux"));
    lvwPermissaoFormulario = new TListView(direitos);
    lvwPermissaoFormulario->setObjectName(QStringLiteral("lvwPermissaoFormulario"));
    lvwPermissaoFormulario->setObjetosAparencia(lvwListagem->objetosAparencia());
    coluna->addWidget(pnlCabecalhoAux);
    coluna->addWidget(lvwPermissaoFormulario, 1);
    hl->addLayout(coluna, 1);
    auto* lado = new QVBoxLayout;
    chkAcessoTotal = new QCheckBox(QStringLiteral("Acesso Total"), direitos);
    chkAcessoTotal->setObjectName(QStringLiteral("chkAcessoTotal"));
    gbxPermissao = new QGroupBox(direitos);
    gbxPermissao->setObjectName(QStringLiteral("gbxPermissao"));
    auto* gl = new QVBoxLayout(gbxPermissao);
    auto direito = [this, gl](const char* nome, const char* titulo) {
        auto* c = new QCheckBox(QLatin1String(titulo), gbxPermissao);
        c->setObjectName(QLatin1String(nome));
        gl->addWidget(c);
        connect(c, &QCheckBox::clicked, this, [this, c] { chkPermissaoPermissao_Click(c); });
        return c;
    };
    chkPermissaoPermissao_Consultar = direito("chkPermissaoPermissao_Consultar", "Consultar");
    chkPermissaoPermissao_Inserir = direito("chkPermissaoPermissao_Inserir", "Inserir");
    chkPermissaoPermissao_Editar = direito("chkPermissaoPermissao_Editar", "Editar");
    chkPermissaoPermissao_Excluir = direito("chkPermissaoPermissao_Excluir", "Excluir");
    lado->addWidget(chkAcessoTotal);
    lado->addWidget(gbxPermissao);
    lado->addStretch(1);
    hl->addLayout(lado);
    tbcDados->addTab(direitos, QString::fromUtf8("Permissões"));

    connect(chkAcessoTotal, &QCheckBox::clicked, this, [this] { chkAcessoTotalClick(); });
    connect(lvwPermissaoFormulario, &TListView::itemClickEx, this, [this](int, QPoint) { PosicionarPermissao(); });
    connect(edtLogin, &QLineEdit::editingFinished, this, [this] {
        if (isEmEdicao || isEmInsersao)
            edtLoginExit();
    });
    // Only a typed change counts: the stored digest the field shows is never digested again.
    connect(edtSenha, &QLineEdit::textEdited, this, [this] { SenhaAlterada = true; });
}

TfrmUsuario::~TfrmUsuario() {
    SoltarModulo();
}

void TfrmUsuario::FormCreate() {
    PermissaoAcesso("Usuario", tbcDados, kTabelaUsuario, 1, "Usuario/excluido=false&", true, true, true, true);
    TfrmGridPadrao::FormCreate();
    ExibirTitulo(QString::fromUtf8("Cadastro Usuário"));
    AtivarPaginacao(50);
    Dataset& telas = DMPermissaoFormulario->memTable(1);
    if (!telas.isActive()) {
        DMPermissaoFormulario->DefinirCampoMemTable(kTabelaFormulario, telas);
        telas.open();
    }
    Dataset& permissoes = DmPermissaoUsuario->memTable(1);
    if (!permissoes.isActive()) {
        DmPermissaoUsuario->DefinirCampoMemTable(kTabelaPermissao, permissoes);
        permissoes.open();
    }
    bdsPadraoAux->setDataSet(&telas);
    bdsPadraoA->setDataSet(&permissoes);
    definirGridPadrao(kTabelaFormulario, lvwPermissaoFormulario, bdsPadraoAux, pnlCabecalhoAux, false, false, false,
                      false);
    lvwPermissaoFormulario->setVisible(true);
    // Last, so the controller's list is the users list again.
    SetDmEntidade(DmUsuario.get());
    CarregarCbxFiltros("Usuario", false);
    SenhaAlterada = false;
}

void TfrmUsuario::VincularTabelas() {
    VincularCamposEdicao(kTabelaUsuario, QString(), bdsPadrao);
    VincularCamposEdicao(kTabelaPermissao, QStringLiteral("Permissao"), bdsPadraoA);
}

bool TfrmUsuario::usuarioMaster() {
    Dataset* t = TabelaPrincipal();
    if (t == nullptr || !t->isActive() || t->isEmpty())
        return false;
    auto f = t->findField("master");
    return f && !f->isNull() && f->asBoolean();
}

void TfrmUsuario::ConfigurarModoEdicao(bool) {
    const bool livre = !usuarioMaster();
    if (livre)
        edtLogin->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{edtNome, edtSobrenome, cbxStatus, cbxoperador_NFCe,
                                                      chkAdministrador, chkPermissaoPermissao_Consultar,
                                                      chkPermissaoPermissao_Inserir, chkPermissaoPermissao_Editar,
                                                      chkPermissaoPermissao_Excluir, chkAcessoTotal})
        w->setEnabled(livre);
}

QString TfrmUsuario::ValidarAlteracao(bool, bool isExclusao) {
    QString msg;
    if (isExclusao && usuarioMaster())
        msg = QString::fromUtf8("Exclusão de Usuário Master Bloqueada!");
    ConfigurarModoEdicao(false);
    return msg;
}

void TfrmUsuario::btnExcluirClick(QObject* Sender) {
    PosicionaTabelaPrincipal();
    const auto c = config();
    const std::int64_t logado = c ? std::atoll(c->RefUsuario.c_str()) : 0;
    if (logado != 0 && comoInteiro(TabelaPrincipal(), "referencia") == logado) {
        TExibirMensagem::Exibir(kUnidadeUsuario, "Alerta#Não é possível excluir o usuário que está logado.");
        return;
    }
    TfrmGridPadrao::btnExcluirClick(Sender);
}

QString TfrmUsuario::CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) {
    if (filtroServidor == QLatin1String("id"))
        return QStringLiteral("referencia");
    if (tipo == QLatin1String("DateTime"))
        return QStringLiteral("dataCadastro");
    return filtroServidor;
}

void TfrmUsuario::AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool) {
    SenhaAlterada = false;
    AtribuirEmail(edtLogin);
    DMPermissaoFormulario->Buscar("");
    CarregarPermissoes();
    Dataset* t = TabelaPrincipal();
    if (Inserir && t != nullptr) {
        ConfigurarModoEdicao(false);
        if (t->state() != DatasetState::Edit && t->state() != DatasetState::Insert)
            t->edit();
        t->fieldByName("status").setString("Ativo");
        // The combo's own no-access item: "sem Acesso" matches no item and would show (and save) "Master".
        t->fieldByName("operador_NFCe").setString(" Sem Acesso");
        t->fieldByName("dataCadastro").setDateTime(currentClock().now());
        FLoginOriginal.clear();
    }
    if (Alterar && t != nullptr)
        FLoginOriginal = QString::fromStdString(t->fieldByName("login").asString());
    // Other users' rows come without their digest; left blank, the stored password stays.
    const bool semDigest = t == nullptr || t->isEmpty() || t->fieldByName("senha").asString().empty();
    SetTag(edtSenha, Inserir || !semDigest ? 1 : 0);
    PosicionarPermissao();
}

void TfrmUsuario::IncluirPermissao(Dataset& permissoes, const std::string& usuario, std::int64_t tela) {
    permissoes.append();
    permissoes.fieldByName("usuario_Ref").setInteger(std::atoll(usuario.c_str()));
    permissoes.fieldByName("formulario_Ref").setInteger(tela);
    for (const char* d : {"permissao_Consultar", "permissao_Inserir", "permissao_Editar", "permissao_Excluir"})
        permissoes.fieldByName(d).setBoolean(true);
    permissoes.post();
}

void TfrmUsuario::CarregarPermissoes() {
    const std::int64_t usuario = comoInteiro(TabelaPrincipal(), "referencia");
    DmPermissaoUsuario->Buscar("idusuario=" + std::to_string(usuario));
    Dataset& telas = DMPermissaoFormulario->memTable(1);
    Dataset& permissoes = DmPermissaoUsuario->memTable(1);
    if (!telas.isActive() || !permissoes.isActive())
        return;
    std::set<std::int64_t> comLinha;
    for (permissoes.first(); !permissoes.eof(); permissoes.next())
        comLinha.insert(comoInteiro(&permissoes, "formulario_Ref"));
    const std::string ref = std::to_string(usuario);
    for (telas.first(); !telas.eof(); telas.next()) {
        const std::int64_t tela = comoInteiro(&telas, "referencia");
        if (comLinha.insert(tela).second)
            IncluirPermissao(permissoes, ref, tela);
    }
    telas.first();
    permissoes.first();
}

void TfrmUsuario::PosicionarPermissao() {
    Dataset& telas = DMPermissaoFormulario->memTable(1);
    Dataset& permissoes = DmPermissaoUsuario->memTable(1);
    if (!telas.isActive() || telas.isEmpty() || !permissoes.isActive())
        return;
    const int linha = lvwPermissaoFormulario->itemIndex();
    if (linha >= 0 && linha < telas.recordCount())
        telas.moveTo(linha);
    const std::int64_t tela = comoInteiro(&telas, "referencia");
    bool achou = false;
    for (permissoes.first(); !permissoes.eof(); permissoes.next()) {
        if (comoInteiro(&permissoes, "formulario_Ref") == tela) {
            achou = true;
            break;
        }
    }
    if (!achou) {
        try {
            IncluirPermissao(permissoes, std::to_string(comoInteiro(TabelaPrincipal(), "referencia")),
                             tela);
        } catch (const std::exception&) {
            return;
        }
    }
    // From the row: the four bound boxes may not show it yet.
    bool todos = true;
    for (const char* d : {"permissao_Consultar", "permissao_Inserir", "permissao_Editar", "permissao_Excluir"}) {
        auto f = permissoes.findField(d);
        todos = todos && f && !f->isNull() && f->asBoolean();
    }
    chkAcessoTotal->setChecked(todos);
}

void TfrmUsuario::chkAcessoTotalClick() {
    // Written into the row, so the four bound boxes follow it.
    Dataset& p = DmPermissaoUsuario->memTable(1);
    if (!p.isActive() || p.isEmpty())
        return;
    const bool todos = chkAcessoTotal->isChecked();
    if (p.state() != DatasetState::Edit && p.state() != DatasetState::Insert)
        p.edit();
    for (const char* d : {"permissao_Consultar", "permissao_Inserir", "permissao_Editar", "permissao_Excluir"})
        p.fieldByName(d).setBoolean(todos);
    p.post();
}

void TfrmUsuario::chkPermissaoPermissao_Click(QCheckBox* clicado) {
    cmdPadrao()->ConfirmarEdicao(clicado);
    chkAcessoTotal->setChecked(chkPermissaoPermissao_Consultar->isChecked() &&
                               chkPermissaoPermissao_Inserir->isChecked() &&
                               chkPermissaoPermissao_Editar->isChecked() && chkPermissaoPermissao_Excluir->isChecked());
}

void TfrmUsuario::edtLoginExit() {
    Dataset* t = TabelaPrincipal();
    if (t == nullptr || !t->isActive())
        return;
    if (t->state() != DatasetState::Edit && t->state() != DatasetState::Insert)
        t->edit();
    const std::string login = edtLogin->text().toLower().trimmed().toStdString();
    t->fieldByName("login").setString(login);
    if (login.empty())
        return;
    if (DmUsuario->ValidarEmailUsuario(static_cast<std::int32_t>(comoInteiro(t, "referencia")), login)) {
        cmdPadrao()->edtEmailExit(edtLogin);
        return;
    }
    TExibirMensagem::Exibir(kUnidadeUsuario, "Alerta#Email <S1> Já existente. Digite outro email para este usuário.",
                            {login});
    t->fieldByName("login").setString("");
}

bool TfrmUsuario::gravar(bool inserir) {
    VerificarComunicacao();
    TClassUsuario u;
    CarregarObjeto(u, kTabelaUsuario, bdsPadrao);
    u.LoginOriginal = FLoginOriginal.isEmpty() ? u.Login : FLoginOriginal.toStdString();
    const std::string digitada = u.Senha;
    // An emptied field keeps the stored password: never the digest of nothing.
    const bool digerir = SenhaAlterada && !digitada.empty();
    if (digerir)
        u.Senha = TFuncoesApoio::MD5String(u.Senha);
    if (!(inserir ? DmUsuario->Incluir(u) : DmUsuario->Alterar(u))) {
        // A refused save may put the stored row back: the change counts only
        // while the field still holds the typed password, digested at the next try.
        Dataset* t = TabelaPrincipal();
        if (!t || !t->isActive() || t->fieldByName("senha").asString() != digitada)
            SenhaAlterada = false;
        return false;
    }
    if (digerir) {
        // The field now holds what the server keeps, so a second run of this
        // hook (the rights failed) sends the digest as it is.
        if (Dataset* t = TabelaPrincipal(); t && (t->state() == DatasetState::Edit || t->state() == DatasetState::Insert))
            t->fieldByName("senha").setString(u.Senha);
        SenhaAlterada = false;
    }
    return GravarPermissoes(u.Referencia);
}

bool TfrmUsuario::GravarInclusao() { return gravar(true); }
bool TfrmUsuario::GravarAlteracao() { return gravar(false); }

bool TfrmUsuario::GravarPermissoes(std::int64_t usuario) {
    TClassPermissaoUsuarioCompleto todos;
    Dataset& permissoes = DmPermissaoUsuario->memTable(1);
    std::set<std::int64_t> vistas;
    for (permissoes.first(); !permissoes.eof(); permissoes.next()) {
        if (!vistas.insert(comoInteiro(&permissoes, "formulario_Ref")).second)
            continue;
        auto& p = todos.ListaClassPermissaoUsuario.append();
        CarregarObjeto(p, kTabelaPermissao, bdsPadraoA);
        p.Usuario_Ref = static_cast<std::int32_t>(usuario);
    }
    return DmPermissaoUsuario->Alterar(todos);
}

bool TfrmUsuario::ExcluirRegistro() {
    VerificarComunicacao();
    const std::string r = ReferenciaAtual();
    return !r.empty() && DmUsuario->Excluir(r);
}

} // namespace qv
