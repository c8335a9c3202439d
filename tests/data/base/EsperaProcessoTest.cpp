#include "data/base/EsperaProcesso.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::test {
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

EstadoProcesso falhou(std::string conteudo) {
    EstadoProcesso e = lido(40, conteudo);
    e.falhou = true;
    return e;
}

EstadoProcesso semLeitura() { return {}; }

// A sequence of polls, one interval apart, and where the wait ends.
struct Caso {
    const char* nome;
    EsperaProcesso::Opcoes opcoes;
    std::vector<EstadoProcesso> leituras;
    S fim;
    std::size_t leiturasUsadas;
};

EsperaProcesso::Opcoes opcoes(std::chrono::milliseconds limite = 60s, bool exigeConteudo = true, int tolera = 0) {
    EsperaProcesso::Opcoes o;
    o.primeiroIntervalo = 2s;
    o.intervalo = 5s;
    o.limite = limite;
    o.exigeConteudo = exigeConteudo;
    o.leiturasFalhasToleradas = tolera;
    return o;
}

TEST(EsperaProcesso, TerminaComoOProcessoDiz) {
    const std::vector<Caso> casos = {
        {"100 % com conteúdo", opcoes(), {lido(10), lido(60), lido(100, "Relatório gerado")}, S::Concluida, 3},
        {"100 % sem conteúdo continua até ter conteúdo", opcoes(), {lido(100), lido(100), lido(100, "ok")},
         S::Concluida, 3},
        {"100 % basta quando não se exige conteúdo", opcoes(60s, false), {lido(50), lido(100)}, S::Concluida, 2},
        {"erro do processo para na hora", opcoes(), {lido(10), falhou("ERRO ao ler a linha 3"), lido(100, "x")},
         S::Falhou, 2},
        {"leitura falha encerra sem tolerância", opcoes(), {lido(10), semLeitura()}, S::LeituraFalhou, 2},
        {"uma falha tolerada e a seguinte lida", opcoes(60s, true, 1), {semLeitura(), lido(100, "ok")}, S::Concluida,
         2},
        {"falhas seguidas além da tolerância", opcoes(60s, true, 1), {semLeitura(), lido(20), semLeitura(), semLeitura()},
         S::LeituraFalhou, 4},
        // Polls at 2 s, 7 s, 12 s and the last at the 15 s limit.
        {"nunca chega a 100 %", opcoes(15s), {lido(10), lido(20), lido(30), lido(40), lido(50)}, S::TempoEsgotado,
         4},
        {"100 % vazio para sempre também esgota", opcoes(15s), {lido(100), lido(100), lido(100), lido(100), lido(100)},
         S::TempoEsgotado, 4},
        {"termina na última leitura, no limite", opcoes(15s), {lido(10), lido(20), lido(30), lido(100, "ok")},
         S::Concluida, 4},
    };
    for (const auto& c : casos) {
        EsperaProcesso espera(c.opcoes);
        auto agora = EsperaProcesso::Relogio::time_point{} + 1h;
        ASSERT_TRUE(espera.Iniciar(42, agora)) << c.nome;
        std::size_t usadas = 0;
        for (const auto& l : c.leituras) {
            agora += espera.proximoIntervalo(agora);
            ++usadas;
            if (espera.Registrar(l, agora) != S::Aguardando)
                break;
        }
        EXPECT_EQ(espera.situacao(), c.fim) << c.nome << ": " << NomeSituacao(espera.situacao());
        EXPECT_EQ(usadas, c.leiturasUsadas) << c.nome;
        EXPECT_EQ(espera.referencia(), 42) << c.nome;
    }
}

TEST(EsperaProcesso, IntervalosPrimeiroRegularENuncaAlemDoLimite) {
    EsperaProcesso espera(opcoes(11s));
    auto t = EsperaProcesso::Relogio::time_point{} + 1h;
    ASSERT_TRUE(espera.Iniciar(7, t));
    EXPECT_EQ(espera.proximoIntervalo(t), 2s);
    t += 2s;
    ASSERT_EQ(espera.Registrar(lido(30), t), S::Aguardando);
    EXPECT_EQ(espera.percentual(), 30);
    EXPECT_EQ(espera.proximoIntervalo(t), 5s);
    t += 5s;
    ASSERT_EQ(espera.Registrar(lido(60), t), S::Aguardando);
    // 7 s gone of 11: the last poll comes at the limit, not 1 s after it.
    EXPECT_EQ(espera.proximoIntervalo(t), 4s);
    t += 4s;
    EXPECT_EQ(espera.Registrar(lido(70), t), S::TempoEsgotado);
    EXPECT_EQ(espera.percentual(), 70);
}

TEST(EsperaProcesso, ReferenciaInvalidaCancelarEReinicio) {
    EsperaProcesso espera(opcoes());
    const auto t = EsperaProcesso::Relogio::time_point{} + 1h;
    EXPECT_FALSE(espera.Iniciar(0, t));
    EXPECT_FALSE(espera.Iniciar(-3, t));
    EXPECT_EQ(espera.situacao(), S::Parada);

    ASSERT_TRUE(espera.Iniciar(5, t));
    espera.Cancelar();
    EXPECT_EQ(espera.situacao(), S::Cancelada);
    // What a poll read after the cancel changes nothing.
    EXPECT_EQ(espera.Registrar(lido(100, "ok"), t + 2s), S::Cancelada);

    ASSERT_TRUE(espera.Iniciar(6, t + 10s));
    EXPECT_TRUE(espera.aguardando());
    EXPECT_EQ(espera.percentual(), 0) << "the last wait's reading is gone";
    EXPECT_EQ(espera.Registrar(lido(100, "ok"), t + 12s), S::Concluida);
    EXPECT_EQ(espera.ultimo().conteudo, "ok");
    // An ended wait is not cancelled after the fact.
    espera.Cancelar();
    EXPECT_EQ(espera.situacao(), S::Concluida);
}

} // namespace
} // namespace qv::test
