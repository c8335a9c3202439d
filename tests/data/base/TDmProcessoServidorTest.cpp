#include "data/base/TDmProcesso.h"
#include "tests/data/connection/ServidorTeste.h"

#include <nlohmann/json.hpp>

namespace qv::test {
namespace {

// Polling a process row of the stand-in until it ends one way or another.
class TDmProcessoServidorTest : public ServidorTeste {
protected:
    int processo(const std::string& conteudo, int percentual) {
        nlohmann::json doc = {{"descricao", "Importação de planilha"}, {"conteudo", conteudo}, {"percentual", percentual}};
        return static_cast<int>(
            service->stores()
                .open(ana.refCliente)
                .insert(*service->registry().byTable("Processo"), doc.dump(), 0, {}, service->now())
                .referencia);
    }
    OpcoesAcompanhamento rapido(std::chrono::milliseconds limite = std::chrono::minutes(1)) {
        OpcoesAcompanhamento o;
        o.intervalo = std::chrono::milliseconds(1);
        o.limite = limite;
        o.progresso = [this](const EstadoProcesso&) { ++leituras; };
        return o;
    }
    int leituras = 0;
};

TEST_F(TDmProcessoServidorTest, ProcessoComErroParaNaPrimeiraLeituraQualquerQueSejaOPercentual) {
    for (const char* conteudo : {"ERRO ao ler a linha 3", "erro: planilha vazia"}) {
        leituras = 0;
        const int ref = processo(conteudo, 40);
        const EstadoProcesso fim = AcompanharProcesso(ref, rapido());
        EXPECT_TRUE(fim.lido) << conteudo;
        EXPECT_TRUE(fim.falhou) << conteudo;
        EXPECT_FALSE(fim.concluido) << conteudo;
        EXPECT_EQ(fim.conteudo, conteudo);
        EXPECT_EQ(leituras, 1) << conteudo;
    }
    EXPECT_TRUE(ambiente->textos().empty());
}

TEST_F(TDmProcessoServidorTest, ConcluidoSemConteudoNaoTemResultado) {
    const EstadoProcesso fim = AcompanharProcesso(processo("", 100), rapido());
    EXPECT_TRUE(fim.concluido);
    EXPECT_FALSE(fim.falhou);
    EXPECT_EQ(fim.conteudo, "");
}

TEST_F(TDmProcessoServidorTest, ProcessoQueNaoTerminaDesisteNoLimiteComAviso) {
    const int ref = processo("", 50);
    const EstadoProcesso fim = AcompanharProcesso(ref, rapido(std::chrono::milliseconds(20)));
    EXPECT_TRUE(fim.lido);
    EXPECT_FALSE(fim.concluido);
    EXPECT_FALSE(fim.falhou);
    EXPECT_EQ(fim.percentual, 50);
    EXPECT_GE(leituras, 1);
    EXPECT_EQ(ambiente->textos(), std::vector<std::string>{"O processo " + std::to_string(ref) +
                                                           " não terminou no tempo esperado. Consulte-o mais tarde."});
}

TEST_F(TDmProcessoServidorTest, ProcessoInexistenteNaoELido) {
    const EstadoProcesso fim = AcompanharProcesso(987654, rapido());
    EXPECT_FALSE(fim.lido);
    EXPECT_EQ(leituras, 1);
}

} // namespace
} // namespace qv::test
