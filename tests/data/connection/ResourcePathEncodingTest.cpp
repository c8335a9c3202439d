#include "data/connection/ResourcePathEncoding.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ResourcePathEncodingTest, ValuesAreEncodedAndTheStructureKept) {
    struct Caso {
        const char* recurso;
        const char* esperado;
    };
    const Caso casos[] = {
        {"Departamento/excluido=false&", "Departamento/excluido=false&"},
        {"Produto/descricao=A!~B!@C&", "Produto/descricao=A!~B!@C&"},
        {"Produto/descricao=Feijão Preto&", "Produto/descricao=Feij%C3%A3o%20Preto&"},
        {"Produto/&dataa=2024-04-10 13:45:00&", "Produto/&dataa=2024-04-10%2013%3A45%3A00&"},
        {"Produto/descricao=100%?#&", "Produto/descricao=100%25%3F%23&"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(encodeResourcePath(c.recurso), c.esperado) << c.recurso;
}

} // namespace
} // namespace qv
