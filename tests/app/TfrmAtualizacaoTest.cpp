#include "app/ServicosTela.h"
#include "app/TfrmAtualizacao.h"
#include "backend/TlsMaterial.h"
#include "data/common/AtualizacaoPrograma.h"
#include "data/common/FuncoesApoio.h"
#include "tests/app/QtApp.h"
#include "tests/support/TempDir.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace qv::test {
namespace {

void gravarArquivo(const std::filesystem::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary) << s;
}

std::string lerArquivo(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// An installer server on loopback TLS and a signing key made with the
// openssl tool, so the check meets a signature it did not produce itself.
class TfrmAtualizacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        garantirAplicacao();
        servicos = std::make_shared<ServicosTelaRoteiro>();
        setServicosTela(servicos);
        chaves = dir.path() / "chaves";
        std::filesystem::create_directories(chaves);
        const std::string k = (chaves / "privada.pem").string(), pub = (chaves / "publica.pem").string();
        ASSERT_EQ(std::system(("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out '" + k +
                               "' 2>/dev/null && openssl pkey -in '" + k + "' -pubout -out '" + pub + "'")
                                  .c_str()),
                  0);
        pacote = std::string(300000, 'x') + "conteúdo do pacote";
        gravarArquivo(chaves / "pacote.deb", pacote);
        assinar(chaves / "pacote.deb", chaves / "pacote.deb.sig");
        gravarArquivo(chaves / "outro", "outro conteúdo");
        assinar(chaves / "outro", chaves / "outro.sig");

        tls = backend::ensureTlsMaterial(dir.path() / "tls", {"127.0.0.1", "localhost"});
        server = std::make_unique<httplib::SSLServer>(tls.serverCertificate.c_str(), tls.serverKey.c_str());
        const auto servir = [this](const char* arquivo) {
            return [this, arquivo](const httplib::Request&, httplib::Response& r) {
                r.set_content(lerArquivo(chaves / arquivo), "application/octet-stream");
            };
        };
        server->Get("/download/Quorvel_2.5.deb", servir("pacote.deb"));
        server->Get("/download/Quorvel_2.5.deb.sig", servir("pacote.deb.sig"));
        server->Get("/semassinatura/Quorvel_2.5.deb", servir("pacote.deb"));
        server->Get("/trocada/Quorvel_2.5.deb", servir("pacote.deb"));
        server->Get("/trocada/Quorvel_2.5.deb.sig", servir("outro.sig"));
        // Says the whole size, then stops half-way.
        server->Get("/cortado/Quorvel_2.5.deb", [this](const httplib::Request&, httplib::Response& r) {
            const std::size_t metade = pacote.size() / 2;
            r.set_content_provider(pacote.size(), "application/octet-stream",
                                   [this, metade](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                       if (offset >= metade)
                                           return false;
                                       sink.write(pacote.data() + offset, metade - offset);
                                       return true;
                                   });
        });
        server->Get("/cortado/Quorvel_2.5.deb.sig", servir("pacote.deb.sig"));
        porta = server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(porta, 0);
        servidor = std::thread([this] { server->listen_after_bind(); });
        while (!server->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

        TFuncoesApoio::GravarConfiguracao("ATUALIZACAO", "CHAVE PUBLICA", (chaves / "publica.pem").string());
        TFuncoesApoio::GravarConfiguracao("ATUALIZACAO", "CA", tls.caCertificate.string());
        tela.reset(CriarFormulario<TfrmAtualizacao>(nullptr, ModoCriacao::Create));
        pastaDownload = dir.path() / "baixados";
        std::filesystem::create_directories(pastaDownload);
        tela->pastaDownload = [this] { return pastaDownload; };
        tela->iniciar = [this](const std::vector<std::string>& c) {
            iniciados.push_back(c);
            return true;
        };
        tela->encerrar = [this] { ++encerrou; };
    }
    void TearDown() override {
        tela.reset();
        server->stop();
        servidor.join();
        setServicosTela(nullptr);
    }
    void assinar(const std::filesystem::path& arquivo, const std::filesystem::path& sig) {
        ASSERT_EQ(std::system(("openssl dgst -sha256 -sign '" + (chaves / "privada.pem").string() + "' -out '" +
                               sig.string() + "' '" + arquivo.string() + "'")
                                  .c_str()),
                  0);
    }
    QString url(const char* caminho) const {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(porta).arg(QString::fromLatin1(caminho));
    }
    bool pastaVazia() const { return std::filesystem::is_empty(pastaDownload); }

    ScopedUserFolder pastaUsuario;
    MensagensRoteiro mensagens;
    TempDir dir;
    std::filesystem::path chaves, pastaDownload;
    std::string pacote;
    backend::TlsFiles tls;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread servidor;
    int porta = 0;
    std::shared_ptr<ServicosTelaRoteiro> servicos;
    std::unique_ptr<TfrmAtualizacao> tela;
    std::vector<std::vector<std::string>> iniciados;
    int encerrou = 0;
};

TEST_F(TfrmAtualizacaoTest, SignedPackageIsStarted) {
    const std::filesystem::path arquivo = pastaDownload / "Quorvel_2.5.deb";
    // An older download of the same name is replaced.
    gravarArquivo(arquivo, "pacote antigo");
    EXPECT_TRUE(tela->DownloadAtualizacao(url("/download/Quorvel_2.5.deb")));
    EXPECT_EQ(lerArquivo(arquivo), pacote);
    struct stat st {};
    ASSERT_EQ(::stat(arquivo.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(tela->lblNomeArquivo->text(), "Quorvel_2.5.deb");
    EXPECT_EQ(tela->lblDownload->text(), "Download concluído!");
    EXPECT_EQ(tela->lblBaixado->text(), "0,286 MBs de 0,286 MBs");
    ASSERT_EQ(iniciados.size(), 1u);
    EXPECT_EQ(iniciados[0], (std::vector<std::string>{"pkexec", "apt-get", "install", "-y", "--reinstall",
                                                      arquivo.string()}));
    EXPECT_EQ(encerrou, 1);
    EXPECT_EQ(mensagens->texts(),
              (std::vector<std::string>{"Atualização baixada com sucesso. A aplicação será instalada e reiniciada."}));
    // The signature file does not stay beside the package.
    EXPECT_FALSE(std::filesystem::exists(pastaDownload / "Quorvel_2.5.deb.sig"));
}

TEST_F(TfrmAtualizacaoTest, RefusedDownloadsAreRemovedAndNothingStarts) {
    struct Caso {
        const char* caminho;
        const char* mensagem;
    } casos[] = {
        {"/semassinatura/Quorvel_2.5.deb",
         "O pacote de atualização não veio com a sua assinatura; o arquivo foi apagado e nada foi instalado."},
        {"/trocada/Quorvel_2.5.deb",
         "A assinatura do pacote de atualização não confere; o arquivo foi apagado e nada foi instalado."},
        {"/cortado/Quorvel_2.5.deb", "O download foi interrompido antes do fim do arquivo."},
    };
    for (const Caso& c : casos) {
        mensagens->clear();
        EXPECT_FALSE(tela->DownloadAtualizacao(url(c.caminho))) << c.caminho;
        EXPECT_EQ(mensagens->texts(), (std::vector<std::string>{c.mensagem})) << c.caminho;
        EXPECT_TRUE(pastaVazia()) << c.caminho;
    }
    EXPECT_TRUE(iniciados.empty());
    EXPECT_EQ(encerrou, 0);
}

TEST_F(TfrmAtualizacaoTest, WithoutAKeyNothingIsDownloaded) {
    TFuncoesApoio::GravarConfiguracao("ATUALIZACAO", "CHAVE PUBLICA", "");
    EXPECT_FALSE(tela->DownloadAtualizacao(url("/download/Quorvel_2.5.deb")));
    EXPECT_EQ(mensagens->texts(),
              (std::vector<std::string>{"A chave pública de atualização não está configurada; nada foi baixado."}));
    EXPECT_TRUE(pastaVazia());
    EXPECT_TRUE(iniciados.empty());
}

TEST(AtualizacaoPrograma, FileNamesSizesAndCommands) {
    EXPECT_EQ(AtualizacaoPrograma::NomeArquivo("https://h/download/Setup_2.5.deb"), "Setup_2.5.deb");
    EXPECT_EQ(AtualizacaoPrograma::NomeArquivo("https://h/a\\b\\quorvel-2.5.tar.gz?x=1"), "quorvel-2.5.tar.gz");
    for (const char* u : {"https://h/download/", "https://h/..", "https://h/.deb", "https://h/Setup.exe",
                          "https://h/script.sh"})
        EXPECT_EQ(AtualizacaoPrograma::NomeArquivo(u), "") << u;
    EXPECT_EQ(AtualizacaoPrograma::Megabytes(5242880), "5,000 MBs");
    EXPECT_EQ(AtualizacaoPrograma::Megabytes(1048576), "1,000 MBs");
    EXPECT_EQ(AtualizacaoPrograma::Megabytes(0), "0,000 MBs");
    EXPECT_EQ(AtualizacaoPrograma::ComandoInstalador("/p/q.tar.gz"), (std::vector<std::string>{"xdg-open", "/p/q.tar.gz"}));
}

TEST(AtualizacaoPrograma, DownloadFolderBelongsToTheUserAlone) {
    ScopedUserFolder pasta;
    const auto p = AtualizacaoPrograma::PastaDownload();
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A folder others may write in is refused even after the program made it.
    std::filesystem::remove(p);
    std::filesystem::create_symlink("/tmp", p);
    EXPECT_THROW(AtualizacaoPrograma::PastaDownload(), std::runtime_error);
}

} // namespace
} // namespace qv::test
