// The CFOP rows a document may use.

#include "fiscal/tax/ListaCfop.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

CfopCadastrado linha(const char* codigo, const char* modelo, const char* tipos = "Venda;",
                     const char* status = "Ativo", const char* serie = "1", const char* prioridade = "NAO") {
    CfopCadastrado c;
    c.Codigo = codigo;
    c.Descricao = std::string("Operação ") + codigo;
    c.Modelo = modelo;
    c.Serie = serie;
    c.TipoNotaFiscal = tipos;
    c.Status = status;
    c.Prioridade = prioridade;
    return c;
}

std::string codigos(const ListaCfop& l) {
    std::string s;
    for (const auto* c : l.linhas)
        s += (s.empty() ? "" : ",") + c->Codigo;
    return s;
}

TEST(PreencherCbxCfop, ListsActiveRowsOfTheModelTypeSeriesAndDirection) {
    const std::vector<CfopCadastrado> cfops = {
        linha("5.102-1", "65"),
        linha("5.102-2", "65", "Venda;", "Inativo"),
        linha("5.405-1", "55"),
        linha("1.202-1", "65", "Devolução;"),
        linha("6.102-1", "65"),
        linha("5.405-1", "65", "Venda;Transferência;", "ATIVO", "1", "Sim"),
        linha("5.101-1", "65", "Venda;", "Ativo", "2"),
        linha("5.933-1", "06", "Venda;", "Ativo", "1"),
    };
    const FiltroCfop nfce{"Venda", "C", "65", "1", "SP", "SP", "1"};
    const ListaCfop l = PreencherCbxCfop(cfops, nfce);
    EXPECT_EQ(codigos(l), "5.102-1,5.405-1");
    EXPECT_EQ(l.entradas.front(), "5.102-1 - Operação 5.102-1");
    EXPECT_EQ(l.prioridade, "5.405-1");

    struct Caso {
        const char* nome;
        FiltroCfop filtro;
        const char* esperado;
    } const casos[] = {
        {"any series", {"Venda", "C", "65", "", "SP", "SP", "1"}, "5.102-1,5.405-1,5.101-1"},
        {"another state, present: still internal",
         {"Venda", "C", "65", "1", "SP", "RJ", "1"},
         "5.102-1,5.405-1"},
        {"another state, not present", {"Venda", "C", "65", "1", "SP", "RJ", "2"}, "6.102-1"},
        {"direction unknown", {"Venda", "C", "65", "1", "SP", "", "2"}, "5.102-1,6.102-1,5.405-1"},
        {"an incoming return", {"Devolução", "D", "65", "1", "SP", "SP", "1"}, "1.202-1"},
        {"an SS page lists the models that are not NF-e",
         {"Venda", "C", "SS", "1", "SP", "SP", "1"},
         "5.933-1"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(codigos(PreencherCbxCfop(cfops, c.filtro)), c.esperado) << c.nome;
    EXPECT_TRUE(PreencherCbxCfop({}, nfce).entradas.empty());
}

TEST(PreencherCbxCfop, AnEntryCarriesTheFirstSeventyCharactersOfTheDescription) {
    CfopCadastrado c = linha("5.102-1", "65");
    c.Descricao = std::string(69, 'a') + "çb";
    EXPECT_EQ(PreencherCbxCfop({c}, {"Venda", "C", "65", "", "SP", "SP", "1"}).entradas.front(),
              "5.102-1 - " + std::string(69, 'a') + "ç");
}

} // namespace
} // namespace qv
