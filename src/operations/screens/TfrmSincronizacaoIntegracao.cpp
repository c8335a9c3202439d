#include "operations/screens/TfrmSincronizacaoIntegracao.h"

#include "app/TEsperaProcesso.h"
#include "app/TLoading.h"
#include "data/base/TDmProcesso.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmIntegracao.h"
#include "operations/GestorVendas.h"
#include "operations/screens/CamposTela.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace qv {
namespace {

constexpr const char* kUnidadeSincronizacaoIntegracao = "uFrmSincronizacaoIntegracao";
constexpr const char* kErro = "Alerta#Erro ao Sincronizar Integração. (<S1>)";

std::string textoSincronizacaoIntegracao(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f ? f->asString() : std::string();
}

bool temErro(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s.find("ERRO") != std::string::npos;
}

DefCadastro definicaoTelaSincronizacaoIntegracao() {
    return {QStringLiteral("Integracao"), 93, QStringLiteral("Integracao/tipo=MarketPlace&excluido=false&"),
            QString::fromUtf8("Sincronização Integração"), 50, false};
}

} // namespace

TfrmSincronizacaoIntegracao::TfrmSincronizacaoIntegracao(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo, definicaoTelaSincronizacaoIntegracao(), std::make_unique<TDmIntegracao>()),
      externo_(std::make_unique<TDmIntegracaoExterno>()) {
    setWindowTitle(QString::fromUtf8("Sincronização Integração"));
    QWidget desenho;
    auto* tbc = new QTabWidget(&desenho);
    tbc->setObjectName(QStringLiteral("tbcPaginas"));
    auto* pagina = new QWidget;
    auto* raiz = new QVBoxLayout(pagina);
    auto* g = new QGridLayout;
    auto* edtNome = CampoTexto(g, 0, 0, "edtNome", QString::fromUtf8("Nome Integração"), false, 220);
    auto* edtTipo = CampoTexto(g, 1, 0, "edtTipo", QString::fromUtf8("Tipo Integração"), false, 220);
    g->addWidget(new QLabel(QStringLiteral("Status"), pagina), 2, 0);
    g->addWidget(ComboStatus(pagina, QStringLiteral("cbxStatus"), false), 2, 1);
    auto* edtReferencia = CampoTexto(g, 3, 0, "edtReferencia", QString::fromUtf8("Referência"), false, 110);
    edtReferencia->setEnabled(false);
    edtNome->setEnabled(false);
    edtTipo->setEnabled(false);
    g->setColumnStretch(2, 1);
    raiz->addLayout(g);
    auto* marcas = new QHBoxLayout;
    marcas->addWidget(new QLabel(QString::fromUtf8("Produtos oferecidos na integração"), pagina), 1);
    auto* marcar = BotaoAcao(pagina, "btnMarcarTodos", QStringLiteral("Marcar Todos"), "#2980B9");
    auto* desmarcar = BotaoAcao(pagina, "btnDesMarcarTodos", QStringLiteral("DesMarcar Todos"), "#7F8C8D");
    marcas->addWidget(marcar);
    marcas->addWidget(desmarcar);
    raiz->addLayout(marcas);
    lvwListagemSincronizacaoIntegracao = new QListWidget(pagina);
    lvwListagemSincronizacaoIntegracao->setObjectName(QStringLiteral("lvwListagemSincronizacaoIntegracao"));
    lvwListagemSincronizacaoIntegracao->setAlternatingRowColors(true);
    raiz->addWidget(lvwListagemSincronizacaoIntegracao, 1);
    tbc->addTab(pagina, QStringLiteral("Dados"));
    AdicionarPaginas(&desenho);

    auto* acessorio = new QVBoxLayout(pnlAcessorio);
    btnSincronizar = new QPushButton(QString::fromUtf8("Sincronizar Integração"), pnlAcessorio);
    btnSincronizar->setObjectName(QStringLiteral("lblbtnSincronizacaoIntegracao"));
    acessorio->addWidget(btnSincronizar);
    rtgProcesso = new QWidget(pnlAcessorio);
    rtgProcesso->setObjectName(QStringLiteral("rtgProcesso"));
    auto* lp = new QVBoxLayout(rtgProcesso);
    ProgressBar1 = new QProgressBar(rtgProcesso);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    lp->addWidget(ProgressBar1);
    rtgProcesso->hide();
    acessorio->addWidget(rtgProcesso);
    acessorio->addStretch(1);

    TimerEsperaProcesso = new TEsperaProcesso(this);
    TimerEsperaProcesso->opcoes.primeiroIntervalo = std::chrono::milliseconds(2000);
    TimerEsperaProcesso->opcoes.intervalo = std::chrono::milliseconds(5000);
    connect(TimerEsperaProcesso, &TEsperaProcesso::progresso, ProgressBar1, &QProgressBar::setValue);
    connect(TimerEsperaProcesso, &TEsperaProcesso::terminou, this,
            [this](EsperaProcesso::Situacao s, const EstadoProcesso& e) {
                Encerrar();
                if (s == EsperaProcesso::Situacao::Falhou)
                    TExibirMensagem::Exibir(kUnidadeSincronizacaoIntegracao, kErro, {e.conteudo});
                else if (s != EsperaProcesso::Situacao::Concluida)
                    TExibirMensagem::Exibir(kUnidadeSincronizacaoIntegracao, kErro, {""});
            });
    connect(marcar, &QPushButton::clicked, this, [this] { MarcarTodos(true); });
    connect(desmarcar, &QPushButton::clicked, this, [this] { MarcarTodos(false); });
    connect(btnSincronizar, &QPushButton::clicked, this, [this] {
        if (btnSincronizar->property("Tag").toInt() != 0)
            return;
        btnSincronizar->setProperty("Tag", 1);
        lblbtnSincronizacaoIntegracaoClick();
        btnSincronizar->setProperty("Tag", 0);
    });
}

TfrmSincronizacaoIntegracao::~TfrmSincronizacaoIntegracao() = default;

TDmIntegracao& TfrmSincronizacaoIntegracao::Dados() const { return static_cast<TDmIntegracao&>(Modulo()); }

std::unique_ptr<TClassBase> TfrmSincronizacaoIntegracao::NovoObjeto() const {
    return std::make_unique<TClassIntegracao>();
}

void TfrmSincronizacaoIntegracao::FormCreate() {
    TfrmCadastro::FormCreate();
    btnInserir->hide(); // integrations are made on their own screen
}

void TfrmSincronizacaoIntegracao::ConfigurarModoEdicao(bool) {
    for (const char* n : {"edtNome", "edtTipo", "cbxStatus"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(n)))
            w->setEnabled(false);
}

void TfrmSincronizacaoIntegracao::Preparar(bool, bool Alterar, bool) {
    lvwListagemSincronizacaoIntegracao->clear();
    if (!Alterar || !Tabela())
        return;
    if (!Dados().BuscarSincronizacaoIntegracao("integracao_Ref=" + textoSincronizacaoIntegracao(*Tabela(), "referencia") + "&excluido=false&"))
        return;
    Dataset& t = Dados().memTable(5);
    for (t.first(); !t.eof(); t.next()) {
        const std::string dep = textoSincronizacaoIntegracao(t, "Departamento");
        auto* i = new QListWidgetItem(
            QString::fromStdString(textoSincronizacaoIntegracao(t, "Referencia") + "  " + textoSincronizacaoIntegracao(t, "Descricao") + "   R$ " +
                                   vendas::Formatar2(t.fieldByName("Venda").asCurrency()) + "   " +
                                   (dep.empty() ? std::string("(sem departamento)") : dep)),
            lvwListagemSincronizacaoIntegracao);
        auto f = t.findField("CheckItem");
        i->setCheckState(f && !f->isNull() && f->asBoolean() ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmSincronizacaoIntegracao::MarcarTodos(bool marcar) {
    for (int i = 0; i < lvwListagemSincronizacaoIntegracao->count(); ++i)
        lvwListagemSincronizacaoIntegracao->item(i)->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
}

void TfrmSincronizacaoIntegracao::Encerrar() {
    TLoading::Hide();
    TimerEsperaProcesso->Cancelar();
    RefProcessoIntegracao = 0;
    rtgProcesso->hide();
}

bool TfrmSincronizacaoIntegracao::IniciarProcesso(const QString& t) {
    TLoading::Show(this, t);
    QApplication::processEvents();
    ProgressBar1->setValue(0);
    rtgProcesso->show();
    TDmProcesso processo;
    if (!processo.Buscar("novoProcesso=S")) {
        Encerrar();
        TExibirMensagem::Exibir(kUnidadeSincronizacaoIntegracao, kErro, {std::string("Processo não iniciado.")});
        return false;
    }
    Dataset& p = processo.memTable(1);
    p.first();
    const std::string conteudo = textoSincronizacaoIntegracao(p, "Conteudo");
    const int ref = p.isEmpty() ? 0 : p.fieldByName("Referencia").asInteger();
    if (temErro(conteudo) || ref < 1) {
        Encerrar();
        TExibirMensagem::Exibir(kUnidadeSincronizacaoIntegracao, kErro, {ref < 1 && !temErro(conteudo) ? std::string() : conteudo});
        return false;
    }
    RefProcessoIntegracao = ref;
    return true;
}

bool TfrmSincronizacaoIntegracao::GravarAlteracao() {
    VerificarComunicacao();
    if (!IniciarProcesso(QStringLiteral("Sincronizando Produtos...")))
        return false;
    Dataset& t = Dados().memTable(5);
    std::vector<vendas::LinhaSincronizacao> linhas;
    int n = 0;
    if (t.isActive())
        for (t.first(); !t.eof(); t.next(), ++n) {
            QListWidgetItem* item = lvwListagemSincronizacaoIntegracao->item(n);
            linhas.push_back({item && item->checkState() == Qt::Checked, t.fieldByName("Referencia").asInteger(),
                              t.fieldByName("ProdutoRefIntegracao").asInteger(), textoSincronizacaoIntegracao(t, "Status"),
                              textoSincronizacaoIntegracao(t, "Departamento")});
        }
    const auto ajuste = vendas::AjustarMarcas(linhas);
    if (ajuste.produtoSemDepartamento)
        TExibirMensagem::Exibir(kUnidadeSincronizacaoIntegracao,
                                "Alerta#Sincronização desmarcada por erro de cadastro. Verifique o Departamento. (<S1>)",
                                {"Produto : " + std::to_string(*ajuste.produtoSemDepartamento)});
    if (ajuste.itens.empty()) {
        Encerrar();
        // A stopped walk is no success: the marks stay for the user to fix.
        return !ajuste.produtoSemDepartamento;
    }
    TClassProdutoRefIntegracao o;
    o.ProcessoRef = RefProcessoIntegracao;
    o.BaseDadosCliente = config()->RefCliente;
    const int integracao = Tabela() ? Tabela()->fieldByName("referencia").asInteger() : 0;
    for (const auto& i : ajuste.itens) {
        auto item = std::make_unique<TClassProdutoRefIntegracaoItem>();
        item->Referencia = i.Referencia;
        item->Produto_ref = i.Produto_ref;
        item->Integracao_Ref = integracao;
        item->Status = i.Status;
        item->BaseDadosCliente = config()->RefCliente;
        o.ListaProdutoRefIntegracaoItem.add(std::move(item));
    }
    if (!Dados().ProdutoRefIntegracaoAjustar(o)) {
        Encerrar();
        return false;
    }
    TimerEsperaProcesso->Iniciar(RefProcessoIntegracao);
    return !ajuste.produtoSemDepartamento;
}

void TfrmSincronizacaoIntegracao::lblbtnSincronizacaoIntegracaoClick() {
    PosicionaTabelaPrincipal();
    Dataset* t = Tabela();
    if (!t || t->isEmpty() || RefProcessoIntegracao > 0)
        return;
    const std::string nome = textoSincronizacaoIntegracao(*t, "nome"), ref = textoSincronizacaoIntegracao(*t, "referencia");
    if (!IniciarProcesso(QStringLiteral("Sincronizando Integracao...")))
        return;
    if (!externo_->SincronizarProduto(vendas::MontarConsulta({{"nomeintegracao", nome},
                                                              {"integracaoref", ref},
                                                              {"processoref", std::to_string(RefProcessoIntegracao)}}))) {
        Encerrar();
        return;
    }
    TimerEsperaProcesso->Iniciar(RefProcessoIntegracao);
}

} // namespace qv
