#include "registrations/TfrmConfiguracao.h"

#include "app/ServicosTela.h"
#include "app/TEsperaProcesso.h"
#include "app/TLoading.h"
#include "app/TfrmGridPadrao.h"
#include "app/TfrmPrincipal.h"
#include "app/TfrmSenhaEntrada.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesApoio.h"
#include "data/modules/TDmConfiguracao.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr const char* kUnidadeConfiguracao = "uFrmConfiguracao";

int exibir(std::string_view m, std::vector<std::string> s = {}) { return TExibirMensagem::Exibir(kUnidadeConfiguracao, m, s); }

std::map<QString, TfrmConfiguracao::FabricaApoio>& fabricasApoio() {
    static std::map<QString, TfrmConfiguracao::FabricaApoio> f;
    return f;
}

// The eight boxes saved as "S"/"N" under the key of the same name.
struct Caixa {
    QCheckBox* TfrmConfiguracao::*caixa;
    const char* chave;
};
const Caixa kCaixas[] = {
    {&TfrmConfiguracao::cbxPermitirEmpresaSemRestricao, "PermitirEmpresaSemRestricao"},
    {&TfrmConfiguracao::cbxPermitirProdutoSemDadosFiscais, "PermitirProdutoSemDadosFiscais"},
    {&TfrmConfiguracao::cbxBloquearVendaEstoqueNegativo, "BloquearVendaEstoqueNegativo"},
    {&TfrmConfiguracao::cbxPermitirEmpresaDuplicada, "PermitirEmpresaDuplicada"},
    {&TfrmConfiguracao::cbxLiberarCasasValorUnitario, "LiberarCasasValorUnitario"},
    {&TfrmConfiguracao::cbxNaoPreencherDataSaida, "NaoPreencherDataSaida"},
    {&TfrmConfiguracao::cbxNaoPreencherFormaPagamento, "NaoPreencherFormaPagamentoOBS"},
    {&TfrmConfiguracao::cbxEnviarEmailNFCe, "EnviarEmailNFCe"},
    {&TfrmConfiguracao::cbxPlanoFidelidade, "PlanoFidelidade"},
};

const char* const kChaves[] = {"CasasEtiqueta",   "TipoImpressaoPDV",        "TipoImpressaoDesktop",
                               "TipoImpressaoOrcamento", "FormaCampo",       "TipoBalanca",
                               "PrioridadeCodigoProduto", "PlanoFidelidadeValor"};

// The auxiliary screens by button caption.
const std::pair<const char*, const char*> kApoios[] = {
    {"Formas de Pagamento", "TfrmTipoDocumento"},
    {"Classificação de Conta", "TfrmPlanoContas"},
    {"Administração Comanda", "TfrmComanda"},
    {"Controle de Frete", "TfrmFreteTipo"},
    {"Tipo Empresa", "TfrmTipoCliente"},
    {"Intermediador", "TfrmIntermediador"},
    {"Configuração Integração", "TfrmIntegracao"},
    {"Classificação de Conta Contábil", "TfrmPlanoContasContabil"},
    {"Rota", "TfrmRota"},
    {"CFOP", "TfrmCfop"},
    {"Série / Modelo / Número NF", "TfrmCfop_SerieModelo"},
    {"Tributação", "TfrmTributacao"},
};

QRadioButton* radio(QGroupBox* g, QButtonGroup* grupo, const char* nome, const char* legenda) {
    auto* r = new QRadioButton(QString::fromUtf8(legenda), g);
    r->setObjectName(nome);
    grupo->addButton(r);
    g->layout()->addWidget(r);
    return r;
}

QGroupBox* grupo(const char* titulo, QWidget* pai) {
    auto* g = new QGroupBox(QString::fromUtf8(titulo), pai);
    new QVBoxLayout(g);
    return g;
}

void desmarcar(std::initializer_list<QRadioButton*> rs) {
    for (QRadioButton* r : rs) {
        r->group()->setExclusive(false);
        r->setChecked(false);
        r->group()->setExclusive(true);
    }
}

} // namespace

void TfrmConfiguracao::RegistrarApoio(const QString& classe, FabricaApoio fabrica) {
    fabricasApoio()[classe] = std::move(fabrica);
}

TfrmConfiguracao::TfrmConfiguracao(QWidget* owner, ModoCriacao modo, std::string edicao)
    : TfrmPadrao(owner, modo), edicao_(std::move(edicao)) {
    setObjectName("TfrmConfiguracao");
    setWindowTitle(QStringLiteral("Configurações"));
    auto* rolagem = new QScrollArea;
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* corpo = new QWidget;
    auto* g = new QGridLayout(corpo);
    g->setContentsMargins(12, 8, 12, 8);
    rolagem->setWidget(corpo);
    layoutPrincipal()->addWidget(rolagem, 1);

    auto* col1 = new QVBoxLayout;
    auto* col2 = new QVBoxLayout;
    auto* col3 = new QVBoxLayout;
    g->addLayout(col1, 0, 0);
    g->addLayout(col2, 0, 1);
    g->addLayout(col3, 0, 2);

    const auto grupoRadios = [&](QVBoxLayout* col, const char* titulo) {
        QGroupBox* b = grupo(titulo, corpo);
        col->addWidget(b);
        return std::pair{b, new QButtonGroup(b)};
    };
    {
        auto [b, bg] = grupoRadios(col1, "Forma do Campo ");
        rbMaiuscula = radio(b, bg, "rbMaiuscula", "Letras Maiusculas");
        rbMinuscula = radio(b, bg, "rbMinuscula", "Letras Minúsculas");
        rbPrimeira = radio(b, bg, "rbPrimeira", "Primeira Letra Maiúscula");
        rbDigitacao = radio(b, bg, "rbDigitacao", "Conforme Digitação");
    }
    {
        auto [b, bg] = grupoRadios(col1, "Tipo Impressão Pedido no PDV");
        rbTermica = radio(b, bg, "rbTermica", "Térmica");
        rbA4 = radio(b, bg, "rbA4", "A4");
    }
    {
        auto [b, bg] = grupoRadios(col1, "Tipo ImpressãoPedido no Desktop");
        rbTermicaD = radio(b, bg, "rbTermicaD", "Térmica");
        rbA4D = radio(b, bg, "rbA4D", "A4");
    }
    {
        auto [b, bg] = grupoRadios(col1, "Tipo Impressão Orçamento");
        rbTermicaO = radio(b, bg, "rbTermicaO", "Térmica");
        rbA4O = radio(b, bg, "rbA4O", "A4");
    }
    pnlGeral = grupo("Configurações Gerais", corpo);
    pnlGeral->setObjectName("pnlGeral");
    const auto caixa = [](QGroupBox* b, const char* nome, const char* legenda) {
        auto* c = new QCheckBox(QString::fromUtf8(legenda), b);
        c->setObjectName(nome);
        b->layout()->addWidget(c);
        return c;
    };
    cbxPermitirEmpresaSemRestricao =
        caixa(pnlGeral, "cbxPermitirEmpresaSemRestricao", "Permitir Gravação Empresa sem CNPJ/CPF/Endereço");
    cbxPermitirProdutoSemDadosFiscais =
        caixa(pnlGeral, "cbxPermitirProdutoSemDadosFiscais", "Permitir Gravação Produto Sem Dados Fiscais");
    cbxBloquearVendaEstoqueNegativo =
        caixa(pnlGeral, "cbxBloquearVendaEstoqueNegativo", "Bloquear Venda com Estoque Negativo");
    cbxPermitirEmpresaDuplicada =
        caixa(pnlGeral, "cbxPermitirEmpresaDuplicada", "Permitir Gravação Empresa com CNPJ/CPF Duplicado");
    cbxLiberarCasasValorUnitario =
        caixa(pnlGeral, "cbxLiberarCasasValorUnitario", "Liberar Casas Decimais Valor Unitário");
    col2->addWidget(pnlGeral);
    {
        auto [b, bg] = grupoRadios(col2, "Prioridade para leitura de Código Produto");
        rbPrioridadeProdutoCodigoBarras = radio(b, bg, "rbPrioridadeProdutoCodigoBarras", "Código de Barras");
        rbPrioridadeProdutoReferencia = radio(b, bg, "rbPrioridadeProdutoReferencia", "Referencia");
    }
    {
        auto [b, bg] = grupoRadios(col2, "Tipo de Balança");
        rbA = radio(b, bg, "rbA", "Tipo A (4 dígitos produto e preço venda)");
        rbB = radio(b, bg, "rbB", "Tipo B (4 dígitos produto e peso)");
        rbC = radio(b, bg, "rbC", "Tipo C (5 dígitos produto e preço venda)");
        rbD = radio(b, bg, "rbD", "Tipo D (5 dígitos produto e peso)");
        rbE = radio(b, bg, "rbE", "Tipo E (6 dígitos produto e peso)");
        rbF = radio(b, bg, "rbF", "Tipo F (6 dígitos produto e preço venda)");
        rbNenhum = radio(b, bg, "rbNenhum", "Nenhum");
    }
    {
        auto [b, bg] = grupoRadios(col2, "Casas Decimais na Etiqueta de Balança");
        rb3Casas = radio(b, bg, "rb3Casas", "3");
        rb2Casas = radio(b, bg, "rb2Casas", "2");
    }
    QGroupBox* nfe = grupo("Configurações NFe", corpo);
    cbxNaoPreencherDataSaida = caixa(nfe, "cbxNaoPreencherDataSaida", "Não preencher Data Saida");
    cbxNaoPreencherFormaPagamento =
        caixa(nfe, "cbxNaoPreencherFormaPagamento", "Não preencher Forma de Pagamento na OBS");
    cbxEnviarEmailNFCe = caixa(nfe, "cbxEnviarEmailNFCe", "Enviar email NFCe");
    col3->addWidget(nfe);
    QGroupBox* fidelidade = grupo("Plano de Fidelidade", corpo);
    cbxPlanoFidelidade = caixa(fidelidade, "cbxPlanoFidelidade", "Plano de Fidelidade");
    auto* lv = new QLabel(QStringLiteral("Valor($) de Cada Ponto (se não configurado em produto)"), fidelidade);
    lv->setWordWrap(true);
    fidelidade->layout()->addWidget(lv);
    edtValorPorPonto = new QLineEdit(fidelidade);
    edtValorPorPonto->setObjectName("edtValorPorPonto");
    edtValorPorPonto->installEventFilter(this);
    fidelidade->layout()->addWidget(edtValorPorPonto);
    auto* nota = new QLabel(QStringLiteral("Configure os Pontos em Cada Produto."), fidelidade);
    nota->setStyleSheet("color:#8b0000;");
    fidelidade->layout()->addWidget(nota);
    col3->addWidget(fidelidade);

    pnlAdministracao = grupo("Administração", corpo);
    pnlAdministracao->setObjectName("pnlAdministracao");
    for (const char* b : {"Formas de Pagamento", "Classificação de Conta", "Administração Comanda",
                          "Controle de Frete", "Tipo Empresa", "Intermediador", "Recalcular Estoque",
                          "Atualiza Tabelas", "Configuração Integração", "Classificação de Conta Contábil", "Rota"})
        botao(pnlAdministracao, nullptr, b);
    col3->addWidget(pnlAdministracao);
    pnlFiscal = grupo("Fiscal", corpo);
    pnlFiscal->setObjectName("pnlFiscal");
    for (const char* b : {"CFOP", "Série / Modelo / Número NF", "Tributação", "Apagar NF Homologação"})
        botao(pnlFiscal, nullptr, b);
    col1->addWidget(pnlFiscal);
    col1->addStretch();
    col2->addStretch();
    col3->addStretch();

    auto* rodape = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("Gravar"));
    btnGravar->setObjectName("btnGravar");
    btnGravar->setMinimumSize(120, 34);
    btnGravar->setStyleSheet("QPushButton{background:#27ae60;color:white;font-size:14px;border-radius:4px;}"
                             "QPushButton:disabled{background:#9ccfb0;}");
    lblOrigemIntegracaoBase = new QLabel(QStringLiteral("..."));
    lblOrigemIntegracaoBase->setObjectName("lblOrigemIntegracaoBase");
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximumWidth(240);
    rodape->addWidget(btnGravar);
    rodape->addWidget(lblOrigemIntegracaoBase, 1);
    rodape->addWidget(ProgressBar1);
    layoutPrincipal()->addLayout(rodape);

    connect(btnGravar, &QPushButton::clicked, this, &TfrmConfiguracao::btnGravarClick);
    for (const auto& [legenda, classe] : kApoios) {
        const QString c = QString::fromLatin1(classe);
        connect(botoes[QString::fromUtf8(legenda)], &QPushButton::clicked, this, [this, c] { AbrirApoio(c); });
    }
    connect(botoes["Recalcular Estoque"], &QPushButton::clicked, this, &TfrmConfiguracao::btnRecalcularEstoqueClick);
    connect(botoes["Atualiza Tabelas"], &QPushButton::clicked, this, &TfrmConfiguracao::btnAtualizaTabelasClick);
    connect(botoes[QStringLiteral("Apagar NF Homologação")], &QPushButton::clicked, this,
            &TfrmConfiguracao::btnApagarNFHomologacaoClick);

    esperaEstoque = new TEsperaProcesso(this);
    esperaTabelas = new TEsperaProcesso(this);
    for (TEsperaProcesso* e : {esperaEstoque, esperaTabelas}) {
        e->opcoes.primeiroIntervalo = std::chrono::milliseconds(5000);
        e->opcoes.intervalo = std::chrono::milliseconds(5000);
        // A read that fails now and then does not end the wait; the job goes on on the server.
        e->opcoes.leiturasFalhasToleradas = 2;
        connect(e, &TEsperaProcesso::progresso, ProgressBar1, &QProgressBar::setValue);
    }
    connect(esperaEstoque, &TEsperaProcesso::terminou, this,
            [this](EsperaProcesso::Situacao s, const EstadoProcesso&) { jobTerminou(true, static_cast<int>(s)); });
    connect(esperaTabelas, &TEsperaProcesso::terminou, this,
            [this](EsperaProcesso::Situacao s, const EstadoProcesso&) { jobTerminou(false, static_cast<int>(s)); });
    desafio = [this] {
        TfrmSenhaEntrada d(this);
        d.Open();
        return d.RETORNO == 1;
    };
}

TfrmConfiguracao::~TfrmConfiguracao() = default;

QPushButton* TfrmConfiguracao::botao(QWidget* pai, const char* nome, const char* legenda) {
    auto* b = new QPushButton(QString::fromUtf8(legenda), pai);
    if (nome)
        b->setObjectName(nome);
    b->setMinimumHeight(30);
    pai->layout()->addWidget(b);
    botoes[QString::fromUtf8(legenda)] = b;
    return b;
}

void TfrmConfiguracao::FormCreate() {
    PermissaoAcesso("Configuracao", nullptr, 5, 1, "Configuracao", true, true, true, false);
    TfrmPadrao::FormCreate();
    ExibirTitulo(QStringLiteral("Configuração"));
    DmConfiguracao = std::make_unique<TDmConfiguracao>();
    DmConfiguracao->Buscar();
    carregar();
    botoes["Administração Comanda"]->setVisible(cmdPadrao()->GetIsAcessorio());
    RecalculandoEstoque = false;
    AtualizandoTabelas = false;
    const std::string origem = config()->OrigemIntegracaoBaseProduto;
    if (!origem.empty()) {
        botoes[QStringLiteral("Configuração Integração")]->setEnabled(false);
        lblOrigemIntegracaoBase->setText("Esta Base está recebendo dados da base : " + QString::fromStdString(origem));
    } else {
        lblOrigemIntegracaoBase->setText(QStringLiteral("..."));
    }
    if (edicao_ == "VX") {
        botoes["Administração Comanda"]->hide();
        botoes[QStringLiteral("Configuração Integração")]->hide();
    } else if (edicao_ == "HV") {
        pnlGeral->hide();
        pnlFiscal->hide();
        for (const char* b : {"Administração Comanda", "Controle de Frete", "Intermediador", "Configuração Integração",
                              "Classificação de Conta Contábil"})
            botoes[QString::fromUtf8(b)]->hide();
    }
}

void TfrmConfiguracao::carregar() {
    TDmConfiguracao& dm = *DmConfiguracao;
    lidas_.clear();
    for (const char* k : kChaves)
        lidas_[k] = dm.ObterConfiguracao(k);
    for (const Caixa& c : kCaixas)
        lidas_[c.chave] = dm.ObterConfiguracao(c.chave);
    const auto v = [this](const char* k) { return lidas_[k]; };

    desmarcar({rb2Casas, rb3Casas});
    if (v("CasasEtiqueta") == "2")
        rb2Casas->setChecked(true);
    else if (v("CasasEtiqueta") == "3")
        rb3Casas->setChecked(true);
    const auto impressao = [&](const char* k, QRadioButton* termica, QRadioButton* a4) {
        desmarcar({termica, a4});
        if (v(k).empty())
            a4->setChecked(true);
        else if (v(k) == "T")
            termica->setChecked(true);
    };
    impressao("TipoImpressaoPDV", rbTermica, rbA4);
    impressao("TipoImpressaoDesktop", rbTermicaD, rbA4D);
    impressao("TipoImpressaoOrcamento", rbTermicaO, rbA4O);
    desmarcar({rbMaiuscula, rbMinuscula, rbPrimeira, rbDigitacao});
    const std::string forma = v("FormaCampo");
    (forma == "0" ? rbMaiuscula : forma == "1" ? rbMinuscula : forma == "2" ? rbPrimeira : rbDigitacao)->setChecked(true);
    QRadioButton* balancas[] = {rbA, rbB, rbC, rbD, rbE, rbF};
    desmarcar({rbA, rbB, rbC, rbD, rbE, rbF, rbNenhum});
    const std::string balanca = v("TipoBalanca");
    if (balanca.size() == 1 && balanca[0] >= 'A' && balanca[0] <= 'F')
        balancas[balanca[0] - 'A']->setChecked(true);
    else
        rbNenhum->setChecked(true);
    desmarcar({rbPrioridadeProdutoCodigoBarras, rbPrioridadeProdutoReferencia});
    (v("PrioridadeCodigoProduto") == "CB" ? rbPrioridadeProdutoCodigoBarras : rbPrioridadeProdutoReferencia)
        ->setChecked(true);
    for (const Caixa& c : kCaixas)
        (this->*c.caixa)->setChecked(v(c.chave) == "S");
    edtValorPorPonto->setText(QString::fromStdString(v("PlanoFidelidadeValor")));
}

void TfrmConfiguracao::btnGravarClick() {
    if (!btnGravar->isEnabled())
        return;
    ConfirmarEdicaoPendente();
    edtValorPorPontoExit();
    QApplication::processEvents();
    btnGravar->setEnabled(false);
    auto fim = qScopeGuard([this] { btnGravar->setEnabled(true); });

    std::map<std::string, std::string> novas;
    novas["CasasEtiqueta"] = rb3Casas->isChecked() ? "3" : "2";
    novas["TipoImpressaoPDV"] = rbTermica->isChecked() ? "T" : "";
    novas["TipoImpressaoDesktop"] = rbTermicaD->isChecked() ? "T" : "";
    novas["TipoImpressaoOrcamento"] = rbTermicaO->isChecked() ? "T" : "";
    for (const Caixa& c : kCaixas)
        novas[c.chave] = (this->*c.caixa)->isChecked() ? "S" : "N";
    novas["FormaCampo"] = rbMaiuscula->isChecked()   ? "0"
                          : rbMinuscula->isChecked() ? "1"
                          : rbPrimeira->isChecked()  ? "2"
                          : rbDigitacao->isChecked() ? "3"
                                                     : "0";
    std::string balanca;
    QRadioButton* balancas[] = {rbA, rbB, rbC, rbD, rbE, rbF};
    for (int i = 0; i < 6; ++i)
        if (balancas[i]->isChecked())
            balanca = std::string(1, static_cast<char>('A' + i));
    novas["TipoBalanca"] = balanca;
    novas["PrioridadeCodigoProduto"] = rbPrioridadeProdutoCodigoBarras->isChecked() ? "CB" : "";
    novas["PlanoFidelidadeValor"] = text::trim(edtValorPorPonto->text().toStdString());

    // Only what the user changed, or what the company has no row of yet, is sent.
    std::vector<std::string> chaves;
    for (const auto& [k, valor] : novas)
        if (!DmConfiguracao->PossuiConfiguracao(k) || text::upper(valor) != lidas_[k]) {
            DmConfiguracao->SetarConfiguracao(k, valor);
            chaves.push_back(k);
        }
    updateConfig([&novas](TConfig& c) {
        c.TipoImpressaoDesktop = novas["TipoImpressaoDesktop"];
        c.TipoImpressaoOrcamento = novas["TipoImpressaoOrcamento"];
        c.PrioridadeCodigoProduto = novas["PrioridadeCodigoProduto"];
    });
    const bool ok = DmConfiguracao->AtualizarChaves(chaves);
    // The rows just created get their references.
    DmConfiguracao->Buscar();
    carregar();
    if (ok)
        exibir(msg::ConfiguracaoGravada);
}

bool TfrmConfiguracao::eventFilter(QObject* alvo, QEvent* e) {
    if (alvo == edtValorPorPonto) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const QString t = k->text();
            if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Delete ||
                k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || t.isEmpty())
                return false;
            const QChar c = t.at(0);
            if (c.isDigit())
                return false;
            if ((c == ',' || c == '.') && !edtValorPorPonto->text().contains(c))
                return false;
            return true;
        }
        if (e->type() == QEvent::FocusOut)
            edtValorPorPontoExit();
    }
    return TfrmPadrao::eventFilter(alvo, e);
}

void TfrmConfiguracao::edtValorPorPontoExit() {
    const std::string t = text::trim(edtValorPorPonto->text().toStdString());
    if (!t.empty())
        edtValorPorPonto->setText(QString::fromStdString(TFuncoesApoio::MascaraCurrency(t)));
}

void TfrmConfiguracao::AbrirApoio(const QString& classe) {
    QWidget* tela = nullptr;
    if (auto it = apoios.find(classe); it != apoios.end()) {
        tela = it->second;
    } else if (auto f = fabricasApoio().find(classe); f != fabricasApoio().end()) {
        tela = f->second(this);
        if (tela) {
            tela->setWindowFlags(Qt::Dialog);
            apoios[classe] = tela;
        }
    }
    if (!tela) {
        std::string titulo = classe.toStdString();
        for (const auto& [legenda, c] : kApoios)
            if (classe == c)
                titulo = legenda;
        exibir(msg::ModuloIndisponivel, {titulo});
        return;
    }
    if (auto* grid = qobject_cast<TfrmGridPadrao*>(tela))
        grid->btnBuscarNovoClick(nullptr);
    tela->resize(1000, 680);
    servicosTela().ExecutarModal(tela);
}

void TfrmConfiguracao::btnRecalcularEstoqueClick() { iniciarJob(true); }
void TfrmConfiguracao::btnAtualizaTabelasClick() { iniciarJob(false); }

void TfrmConfiguracao::iniciarJob(bool estoque) {
    bool& rodando = estoque ? RecalculandoEstoque : AtualizandoTabelas;
    if (rodando)
        return;
    QWidget* sobre = servicosTela().JanelaPrincipal() ? servicosTela().JanelaPrincipal() : window();
    TLoading::Show(sobre, estoque ? QStringLiteral("Recalculando Estoque...") : QStringLiteral("Atualizando Tabelas..."));
    rodando = true;
    ProgressBar1->setValue(0);
    const bool lido = estoque ? DmConfiguracao->RecalcularEstoque() : DmConfiguracao->AtualizaTabelas();
    Dataset& t = DmConfiguracao->memTable(2);
    if (!lido || !t.isActive() || t.isEmpty()) {
        // The read has said why.
        return finalizar(estoque);
    }
    t.first();
    const int ref = t.fieldByName("Referencia").asInteger();
    const std::string conteudo = t.fieldByName("Conteudo").asString();
    const std::string alto = text::upper(conteudo);
    if (text::contains(alto, "ERRO ")) {
        exibir(estoque ? msg::ErroRecalculoEstoque : msg::ErroAtualizandoTabelas, {conteudo});
        return finalizar(estoque);
    }
    if (!estoque && text::contains(alto, "NAOEXECUTAR")) {
        exibir(msg::AtualizacaoTabelasConcluida, {"Atualização não Necessária."});
        return finalizar(estoque);
    }
    if (!(estoque ? esperaEstoque : esperaTabelas)->Iniciar(ref))
        finalizar(estoque);
}

void TfrmConfiguracao::jobTerminou(bool estoque, int situacao) {
    using S = EsperaProcesso::Situacao;
    const TEsperaProcesso* e = estoque ? esperaEstoque : esperaTabelas;
    const auto* erro = estoque ? msg::ErroRecalculoEstoque : msg::ErroAtualizandoTabelas;
    switch (static_cast<S>(situacao)) {
    case S::Concluida:
        if (estoque)
            exibir(msg::RecalculoEstoqueConcluido);
        else
            exibir(msg::AtualizacaoTabelasConcluida, {""});
        break;
    case S::Falhou:
        exibir(erro, {e->modelo().ultimo().conteudo});
        break;
    case S::TempoEsgotado:
        exibir(erro, {"Tempo de espera esgotado"});
        break;
    default:
        exibir(erro, {""});
        break;
    }
    finalizar(estoque);
}

void TfrmConfiguracao::finalizar(bool estoque) {
    (estoque ? RecalculandoEstoque : AtualizandoTabelas) = false;
    (estoque ? esperaEstoque : esperaTabelas)->Cancelar();
    // The overlay goes once neither job runs.
    if (!RecalculandoEstoque && !AtualizandoTabelas) {
        TLoading::Hide();
        ProgressBar1->setValue(0);
    }
}

void TfrmConfiguracao::btnApagarNFHomologacaoClick() {
    QPushButton* b = botoes[QStringLiteral("Apagar NF Homologação")];
    if (b->property("ocupado").toBool())
        return;
    b->setProperty("ocupado", true);
    auto fim = qScopeGuard([b] { b->setProperty("ocupado", false); });
    if (!desafio || !desafio())
        return;
    if (exibir(msg::ConfirmaApagarHomologacao) != 6)
        return;
    bool ok = false;
    try {
        ok = DmConfiguracao->ApagarHomologacao();
    } catch (const std::exception&) {
        exibir("Erro ao apagar Notas Fiscais em Homologação");
        ok = false;
    }
    exibir(ok ? msg::HomologacaoApagada : msg::ErroApagarNFHomologacao);
}

} // namespace qv
