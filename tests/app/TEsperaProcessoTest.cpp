#include "app/TEsperaProcesso.h"
#include "tests/app/QtApp.h"

#include <QTest>
#include <gtest/gtest.h>

#include <deque>

namespace qv {
namespace {

using namespace std::chrono_literals;
using S = EsperaProcesso::Situacao;

EstadoProcesso lido(int percentual, std::string conteudo = "") {
    EstadoProcesso e;
    e.lido = true;
    e.percentual = percentual;
    e.conteudo = std::move(conteudo);
    return e;
}

// The timer side over a scripted process: what it reads and what it says.
class TEsperaProcessoTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::garantirAplicacao();
        espera.opcoes.primeiroIntervalo = 1ms;
        espera.opcoes.intervalo = 1ms;
        espera.opcoes.limite = 10s;
        espera.setConsulta([this](int ref) {
            referencias.push_back(ref);
            if (aoLer)
                aoLer();
            if (roteiro.empty())
                return lido(50);
            EstadoProcesso e = roteiro.front();
            roteiro.pop_front();
            return e;
        });
        QObject::connect(&espera, &TEsperaProcesso::progresso, [this](int p) { progressos.push_back(p); });
        QObject::connect(&espera, &TEsperaProcesso::terminou,
                         [this](S s, const EstadoProcesso& e) { fins.emplace_back(s, e.conteudo); });
    }
    TEsperaProcesso espera;
    std::deque<EstadoProcesso> roteiro;
    std::function<void()> aoLer;
    std::vector<int> referencias, progressos;
    std::vector<std::pair<S, std::string>> fins;
};

TEST_F(TEsperaProcessoTest, ConsultaAte100ComConteudoEAvisaUmaVez) {
    roteiro = {lido(10), lido(100), lido(100, "Relatório gerado")};
    ASSERT_TRUE(espera.Iniciar(31));
    EXPECT_TRUE(espera.aguardando());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !fins.empty(); }, 5000));
    QTest::qWait(20);
    ASSERT_EQ(fins.size(), 1u);
    EXPECT_EQ(fins[0].first, S::Concluida);
    EXPECT_EQ(fins[0].second, "Relatório gerado");
    EXPECT_EQ(referencias, (std::vector<int>{31, 31, 31}));
    EXPECT_EQ(progressos, (std::vector<int>{10, 100, 100}));
    EXPECT_FALSE(espera.aguardando());
}

TEST_F(TEsperaProcessoTest, LimiteEncerraUmProcessoQueNaoTermina) {
    espera.opcoes.intervalo = 5ms;
    espera.opcoes.limite = 60ms;
    ASSERT_TRUE(espera.Iniciar(8));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !fins.empty(); }, 5000));
    EXPECT_EQ(fins[0].first, S::TempoEsgotado);
    const auto lidas = referencias.size();
    QTest::qWait(40);
    EXPECT_EQ(referencias.size(), lidas) << "no poll after the end";
}

TEST_F(TEsperaProcessoTest, CancelarParaSemAvisoMesmoDentroDeUmaLeitura) {
    ASSERT_FALSE(espera.Iniciar(0));
    ASSERT_TRUE(espera.Iniciar(9));
    espera.Cancelar();
    QTest::qWait(30);
    EXPECT_TRUE(referencias.empty());

    // The user cancels while a poll is out (a dialog ran the event loop).
    aoLer = [this] { espera.Cancelar(); };
    roteiro = {lido(100, "pronto")};
    ASSERT_TRUE(espera.Iniciar(10));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !referencias.empty(); }, 5000));
    QTest::qWait(30);
    EXPECT_EQ(referencias.size(), 1u);
    EXPECT_TRUE(fins.empty());
    EXPECT_TRUE(progressos.empty());
}

TEST_F(TEsperaProcessoTest, LeituraQueFalhaEncerraComOMotivo) {
    roteiro = {lido(20), EstadoProcesso{}};
    ASSERT_TRUE(espera.Iniciar(12));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !fins.empty(); }, 5000));
    EXPECT_EQ(fins[0].first, S::LeituraFalhou);
    EXPECT_EQ(espera.modelo().percentual(), 20);
}

} // namespace
} // namespace qv
