#include "backend/ResourcePath.h"

#include <gtest/gtest.h>

namespace qv::backend {
namespace {

constexpr const char* kBase = "/api/q7/TSM/";

TEST(ResourcePath, SplitsSegmentsAndFilterPairs)
{
    struct Case {
        const char* target;
        std::vector<std::string> segments;
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    const Case cases[] = {
        {"/api/q7/TSM/Departamento/excluido=false&id=15&", {"Departamento"}, {{"excluido", "false"}, {"id", "15"}}},
        // Two "&" in a row, as the release of one record sends them.
        {"/api/q7/TSM/LiberarRegistro/tabela=produto&id=15&databasecliente=7&&referencialogin=3&",
         {"LiberarRegistro"},
         {{"tabela", "produto"}, {"id", "15"}, {"databasecliente", "7"}, {"referencialogin", "3"}}},
        {"/api/q7/TSM/LiberarRegistroTodos/4/7/0", {"LiberarRegistroTodos", "4", "7", "0"}, {}},
        // An empty digest leaves an empty last segment.
        {"/api/q7/TSM/AtualizaArquivo/Boleto.fr3/0/7/", {"AtualizaArquivo", "Boleto.fr3", "0", "7", ""}, {}},
        // Escapes, then percent-decoding: an encoded "&" stays inside its value.
        {"/api/q7/TSM/Produto/descricao=A!~B!@C&obs=x%26y%20z&nome=Jo%C3%A3o",
         {"Produto"},
         {{"descricao", "A&B/C"}, {"obs", "x&y z"}, {"nome", "João"}}},
        {"/api/q7/TSM/VersaoSistema/Lm@Info!Versao@90", {"VersaoSistema", "Lm@Info!Versao@90"}, {}},
        {"/api/q7/TSM/Configuracao/&databasecliente=7&", {"Configuracao"}, {{"databasecliente", "7"}}},
        {"/api/q7/TSM/Token/USUARIO=a@b.com&tokenequipamento=&", {"Token"}, {{"usuario", "a@b.com"}, {"tokenequipamento", ""}}},
    };
    for (const auto& c : cases) {
        auto p = ResourcePath::parse(c.target, kBase);
        ASSERT_TRUE(p.ok()) << c.target;
        EXPECT_EQ(p->segments, c.segments) << c.target;
        ASSERT_EQ(p->filters.pairs().size(), c.pairs.size()) << c.target;
        for (std::size_t i = 0; i < c.pairs.size(); ++i) {
            EXPECT_EQ(p->filters.pairs()[i].name, c.pairs[i].first) << c.target;
            EXPECT_EQ(p->filters.pairs()[i].value, c.pairs[i].second) << c.target;
        }
    }
}

TEST(ResourcePath, FirstPairOfANameWinsAndNamesIgnoreCase)
{
    auto p = ResourcePath::parse("/api/q7/TSM/Produto/id=1&ID=2&", kBase);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p->filters.get("Id"), "1");
    EXPECT_FALSE(p->filters.get("descricao"));
}

TEST(ResourcePath, RefusesBadEncodingAndForeignPaths)
{
    EXPECT_EQ(ResourcePath::parse("/api/q7/TSM/Produto/descricao=%zz&", kBase).error().code, 400);
    EXPECT_EQ(ResourcePath::parse("/api/q7/TSM/Produto/descricao=%4&", kBase).error().code, 400);
    EXPECT_EQ(ResourcePath::parse("/outra/Produto", kBase).error().code, 404);
}

TEST(ResourcePath, EncodingRoundTrips)
{
    std::string value = "Ração 10/20 & cia";
    auto p = ResourcePath::parse(std::string(kBase) + "Produto/descricao=" + encodeFilterValue(value) + "&", kBase);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p->filters.get("descricao"), value);
}

} // namespace
} // namespace qv::backend
