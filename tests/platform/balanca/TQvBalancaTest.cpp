#include "platform/balanca/TQvBalanca.h"

#include "tests/standins/balanca/BalancaStandIn.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace qv {
namespace {

class BalancaPty : public ::testing::Test {
protected:
    void SetUp() override {
        balanca.Modelo = "balToledo";
        balanca.Porta = fake.dispositivo();
        ASSERT_TRUE(balanca.Ativar()) << fake.dispositivo();
    }
    test::BalancaStandIn fake;
    TQvBalanca balanca;
};

TEST_F(BalancaPty, ScriptedWeightsAndFramesWithoutWeight) {
    fake.peso(750);
    EXPECT_DOUBLE_EQ(balanca.readWeight(500), 0.75);
    fake.quadro("\x02"
                "IIIII\x03");
    EXPECT_EQ(balanca.readWeight(500), 0);
    fake.peso(1250);
    EXPECT_DOUBLE_EQ(balanca.readWeight(500), 1.25);
    EXPECT_EQ(fake.perguntas(), 3);
}

TEST_F(BalancaPty, SilentScaleTimesOutAtTheGivenTime) {
    fake.silenciosa(true);
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(balanca.readWeight(500), 0);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio)
            .count();
    EXPECT_GE(ms, 500);
    EXPECT_LT(ms, 5000); // it gives up rather than waiting on
}

TEST(BalancaPorta, AFileThatIsNoDeviceDoesNotConnect) {
    test::TempDir dir;
    TQvBalanca b;
    b.Modelo = "balToledo";
    b.Porta = (dir.path() / "arquivo").string();
    EXPECT_FALSE(b.Ativar());
    b.Porta = "/dev/null/x";
    EXPECT_FALSE(b.Ativar());
    EXPECT_EQ(b.Erro(), "Alerta#Não posso conectar Balança.");
}

// A network scale: one connection, one ENQ answered with 2,345 kg.
TEST(BalancaTcp, NetworkPortSpeaksTheSameFraming) {
    const int escuta = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(escuta, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(escuta, 1), 0);
    ::getsockname(escuta, reinterpret_cast<sockaddr*>(&a), &len);
    std::thread balanca([escuta] {
        const int fd = ::accept(escuta, nullptr, nullptr);
        char c = 0;
        if (::read(fd, &c, 1) == 1 && c == 0x05) {
            [[maybe_unused]] auto n = ::write(fd,
                                              "\x02"
                                              "02345\x03",
                                              7);
        }
        ::sleep(1);
        ::close(fd);
    });
    TQvBalanca b;
    b.Modelo = "balFilizola";
    b.Porta = "TCP:127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    ASSERT_TRUE(b.Ativar()) << b.Erro();
    EXPECT_DOUBLE_EQ(b.readWeight(2000), 2.345);
    balanca.join();
    ::close(escuta);

    b.Porta = "TCP:127.0.0.1:" + std::to_string(ntohs(a.sin_port)); // nobody listens any more
    EXPECT_FALSE(b.Ativar());
    EXPECT_EQ(b.Erro(), "Alerta#Não posso conectar Balança.");
}

TEST(BalancaModelos, ListsAndPortTexts) {
    ASSERT_FALSE(TQvBalanca::Modelos().empty());
    EXPECT_EQ(TQvBalanca::Modelos().front(), "balNenhum");
    const auto portas = TQvBalanca::Portas();
    ASSERT_GE(portas.size(), 2u);
    EXPECT_EQ(portas[portas.size() - 2], "LPT1");
    EXPECT_EQ(portas.back(), "TCP:127.0.0.1:9100");
    EXPECT_EQ(TQvBalanca::CaminhoSerial("COM1"), "/dev/ttyS0");
    EXPECT_EQ(TQvBalanca::CaminhoSerial("COM12"), "/dev/ttyS11");
    EXPECT_EQ(TQvBalanca::CaminhoSerial("/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_TRUE(TQvBalanca::CaminhoSerial("COM0").empty());
    EXPECT_TRUE(TQvBalanca::CaminhoSerial("/dev/tty/../sda").empty());
    EXPECT_TRUE(TQvBalanca::CaminhoSerial("LPT1").empty());
}

TEST(BalancaQuadro, WeightFramesAndTheFramesWithoutWeight) {
    struct Caso {
        std::string quadro;
        int gramas;
    } casos[] = {{"\x02"
                  "00750\x03",
                  750},
                 {"\x02"
                  "IIIII\x03",
                  -1},
                 {"\x02"
                  "NNNNN\x03",
                  -1},
                 {"\x02"
                  "SSSSS\x03",
                  -1},
                 {"\x02"
                  "0075\x03",
                  -1},
                 {"lixo", -1}};
    for (const auto& c : casos)
        EXPECT_EQ(pesoDoQuadro(c.quadro), c.gramas) << c.quadro;
}

TEST(BalancaAtivar, NoModelCannotConnectAndAnUnknownOneIsNotSupported) {
    struct Caso {
        const char* modelo;
        std::string erro;
    };
    const Caso casos[] = {
        {"balNenhum", "Alerta#Não posso conectar Balança."},
        {"", "Alerta#Não posso conectar Balança."},
        {"balInexistente", "Alerta#A balança balInexistente não é suportada: o programa lê apenas balanças do "
                           "protocolo ENQ-STX (modelos da lista \"Modelo Balança\")."},
    };
    for (const auto& c : casos) {
        TQvBalanca b;
        b.Modelo = c.modelo;
        b.Porta = "TCP:127.0.0.1:1";
        EXPECT_FALSE(b.Ativar()) << c.modelo;
        EXPECT_EQ(b.Erro(), c.erro);
        EXPECT_EQ(b.readWeight(), 0);
    }
}

// The list comes from the data file; every model in it is either the "no
// scale" entry or one whose framing the layer speaks.
TEST(BalancaModelos, ListIsTheDataFileWithWhatEachModelSpeaks) {
    const auto& m = TQvBalanca::Modelos();
    ASSERT_GE(m.size(), 3u);
    EXPECT_EQ(m.front(), "balNenhum");
    EXPECT_FALSE(TQvBalanca::Suportado("balNenhum"));
    EXPECT_TRUE(TQvBalanca::Suportado("balToledo"));
    EXPECT_TRUE(TQvBalanca::Suportado("balFilizola"));
    EXPECT_FALSE(TQvBalanca::Suportado("balInexistente"));
}

} // namespace
} // namespace qv
