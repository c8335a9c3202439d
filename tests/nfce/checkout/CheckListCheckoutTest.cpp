// The check list without its screen: the four steps against scripted
// answers, their lines and times, and the rewrap of a failure's text.

#include "nfce/checkout/CheckListCheckout.h"
#include "nfce/checkout/ImportacaoCheckout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace qv {
namespace {

using ::testing::ElementsAre;

TEST(QuebrarMensagemCheckList, LinesOfAtMost140CharactersWithoutBlankOnes) {
    const std::string trezentos = std::string(140, 'a') + std::string(140, 'b') + std::string(20, 'c');
    EXPECT_THAT(QuebrarMensagemCheckList(trezentos),
                ElementsAre(std::string(140, 'a'), std::string(140, 'b'), std::string(20, 'c')));
    // Characters, not bytes: 150 accented letters are 140 and 10.
    std::string acentos;
    for (int i = 0; i < 150; ++i)
        acentos += "ç";
    const auto l = QuebrarMensagemCheckList(acentos);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].size(), 280u);
    EXPECT_EQ(l[1].size(), 20u);
    // A line break ends a line; blank pieces and a blank rest are dropped.
    EXPECT_THAT(QuebrarMensagemCheckList("108 : Paralisado\r\n\r\n   \r\nOutro"), ElementsAre("108 : Paralisado", "Outro"));
    EXPECT_THAT(QuebrarMensagemCheckList(std::string(140, 'x') + "   "), ElementsAre(std::string(140, 'x')));
    EXPECT_TRUE(QuebrarMensagemCheckList("").empty());
}

TEST(TempoCheckList, HoursMinutesSeconds) {
    EXPECT_EQ(TempoCheckList(0), "00:00:00");
    EXPECT_EQ(TempoCheckList(1999), "00:00:01");
    EXPECT_EQ(TempoCheckList(3723000), "01:02:03");
}

struct Roteiro {
    bool internet = true;
    std::string certificado = "Certificado instalado corretamente.";
    std::string sefaz = "107 : Serviço em Operação";
    std::string cadastro = "111 : Consulta cadastro com uma ocorrência";
    bool cadastroLanca = false;
};

struct Resultado {
    std::vector<bool> passos;
    std::vector<std::string> rotulos, status;
    std::vector<LinhaCheckList> linhas;
};

Resultado executar(const Roteiro& r) {
    Resultado res;
    CheckListCheckout c;
    std::int64_t ms = 0;
    // Each reading of the clock is two seconds later.
    c.agora = [&ms] {
        ms += 2000;
        return DateTime::fromParts({2026, 12, 14, 9, 0, 0, 0}).value().addMilliseconds(ms);
    };
    c.aoStatus = [&](const std::string& t) { res.status.push_back(t); };
    c.aoConcluirPasso = [&](CheckListCheckout::Passo p, bool ok, const std::string& rotulo) {
        EXPECT_EQ(static_cast<std::size_t>(p), res.passos.size());
        res.passos.push_back(ok);
        res.rotulos.push_back(rotulo);
    };
    c.aoAdicionarLinha = [&](const LinhaCheckList& l) { res.linhas.push_back(l); };
    CheckListCheckout::Verificacoes v;
    v.internet = [&] { return r.internet; };
    v.certificado = [&] { return r.certificado; };
    v.sefaz = [&] { return r.sefaz; };
    v.cadastro = [&]() -> std::string {
        if (r.cadastroLanca)
            throw std::runtime_error("sem resposta");
        return r.cadastro;
    };
    c.Executar(v);
    return res;
}

TEST(CheckListCheckout, EveryStepGreenWithItsTimeAndLine) {
    const Resultado r = executar({});
    EXPECT_THAT(r.passos, ElementsAre(true, true, true, true));
    EXPECT_THAT(r.status, ElementsAre("Iniciando Verificação...", "Verificando Conexão com Internet...",
                                      "Verificando Instalação do Certificado...", "Verificando Conexão com a SEFAZ...",
                                      "Verificando Cadastro da Empresa na SEFAZ...", "Verificação Concluída"));
    // Start, the line's time, the end: two readings of two seconds apart.
    EXPECT_EQ(r.rotulos[0], "Conexão com Internet - 00:00:04");
    EXPECT_EQ(r.rotulos[3], "Cadastro da Empresa na SEFAZ - 00:00:04");
    EXPECT_THAT(r.linhas,
                ElementsAre(LinhaCheckList{"Conexão com Internet", "09:00:04 - Internet conectada.", true},
                            LinhaCheckList{"Instalação do Certificado",
                                           "09:00:10 - Certificado instalado corretamente.", true},
                            LinhaCheckList{"Conexão com a SEFAZ", "09:00:16 - 107 : Serviço em Operação", true},
                            LinhaCheckList{"Cadastro da Empresa na SEFAZ",
                                           "09:00:22 - 111 : Consulta cadastro com uma ocorrência", true}));
}

TEST(CheckListCheckout, AFailedStepIsRedWithItsDetailAndTheNextStillRun) {
    struct Caso {
        const char* nome;
        Roteiro roteiro;
        std::vector<bool> passos;
        std::vector<LinhaCheckList> falhas;
    };
    Roteiro semInternet;
    semInternet.internet = false;
    Roteiro parada;
    parada.sefaz = "108 : Serviço Paralisado Momentaneamente (curto prazo)";
    Roteiro varios;
    varios.cadastro = "112 : Consulta cadastro com mais de uma ocorrência";
    Roteiro naoCadastrada;
    naoCadastrada.cadastro = "259 : Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF";
    Roteiro certificado;
    certificado.certificado = std::string(300, 'e');
    Roteiro lanca;
    lanca.cadastroLanca = true;
    const Caso casos[] = {
        {"sem internet", semInternet, {false, true, true, true},
         {{"*Conexão com Internet", "Internet não conectada.", false}}},
        {"108", parada, {true, true, false, true},
         {{"*Conexão com a SEFAZ", "Não foi possível conectar na SEFAZ", false},
          {"*", "108 : Serviço Paralisado Momentaneamente (curto prazo)", false}}},
        {"112", varios, {true, true, true, true}, {}},
        {"259", naoCadastrada, {true, true, true, false},
         {{"*Cadastro da Empresa na SEFAZ", "Não foi possível conectar na SEFAZ", false},
          {"*", "259 : Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF", false}}},
        {"certificado de 300 caracteres", certificado, {true, false, true, true},
         {{"*Instalação do Certificado", "Erro na validação do certificado.", false},
          {"*", std::string(140, 'e'), false},
          {"*", std::string(140, 'e'), false},
          {"*", std::string(20, 'e'), false}}},
        // A check that raises fails without a line.
        {"exceção", lanca, {true, true, true, false}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Resultado r = executar(c.roteiro);
        EXPECT_EQ(r.passos, c.passos);
        std::vector<LinhaCheckList> falhas;
        for (const auto& l : r.linhas)
            if (!l.sucesso)
                falhas.push_back(l);
        EXPECT_EQ(falhas, c.falhas);
        EXPECT_EQ(r.status.back(), "Verificação Concluída");
    }
}

TEST(NumeroImportacao, OnlyAWholeNumberCounts) {
    struct Caso {
        const char* texto;
        std::int32_t numero;
    } const casos[] = {{"15", 15}, {" 15 ", 15}, {"", 0}, {"abc", 0}, {"12a", 0}, {"1,5", 0}, {"-3", -3}, {"0", 0}};
    for (const Caso& c : casos)
        EXPECT_EQ(NumeroImportacao(c.texto), c.numero) << c.texto;
}

} // namespace
} // namespace qv
