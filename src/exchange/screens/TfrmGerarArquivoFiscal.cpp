#include "exchange/screens/TfrmGerarArquivoFiscal.h"

#include "app/ServicosTela.h"
#include "app/TBindSource.h"
#include "app/TEsperaProcesso.h"
#include "app/TcmdPadrao.h"
#include "app/TLoading.h"
#include "data/classes/entidades/TClassMinhaEmpresa.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesApoio.h"
#include "data/connection/TDmPrincipal.h"
#include "data/modules/TDmConfiguracao.h"
#include "data/modules/TDmMinhaEmpresa.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "records/data/TDmRegistroCompleto.h"
#include "registrations/EnderecoCadastro.h"
#include "registrations/RegrasEmpresa.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

using fiscais::TipoArquivoFiscal;
constexpr const char* kUnidadeGerarArquivoFiscal = "uFrmGerarArquivoFiscal";
constexpr const char* kErroRecalculo = "Alerta#Erro Recálculo de Estoque. <S1>.";
constexpr const char* kErroDadosContador = "Alerta#Erro ao alterar Dados. <S1>";
// The own company's catalog table.
constexpr int kTabelaMinhaEmpresa = 10;
// Failed polls borne in a row (about a minute) before the wait gives up.
constexpr int kLeiturasFalhasToleradas = 12;

void avisarGerarArquivoFiscal(const std::string& m, const std::vector<std::string>& v = {}) { TExibirMensagem::Exibir(kUnidadeGerarArquivoFiscal, m, v); }
QString qGerarArquivoFiscal(const std::string& s) { return QString::fromStdString(s); }
std::string sGerarArquivoFiscal(const QString& t) { return t.toStdString(); }

QDate paraQDate(DateTime d) {
    const auto p = d.parts();
    return QDate(p.year, p.month, p.day);
}
DateTime deQDate(const QDate& d) { return DateTime::fromDate(d.year(), d.month(), d.day()).value_or(DateTime()); }

// The process row a start call left in `t`: its reference and Conteudo.
std::pair<int, std::string> linhaProcesso(Dataset& t) {
    if (!t.isActive() || t.isEmpty())
        return {0, {}};
    t.first();
    auto ref = t.findField("Referencia");
    auto conteudo = t.findField("Conteudo");
    return {ref && !ref->isNull() ? ref->asInteger() : 0, conteudo && !conteudo->isNull() ? conteudo->asString() : ""};
}

} // namespace

TfrmGerarArquivoFiscal::TfrmGerarArquivoFiscal(QWidget* owner, Tipo tipo, ModoCriacao modo)
    : TfrmPadrao(owner, modo), tipo_(tipo), DmRegistroCompleto(std::make_unique<TDmRegistroCompleto>()),
      DmConfiguracao(std::make_unique<TDmConfiguracao>()) {
    const char* titulo = tipo == Tipo::Sintegra     ? "Gerar SINTEGRA"
                         : tipo == Tipo::SpedFiscal ? "Gerar Sped Fiscal"
                                                    : "Gerar Sped Contribuições";
    setWindowTitle(QString::fromUtf8(titulo));
    setWindowFlag(Qt::Dialog);
    resize(tipo == Tipo::Sintegra ? 620 : 900, tipo == Tipo::Sintegra ? 440 : 640);

    auto* raiz = layoutPrincipal();
    auto* topo = new QFormLayout;
    const DateTime hoje = currentClock().now();
    edtMesAno = new QDateEdit(paraQDate(fiscais::MesInicial(hoje)), lytPrincipal);
    edtMesAno->setObjectName(QStringLiteral("edtMesAno"));
    edtMesAno->setDisplayFormat(QStringLiteral("MM/yyyy"));
    topo->addRow(QString::fromUtf8("Mês/Ano"), edtMesAno);
    if (tipo != Tipo::SpedPisCofins) {
        edtDataIventario = new QDateEdit(paraQDate(fiscais::InventarioInicial(hoje)), lytPrincipal);
        edtDataIventario->setObjectName(QStringLiteral("edtDataIventario"));
        edtDataIventario->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edtDataIventario->setCalendarPopup(true);
        topo->addRow(QString::fromUtf8("Data Inventário"), edtDataIventario);
    }
    raiz->addLayout(topo);
    if (tipo == Tipo::Sintegra)
        montarSintegra(lytPrincipal);
    else
        montarSped(lytPrincipal);

    ProgressBar1 = new QProgressBar(lytPrincipal);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setVisible(false);
    raiz->addWidget(ProgressBar1);
    lblArquivo = new QLabel(lytPrincipal);
    lblArquivo->setObjectName(QStringLiteral("lblArquivo"));
    lblArquivo->setWordWrap(true);
    lblArquivo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    raiz->addWidget(lblArquivo);
    lblDica = new QLabel(QString::fromUtf8(tipo == Tipo::Sintegra     ? "Confira a Configuração antes de Gerar o Sintegra."
                                           : tipo == Tipo::SpedFiscal ? "Confira a Configuração antes de Gerar o Sped Fiscal."
                                                                      : "Confira a Configuração antes de Gerar o Sped Contribuições"),
                         lytPrincipal);
    raiz->addWidget(lblDica);
    lblbtnGravar = new QPushButton(QString::fromUtf8(titulo), lytPrincipal);
    lblbtnGravar->setObjectName(QStringLiteral("lblbtnGravar"));
    lblbtnGravar->setMinimumHeight(34);
    raiz->addWidget(lblbtnGravar);

    TimerEsperaProcesso = new TEsperaProcesso(this);
    TimerEsperaProcesso2 = new TEsperaProcesso(this);
    for (auto* t : {TimerEsperaProcesso, TimerEsperaProcesso2}) {
        t->opcoes.primeiroIntervalo = std::chrono::milliseconds(5000);
        t->opcoes.intervalo = std::chrono::milliseconds(5000);
        t->opcoes.leiturasFalhasToleradas = kLeiturasFalhasToleradas;
        connect(t, &TEsperaProcesso::progresso, this, [this](int p) { ProgressBar1->setValue(p); });
    }
    connect(TimerEsperaProcesso, &TEsperaProcesso::terminou, this,
            [this](EsperaProcesso::Situacao sit, const EstadoProcesso&) { geracaoTerminou(static_cast<int>(sit)); });
    connect(TimerEsperaProcesso2, &TEsperaProcesso::terminou, this,
            [this](EsperaProcesso::Situacao sit, const EstadoProcesso&) { recalculoTerminou(static_cast<int>(sit)); });
    connect(lblbtnGravar, &QPushButton::clicked, this, &TfrmGerarArquivoFiscal::lblbtnGravarClick);
    connect(edtMesAno, &QDateEdit::dateChanged, this, &TfrmGerarArquivoFiscal::mesAlterado);
    if (tipo == Tipo::SpedFiscal)
        connect(edtDataIventario, &QDateEdit::dateChanged, this, [this] { estoqueRecalculado_ = false; });
    mesAlterado();
}

TfrmGerarArquivoFiscal::~TfrmGerarArquivoFiscal() {
    TimerEsperaProcesso->Cancelar();
    TimerEsperaProcesso2->Cancelar();
    DesligarTabelas();
}

void TfrmGerarArquivoFiscal::FormCreate() {
    if (tipo_ != Tipo::Sintegra)
        PermissaoAcesso(QStringLiteral("MinhaEmpresa"), nullptr, kTabelaMinhaEmpresa, 1, QStringLiteral("MinhaEmpresa"),
                        true, true, true, false);
    TfrmPadrao::FormCreate();
    // The heading shows once the framework's creation has hidden the bar.
    ExibirTitulo(windowTitle());
}

void TfrmGerarArquivoFiscal::montarSintegra(QWidget* pai) {
    auto* grupo = new QGroupBox(QStringLiteral("Registros"), pai);
    auto* g = new QGridLayout(grupo);
    const auto caixa = [grupo](const char* nome, const char* texto, bool marcada) {
        auto* c = new QCheckBox(QString::fromUtf8(texto), grupo);
        c->setObjectName(QString::fromLatin1(nome));
        c->setChecked(marcada);
        return c;
    };
    chkReg506061DF = caixa("chkReg506061DF", "Reg 50/60/61", true);
    chkReg51 = caixa("chkReg51", "Reg 51", false);
    chkReg535457Itens = caixa("chkReg535457Itens", "Reg 53/54/57 Itens", true);
    chkReg70Mod = caixa("chkReg70Mod", "Reg 70 Mod", false);
    chkReg74Inventario = caixa("chkReg74Inventario", "Reg 74 Inventario", false);
    chkReg75Produtos = caixa("chkReg75Produtos", "Reg 75 Produtos", true);
    chkDecreto47547 = caixa("chkDecreto47547", "Decreto 47.547", false);
    int i = 0;
    for (auto* c : {chkReg506061DF, chkReg51, chkReg535457Itens, chkReg70Mod, chkReg74Inventario, chkReg75Produtos,
                    chkDecreto47547}) {
        g->addWidget(c, i / 2, i % 2);
        ++i;
    }
    layoutPrincipal()->addWidget(grupo);
    connect(chkReg506061DF, &QCheckBox::toggled, this, [this](bool marcado) {
        chkReg51->setEnabled(marcado);
        chkReg535457Itens->setEnabled(marcado);
        chkReg535457Itens->setChecked(marcado);
        if (!marcado)
            chkReg51->setChecked(false);
    });
    auto* form = new QFormLayout;
    cbxNatOperacao = new QComboBox(pai);
    cbxNatOperacao->setObjectName(QStringLiteral("cbxNatOperacao"));
    cbxNatOperacao->addItems({QStringLiteral("1 - Interestaduais ST"), QStringLiteral("2 - Interestaduais Totais"),
                              QStringLiteral("3 - Totalidade")});
    cbxNatOperacao->setCurrentIndex(2);
    cbxCodFinalidade = new QComboBox(pai);
    cbxCodFinalidade->setObjectName(QStringLiteral("cbxCodFinalidade"));
    cbxCodFinalidade->addItems({QStringLiteral("1 - Normal"), QString::fromUtf8("2 - Retificação Total"),
                                QString::fromUtf8("3 - Retificação Aditiva"), QStringLiteral("5 - Desfazimento")});
    form->addRow(QString::fromUtf8("Natureza Operação"), cbxNatOperacao);
    form->addRow(QString::fromUtf8("Código Finalidade"), cbxCodFinalidade);
    layoutPrincipal()->addLayout(form);
}

void TfrmGerarArquivoFiscal::montarSped(QWidget* pai) {
    tbcSped = new QTabWidget(pai);
    tbcSped->setObjectName(QStringLiteral("tbcSped"));
    auto* grupo = new QWidget;
    grupo->setObjectName(QStringLiteral("tbiConfiguracao"));
    auto* form = new QFormLayout(grupo);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const auto& o : fiscais::OpcoesSped(tipo_)) {
        if (o.controle == "edtDataIventario")
            continue; // the date edit above
        QWidget* w = nullptr;
        if (!o.itens.empty()) {
            auto* c = new QComboBox(grupo);
            for (const auto& item : o.itens)
                c->addItem(qGerarArquivoFiscal(item));
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            c->setMinimumContentsLength(30);
            w = c;
        } else if (o.marcacao) {
            auto* c = new QCheckBox(qGerarArquivoFiscal(o.rotulo), grupo);
            if (o.controle == "chkInventario")
                chkInventario = c;
            w = c;
        } else {
            w = new QLineEdit(grupo);
        }
        w->setObjectName(qGerarArquivoFiscal(o.controle));
        opcoes[o.chave] = w;
        if (o.marcacao)
            form->addRow(QString(), w);
        else
            form->addRow(qGerarArquivoFiscal(o.rotulo), w);
    }
    tbcSped->addTab(grupo, QString::fromUtf8("Configuração"));
    auto* contador = new QWidget;
    contador->setObjectName(QStringLiteral("tbiContador"));
    montarContador(contador);
    tbcSped->addTab(contador, QString::fromUtf8("Dados do Contador"));
    layoutPrincipal()->addWidget(tbcSped, 1);
}

void TfrmGerarArquivoFiscal::montarContador(QWidget* pagina) {
    auto* raiz = new QVBoxLayout(pagina);
    // What cannot be typed into should not look as if it could.
    pagina->setStyleSheet(QStringLiteral("QLineEdit[readOnly=\"true\"] { background-color: palette(window); }"));
    const auto edit = [](QWidget* pai, const char* nome, int maximo) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QString::fromLatin1(nome));
        if (maximo > 0)
            e->setMaxLength(maximo);
        return e;
    };
    auto* empresa = new QGroupBox(QStringLiteral("Dados da Empresa"), pagina);
    empresa->setObjectName(QStringLiteral("grpEmpresa"));
    auto* fe = new QGridLayout(empresa);
    // Shown with its mask and never linked to the record, so the save sends
    // the company's document as it is stored.
    edtCnpjCpf = edit(empresa, "edtEmpresaCnpjCpf", 18);
    edtRazaoSocial = edit(empresa, "edtRazaoSocial", 100);
    edtInscEstadual = edit(empresa, "edtInscEstadual", 20);
    for (QLineEdit* e : {edtCnpjCpf, edtRazaoSocial, edtInscEstadual}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    fe->addWidget(new QLabel(QStringLiteral("CNPJ/CPF"), empresa), 0, 0);
    fe->addWidget(edtCnpjCpf, 0, 1);
    fe->addWidget(new QLabel(QString::fromUtf8("Inscrição Estadual"), empresa), 0, 2);
    fe->addWidget(edtInscEstadual, 0, 3);
    fe->addWidget(new QLabel(QString::fromUtf8("Razão Social"), empresa), 1, 0);
    fe->addWidget(edtRazaoSocial, 1, 1, 1, 3);
    fe->setColumnStretch(1, 1);
    fe->setColumnStretch(3, 1);
    raiz->addWidget(empresa);

    auto* grupo = new QGroupBox(QStringLiteral("Dados do Contador"), pagina);
    grupo->setObjectName(QStringLiteral("grpContador"));
    grpContador = grupo;
    auto* g = new QGridLayout(grupo);
    edtContador_Nome = edit(grupo, "edtContador_Nome", 100);
    edtContador_Cpf = edit(grupo, "edtContador_Cpf", 14);
    edtContador_Cnpj = edit(grupo, "edtContador_Cnpj", 18);
    edtContador_Crc = edit(grupo, "edtContador_Crc", 18);
    edtContador_CEP = edit(grupo, "edtContador_CEP", 9);
    edtContador_Logradouro = edit(grupo, "edtContador_Logradouro", 100);
    edtContador_Numero = edit(grupo, "edtContador_Numero", 10);
    edtContador_Complemento = edit(grupo, "edtContador_Complemento", 20);
    edtContador_Bairro = edit(grupo, "edtContador_Bairro", 50);
    edtContador_Cidade = edit(grupo, "edtContador_Cidade", 50);
    edtContador_Telefone = edit(grupo, "edtContador_Telefone", 20);
    edtContador_Fax = edit(grupo, "edtContador_Fax", 20);
    edtContador_Email = edit(grupo, "edtContador_Email", 200);
    cbxContador_Uf = new QComboBox(grupo);
    cbxContador_Uf->setObjectName(QStringLiteral("cbxContador_Uf"));
    cbxContador_Uf->setEditable(true);
    for (const std::string& uf : cadastro::Estados())
        cbxContador_Uf->addItem(qGerarArquivoFiscal(uf));
    cbxContador_Uf->setCurrentIndex(-1);
    SearchEditButton1 = new QPushButton(QStringLiteral("..."), grupo);
    SearchEditButton1->setObjectName(QStringLiteral("SearchEditButton1"));
    SearchEditButton1->setToolTip(QStringLiteral("Consultar lista de cidades"));
    SearchEditButton1->setFixedWidth(32);
    auto* cidade = new QHBoxLayout;
    cidade->setContentsMargins(0, 0, 0, 0);
    cidade->addWidget(edtContador_Cidade, 1);
    cidade->addWidget(SearchEditButton1);

    const auto rotulo = [grupo](const char* texto) { return new QLabel(QString::fromUtf8(texto), grupo); };
    int l = 0;
    g->addWidget(rotulo("Nome"), l, 0);
    g->addWidget(edtContador_Nome, l, 1, 1, 3);
    ++l;
    g->addWidget(rotulo("CPF"), l, 0);
    g->addWidget(edtContador_Cpf, l, 1);
    g->addWidget(rotulo("CNPJ"), l, 2);
    g->addWidget(edtContador_Cnpj, l, 3);
    ++l;
    g->addWidget(rotulo("CRC"), l, 0);
    g->addWidget(edtContador_Crc, l, 1);
    g->addWidget(rotulo("CEP"), l, 2);
    g->addWidget(edtContador_CEP, l, 3);
    ++l;
    g->addWidget(rotulo("Logradouro"), l, 0);
    g->addWidget(edtContador_Logradouro, l, 1, 1, 3);
    ++l;
    g->addWidget(rotulo("Número"), l, 0);
    g->addWidget(edtContador_Numero, l, 1);
    g->addWidget(rotulo("Complemento"), l, 2);
    g->addWidget(edtContador_Complemento, l, 3);
    ++l;
    g->addWidget(rotulo("Bairro"), l, 0);
    g->addWidget(edtContador_Bairro, l, 1, 1, 3);
    ++l;
    g->addWidget(rotulo("Cidade"), l, 0);
    g->addLayout(cidade, l, 1);
    g->addWidget(rotulo("Estado"), l, 2);
    g->addWidget(cbxContador_Uf, l, 3);
    ++l;
    g->addWidget(rotulo("Telefone"), l, 0);
    g->addWidget(edtContador_Telefone, l, 1);
    g->addWidget(rotulo("Fax"), l, 2);
    g->addWidget(edtContador_Fax, l, 3);
    ++l;
    g->addWidget(rotulo("E-mail"), l, 0);
    g->addWidget(edtContador_Email, l, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    raiz->addWidget(grupo);
    raiz->addStretch(1);
    // Nothing to type into until the own company is read.
    grupo->setEnabled(false);

    connect(SearchEditButton1, &QPushButton::clicked, this, &TfrmGerarArquivoFiscal::SearchEditButton1Click);
    connect(cbxContador_Uf, qOverload<int>(&QComboBox::activated), this, [this] {
        if (!empresaCarregada_)
            return;
        Dataset& t = DmMinhaEmpresa->memTable(1);
        if (!t.isActive() || t.isEmpty())
            return;
        if (t.state() != DatasetState::Edit && t.state() != DatasetState::Insert)
            t.edit();
        t.fieldByName("Contador_Uf").setString(sGerarArquivoFiscal(cbxContador_Uf->currentText()));
    });

    ControlesEndereco c;
    c.cep = edtContador_CEP;
    c.logradouro = edtContador_Logradouro;
    c.numero = edtContador_Numero;
    c.bairro = edtContador_Bairro;
    c.cidade = edtContador_Cidade;
    c.estado = cbxContador_Uf;
    c.tabela = [this]() -> Dataset* {
        if (!empresaCarregada_)
            return nullptr;
        Dataset& t = DmMinhaEmpresa->memTable(1);
        return t.isActive() ? &t : nullptr;
    };
    c.campoEstado = "Contador_Uf";
    c.prefixoCampos = "Contador_";
    c.limparCepInvalido = true;
    c.logradouroSemCep = false;
    enderecoContador_ = std::make_unique<RotinasEndereco>(this, std::move(c));
}

QCheckBox* TfrmGerarArquivoFiscal::caixaInventario() const {
    return tipo_ == Tipo::Sintegra ? chkReg74Inventario : tipo_ == Tipo::SpedFiscal ? chkInventario : nullptr;
}

void TfrmGerarArquivoFiscal::mesAlterado() {
    if (QCheckBox* c = caixaInventario())
        c->setChecked(fiscais::MesDeInventario(deQDate(edtMesAno->date())));
}

void TfrmGerarArquivoFiscal::Preparar() {
    if (tipo_ == Tipo::Sintegra)
        return;
    DmConfiguracao->Buscar();
    CarregarDadosSped();
    // The options do not wait for the company: a company that cannot be read
    // leaves only the accountant's data closed.
    if (!DmMinhaEmpresa)
        DmMinhaEmpresa = std::make_unique<TDmMinhaEmpresa>();
    DmMinhaEmpresa->Buscar("", [this] { CarregarDadosContador(); }, [] {});
}

void TfrmGerarArquivoFiscal::CarregarDadosContador() {
    Dataset& t = DmMinhaEmpresa->memTable(1);
    if (!t.isActive() || t.isEmpty())
        return;
    t.first();
    bdsPadrao->setDataSet(&t);
    VincularCamposEdicao(kTabelaMinhaEmpresa, QString(), bdsPadrao);
    empresaCarregada_ = true;
    edtCnpjCpf->setText(QString::fromStdString(
        TFuncoesApoio::MascaraCnpjCpf(text::trim(t.fieldByName("CnpjCpf").asString()))));
    AtribuirMascaraCnpj(edtContador_Cnpj);
    AtribuirMascaraCpf(edtContador_Cpf);
    AtribuirMascaraCep(edtContador_CEP);
    AtribuirMascaraTelefone(edtContador_Telefone);
    AtribuirMascaraTelefone(edtContador_Fax);
    AtribuirEmail(edtContador_Email);
    // Leaving the postal code (after its text reached the record) looks it up.
    cmdPadrao()->Atribuir(edtContador_CEP, TcmdPadrao::Evento::Exit, [this](QWidget*) { ConsultarCepContador(true); });
    AtivarDesativarFuncao(true);
    // An accountant without a state shows none, not the list's first one.
    if (text::trim(t.fieldByName("Contador_Uf").asString()).empty()) {
        const QSignalBlocker b(cbxContador_Uf);
        cbxContador_Uf->setCurrentIndex(-1);
        cbxContador_Uf->setEditText(QString());
    }
    for (QLineEdit* e : {edtCnpjCpf, edtRazaoSocial, edtInscEstadual})
        e->setReadOnly(true);
    grpContador->setEnabled(true);
    // The record in edit state, the address opened or closed by what it holds.
    t.edit();
    ConsultarCepContador(false);
}

void TfrmGerarArquivoFiscal::ConsultarCepContador(bool consultar) {
    if (enderecoContador_)
        enderecoContador_->ValidarCep(edtContador_CEP->text(), consultar);
}

QString TfrmGerarArquivoFiscal::CarregarMunicipio(bool Mostrar) {
    return empresaCarregada_ ? enderecoContador_->ValidarCidade(Mostrar) : QString();
}

void TfrmGerarArquivoFiscal::SearchEditButton1Click() {
    const QString m = CarregarMunicipio(true);
    if (!m.isEmpty())
        avisarGerarArquivoFiscal("Alerta#<S1>", {sGerarArquivoFiscal(m)});
}

void TfrmGerarArquivoFiscal::GravarDadosContador() {
    if (!empresaCarregada_)
        return;
    // What is being typed reaches the record first.
    ConfirmarEdicaoPendente();
    edtContador_Cnpj->setFocus();
    QApplication::processEvents();
    Dataset& t = DmMinhaEmpresa->memTable(1);
    if (!t.isActive() || t.isEmpty())
        return;
    const auto campo = [&t](const char* n) { return text::trim(t.fieldByName(n).asString()); };
    if (!campo("Contador_Cidade").empty() && campo("Contador_CEP").empty()) {
        const QString m = CarregarMunicipio(false);
        if (!m.isEmpty()) {
            avisarGerarArquivoFiscal(kErroDadosContador, {sGerarArquivoFiscal(m)});
            return;
        }
    }
    bool ok = false;
    try {
        TClassMinhaEmpresa o;
        CarregarObjeto(o, kTabelaMinhaEmpresa, bdsPadrao);
        ok = DmMinhaEmpresa->Alterar(o);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        avisarGerarArquivoFiscal(kErroDadosContador, {""});
        return;
    }
    if (t.state() != DatasetState::Edit && t.state() != DatasetState::Insert)
        t.edit();
    ConsultarCepContador(false);
}

void TfrmGerarArquivoFiscal::Open() {
    Preparar();
    setWindowModality(Qt::ApplicationModal);
    servicosTela().ExecutarModal(this);
}

void TfrmGerarArquivoFiscal::CarregarDadosSped() {
    for (const auto& o : fiscais::OpcoesSped(tipo_)) {
        if (o.somenteGravada)
            continue;
        std::string valor = DmConfiguracao->ObterConfiguracao(o.chave);
        if (o.chave == "SPED_IND_ATIV") {
            const std::string proprio = DmConfiguracao->ObterConfiguracao(fiscais::ChaveAtividadePropria(tipo_));
            if (!text::trim(proprio).empty())
                valor = proprio;
        }
        QWidget* w = opcoes.at(o.chave);
        if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentIndex(fiscais::IndiceItem(o.itens, valor));
        else if (auto* k = qobject_cast<QCheckBox*>(w))
            k->setChecked(text::iequals(text::trim(valor), "S"));
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(qGerarArquivoFiscal(text::trim(valor).empty() ? o.padrao : valor));
    }
}

void TfrmGerarArquivoFiscal::GravarDadosSped() {
    // Neither a refused accountant's address nor a failed save stops the generation.
    GravarDadosContador();
    for (const auto& o : fiscais::OpcoesSped(tipo_)) {
        std::string valor;
        if (o.chave == "SPED_DATA_INVENTARIO")
            valor = edtDataIventario ? sGerarArquivoFiscal(edtDataIventario->text()) : "";
        else if (auto* c = qobject_cast<QComboBox*>(opcoes.at(o.chave)))
            valor = sGerarArquivoFiscal(c->currentText());
        else if (auto* k = qobject_cast<QCheckBox*>(opcoes.at(o.chave)))
            valor = k->isChecked() ? "S" : "N";
        else if (auto* e = qobject_cast<QLineEdit*>(opcoes.at(o.chave)))
            valor = sGerarArquivoFiscal(e->text());
        DmConfiguracao->SetarConfiguracao(o.chave, valor);
        if (o.chave == "SPED_IND_ATIV")
            DmConfiguracao->SetarConfiguracao(fiscais::ChaveAtividadePropria(tipo_), valor);
    }
    DmConfiguracao->Atualizar();
}

std::string TfrmGerarArquivoFiscal::nome() const {
    return tipo_ == Tipo::Sintegra ? "SINTEGRA" : tipo_ == Tipo::SpedFiscal ? "Sped Fiscal" : "Sped Contribuições";
}

std::string TfrmGerarArquivoFiscal::mensagemErro() const { return "Alerta#Erro ao Gerar " + nome() + ". <S1>."; }

void TfrmGerarArquivoFiscal::closeEvent(QCloseEvent* e) {
    if (gerando_) {
        e->ignore();
        return;
    }
    TfrmPadrao::closeEvent(e);
}

void TfrmGerarArquivoFiscal::lblbtnGravarClick() {
    if (lblbtnGravar->property("Tag").toInt() != 0)
        return;
    lblbtnGravar->setProperty("Tag", 1);
    struct Liberar {
        QPushButton* b;
        ~Liberar() { b->setProperty("Tag", 0); }
    } liberar{lblbtnGravar};
    QCheckBox* inventario = caixaInventario();
    if (inventario && inventario->isChecked() && !estoqueRecalculado_) {
        IniciarRecalculoEstoque();
        return;
    }
    gerar();
}

void TfrmGerarArquivoFiscal::IniciarRecalculoEstoque() {
    if (recalculando_ || gerando_)
        return;
    recalculando_ = true;
    TLoading::Show(this, QString::fromUtf8("Recalculando Estoque..."));
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    const std::string filtro = "datainventario=" + fiscais::DataConsulta(deQDate(edtDataIventario->date()));
    const bool lido = DmConfiguracao->RecalcularEstoque(filtro);
    const auto [ref, conteudo] = linhaProcesso(DmConfiguracao->memTable(2));
    if (!lido || text::contains(text::upper(conteudo), "ERRO") || !TimerEsperaProcesso2->Iniciar(ref)) {
        recalculando_ = false;
        TLoading::Hide();
        ProgressBar1->setVisible(false);
        if (lido)
            avisarGerarArquivoFiscal(kErroRecalculo, {conteudo});
        return;
    }
    refRecalculo_ = ref;
}

void TfrmGerarArquivoFiscal::recalculoTerminou(int situacao) {
    using S = EsperaProcesso::Situacao;
    recalculando_ = false;
    TLoading::Hide();
    ProgressBar1->setValue(0);
    switch (static_cast<S>(situacao)) {
    case S::Concluida:
        estoqueRecalculado_ = true;
        gerar();
        return;
    case S::Falhou:
        avisarGerarArquivoFiscal(kErroRecalculo, {TimerEsperaProcesso2->modelo().ultimo().conteudo});
        break;
    case S::TempoEsgotado:
        avisarGerarArquivoFiscal(kErroRecalculo, {"O recálculo não terminou no tempo de espera"});
        break;
    default:
        avisarGerarArquivoFiscal(kErroRecalculo, {"Sem resposta do servidor"});
        break;
    }
    ProgressBar1->setVisible(false);
}

void TfrmGerarArquivoFiscal::gerar() {
    if (gerando_)
        return;
    gerando_ = true;
    arquivoGerado_.clear();
    lblArquivo->clear();
    TLoading::Show(this, qGerarArquivoFiscal("Gerando " + nome() + "..."));
    pnlForm->setEnabled(false);
    if (tipo_ != Tipo::Sintegra)
        GravarDadosSped();
    const DateTime mes = deQDate(edtMesAno->date());
    bool lido = false;
    if (tipo_ == Tipo::Sintegra) {
        fiscais::RegistrosSintegra r;
        r.Reg506061 = chkReg506061DF->isChecked();
        r.Reg51 = chkReg51->isChecked();
        r.Reg535457Itens = chkReg535457Itens->isChecked();
        r.Reg70Mod = chkReg70Mod->isChecked();
        r.Reg74Inventario = chkReg74Inventario->isChecked();
        r.Reg75Produtos = chkReg75Produtos->isChecked();
        r.Decreto47547 = chkDecreto47547->isChecked();
        lido = DmRegistroCompleto->GerarSintegra(fiscais::ConsultaSintegra(
            mes, deQDate(edtDataIventario->date()), r, sGerarArquivoFiscal(cbxNatOperacao->currentText()),
            sGerarArquivoFiscal(cbxCodFinalidade->currentText())));
    } else if (tipo_ == Tipo::SpedFiscal) {
        lido = DmRegistroCompleto->GerarSpedFiscal(fiscais::ConsultaSped(mes));
    } else {
        lido = DmRegistroCompleto->GerarSpedPisCofins(fiscais::ConsultaSped(mes));
    }
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    const auto [ref, conteudo] = linhaProcesso(DmRegistroCompleto->memTable(TDmRegistroCompleto::SlotProcesso));
    // One test for the start and the polls: any "ERRO" ends it here.
    if (!lido || text::contains(text::upper(conteudo), "ERRO") || !TimerEsperaProcesso->Iniciar(ref)) {
        encerrarGeracao();
        if (lido)
            avisarGerarArquivoFiscal(mensagemErro(), {conteudo});
        return;
    }
    refGerando_ = ref;
}

void TfrmGerarArquivoFiscal::encerrarGeracao() {
    gerando_ = false;
    TLoading::Hide();
    ProgressBar1->setVisible(false);
    pnlForm->setEnabled(true);
}

void TfrmGerarArquivoFiscal::geracaoTerminou(int situacao) {
    using S = EsperaProcesso::Situacao;
    const EstadoProcesso ultimo = TimerEsperaProcesso->modelo().ultimo();
    encerrarGeracao();
    switch (static_cast<S>(situacao)) {
    case S::Concluida: {
        const std::string pasta = tipo_ == Tipo::Sintegra     ? "SINTEGRA"
                                  : tipo_ == Tipo::SpedFiscal ? "SpedFiscal"
                                                              : "SpedPisCofins";
        std::string caminho;
        DmPrincipal().BuscarArquivoResultado(ultimo.conteudo, pasta, caminho, "0", {}, refGerando_, false);
        if (caminho.empty())
            return; // the download said why
        arquivoGerado_ = caminho;
        lblArquivo->setText(QString::fromUtf8("Arquivo: %1").arg(qGerarArquivoFiscal(caminho)));
        avisarGerarArquivoFiscal("Alerta#" + nome() + " gerado com sucesso. Arquivo disponível no diretório do app. (<S1>).", {caminho});
        return;
    }
    case S::Falhou:
        avisarGerarArquivoFiscal(mensagemErro(), {ultimo.conteudo});
        return;
    case S::TempoEsgotado:
        avisarGerarArquivoFiscal(mensagemErro(), {"A geração não terminou no tempo de espera; ela segue no servidor"});
        return;
    default:
        avisarGerarArquivoFiscal(mensagemErro(), {"Sem resposta do servidor"});
        return;
    }
}

} // namespace qv
