#include "data/common/FuncoesApoio.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace qv::test {
namespace {

// The connectivity test with its real probe, against the stand-in over TLS:
// by default it asks for the back end the program is set to reach.
class TesteConexaoTest : public ServidorTeste {
protected:
    void SetUp() override {
        ServidorTeste::SetUp();
        TFuncoesApoio::setConnectionProbe(nullptr); // the real one
        TFuncoesApoio::GravarConfiguracao("SERVIDOR", "HOST", "localhost:" + std::to_string(server->port(
                                                                   backend::ServiceKind::Adm)));
        TFuncoesApoio::GravarConfiguracao("SERVIDOR", "HOSTCONFIGURACAO",
                                          "localhost:" + std::to_string(server->port(backend::ServiceKind::Cnf)));
        TFuncoesApoio::GravarConfiguracao("SERVIDOR", "CA", tls.caCertificate.string());
    }
    ScopedUserFolder pasta;
};

TEST_F(TesteConexaoTest, PorPadraoPerguntaPeloServidorConfigurado) {
    const auto enderecos = TFuncoesApoio::EnderecosTesteConexao();
    ASSERT_EQ(enderecos.size(), 2u);
    EXPECT_EQ(enderecos[0], "https://localhost:" + std::to_string(server->port(backend::ServiceKind::Adm)) + "/");
    EXPECT_EQ(enderecos[1], "https://localhost:" + std::to_string(server->port(backend::ServiceKind::Cnf)) + "/");
    const TTesteAcesso ok = TFuncoesApoio::TesteCominucacao();
    EXPECT_TRUE(ok.AcessoOk);
    EXPECT_EQ(ok.Menssagem, "");
}

TEST_F(TesteConexaoTest, UmEnderecoQueNuncaRespondeNaoPassaDoTempoLimite) {
    // A listening socket that accepts and never answers the TLS handshake.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(s, 4), 0);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    const std::string mudo = "https://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";
    TFuncoesApoio::GravarConfiguracao("CONEXAO", "TESTEACESSO1", mudo);
    TFuncoesApoio::GravarConfiguracao("CONEXAO", "TESTEACESSO2", mudo);
    TFuncoesApoio::GravarConfiguracao("CONEXAO", "TEMPOTESTEACESSO", "400");
    EXPECT_EQ(TFuncoesApoio::TempoLimiteTesteConexaoMs(), 400);

    const auto inicio = std::chrono::steady_clock::now();
    const TTesteAcesso r = TFuncoesApoio::TesteCominucacao();
    const auto passou = std::chrono::steady_clock::now() - inicio;
    ::close(s);
    EXPECT_FALSE(r.AcessoOk);
    EXPECT_EQ(r.Menssagem, "Sem acesso a Internet!");
    // Both addresses share the one limit (a generous bound: the old probe
    // waited 10 s per address).
    EXPECT_LT(passou, std::chrono::seconds(3));
}

} // namespace
} // namespace qv::test
