#include "app/TBindSource.h"
#include "backend/TlsMaterial.h"
#include "data/modules/TDmMinhaEmpresa.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmMinhaEmpresa.h"
#include "tests/registrations/CadastrosTeste.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <fstream>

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
    TfrmMinhaEmpresa& abrir() {
        form.reset(CriarFormulario<TfrmMinhaEmpresa>(nullptr, ModoCriacao::Create, "QV"));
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

} // namespace
} // namespace qv::test
