#include "data/base/JulgamentoResposta.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(JulgamentoRespostaTest, ReadsAreJudgedByStructure) {
    struct Caso {
        int status;
        const char* texto;
        Leitura esperada;
    };
    const Caso casos[] = {
        {200, R"([{"descricao":"FERRO"}])", Leitura::Dados},
        {200, R"({"descricao":"Erro de cálculo"})", Leitura::Dados},
        {200, R"("Sem registros!")", Leitura::Vazio},
        {200, R"("Sem registro(s)!")", Leitura::Vazio},
        {200, R"("Erro! Recurso desconhecido")", Leitura::Falha},
        {200, R"({"error":"x"})", Leitura::Falha},
        {500, R"([{"descricao":"x"}])", Leitura::Falha},
        {200, "", Leitura::NaoJson},
        {200, "Registro Sendo alterado por outro usuário.", Leitura::NaoJson},
        // Plain text follows the same text rules as a JSON string.
        {200, "Sem registros!", Leitura::Vazio},
        {200, "Sem registro(s)!", Leitura::Vazio},
        {200, "Erro! Recurso desconhecido", Leitura::Falha},
        {500, "Sem registros!", Leitura::NaoJson},
        {200, "<html>FERRO</html>", Leitura::NaoJson},
    };
    for (const auto& c : casos)
        EXPECT_EQ(julgarLeitura(c.status, c.texto), c.esperada) << c.texto;
}

TEST(JulgamentoRespostaTest, WritesAreJudgedByStructure) {
    EXPECT_EQ(julgarEscrita(200, R"({"referencia":57})").referencia, 57);
    EXPECT_EQ(julgarEscrita(200, R"({"referencia":57,"descricao":"FERRO"})").tipo, Escrita::Aceita);
    EXPECT_EQ(julgarEscrita(200, R"({"error":"x"})").tipo, Escrita::ErroObjeto);
    EXPECT_EQ(julgarEscrita(200, R"("erro ao gravar")").tipo, Escrita::ErroTexto);
    EXPECT_EQ(julgarEscrita(409, R"("OK")").tipo, Escrita::ErroObjeto);
    EXPECT_EQ(julgarEscrita(200, "").tipo, Escrita::NaoJson);
    EXPECT_EQ(julgarEscrita(200, "erro ao gravar").tipo, Escrita::ErroTexto);
    EXPECT_EQ(julgarEscrita(200, "<html>").tipo, Escrita::NaoJson);
    const Escrita msg = julgarEscrita(200, R"("OK|Msg:Estoque negativo")");
    EXPECT_EQ(msg.tipo, Escrita::Aceita);
    EXPECT_EQ(msg.mensagemUsuario, "Estoque negativo");
    EXPECT_EQ(textoDoErro(R"({"error":"Registro em edição"})"), "Registro em edição");
    EXPECT_EQ(textoDoErro(R"("ERRO: em uso")"), "ERRO: em uso");
    // One JSON string: its escapes are read, its inner quotes still go.
    EXPECT_EQ(semAspas(R"("ERRO: linha 1\r\nlinha \"2\"")"), "ERRO: linha 1\r\nlinha 2");
    EXPECT_EQ(semAspas(R"(ERRO: "a" \r\n)"), R"(ERRO: a \r\n)"); // plain text is left as it is
}

} // namespace
} // namespace qv
