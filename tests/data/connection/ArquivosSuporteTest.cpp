#include "data/common/Config.h"
#include "data/connection/TDmPrincipal.h"
#include "platform/Base64.h"
#include "platform/SafeFileName.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

void gravar(const fs::path& p, const std::string& conteudo) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << conteudo;
}

std::string ler(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ino_t inode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

const char* const kModelos[] = {
    "DANFeRetrato.fr3",     "EVENTOS.fr3",        "INUTILIZACAO.fr3",        "DANFeNFCe5_00.fr3",
    "DANFeNFCe5_00_57.fr3", "EventosNFCe.fr3",    "EventosNFCe_57.fr3",      "INUTILIZACAONFCE.fr3",
    "INUTILIZACAONFCE_57.fr3", "Logomarca.jpg",   "Boleto.fr3",
};

class ArquivosSuporteTest : public ServidorTeste {
protected:
    fs::path servidor() const { return service->settings().supportFolder(); }
    fs::path local() const { return pasta.path() / "NFCe" / "Arquivos"; }
    void atualizar() {
        principal->CarregarArquivosSuporte();
        principal->AguardarAtualizacaoArquivos();
    }
    ScopedUserFolder pasta;
};

TEST_F(ArquivosSuporteTest, FirstRunDownloadsMissingTemplatesAndSecondRewritesNothing) {
    EXPECT_FALSE(principal->AtualizacaoArquivosCompleta);
    gravar(servidor() / "DANFeRetrato.fr3", "<relatorio danfe/>");
    gravar(servidor() / "Logomarca.jpg", std::string("\xFF\xD8\xFF\x00logo", 8));
    gravar(servidor() / "sqlite3.dll", "MZ"); // never asked for
    atualizar();
    EXPECT_TRUE(principal->AtualizacaoArquivosCompleta);
    EXPECT_TRUE(principal->ListaDefArquivoThread.empty()) << "the list is emptied after the refresh";
    EXPECT_FALSE(principal->ArquivosSuporteRecebidos) << "nine templates are missing on the server";
    EXPECT_EQ(ler(local() / "DANFeRetrato.fr3"), "<relatorio danfe/>");
    EXPECT_EQ(ler(local() / "Logomarca.jpg"), std::string("\xFF\xD8\xFF\x00logo", 8));
    EXPECT_LT(principal->PercentualAtualizacaoArquivo, 100);
    int pedidos = 0;
    for (const auto& c : transporte->caminhos()) {
        ++pedidos;
        EXPECT_THAT(c, HasSubstr("/0/1/")) << c;
        EXPECT_EQ(c.back(), '/') << "a missing file goes with an empty digest: " << c;
        EXPECT_EQ(c.find(".dll"), std::string::npos) << c;
    }
    EXPECT_EQ(pedidos, 11);

    for (const char* m : kModelos)
        if (!fs::exists(servidor() / m))
            gravar(servidor() / m, std::string("modelo ") + m);
    atualizar();
    EXPECT_TRUE(principal->ArquivosSuporteRecebidos);
    std::map<std::string, ino_t> antes;
    for (const char* m : kModelos)
        antes[m] = inode(local() / m);

    transporte->limpar();
    atualizar();
    EXPECT_TRUE(principal->ArquivosSuporteRecebidos);
    for (const auto& c : transporte->caminhos()) {
        const auto digest = c.substr(c.rfind('/') + 1);
        EXPECT_EQ(digest.size(), 32u) << c;
        EXPECT_EQ(digest, TDmPrincipal::MD5Arquivo(local() / c.substr(c.find('/') + 1, c.find("/0/") - c.find('/') - 1)));
    }
    for (const char* m : kModelos)
        EXPECT_EQ(inode(local() / m), antes[m]) << m << " was rewritten";
}

// A back end whose download replies name the file to save.
class TransporteNome : public HttpTransport {
public:
    explicit TransporteNome(std::string nome) : nome_(std::move(nome)) {}
    HttpReply send(const HttpRequest&) override {
        nlohmann::json j = {{"arquivo", base64::encode("conteudo")}, {"nomeArquivo", nome_}};
        return {true, {}, 200, j.dump()};
    }

private:
    std::string nome_;
};

TEST(ArquivosSuporteNomes, NamesFromTheServerNeverLeaveTheFolder) {
    ScopedUserFolder pasta;
    publishConfig(TConfig{});
    const fs::path fora = pasta.path().parent_path() / "x";
    const bool jaExistia = fs::exists(fora);
    for (const std::string nome : {"../x", "/etc/x", "..\\x", "NFCe/../../x", ".x", "libmal.so", "mal.dll"}) {
        ConexaoSettings s;
        s.hostPrincipal = s.hostRelatorio = s.hostIntegracao = s.hostConfiguracao = "localhost:1";
        TDmPrincipal dm(s, std::make_shared<TransporteNome>(nome));
        dm.CarregarArquivosSuporte();
        dm.AguardarAtualizacaoArquivos();
        EXPECT_TRUE(dm.AtualizacaoArquivosCompleta);
        EXPECT_FALSE(dm.ArquivosSuporteRecebidos) << nome;
        std::string caminho = "nao vazio";
        dm.BuscarArquivoResultado("RESULTADO.txt", "Resultados", caminho, "1", "Rel", 5);
        EXPECT_EQ(caminho, "") << nome;
        int arquivos = 0;
        for (const auto& e : fs::recursive_directory_iterator(pasta.path()))
            arquivos += e.is_regular_file();
        EXPECT_EQ(arquivos, 0) << nome;
        EXPECT_TRUE(jaExistia || !fs::exists(fora)) << nome;
        EXPECT_FALSE(fs::exists("/etc/x"));
    }
}

TEST(ArquivosSuporteNomes, SafeBaseNames) {
    EXPECT_EQ(safeBaseName(" Boleto.fr3 "), "Boleto.fr3");
    for (const char* ruim : {"", "..", "../x", "/etc/x", "a\\b", "C:x", ".oculto", "a\nb"})
        EXPECT_FALSE(safeBaseName(ruim)) << ruim;
    EXPECT_TRUE(isExecutableFileName("midas.DLL"));
    EXPECT_TRUE(isExecutableFileName("libxml2.so.2"));
    EXPECT_FALSE(isExecutableFileName("Logomarca.jpg"));
}

TEST_F(ArquivosSuporteTest, ResultFileRequestedOnceWithRefZeroAndAlwaysWithARef) {
    gravar(servidor() / "Tabela.csv", "a;b");
    std::string caminho;
    principal->BuscarArquivoResultado("Tabela.csv", "Resultados", caminho, "1");
    EXPECT_EQ(caminho, (pasta.path() / "Resultados" / "Tabela.csv").string());
    EXPECT_EQ(ler(caminho), "a;b");
    transporte->limpar();
    principal->BuscarArquivoResultado("Tabela.csv", "Resultados", caminho, "1");
    EXPECT_EQ(caminho, "");
    EXPECT_TRUE(transporte->caminhos().empty());
    principal->BuscarArquivoResultado("Inexistente.csv", "Resultados", caminho, "1");
    EXPECT_EQ(caminho, "");
    // With a reference the file is asked for again, and the reference travels.
    gravar(servidor() / "Tabela.csv", "c;d");
    transporte->limpar();
    principal->BuscarArquivoResultado("Tabela.csv", "Resultados", caminho, "1", {}, 7);
    ASSERT_EQ(transporte->caminhos().size(), 1u);
    EXPECT_THAT(transporte->caminhos()[0], HasSubstr("AtualizaArquivo/Tabela.csv/7/1/1")) << transporte->caminhos()[0];
    EXPECT_EQ(caminho, (pasta.path() / "Resultados" / "Tabela.csv").string());
    EXPECT_EQ(ler(caminho), "c;d");
    EXPECT_TRUE(ambiente->textos().empty());
}

TEST_F(ArquivosSuporteTest, VersionPrerequisiteAndPasswordReset) {
    std::string versao, aviso;
    EXPECT_TRUE(principal->VerificaVersaoSistema(versao));
    principal->AguardarAtualizacaoArquivos();
    EXPECT_EQ(versao, service->settings().versaoSistema);
    EXPECT_EQ(config()->VersaoSistema, versao);
    EXPECT_TRUE(principal->VerificarPrerequisito(aviso));
    EXPECT_EQ(aviso, service->settings().prerequisito);

    EXPECT_TRUE(principal->ResetarSenha("ana@loja.com.br"));
    EXPECT_FALSE(principal->ResetarSenha("sem-arroba"));
    ASSERT_EQ(ambiente->textos().size(), 1u);
    EXPECT_THAT(ambiente->textos()[0], HasSubstr("Informe um e-mail válido"));
}

} // namespace
} // namespace qv::test
