#include "operations/screens/TfrmIntegracao.h"

#include "app/ServicosTela.h"
#include "app/TLoading.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesApoio.h"
#include "data/modules/DmIntegracao.h"
#include "operations/GestorVendas.h"
#include "operations/screens/CamposTela.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr const char* kUnidadeIntegracao = "uFrmIntegracao";

std::string textoIntegracao(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f ? f->asString() : std::string();
}

QFrame* painel(QWidget* pai, const char* nome, const QString& titulo, QListWidget** lista) {
    auto* f = new QFrame(pai);
    f->setObjectName(QString::fromLatin1(nome));
    f->setStyleSheet(QStringLiteral("QFrame#%1 { border: 2px solid #2980B9; border-radius: 6px; }")
                         .arg(QString::fromLatin1(nome)));
    auto* l = new QVBoxLayout(f);
    l->addWidget(new QLabel(titulo, f));
    *lista = new QListWidget(f);
    l->addWidget(*lista, 1);
    f->hide();
    return f;
}

// Credentials are typed in, never shown back.
bool segredo(const std::string& variavel) {
    std::string v;
    for (char c : variavel)
        v += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return v.find("SECRET") != std::string::npos || v.find("SENHA") != std::string::npos ||
           v.find("TOKEN") != std::string::npos;
}

std::string mostrado(const std::string& variavel, const std::string& valor) {
    return segredo(variavel) && !valor.empty() ? std::string("••••••") : valor;
}

DefCadastro definicaoTelaIntegracao() {
    return {QStringLiteral("Integracao"), 93, QStringLiteral("Integracao/excluido=false&"),
            QString::fromUtf8("Configuração Integração"), 50, true};
}

} // namespace

// ---- log ----

TfrmIntegracaoLog::TfrmIntegracaoLog(QWidget* dono) : dm_(std::make_unique<TDmIntegracao>()) {
    janela = new QDialog(dono);
    janela->setObjectName(QStringLiteral("TfrmIntegracaoLog"));
    janela->setWindowTitle(QString::fromUtf8("Log Integração"));
    janela->resize(760, 520);
    auto* l = new QVBoxLayout(janela);
    lblLogIntegracaoTitulo = new QLabel(janela);
    lblLogIntegracaoTitulo->setObjectName(QStringLiteral("lblLogIntegracaoTitulo"));
    QFont f = lblLogIntegracaoTitulo->font();
    f.setBold(true);
    lblLogIntegracaoTitulo->setFont(f);
    l->addWidget(lblLogIntegracaoTitulo);
    lvwListagemLog = new QListWidget(janela);
    lvwListagemLog->setObjectName(QStringLiteral("lvwListagemLog"));
    lvwListagemLog->setAlternatingRowColors(true);
    l->addWidget(lvwListagemLog, 1);
    lblInformacaoAdicional = new QLabel(QStringLiteral("(...)"), janela);
    lblInformacaoAdicional->setObjectName(QStringLiteral("lblInformacaoAdicional"));
    lblInformacaoAdicional->setWordWrap(true);
    l->addWidget(lblInformacaoAdicional);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QString::fromUtf8("* Consulta Limitada aos 100 últimos logs gravados."), janela), 1);
    auto* fechar = BotaoAcao(janela, "btnFechar", QStringLiteral("Fechar"), "#7F8C8D");
    rodape->addWidget(fechar);
    l->addLayout(rodape);
    QObject::connect(fechar, &QPushButton::clicked, janela, &QDialog::accept);
    QObject::connect(lvwListagemLog, &QListWidget::currentRowChanged, janela, [this](int linha) {
        QListWidgetItem* i = lvwListagemLog->item(linha);
        lblInformacaoAdicional->setText(i ? i->data(Qt::UserRole).toString() : QStringLiteral("(...)"));
    });
}

TfrmIntegracaoLog::~TfrmIntegracaoLog() = default;

bool TfrmIntegracaoLog::Open(int vIdIntegracao, const QString& Titulo) {
    lblLogIntegracaoTitulo->setText(QStringLiteral("* Log Integracao : ") + Titulo);
    lvwListagemLog->clear();
    const bool lido = dm_->BuscarLog("integracaoref=" + std::to_string(vIdIntegracao) + "&");
    Dataset& t = dm_->memTable(6);
    if (lido && t.isActive())
        for (t.first(); !t.eof(); t.next()) {
            auto d = t.findField("DataHora");
            const std::string quando = d && !d->isNull() ? d->asDateTime().toBrazilianDateTime() : "";
            auto* i = new QListWidgetItem(
                QString::fromStdString(quando + "  ·  " + textoIntegracao(t, "Comando") + "  ·  " + textoIntegracao(t, "Tipo") + " (" +
                                       textoIntegracao(t, "Codigo") + ")"),
                lvwListagemLog);
            i->setData(Qt::UserRole, QString::fromStdString(textoIntegracao(t, "Mensagem")));
        }
    if (lvwListagemLog->count() > 0)
        lvwListagemLog->setCurrentRow(0);
    servicosTela().ExecutarModal(janela);
    return lido;
}

// ---- registration ----

TfrmIntegracao::TfrmIntegracao(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo, definicaoTelaIntegracao(), std::make_unique<TDmIntegracao>()),
      externo_(std::make_unique<TDmIntegracaoExterno>()) {
    setWindowTitle(QString::fromUtf8("Configuração Integração"));
    QWidget desenho;
    auto* tbc = new QTabWidget(&desenho);
    tbc->setObjectName(QStringLiteral("tbcPaginas"));
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("tbiDados"));
    auto* raiz = new QVBoxLayout(pagina);
    auto* g = new QGridLayout;
    edtReferencia = CampoTexto(g, 0, 0, "edtReferencia", QString::fromUtf8("Referência"), false, 110);
    edtReferencia->setEnabled(false);
    edtNome = CampoTexto(g, 1, 0, "edtNome", QString::fromUtf8("Nome Integração"), false, 220);
    edtTipo = CampoTexto(g, 2, 0, "edtTipo", QString::fromUtf8("Tipo Integração"), false, 220);
    g->addWidget(new QLabel(QStringLiteral("Status"), pagina), 3, 0);
    auto* cbxStatus = ComboStatus(pagina, QStringLiteral("cbxStatus"), false);
    g->addWidget(cbxStatus, 3, 1);
    g->setColumnStretch(2, 1);
    raiz->addLayout(g);
    raiz->addWidget(new QLabel(QString::fromUtf8("Dados da Integração"), pagina));
    auto* meio = new QHBoxLayout;
    lvwIntegracaoDados = new QListWidget(pagina);
    lvwIntegracaoDados->setObjectName(QStringLiteral("lvwIntegracaoDados"));
    lvwIntegracaoDados->setAlternatingRowColors(true);
    meio->addWidget(lvwIntegracaoDados, 1);
    auto* lado = new QVBoxLayout;
    rtgBase = painel(pagina, "rtgBase", QString::fromUtf8("Selecione a Integração a Incluir"), &lvwBase);
    auto* bBase = new QHBoxLayout;
    auto* baseOk = BotaoAcao(rtgBase, "lblbtnBaseComandosOK", QStringLiteral("Incluir"), "#16A085");
    auto* baseCancela = BotaoAcao(rtgBase, "lblbtnBaseComandosCancelar", QStringLiteral("Cancelar"), "#7F8C8D");
    bBase->addWidget(baseOk);
    bBase->addWidget(baseCancela);
    static_cast<QVBoxLayout*>(rtgBase->layout())->addLayout(bBase);
    rtgOpcao = painel(pagina, "rtgOpcao", QString::fromUtf8("Selecione a opção desejada"), &lvwOpcao);
    auto* bOpcao = new QHBoxLayout;
    auto* opcaoOk = BotaoAcao(rtgOpcao, "lblrtgOpcaoOK", QStringLiteral("Incluir"), "#16A085");
    auto* opcaoCancela = BotaoAcao(rtgOpcao, "lblrtgOpcaoCancela", QStringLiteral("Cancelar"), "#7F8C8D");
    bOpcao->addWidget(opcaoOk);
    bOpcao->addWidget(opcaoCancela);
    static_cast<QVBoxLayout*>(rtgOpcao->layout())->addLayout(bOpcao);
    lado->addWidget(rtgBase, 1);
    lado->addWidget(rtgOpcao, 1);
    meio->addLayout(lado, 1);
    raiz->addLayout(meio, 1);
    auto* valor = new QHBoxLayout;
    valor->addWidget(new QLabel(QStringLiteral("Valor"), pagina));
    edtDadosValor = new QLineEdit(pagina);
    edtDadosValor->setObjectName(QStringLiteral("edtDadosValor"));
    edtDadosValor->setMaxLength(100);
    valor->addWidget(edtDadosValor, 1);
    btnOpcao = BotaoAcao(pagina, "btnOpcao", QStringLiteral("Buscar"), "#2980B9");
    btnOpcao->hide();
    valor->addWidget(btnOpcao);
    raiz->addLayout(valor);
    tbc->addTab(pagina, QStringLiteral("Dados"));
    AdicionarPaginas(&desenho);

    auto* acessorio = new QVBoxLayout(pnlAcessorio);
    btnLogIntegracao = new QPushButton(QString::fromUtf8("Log Integração"), pnlAcessorio);
    btnLogIntegracao->setObjectName(QStringLiteral("btnLogIntegracao"));
    acessorio->addWidget(btnLogIntegracao);
    acessorio->addStretch(1);

    connect(baseOk, &QPushButton::clicked, this, [this] { lblbtnBaseComandosOKClick(); });
    connect(baseCancela, &QPushButton::clicked, this, [this] {
        rtgBase->hide();
        Comandos(true);
        btnCancelarClick(nullptr);
    });
    connect(opcaoOk, &QPushButton::clicked, this, [this] { lblrtgOpcaoOKClick(); });
    connect(opcaoCancela, &QPushButton::clicked, this, [this] {
        rtgOpcao->hide();
        Comandos(true);
    });
    connect(lvwIntegracaoDados, &QListWidget::currentRowChanged, this, [this] { lvwIntegracaoDadosItemClick(); });
    connect(edtDadosValor, &QLineEdit::textEdited, this, [this] { edtDadosValorEdited(); });
    connect(btnOpcao, &QPushButton::clicked, this, [this] { lblbtnOpcaoClick(); });
    connect(btnLogIntegracao, &QPushButton::clicked, this, [this] {
        if (btnLogIntegracao->property("Tag").toInt() != 0)
            return;
        btnLogIntegracao->setProperty("Tag", 1);
        lblbtnLogIntegracaoClick();
        btnLogIntegracao->setProperty("Tag", 0);
    });
}

TfrmIntegracao::~TfrmIntegracao() = default;

TDmIntegracao& TfrmIntegracao::Dados() const { return static_cast<TDmIntegracao&>(Modulo()); }

std::unique_ptr<TClassBase> TfrmIntegracao::NovoObjeto() const { return std::make_unique<TClassIntegracao>(); }

bool TfrmIntegracao::Incluir(TClassBase& o) { return Dados().Incluir(o); }
bool TfrmIntegracao::Alterar(TClassBase& o) { return Dados().Alterar(o); }

bool TfrmIntegracao::ExcluirRegistro() {
    Dataset* t = Tabela();
    return t && Dados().Excluir(textoIntegracao(*t, "referencia"));
}

void TfrmIntegracao::ConfigurarModoEdicao(bool) {
    // Name and kind come from the template.
    edtNome->setEnabled(false);
    edtTipo->setEnabled(false);
    // No save while a template or a value list is being chosen.
    if (!rtgBase->isHidden() || !rtgOpcao->isHidden())
        Comandos(false);
}

void TfrmIntegracao::Comandos(bool habilitar) {
    btnGravar->setEnabled(habilitar);
    btnCancelar->setEnabled(habilitar);
}

void TfrmIntegracao::Preparar(bool Inserir, bool, bool) {
    rtgBase->hide();
    rtgOpcao->hide();
    Comandos(true);
    if (Inserir) {
        rtgBase->show();
        Comandos(false);
        Escrever("Status", QStringLiteral("Ativo"));
        CarregarDados("0");
        return;
    }
    CarregarDados(Tabela() ? textoIntegracao(*Tabela(), "referencia") : "0");
}

void TfrmIntegracao::CarregarDados(const std::string& referencia) {
    Dataset& d = Dados().memTable(2);
    if (!Dados().BuscarDados("integracao_ref=" + vendas::EscaparValor(referencia)) || !d.isActive()) {
        d.close();
        Dados().DefinirCampoMemTable(94, d);
        d.open();
    }
    lvwBase->clear();
    if (Dados().BuscarBase("")) {
        Dataset& b = Dados().memTable(3);
        for (b.first(); !b.eof(); b.next()) {
            auto* i = new QListWidgetItem(QString::fromStdString(textoIntegracao(b, "Nome") + "  ·  " + textoIntegracao(b, "Tipo")), lvwBase);
            i->setData(Qt::UserRole, QString::fromStdString(textoIntegracao(b, "Referencia")));
        }
        if (lvwBase->count() > 0)
            lvwBase->setCurrentRow(0);
    }
    PreencherDados();
}

void TfrmIntegracao::PreencherDados() {
    Dataset& d = Dados().memTable(2);
    const QSignalBlocker b(lvwIntegracaoDados);
    lvwIntegracaoDados->clear();
    if (d.isActive())
        for (d.first(); !d.eof(); d.next()) {
            const std::string funcao = textoIntegracao(d, "Funcao");
            std::string t = textoIntegracao(d, "Variavel") + " : " + mostrado(textoIntegracao(d, "Variavel"), textoIntegracao(d, "Valor"));
            if (funcao == "INTEIRO")
                t += "   (número)";
            else if (!funcao.empty())
                t += "   (escolher em Buscar)";
            lvwIntegracaoDados->addItem(QString::fromStdString(t));
        }
    if (lvwIntegracaoDados->count() > 0)
        lvwIntegracaoDados->setCurrentRow(0);
    EstadoEditor();
}

void TfrmIntegracao::EstadoEditor() {
    Dataset& d = Dados().memTable(2);
    const int r = lvwIntegracaoDados->currentRow();
    if (r < 0 || !d.isActive() || !d.moveTo(r)) {
        edtDadosValor->clear();
        edtDadosValor->setEnabled(false);
        btnOpcao->hide();
        return;
    }
    const std::string funcao = textoIntegracao(d, "Funcao");
    const bool lista = !funcao.empty() && funcao != "INTEIRO";
    edtDadosValor->setEchoMode(segredo(textoIntegracao(d, "Variavel")) ? QLineEdit::Password : QLineEdit::Normal);
    edtDadosValor->setText(QString::fromStdString(textoIntegracao(d, "Valor")));
    edtDadosValor->setEnabled(!lista);
    btnOpcao->setVisible(lista);
}

void TfrmIntegracao::lvwIntegracaoDadosItemClick() { EstadoEditor(); }

void TfrmIntegracao::edtDadosValorEdited() {
    Dataset& d = Dados().memTable(2);
    const int r = lvwIntegracaoDados->currentRow();
    if (r < 0 || !d.moveTo(r))
        return;
    if (textoIntegracao(d, "Funcao") == "INTEIRO") {
        const QString so = QString::fromStdString(TFuncoesApoio::SoNumero(edtDadosValor->text().toStdString()));
        if (so != edtDadosValor->text())
            edtDadosValor->setText(so);
    }
    d.edit();
    d.fieldByName("Valor").setString(edtDadosValor->text().toStdString());
    d.post();
    const QSignalBlocker b(lvwIntegracaoDados);
    if (QListWidgetItem* i = lvwIntegracaoDados->item(r)) {
        QString t = i->text();
        const int fim = t.indexOf(QStringLiteral("   ("));
        const QString resto = fim >= 0 ? t.mid(fim) : QString();
        i->setText(QString::fromStdString(textoIntegracao(d, "Variavel") + " : " + mostrado(textoIntegracao(d, "Variavel"), textoIntegracao(d, "Valor"))) +
                   resto);
    }
}

void TfrmIntegracao::lblbtnBaseComandosOKClick() {
    QListWidgetItem* escolhido = lvwBase->currentItem();
    rtgBase->hide();
    Comandos(true);
    if (!escolhido)
        return;
    Dataset& b = Dados().memTable(3);
    if (!b.moveTo(lvwBase->currentRow()))
        return;
    Escrever("Nome", QString::fromStdString(textoIntegracao(b, "Nome")));
    Escrever("Tipo", QString::fromStdString(textoIntegracao(b, "Tipo")));
    if (!Dados().BuscarDadosBase("integracao_ref=" + vendas::EscaparValor(textoIntegracao(b, "Referencia"))))
        return;
    Dataset& base = Dados().memTable(4);
    Dataset& d = Dados().memTable(2);
    for (base.first(); !base.eof(); base.next()) {
        const std::string variavel = textoIntegracao(base, "Variavel"), valor = textoIntegracao(base, "Valor"),
                          funcao = textoIntegracao(base, "Funcao");
        d.append();
        d.fieldByName("Referencia").setInteger(0);
        d.fieldByName("Variavel").setString(variavel);
        d.fieldByName("Valor").setString(valor);
        d.fieldByName("Funcao").setString(funcao);
        d.fieldByName("Status").setString("Ativo");
        d.post();
    }
    PreencherDados();
}

void TfrmIntegracao::lblbtnOpcaoClick() {
    Dataset& d = Dados().memTable(2);
    const int r = lvwIntegracaoDados->currentRow();
    if (r < 0 || !d.moveTo(r) || !Tabela())
        return;
    TLoading::Show(this, QString::fromUtf8("Resgatando Opções..."));
    const std::string filtro =
        vendas::MontarConsulta({{"integracaoref", Valor("Referencia").toStdString()},
                                {"nomeintegracao", Valor("Nome").toStdString()},
                                {"nomefuncao", textoIntegracao(d, "Funcao")}});
    externo_->BuscarOpcao(
        filtro,
        [this] {
            TLoading::Hide();
            lvwOpcao->clear();
            Dataset& o = externo_->memTable(4);
            if (o.isActive())
                for (o.first(); !o.eof(); o.next())
                    lvwOpcao->addItem(QString::fromStdString(textoIntegracao(o, "Valor")));
            if (lvwOpcao->count() > 0)
                lvwOpcao->setCurrentRow(0);
            rtgOpcao->show();
            Comandos(false);
        },
        [] {
            TLoading::Hide();
            TExibirMensagem::Exibir(kUnidadeIntegracao, "Alerta#Erro ao resgatar opções. Tente novamente.");
        });
}

void TfrmIntegracao::lblrtgOpcaoOKClick() {
    Comandos(true);
    rtgOpcao->hide();
    QListWidgetItem* o = lvwOpcao->currentItem();
    Dataset& d = Dados().memTable(2);
    const int r = lvwIntegracaoDados->currentRow();
    if (!o || r < 0 || !d.moveTo(r))
        return;
    edtDadosValor->setText(o->text());
    d.edit();
    d.fieldByName("Valor").setString(o->text().toStdString());
    d.post();
    PreencherDados();
    lvwIntegracaoDados->setCurrentRow(r);
}

bool TfrmIntegracao::GravarItens(std::int64_t referencia) {
    Dataset& d = Dados().memTable(2);
    if (!d.isActive())
        return true;
    for (d.first(); !d.eof(); d.next()) {
        TClassIntegracaoDados o;
        o.Referencia = d.fieldByName("Referencia").asInteger();
        o.Integracao_Ref = static_cast<std::int32_t>(referencia);
        o.Variavel = textoIntegracao(d, "Variavel");
        o.Valor = textoIntegracao(d, "Valor");
        o.Funcao = textoIntegracao(d, "Funcao");
        o.Status = "Ativo";
        const bool ok = o.Referencia <= 0 ? Dados().DadosIncluir(o) : Dados().DadosAlterar(o);
        if (!ok)
            return false; // the rows after it are not sent
        // The insert wrote the new reference into this row: saving again updates it.
        if (d.state() != DatasetState::Edit && d.state() != DatasetState::Insert)
            d.edit();
        d.fieldByName("Referencia").setInteger(o.Referencia);
        d.post();
    }
    return true;
}

void TfrmIntegracao::lblbtnLogIntegracaoClick() {
    PosicionaTabelaPrincipal();
    Dataset* t = Tabela();
    if (!t || t->isEmpty())
        return;
    if (!log_)
        log_ = std::make_unique<TfrmIntegracaoLog>(this);
    log_->Open(t->fieldByName("referencia").asInteger(),
               QString::fromStdString(textoIntegracao(*t, "nome") + " - " + textoIntegracao(*t, "tipo")));
}

} // namespace qv
