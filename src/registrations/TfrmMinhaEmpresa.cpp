#include "registrations/TfrmMinhaEmpresa.h"

#include "app/ServicosTela.h"
#include "app/TBindSource.h"
#include "data/classes/entidades/TClassMinhaEmpresa.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmPessoas.h"
#include "data/modules/TDmMinhaEmpresa.h"
#include "nfe/transmission/ssl/OpenSSLLoader.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/EnderecoCadastro.h"
#include "registrations/RegrasEmpresa.h"
#include "registrations/TfrmEmpresa.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace qv {
namespace {

constexpr const char* kUnidadeMinhaEmpresa = "uFrmMinhaEmpresa";
constexpr int kTabela = 10;

int exibirMinhaEmpresa(std::string_view m, std::vector<std::string> s = {}) { return TExibirMensagem::Exibir(kUnidadeMinhaEmpresa, m, s); }

// The providers' servers of the e-mail presets (index 1 to 5).
struct Provedor {
    const char* legenda;
    const char* smtp;
    const char* porta;
    const char* pop;
    const char* portaPop;
};
const Provedor kProvedores[] = {
    {"Não Definido", "", "", "", ""},
    {"Gmail", "smtp.gmail.com", "587", "pop.gmail.com", "995"},
    {"Yahoo", "smtp.mail.yahoo.com", "587", "pop.mail.yahoo.com", "995"},
    {"Outlook.com", "smtp-mail.outlook.com", "587", "outlook.office365.com", "995"},
    {"Hotmail", "smtp.live.com", "587", "pop3.live.com", "995"},
    // 587 (submission): 993 is the IMAP port, on which no message can be sent.
    {"Locaweb", "email-ssl.com.br", "587", "email-ssl.com.br", "995"},
};

QLineEdit* edit(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

QComboBox* combo(QWidget* pai, const char* nome, std::initializer_list<const char*> itens, bool vinculado = false) {
    auto* c = new QComboBox(pai);
    c->setObjectName(nome);
    // A bound combo is editable; its list keeps the value to its items.
    c->setEditable(vinculado);
    c->setInsertPolicy(QComboBox::NoInsert);
    for (const char* i : itens)
        c->addItem(QString::fromUtf8(i));
    return c;
}

void rotulo(QFormLayout* f, const char* texto, QWidget* w) { f->addRow(QString::fromUtf8(texto), w); }

QWidget* comBotao(QWidget* campo, QPushButton* b) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(campo, 1);
    l->addWidget(b);
    return w;
}

std::function<void()>& logEmailRegistrado() {
    static std::function<void()> f;
    return f;
}

} // namespace

void TfrmMinhaEmpresa::RegistrarLogEmail(std::function<void()> abrir) { logEmailRegistrado() = std::move(abrir); }

const ImagemMinhaEmpresa TfrmMinhaEmpresa::kImagens[5] = {
    {"imgLogotipo", "Logotipo", "Carregar Logotipo", 30720, "30.720 kb", true, "Excluir Logotipo", "Logotipo"},
    {"imgBanner1", "Banner1", "Carregar Banner1", 409600, "409.600 kb", false, "Excluir Banner1", "Banner1"},
    {"imgBanner2", "Banner2", "Carregar Banner2", 409600, "409.600 kb", false, "Excluir Banner2", "Banner2"},
    {"imgPerfilCapa", "PerfilCapa", "Carregar Capa Perfil", 30720, "30.720 kb", true, nullptr, nullptr},
    {"imgPerfilLogo", "PerfilLogo", "Carregar Logo Perfil", 30720, "30.720 kb", true, nullptr, nullptr},
};

TfrmMinhaEmpresa::TfrmMinhaEmpresa(QWidget* owner, ModoCriacao modo, std::string edicao)
    : TfrmPadrao(owner, modo), edicao_(std::move(edicao)) {
    setObjectName("TfrmMinhaEmpresa");
    tbcDados = new QTabWidget;
    tbcDados->setObjectName("tbcDados");
    layoutPrincipal()->addWidget(tbcDados, 1);

    tbiCadastro = new QWidget;
    tbiCadastro->setObjectName("tbiCadastro");
    auto* cad = new QGridLayout(tbiCadastro);
    auto* f1 = new QFormLayout;
    auto* f2 = new QFormLayout;
    cad->addLayout(f1, 0, 0);
    cad->addLayout(f2, 0, 1);
    cad->setRowStretch(1, 1);
    cbxRegime = combo(tbiCadastro, "cbxRegime",
                      {"Simples Nacional", "Lucro Real", "Lucro Presumido",
                       "Excesso de sublimite da receita bruta (Simples Nacional)"},
                      true);
    rotulo(f1, "Regime Tributário", cbxRegime);
    rotulo(f1, "Cnpj / Cpf", edtCnpjCpf = edit(tbiCadastro, "edtCnpjCpf"));
    rotulo(f1, "Razão Social", edtRazaoSocial = edit(tbiCadastro, "edtRazaoSocial"));
    rotulo(f1, "Nome Fantasia", edtNomeFantasia = edit(tbiCadastro, "edtNomeFantasia"));
    rotulo(f1, "Inscrição Estadual", edtInscEstadual = edit(tbiCadastro, "edtInscEstadual"));
    rotulo(f1, "Inscrição Municipal", edtInscMunicipal = edit(tbiCadastro, "edtInscMunicipal"));
    rotulo(f1, "Cnae", edtCnae = edit(tbiCadastro, "edtCnae"));
    rotulo(f1, "Telefone", edtTelefone = edit(tbiCadastro, "edtTelefone"));
    rotulo(f1, "Email", edtEmail = edit(tbiCadastro, "edtEmail"));
    rotulo(f1, "Responsável", edtResponsavel = edit(tbiCadastro, "edtResponsavel"));
    edtCep = edit(tbiCadastro, "edtCep");
    edtCep->setMaxLength(9);
    rotulo(f2, "Cep", edtCep);
    rotulo(f2, "Logradouro", edtLogradouro = edit(tbiCadastro, "edtLogradouro"));
    rotulo(f2, "Número", edtNumero = edit(tbiCadastro, "edtNumero"));
    rotulo(f2, "Complemento", edtComplemento = edit(tbiCadastro, "edtComplemento"));
    rotulo(f2, "Bairro", edtBairro = edit(tbiCadastro, "edtBairro"));
    edtCidade = edit(tbiCadastro, "edtCidade");
    btnCidade = new QPushButton(QStringLiteral("..."));
    btnCidade->setObjectName("SearchEditButton1");
    rotulo(f2, "Cidade", comBotao(edtCidade, btnCidade));
    cbxUf = combo(tbiCadastro, "cbxUf", {}, true);
    for (const std::string& uf : cadastro::Estados())
        cbxUf->addItem(QString::fromStdString(uf));
    cbxUf->setCurrentIndex(-1);
    rotulo(f2, "Estado", cbxUf);
    tbcDados->addTab(tbiCadastro, QStringLiteral("Cadastro Empresa"));

    tbiPerfil = new QWidget;
    tbiPerfil->setObjectName("tbiPerfil");
    auto* perfil = new QGridLayout(tbiPerfil);
    tbiNotaFiscal = new QWidget;
    tbiNotaFiscal->setObjectName("tbiNotaFiscal");
    tbiEmail = new QWidget;
    tbiEmail->setObjectName("tbiEmail");
    tbiECommerce = new QWidget;
    tbiECommerce->setObjectName("tbiECommerce");
    auto* eco = new QGridLayout(tbiECommerce);

    const auto figura = [this](int i, QGridLayout* g, int linha, int coluna) {
        const ImagemMinhaEmpresa& m = kImagens[i];
        auto* caixa = new QVBoxLayout;
        auto* img = new QLabel;
        img->setObjectName(m.nome);
        img->setFixedSize(220, 120);
        img->setAlignment(Qt::AlignCenter);
        img->setStyleSheet("background:white;border:1px solid #ccc;");
        imagens[i] = img;
        caixa->addWidget(img);
        auto* carregar = new QPushButton(QString::fromUtf8(m.carregar));
        caixa->addWidget(carregar);
        connect(carregar, &QPushButton::clicked, this, [this, i] {
            const QString arq = servicosTela().EscolherArquivo(this, QString::fromUtf8(kImagens[i].carregar),
                                                               QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp *.gif)"));
            CarregarImagem(i, arq);
        });
        if (m.excluir) {
            auto* excluir = new QPushButton(QString::fromUtf8(m.excluir));
            caixa->addWidget(excluir);
            connect(excluir, &QPushButton::clicked, this, [this, i] { ExcluirImagem(i); });
        }
        caixa->addStretch();
        g->addLayout(caixa, linha, coluna);
    };
    figura(3, perfil, 0, 0);
    auto* fp = new QFormLayout;
    edtDescricaoPerfil = edit(tbiPerfil, "edtDescricaoPerfil");
    edtDescricaoPerfil->setMaxLength(90);
    rotulo(fp, "Descrição Perfil    (90 Caracteres)", edtDescricaoPerfil);
    chkApresentaPerfilHalvet = new QCheckBox(QStringLiteral("Apresentar Perfil no Halvet"), tbiPerfil);
    chkApresentaPerfilHalvet->setObjectName("chkApresentaPerfilHalvet");
    fp->addRow(QString(), chkApresentaPerfilHalvet);
    perfil->addLayout(fp, 0, 1);
    figura(4, perfil, 1, 0);
    perfil->setRowStretch(2, 1);
    perfil->setColumnStretch(1, 1);
    tbcDados->addTab(tbiPerfil, QStringLiteral("Perfil Empresa"));

    auto* fn = new QFormLayout(tbiNotaFiscal);
    cbxambiente_NFCeX = combo(tbiNotaFiscal, "cbxambiente_NFCeX", {"Produção", "Homologação"});
    cbxambiente_NFeX = combo(tbiNotaFiscal, "cbxambiente_NFeX", {"Produção", "Homologação"});
    cbxdanfe_NFCe_A4X = combo(tbiNotaFiscal, "cbxdanfe_NFCe_A4X", {"Térmica", "A4"});
    rotulo(fn, "Ambiente NFCe", cbxambiente_NFCeX);
    rotulo(fn, "Ambiente NFe", cbxambiente_NFeX);
    rotulo(fn, "DANFE NFCe", cbxdanfe_NFCe_A4X);
    rotulo(fn, "CSC NFCe", edtcsc = edit(tbiNotaFiscal, "edtcsc"));
    rotulo(fn, "Sequencial CSC NFCe", edtsequencial_CSC = edit(tbiNotaFiscal, "edtsequencial_CSC"));
    edtarquivo_PFX = edit(tbiNotaFiscal, "edtarquivo_PFX");
    edtarquivo_PFX->setReadOnly(true);
    btnArquivoPFX = new QPushButton(QStringLiteral("..."));
    btnArquivoPFX->setObjectName("btnArquivoPFX");
    rotulo(fn, "Arquivo do Certificado Digital", comBotao(edtarquivo_PFX, btnArquivoPFX));
    rotulo(fn, "Senha do Certificado", edtsenha_PFX = edit(tbiNotaFiscal, "edtsenha_PFX"));
    edtEmpresaPadrao = edit(tbiNotaFiscal, "edtEmpresaPadrao");
    edtEmpresaPadrao->setMaxLength(9);
    edtEmpresaPadrao->setMaximumWidth(110);
    btnEditEmpresa_Ref = new QPushButton(QStringLiteral("..."));
    btnEditEmpresa_Ref->setObjectName("btnEditEmpresa_Ref");
    edtEmpresaPadraoRazao = edit(tbiNotaFiscal, "edtEmpresaPadraoRazao");
    edtEmpresaPadraoRazao->setReadOnly(true);
    auto* padrao = new QWidget;
    auto* pl = new QHBoxLayout(padrao);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(edtEmpresaPadrao);
    pl->addWidget(btnEditEmpresa_Ref);
    pl->addWidget(edtEmpresaPadraoRazao, 1);
    rotulo(fn, "Empresa Padrão para os Registros", padrao);
    rotulo(fn, "Observação Padrão para os Registros de Saída", edtObsPadrao = edit(tbiNotaFiscal, "edtObsPadrao"));
    tbcDados->addTab(tbiNotaFiscal, QStringLiteral("Emissão Nota Fiscal / Registro"));

    auto* fe = new QFormLayout(tbiEmail);
    cbxTipoEmail = new QComboBox(tbiEmail);
    cbxTipoEmail->setObjectName("cbxTipoEmail");
    for (const Provedor& p : kProvedores)
        cbxTipoEmail->addItem(QString::fromUtf8(p.legenda));
    rotulo(fe, "Provedor de email", cbxTipoEmail);
    rotulo(fe, "Host SMTP", edtemail_HostSMTP = edit(tbiEmail, "edtemail_HostSMTP"));
    rotulo(fe, "Porta SMTP", edtemail_PortSMTP = edit(tbiEmail, "edtemail_PortSMTP"));
    rotulo(fe, "Host POP", edtemail_HostPOP = edit(tbiEmail, "edtemail_HostPOP"));
    rotulo(fe, "Porta POP", edtemail_PortPOP = edit(tbiEmail, "edtemail_PortPOP"));
    rotulo(fe, "Usuário", edtemail_UserName = edit(tbiEmail, "edtemail_UserName"));
    rotulo(fe, "Senha", edtemail_Password = edit(tbiEmail, "edtemail_Password"));
    chkemail_isSSL = new QCheckBox(QStringLiteral("Utiliza SSL"), tbiEmail);
    chkemail_isSSL->setObjectName("chkemail_isSSL");
    fe->addRow(QString(), chkemail_isSSL);
    btnEmailTeste = new QPushButton(QStringLiteral("Enviar e-mail teste"));
    btnEmailTeste->setObjectName("btnEmailTeste");
    fe->addRow(QString(), btnEmailTeste);
    tbcDados->addTab(tbiEmail, QStringLiteral("Envio e-mail"));

    auto* fc = new QFormLayout;
    cbxViewPath = combo(tbiECommerce, "cbxViewPath", {"View-01", "View-02"}, true);
    rotulo(fc, "Template e-Commerce", cbxViewPath);
    rotulo(fc, "Telefone e-Commerce", edtTelefoneECommerce = edit(tbiECommerce, "edtTelefoneECommerce"));
    rotulo(fc, "WhatsApp e-Commerce", edtWhatsApp = edit(tbiECommerce, "edtWhatsApp"));
    rotulo(fc, "Email e-Commerce", edtEmailECommerce = edit(tbiECommerce, "edtEmailECommerce"));
    rotulo(fc, "Horário Funcionamento e-Commerce", edtHorarioFuncionamento = edit(tbiECommerce, "edtHorarioFuncionamento"));
    rotulo(fc, "FaceBook", edtFaceBook = edit(tbiECommerce, "edtFaceBook"));
    rotulo(fc, "Instagram", edtInstagram = edit(tbiECommerce, "edtInstagram"));
    rotulo(fc, "Email PagSeguro", edtEmailPagSeguro = edit(tbiECommerce, "edtEmailPagSeguro"));
    rotulo(fc, "Token PagSeguro", edtTokenPagSeguro = edit(tbiECommerce, "edtTokenPagSeguro"));
    rotulo(fc, "Tag Manager", edtTag_Manager = edit(tbiECommerce, "edtTag_Manager"));
    eco->addLayout(fc, 0, 0, 3, 1);
    figura(0, eco, 0, 1);
    figura(1, eco, 1, 1);
    figura(2, eco, 2, 1);
    eco->setColumnStretch(0, 1);
    tbcDados->addTab(tbiECommerce, QStringLiteral("Integração e-Commerce"));

    // Secrets are typed masked.
    for (QLineEdit* s : {edtsenha_PFX, edtemail_Password, edtcsc, edtTokenPagSeguro})
        s->setEchoMode(QLineEdit::Password);

    btnGravar = new QPushButton(QStringLiteral("Gravar"));
    btnGravar->setObjectName("btnGravar");
    btnGravar->setMinimumSize(120, 34);
    btnGravar->setStyleSheet("QPushButton{background:#27ae60;color:white;font-size:14px;border-radius:4px;}"
                             "QPushButton:disabled{background:#9ccfb0;}");
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(btnGravar);
    layoutPrincipal()->addLayout(rodape);

    connect(btnGravar, &QPushButton::clicked, this, &TfrmMinhaEmpresa::btnGravarClick);
    connect(cbxTipoEmail, qOverload<int>(&QComboBox::activated), this, &TfrmMinhaEmpresa::cbxTipoEmailChange);
    connect(btnArquivoPFX, &QPushButton::clicked, this, &TfrmMinhaEmpresa::btnArquivoPFXClick);
    connect(btnEditEmpresa_Ref, &QPushButton::clicked, this, &TfrmMinhaEmpresa::btnEditEmpresa_RefClick);
    connect(btnCidade, &QPushButton::clicked, this, &TfrmMinhaEmpresa::SearchEditButton1Click);
    connect(btnEmailTeste, &QPushButton::clicked, this, &TfrmMinhaEmpresa::btnEmailTesteClick);
    connect(cbxUf, qOverload<int>(&QComboBox::activated), this,
            [this] { escrever("Uf", cbxUf->currentText().toStdString()); });
    connect(chkemail_isSSL, &QCheckBox::clicked, this,
            [this](bool v) { if (Dataset* t = tabela()) { escrever("email_isSSL", ""); t->fieldByName("email_isSSL").setBoolean(v); } });
    connect(chkApresentaPerfilHalvet, &QCheckBox::clicked, this, [this](bool v) {
        if (Dataset* t = tabela()) {
            escrever("ApresentaPerfilHalvet", "");
            t->fieldByName("ApresentaPerfilHalvet").setBoolean(v);
        }
    });
    edtCep->installEventFilter(this);
    edtEmpresaPadrao->installEventFilter(this);

    ControlesEndereco c;
    c.cep = edtCep;
    c.logradouro = edtLogradouro;
    c.numero = edtNumero;
    c.bairro = edtBairro;
    c.cidade = edtCidade;
    c.estado = cbxUf;
    c.tabela = [this] { return tabela(); };
    c.campoEstado = "Uf";
    c.limparCepInvalido = true;
    endereco_ = std::make_unique<RotinasEndereco>(this, c);
    enviarEmailTeste = [this](const std::string& email) {
        return DmMinhaEmpresa->EnviarEmailTesteQV(text::trim(email));
    };
    abrirLogEmail = logEmailRegistrado();
}

TfrmMinhaEmpresa::~TfrmMinhaEmpresa() { DesligarTabelas(); }

Dataset* TfrmMinhaEmpresa::tabela() const {
    if (!DmMinhaEmpresa)
        return nullptr;
    Dataset& t = DmMinhaEmpresa->memTable(1);
    return t.isActive() ? &t : nullptr;
}

void TfrmMinhaEmpresa::escrever(const char* campo, const std::string& valor) {
    Dataset* t = tabela();
    if (!t || t->isEmpty())
        return;
    if (t->state() != DatasetState::Edit && t->state() != DatasetState::Insert)
        t->edit();
    if (auto f = t->findField(campo); f && !valor.empty())
        f->setString(valor);
}

void TfrmMinhaEmpresa::FormCreate() {
    PermissaoAcesso("MinhaEmpresa", nullptr, kTabela, 1, "MinhaEmpresa", true, true, true, false);
    TfrmPadrao::FormCreate();
    ExibirTitulo(QStringLiteral("Minha Empresa"));
    DmMinhaEmpresa = std::make_unique<TDmMinhaEmpresa>();
    tbcDados->setCurrentWidget(tbiCadastro);
    btnGravar->setEnabled(false);
    tbcDados->hide();
    if (edicao_ == "HV")
        for (QWidget* t : {tbiNotaFiscal, tbiEmail, tbiECommerce})
            tbcDados->removeTab(tbcDados->indexOf(t));
    DmMinhaEmpresa->Buscar("", [this] { CarregarRegistro(); }, [] {});
}

void TfrmMinhaEmpresa::CarregarRegistro() {
    Dataset* t = tabela();
    if (!t || t->isEmpty())
        return;
    t->first();
    bdsPadrao->setDataSet(t);
    tbcDados->show();
    btnGravar->setEnabled(true);
    VincularCamposEdicao(kTabela, QString(), bdsPadrao);
    RegimeTributarioAnterior = t->fieldByName("Regime").asString();
    senhaLida_ = t->fieldByName("senha_PFX").asString();
    certificadoNovo_ = false;
    AjusteCampos();
    AtribuirMascaraCnpj(edtCnpjCpf);
    AtribuirMascaraCep(edtCep);
    for (QLineEdit* e : {edtTelefone, edtWhatsApp, edtTelefoneECommerce})
        AtribuirMascaraTelefone(e);
    for (QLineEdit* e : {edtEmail, edtEmailECommerce, edtEmailPagSeguro})
        AtribuirEmail(e);
    AtivarDesativarFuncao(true);
    cbxViewPath->setCurrentIndex(cbxRetornoItemIndex(cbxViewPath, QString::fromStdString(t->fieldByName("ViewPath").asString())));
    mostrarImagens();
}

void TfrmMinhaEmpresa::mostrarImagens() {
    Dataset* t = tabela();
    for (QLabel* l : imagens)
        l->clear();
    if (!t)
        return;
    for (int i = 0; i < 5; ++i) {
        const std::string& bytes = t->fieldByName(kImagens[i].campo).asBytes();
        if (text::trim(bytes).empty())
            continue;
        QPixmap p;
        // A picture that cannot be decoded ends the showing.
        if (!p.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size())))
            return;
        imagens[i]->setPixmap(p.scaled(imagens[i]->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void TfrmMinhaEmpresa::AjusteCampos() {
    Dataset* t = tabela();
    if (!t || t->isEmpty())
        return;
    if (t->state() != DatasetState::Edit)
        t->edit();
    const auto campo = [t](const char* n) { return t->fieldByName(n).asString(); };
    cbxambiente_NFeX->setCurrentIndex(campo("ambiente_NFe") == "P" ? 0 : 1);
    cbxambiente_NFCeX->setCurrentIndex(campo("ambiente_NFCe") == "P" ? 0 : 1);
    cbxdanfe_NFCe_A4X->setCurrentIndex(text::iequals(campo("danfe_NFCe_A4"), "S") ? 1 : 0);
    int preset = 0;
    for (int i = 1; i < 6; ++i)
        if (!campo("email_HostSMTP").empty() && campo("email_HostSMTP") == kProvedores[i].smtp)
            preset = i;
    cbxTipoEmail->setCurrentIndex(preset);
    for (QWidget* w : std::initializer_list<QWidget*>{edtemail_HostSMTP, edtemail_PortSMTP, edtemail_HostPOP,
                                                       edtemail_PortPOP, chkemail_isSSL})
        w->setEnabled(preset == 0);
    ValidarCep(QString::fromStdString(campo("Cep")), false);
    // No default company reads as an empty code.
    if (text::trim(campo("EmpresaPadrao")) == "0")
        edtEmpresaPadrao->clear();
}

void TfrmMinhaEmpresa::cbxTipoEmailChange(int i) {
    if (i < 0 || i > 5)
        return;
    try {
        escrever("tipo_email", kProvedores[i].legenda);
        for (QWidget* w : std::initializer_list<QWidget*>{edtemail_HostSMTP, edtemail_PortSMTP, edtemail_HostPOP,
                                                           edtemail_PortPOP, chkemail_isSSL})
            w->setEnabled(i == 0);
        if (i == 0)
            return;
        Dataset* t = tabela();
        if (!t)
            return;
        t->fieldByName("email_HostSMTP").setString(kProvedores[i].smtp);
        t->fieldByName("email_PortSMTP").setString(kProvedores[i].porta);
        t->fieldByName("email_HostPOP").setString(kProvedores[i].pop);
        t->fieldByName("email_PortPOP").setString(kProvedores[i].portaPop);
        t->fieldByName("email_isSSL").setBoolean(true);
    } catch (const std::exception&) {
    }
}

bool TfrmMinhaEmpresa::CertificadoAbre(const std::string& pfx, const std::string& senha) {
    if (pfx.empty() || !openssl::carregarBibliotecas())
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pfx.data());
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(d2i_PKCS12(nullptr, &p, static_cast<long>(pfx.size())),
                                                       &PKCS12_free);
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* ca = nullptr;
    const bool ok = p12 && PKCS12_parse(p12.get(), senha.c_str(), &key, &cert, &ca) == 1 && key && cert;
    EVP_PKEY_free(key);
    X509_free(cert);
    sk_X509_pop_free(ca, X509_free);
    ERR_clear_error();
    return ok;
}

bool TfrmMinhaEmpresa::GravarCertificado(const QString& Arq) {
    try {
        QFile f(Arq);
        if (Arq.isEmpty() || !f.exists() || !f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray dados = f.readAll();
        std::string bytes(dados.constData(), static_cast<std::size_t>(dados.size()));
        ConfirmarEdicaoPendente();
        // The file is sent only when it opens with the password typed.
        if (!CertificadoAbre(bytes, edtsenha_PFX->text().toStdString())) {
            exibirMinhaEmpresa(msg::CertificadoNaoAbre);
            return true;
        }
        Dataset* t = tabela();
        if (!t || t->isEmpty())
            return false;
        if (t->state() != DatasetState::Edit)
            t->edit();
        t->fieldByName("repositorio_PFX").setBytes(std::move(bytes));
        t->fieldByName("arquivo_PFX").setString(QFileInfo(Arq).fileName().toStdString());
        if (auto c = t->findField("certificado_PFX"))
            c->setBoolean(true);
        edtarquivo_PFX->setText(QFileInfo(Arq).fileName());
        certificadoNovo_ = true;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TfrmMinhaEmpresa::btnArquivoPFXClick() {
    const QString arq = servicosTela().EscolherArquivo(this, QStringLiteral("Certificado Digital"),
                                                       QStringLiteral("*.pfx (*.pfx);;*.p12 (*.p12);;Todos (*)"));
    if (arq.isEmpty())
        return;
    if (!GravarCertificado(arq))
        exibirMinhaEmpresa(msg::ErroGravarCertificado);
}

bool TfrmMinhaEmpresa::CarregarImagem(int i, const QString& arquivo) {
    if (i < 0 || i > 4 || arquivo.trimmed().isEmpty())
        return false;
    const ImagemMinhaEmpresa& m = kImagens[i];
    try {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        if (f.size() > m.limite) {
            exibirMinhaEmpresa(msg::ImagemGrande, {m.limiteTexto});
            return false;
        }
        const QByteArray dados = f.readAll();
        QImage img;
        if (!img.loadFromData(dados))
            return false;
        std::string guardar;
        if (m.png) {
            QByteArray png;
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            if (!img.save(&b, "PNG"))
                return false;
            guardar.assign(png.constData(), static_cast<std::size_t>(png.size()));
        } else {
            guardar.assign(dados.constData(), static_cast<std::size_t>(dados.size()));
        }
        Dataset* t = tabela();
        if (!t || t->isEmpty())
            return false;
        if (t->state() != DatasetState::Edit)
            t->edit();
        t->fieldByName(m.campo).setBytes(std::move(guardar));
        imagens[i]->setPixmap(QPixmap::fromImage(img).scaled(imagens[i]->size(), Qt::KeepAspectRatio,
                                                             Qt::SmoothTransformation));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TfrmMinhaEmpresa::ExcluirImagem(int i) {
    if (i < 0 || i > 2)
        return;
    if (exibirMinhaEmpresa(msg::ConfirmaExcluirImagem, {kImagens[i].nomeCampo}) != 6)
        return;
    Dataset* t = tabela();
    if (!t || t->isEmpty())
        return;
    if (t->state() != DatasetState::Edit)
        t->edit();
    t->fieldByName(kImagens[i].campo).setBytes({});
    imagens[i]->clear();
}

void TfrmMinhaEmpresa::ValidarCep(const QString& vcep, bool Preencher) { endereco_->ValidarCep(vcep, Preencher); }

void TfrmMinhaEmpresa::edtCepExit() { ValidarCep(edtCep->text(), true); }

QString TfrmMinhaEmpresa::CarregarMunicipio(bool Mostrar) { return endereco_->ValidarCidade(Mostrar); }

void TfrmMinhaEmpresa::SearchEditButton1Click() {
    const QString m = CarregarMunicipio(true);
    if (!m.isEmpty())
        exibirMinhaEmpresa("Alerta#<S1>", {m.toStdString()});
}

void TfrmMinhaEmpresa::btnEditEmpresa_RefClick() {
    edtEmpresaPadrao->setFocus();
    CarregarEmpresa(true);
}

void TfrmMinhaEmpresa::edtEmpresaPadraoExit() {
    Dataset* t = tabela();
    if (!t || t->isEmpty())
        return;
    if (edtEmpresaPadrao->text().trimmed().isEmpty()) {
        if (t->state() != DatasetState::Edit)
            t->edit();
        t->fieldByName("EmpresaPadrao").setInteger(0);
        t->fieldByName("EmpresaPadraoRazao").setString("");
        edtEmpresaPadraoRazao->clear();
        return;
    }
    if (t->state() == DatasetState::Edit)
        CarregarEmpresa(false);
}

void TfrmMinhaEmpresa::CarregarEmpresa(bool Mostrar) {
    Dataset* t = tabela();
    if (!t || t->isEmpty())
        return;
    std::string referencia, razao;
    bool achou = false;
    if (Mostrar) {
        if (!frmEmpresaApoio)
            frmEmpresaApoio = CriarFormulario<TfrmEmpresa>(this, ModoCriacao::CreateSemLinkDireto);
        if (frmEmpresaApoio->CarregarGridPadrao(false, true, "referencia", "referencia", edtEmpresaPadrao->text(),
                                                "Empresa", true)) {
            if (Dataset* e = frmEmpresaApoio->TabelaPrincipal(); e && e->isActive() && !e->isEmpty()) {
                referencia = e->fieldByName("Referencia").asString();
                razao = e->fieldByName("RazaoSocial").asString();
                achou = true;
            }
        }
    } else {
        const std::string codigo = text::digitsOnly(edtEmpresaPadrao->text().toStdString());
        TDmEmpresa dm;
        if (!codigo.empty() && dm.Buscar("id=" + codigo + "&")) {
            Dataset& e = dm.memTable(1);
            if (e.isActive() && !e.isEmpty()) {
                e.first();
                referencia = e.fieldByName("Referencia").asString();
                razao = e.fieldByName("RazaoSocial").asString();
                achou = true;
            }
        }
    }
    if (!achou && Mostrar)
        return;
    if (t->state() != DatasetState::Edit)
        t->edit();
    t->fieldByName("EmpresaPadrao").setString(achou ? referencia : "0");
    t->fieldByName("EmpresaPadraoRazao").setString(razao);
    edtEmpresaPadrao->setText(QString::fromStdString(achou ? referencia : ""));
    edtEmpresaPadraoRazao->setText(QString::fromStdString(razao));
}

bool TfrmMinhaEmpresa::eventFilter(QObject* alvo, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (alvo == edtCep)
            edtCepExit();
        else if (alvo == edtEmpresaPadrao)
            edtEmpresaPadraoExit();
    }
    return TfrmPadrao::eventFilter(alvo, e);
}

void TfrmMinhaEmpresa::btnGravarClick() {
    if (gravando_)
        return;
    gravando_ = true;
    ConfirmarEdicaoPendente();
    QApplication::processEvents();
    btnGravar->setEnabled(false);
    auto fim = qScopeGuard([this] {
        btnGravar->setEnabled(true);
        gravando_ = false;
    });
    tbcDados->setCurrentWidget(tbiCadastro);
    Dataset* t = tabela();
    if (!t || t->isEmpty())
        return;
    const auto campo = [t](const char* n) { return t->fieldByName(n).asString(); };
    ValidarCep(QString::fromStdString(campo("Cep")), false);
    if (!text::trim(campo("Cidade")).empty() && text::trim(campo("Cep")).empty()) {
        const QString m = CarregarMunicipio(false);
        if (!m.isEmpty()) {
            exibirMinhaEmpresa(msg::ErroAlterarMinhaEmpresa, {m.toStdString()});
            return;
        }
    }
    // A certificate is never sent unless its password opens it.
    const std::string pfx = t->fieldByName("repositorio_PFX").asBytes();
    const std::string senha = campo("senha_PFX");
    if (!pfx.empty() && (certificadoNovo_ || senha != senhaLida_) && !CertificadoAbre(pfx, senha)) {
        exibirMinhaEmpresa(msg::ErroAlterarMinhaEmpresa, {"O certificado digital não abre com a senha informada."});
        return;
    }
    if (!text::trim(RegimeTributarioAnterior).empty() &&
        !text::iequals(text::trim(RegimeTributarioAnterior), text::trim(campo("Regime"))))
        exibirMinhaEmpresa(msg::RegimeAlterado);
    if (t->state() != DatasetState::Edit)
        t->edit();
    t->fieldByName("ambiente_NFe").setString(cbxambiente_NFeX->currentIndex() == 0 ? "P" : "H");
    t->fieldByName("ambiente_NFCe").setString(cbxambiente_NFCeX->currentIndex() == 0 ? "P" : "H");
    t->fieldByName("danfe_NFCe_A4").setString(cbxdanfe_NFCe_A4X->currentIndex() == 1 ? "S" : "N");
    t->fieldByName("ViewPath").setString(cbxViewPath->currentText().toStdString());
    bool ok = false;
    try {
        TClassMinhaEmpresa o;
        CarregarObjeto(o, kTabela, bdsPadrao);
        ok = DmMinhaEmpresa->Alterar(o);
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) {
        RegimeTributarioAnterior = campo("Regime");
        senhaLida_ = senha;
        certificadoNovo_ = false;
        AjusteCampos();
        exibirMinhaEmpresa(msg::MinhaEmpresaGravada);
    } else {
        exibirMinhaEmpresa(msg::ErroAlterarMinhaEmpresa, {""});
    }
}

void TfrmMinhaEmpresa::btnEmailTesteClick() {
    btnGravarClick();
    const auto email = servicosTela().PedirTexto(this, QStringLiteral("E-mail teste"), QStringLiteral("Digite o e-mail: "),
                                                 QString());
    if (!email || email->trimmed().isEmpty())
        return;
    if (enviarEmailTeste && enviarEmailTeste(email->trimmed().toStdString())) {
        exibirMinhaEmpresa(msg::EmailEnviado);
        return;
    }
    exibirMinhaEmpresa(msg::EmailNaoEnviado);
    if (abrirLogEmail)
        abrirLogEmail();
}

} // namespace qv
