#include "app/TBindSource.h"
#include "backend/TlsMaterial.h"
#include "data/modules/DmDocumentosFiscais.h"
#include "data/modules/TDmMinhaEmpresa.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmMinhaEmpresa.h"
#include "tests/nfe/transmission/component/SmtpSink.h"
#include "tests/registrations/CadastrosTeste.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cstdlib>
#include <fstream>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::test {
namespace {

class MinhaEmpresaTelaTest : public CadastrosTeste {
protected:
    void SetUp() override {
        CadastrosTeste::SetUp();
        ana.publicar();
        ref = inserir("MinhaEmpresa", {{"razaoSocial", "Loja da Ana Ltda"}, {"cnpjCpf", "11.444.777/0001-61"},
                                        {"regime", "Simples Nacional"}, {"ambiente_NFe", "H"}, {"ambiente_NFCe", "P"},
                                        {"danfe_NFCe_A4", "s"}, {"cidade", ""}, {"uf", "SP"}});
        ASSERT_GT(ref, 0);
    }
    TfrmMinhaEmpresa& abrir(const char* edicao = "QV") {
        form.reset(CriarFormulario<TfrmMinhaEmpresa>(nullptr, ModoCriacao::Create, edicao));
        EXPECT_TRUE(ambiente->esperar([&] { return form->btnGravar->isEnabled(); }));
        return *form;
    }
    // What the back end keeps now, read as another station would.
    Dataset& armazenado() {
        leitura = std::make_unique<TDmMinhaEmpresa>();
        EXPECT_TRUE(leitura->Buscar(""));
        Dataset& t = leitura->memTable(1);
        t.first();
        return t;
    }
    std::filesystem::path arquivo(const char* nome, const std::string& bytes) {
        const auto p = pasta.path() / nome;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    // A PNG of about `bytes` bytes: random pixels do not compress.
    static std::string png(int lado) {
        QImage img(lado, lado, QImage::Format_RGB32);
        std::uint32_t x = 7;
        for (int i = 0; i < lado; ++i)
            for (int j = 0; j < lado; ++j)
                img.setPixel(i, j, (x = x * 1103515245u + 12345u));
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return {b.constData(), static_cast<std::size_t>(b.size())};
    }
    QString caminho(const char* nome, const std::string& bytes) {
        return QString::fromStdString(arquivo(nome, bytes).string());
    }
    // The messages of the NF-e log of no note, oldest first.
    std::vector<std::string> logSemNota() {
        TDmLogNFe log;
        EXPECT_TRUE(log.Buscar("codnotafiscal=0"));
        std::vector<std::string> m;
        Dataset& t = log.memTable(1);
        for (t.first(); t.isActive() && !t.eof(); t.next())
            m.push_back(t.fieldByName("Mensagem").asString());
        return m;
    }
    // Every file the program keeps in the user's folder (settings, cache).
    std::string arquivosDoUsuario() {
        std::string tudo;
        for (const auto& e : std::filesystem::recursive_directory_iterator(pasta.path()))
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                tudo.append(std::istreambuf_iterator<char>(in), {});
            }
        return tudo;
    }
    std::int64_t ref = 0;
    std::unique_ptr<TfrmMinhaEmpresa> form;
    std::unique_ptr<TDmMinhaEmpresa> leitura;
};

TEST_F(MinhaEmpresaTelaTest, UnboundCombosTranslateTheirFields) {
    auto& f = abrir();
    EXPECT_EQ(f.cbxambiente_NFeX->currentText(), "Homologação");
    EXPECT_EQ(f.cbxambiente_NFCeX->currentText(), "Produção");
    EXPECT_EQ(f.cbxdanfe_NFCe_A4X->currentText(), "A4");
    EXPECT_EQ(f.edtRazaoSocial->text(), "Loja da Ana Ltda");
    f.cbxambiente_NFeX->setCurrentIndex(0);
    f.cbxdanfe_NFCe_A4X->setCurrentIndex(0);
    f.btnGravarClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Dados Cadastro de Empresa gravados com sucesso!"}));
    Dataset& t = armazenado();
    EXPECT_EQ(t.fieldByName("ambiente_NFe").asString(), "P");
    EXPECT_EQ(t.fieldByName("danfe_NFCe_A4").asString(), "N");
}

TEST_F(MinhaEmpresaTelaTest, PicturesKeepTheirLimitsAndLogoBecomesPng) {
    auto& f = abrir();
    // A JPEG logo of exactly the limit is taken and stored as PNG.
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray jpg;
    QBuffer b(&jpg);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    std::string exato(jpg.constData(), static_cast<std::size_t>(jpg.size()));
    exato.resize(30720, '\0'); // bytes after the JPEG's end are ignored by the decoder
    EXPECT_TRUE(f.CarregarImagem(0, QString::fromStdString(arquivo("logo.jpg", exato).string())));
    std::string maior = exato + '\0';
    EXPECT_FALSE(f.CarregarImagem(0, QString::fromStdString(arquivo("grande.jpg", maior).string())));
    EXPECT_EQ(textos(), (std::vector<std::string>{"Não é possível adicionar imagem com mais de 30.720 kb"}));
    // A banner stays as it was given.
    const std::string banner = png(120);
    EXPECT_TRUE(f.CarregarImagem(1, QString::fromStdString(arquivo("banner.png", banner).string())));
    f.btnGravarClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Dados Cadastro de Empresa gravados com sucesso!"}));
    Dataset& t = armazenado();
    EXPECT_EQ(t.fieldByName("Logotipo").asBytes().substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(t.fieldByName("Banner1").asBytes(), banner);

    responder(DialogResult::Yes);
    f.ExcluirImagem(1);
    EXPECT_EQ(textos(), (std::vector<std::string>{"Deseja realmente excluir o Banner1 ?"}));
    f.btnGravarClick();
    textos();
    EXPECT_TRUE(armazenado().fieldByName("Banner1").asBytes().empty());
}

TEST_F(MinhaEmpresaTelaTest, EmailPresetsWriteTheirServers) {
    auto& f = abrir();
    f.cbxTipoEmailChange(5);
    Dataset& t = *f.bdsPadrao->DataSet();
    EXPECT_EQ(t.fieldByName("email_PortSMTP").asString(), "587");
    EXPECT_EQ(t.fieldByName("email_PortPOP").asString(), "995");
    EXPECT_TRUE(t.fieldByName("email_isSSL").asBoolean());
    EXPECT_EQ(t.fieldByName("tipo_email").asString(), "Locaweb");
    EXPECT_FALSE(f.edtemail_HostSMTP->isEnabled());
    f.cbxTipoEmailChange(0);
    EXPECT_TRUE(f.edtemail_HostSMTP->isEnabled() && f.chkemail_isSSL->isEnabled());
    // Ticking the profile box leaves the SSL field alone.
    f.cbxTipoEmailChange(1);
    f.chkApresentaPerfilHalvet->click();
    EXPECT_TRUE(t.fieldByName("email_isSSL").asBoolean());
    EXPECT_TRUE(t.fieldByName("ApresentaPerfilHalvet").asBoolean());
}

TEST_F(MinhaEmpresaTelaTest, RegimeChangeWarnsThenSaves) {
    auto& f = abrir();
    f.cbxRegime->setCurrentText("Lucro Real");
    f.cmdPadrao()->ConfirmarEdicao(f.cbxRegime);
    f.btnGravarClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Regime Tributário alterado. A Alteração do regime tributário "
                                                  "depende da reconfiguração dos dados tributários do produtos.",
                                                  "Dados Cadastro de Empresa gravados com sucesso!"}));
    EXPECT_EQ(armazenado().fieldByName("Regime").asString(), "Lucro Real");
}

// Without a postal code the typed city is checked against the state on save;
// a postal code that is cleared gives the address entries back.
TEST_F(MinhaEmpresaTelaTest, AddressWithoutPostalCodeIsCheckedOnSave) {
    auto& f = abrir();
    digitar(f, "edtCidade", "Lages");
    f.cbxUf->setCurrentText("PR");
    f.bdsPadrao->DataSet()->fieldByName("Uf").setString("PR");
    f.btnGravarClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{
                            "Erro ao alterar Dados. Estado inválido. Consulte lista de estados para esta cidade."}));
    EXPECT_EQ(armazenado().fieldByName("Cidade").asString(), "");

    f.cbxUf->setCurrentText("SC");
    f.bdsPadrao->DataSet()->fieldByName("Uf").setString("SC");
    f.btnGravarClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Dados Cadastro de Empresa gravados com sucesso!"}));
    EXPECT_EQ(armazenado().fieldByName("Cidade").asString(), "Lages");

    // A stored postal code locks what it filled; clearing it unlocks them.
    Dataset& t = *f.bdsPadrao->DataSet();
    for (const auto& [campo, valor] : {std::pair{"Cep", "01001000"}, {"Logradouro", "Praça da Sé"}, {"Bairro", "Sé"},
                                       {"Cidade", "São Paulo"}, {"Uf", "SP"}})
        t.fieldByName(campo).setString(valor);
    f.ValidarCep(QStringLiteral("01001000"), false);
    ASSERT_FALSE(f.edtBairro->isEnabled());
    ASSERT_TRUE(f.edtLogradouro->isReadOnly());
    f.edtCep->clear();
    f.edtCepExit();
    for (QWidget* w : std::initializer_list<QWidget*>{f.edtLogradouro, f.edtBairro, f.edtCidade, f.cbxUf})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(f.edtLogradouro->isReadOnly());
    EXPECT_TRUE(textos().empty());
}

TEST_F(MinhaEmpresaTelaTest, CertificateIsSentOnlyWhenItsPasswordOpensIt) {
    const auto cert = backend::issueTestCompanyCertificate(pasta.path() / "ca.pem", "11444777000161", "LOJA DA ANA");
    const auto pfx = arquivo("empresa.pfx", cert.pfx);
    auto& f = abrir();
    digitar(f, "edtsenha_PFX", "errada");
    EXPECT_TRUE(f.GravarCertificado(QString::fromStdString(pfx.string())));
    auto t = textos();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0], "O certificado não pôde ser aberto com a senha informada. Informe a senha do certificado e "
                    "carregue-o novamente.");
    EXPECT_TRUE(f.bdsPadrao->DataSet()->fieldByName("repositorio_PFX").asBytes().empty());
    EXPECT_FALSE(f.GravarCertificado(QString::fromStdString((pasta.path() / "naoexiste.pfx").string())));

    digitar(f, "edtsenha_PFX", cert.password.c_str());
    EXPECT_TRUE(f.GravarCertificado(QString::fromStdString(pfx.string())));
    EXPECT_EQ(f.edtarquivo_PFX->text(), "empresa.pfx");
    f.btnGravarClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Dados Cadastro de Empresa gravados com sucesso!"}));
    Dataset& s = armazenado();
    EXPECT_EQ(s.fieldByName("repositorio_PFX").asBytes(), cert.pfx);
    EXPECT_EQ(s.fieldByName("arquivo_PFX").asString(), "empresa.pfx");
    EXPECT_TRUE(TfrmMinhaEmpresa::CertificadoAbre(s.fieldByName("repositorio_PFX").asBytes(),
                                                  s.fieldByName("senha_PFX").asString()));
    // A password changed afterwards that no longer opens it is not saved.
    digitar(f, "edtsenha_PFX", "outra");
    f.btnGravarClick();
    EXPECT_EQ(textos(),
              (std::vector<std::string>{"Erro ao alterar Dados. O certificado digital não abre com a senha informada."}));
    // Secrets never appear in what the screen said.
    EXPECT_EQ(f.edtsenha_PFX->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.edtcsc->echoMode(), QLineEdit::Password);
}

TEST_F(MinhaEmpresaTelaTest, FiveTabsAndTheHvEditionKeepsTwo) {
    const auto legendas = [](TfrmMinhaEmpresa& f) {
        std::vector<std::string> l;
        for (int i = 0; i < f.tbcDados->count(); ++i)
            l.push_back(f.tbcDados->tabText(i).toStdString());
        return l;
    };
    EXPECT_EQ(legendas(abrir()), (std::vector<std::string>{"Cadastro Empresa", "Perfil Empresa",
                                                          "Emissão Nota Fiscal / Registro", "Envio e-mail",
                                                          "Integração e-Commerce"}));
    EXPECT_EQ(legendas(abrir("HV")), (std::vector<std::string>{"Cadastro Empresa", "Perfil Empresa"}));
}

// A save refused part-way leaves the stored pictures with the record they
// belong to; the page keeps the user's edits and the next save takes them.
TEST_F(MinhaEmpresaTelaTest, RefusedSaveLeavesPicturesAndRecordTogether) {
    auto& f = abrir();
    ASSERT_TRUE(f.CarregarImagem(0, caminho("logo1.png", png(16))));
    const std::string banner1 = png(60);
    ASSERT_TRUE(f.CarregarImagem(1, caminho("banner1.png", banner1)));
    f.btnGravarClick();
    ASSERT_EQ(textos(), (std::vector<std::string>{"Dados Cadastro de Empresa gravados com sucesso!"}));
    const std::string logo1 = armazenado().fieldByName("Logotipo").asBytes();
    ASSERT_FALSE(logo1.empty());

    const std::string banner2 = png(70);
    ASSERT_TRUE(f.CarregarImagem(0, caminho("logo2.png", png(24))));
    ASSERT_TRUE(f.CarregarImagem(1, caminho("banner2.png", banner2)));
    digitar(f, "edtRazaoSocial", "Loja Nova da Ana Ltda");
    // Only the two changed pictures go before the record: the record is the
    // third write, the banner the second (each refused again on its retry).
    for (const char* falha :
         {R"({"modo":"status500","vezes":2,"recurso":"MinhaEmpresa","metodo":"POST","depois":2})",
          R"({"modo":"status500","vezes":2,"recurso":"MinhaEmpresaImagem","depois":1})"}) {
        armar(falha);
        f.btnGravarClick();
        const auto t = textos();
        ASSERT_FALSE(t.empty()) << falha;
        EXPECT_EQ(t.back(), "Erro ao alterar Dados. ") << falha;
        Dataset& s = armazenado();
        EXPECT_EQ(s.fieldByName("Logotipo").asBytes(), logo1) << falha;
        EXPECT_EQ(s.fieldByName("Banner1").asBytes(), banner1) << falha;
        EXPECT_EQ(s.fieldByName("RazaoSocial").asString(), "Loja da Ana Ltda") << falha;
        EXPECT_EQ(f.edtRazaoSocial->text(), "Loja Nova da Ana Ltda") << falha;
    }
    f.btnGravarClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Dados Cadastro de Empresa gravados com sucesso!"}));
    Dataset& s = armazenado();
    EXPECT_EQ(s.fieldByName("Banner1").asBytes(), banner2);
    EXPECT_NE(s.fieldByName("Logotipo").asBytes(), logo1);
    EXPECT_EQ(s.fieldByName("RazaoSocial").asString(), "Loja Nova da Ana Ltda");
}

// The test message goes through the company's own mail server as the page
// has just saved it; a failure is told in the NF-e log of no note. The
// password only ever reaches the mail server.
TEST_F(MinhaEmpresaTelaTest, TestMessageGoesThroughTheSavedMailServer) {
    SmtpSink sink;
    ASSERT_EQ(::setenv("QUORVEL_SMTP_CA", sink.caPem().c_str(), 1), 0);
    struct Limpar {
        ~Limpar() { ::unsetenv("QUORVEL_SMTP_CA"); }
    } limpar;
    const char* senha = "Senha-do-SMTP-da-Loja";
    auto& f = abrir();
    digitar(f, "edtemail_HostSMTP", "127.0.0.1");
    digitar(f, "edtemail_PortSMTP", std::to_string(sink.porta()).c_str());
    digitar(f, "edtemail_UserName", "loja@exemplo.com.br");
    digitar(f, "edtemail_Password", senha);
    digitar(f, "edtcsc", "CSC-SECRETO-0123456789");
    f.chkemail_isSSL->click();
    int logsAbertos = 0;
    f.abrirLogEmail = [&] { ++logsAbertos; };

    servicos->textos = {QStringLiteral(" cliente@exemplo.com.br ")};
    f.btnEmailTesteClick();
    std::vector<std::string> ditas = textos();
    EXPECT_EQ(ditas, (std::vector<std::string>{"Dados Cadastro de Empresa gravados com sucesso!",
                                               "E-mail enviado com sucesso"}));
    EXPECT_EQ(logsAbertos, 0);
    const auto msgs = sink.recebidas();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].para, std::vector<std::string>{"RCPT TO:<cliente@exemplo.com.br>"});
    EXPECT_EQ(msgs[0].autenticacao, std::string("\0loja@exemplo.com.br\0", 21) + senha);
    EXPECT_NE(msgs[0].dados.find("Subject: E-mail teste"), std::string::npos);

    // A port where nothing listens.
    const int fechada = [] {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
        ::close(s);
        return static_cast<int>(ntohs(a.sin_port));
    }();
    digitar(f, "edtemail_PortSMTP", std::to_string(fechada).c_str());
    servicos->textos = {QStringLiteral("cliente@exemplo.com.br")};
    f.btnEmailTesteClick();
    const std::string motivo = "E-mail teste não enviado: Falha ao enviar o e-mail: não foi possível conectar ao "
                               "servidor SMTP; verifique o Host e a Porta SMTP";
    auto t = textos();
    EXPECT_EQ(t, (std::vector<std::string>{"Dados Cadastro de Empresa gravados com sucesso!", "ERRO: " + motivo,
                                           "E-mail não foi enviado, consulte o log para mais detalhes"}));
    ditas.insert(ditas.end(), t.begin(), t.end());
    EXPECT_EQ(logsAbertos, 1);
    const auto log = logSemNota();
    EXPECT_EQ(log, (std::vector<std::string>{"E-mail teste enviado para cliente@exemplo.com.br", motivo}));

    // No address typed: nothing is sent.
    servicos->textos = {QStringLiteral("  ")};
    f.btnEmailTesteClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Dados Cadastro de Empresa gravados com sucesso!"}));
    EXPECT_EQ(logSemNota().size(), 2u);

    const std::string arquivos = arquivosDoUsuario();
    for (const std::string segredo : {std::string(senha), std::string("CSC-SECRETO-0123456789")}) {
        for (const auto& d : ditas)
            EXPECT_EQ(d.find(segredo), std::string::npos) << d;
        for (const auto& l : log)
            EXPECT_EQ(l.find(segredo), std::string::npos) << l;
        for (const auto& e : transporte->enviadas())
            EXPECT_EQ(e.caminho.find(segredo), std::string::npos) << e.caminho;
        EXPECT_EQ(arquivos.find(segredo), std::string::npos) << segredo;
    }
}

} // namespace
} // namespace qv::test
