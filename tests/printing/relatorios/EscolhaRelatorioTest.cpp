#include "printing/relatorios/EscolhaRelatorio.h"

#include "data/common/FuncoesApoio.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(EscolhaRelatorio, TabelasDoFiltroUsaAsDuasPrimeirasComSeusPrefixos) {
    const auto t = TabelasDoFiltro(" Departamento D & &Vendedor&Banco   B ");
    ASSERT_EQ(t.size(), 2u); // a third table is not used
    EXPECT_EQ(t[0].tabela, "Departamento");
    EXPECT_EQ(t[0].prefixo, "D.");
    EXPECT_EQ(t[0].texto, "Departamento D");
    EXPECT_EQ(t[1].tabela, "Vendedor");
    EXPECT_EQ(t[1].prefixo, "");
    EXPECT_TRUE(TabelasDoFiltro("  & ").empty());
}

TEST(EscolhaRelatorio, SessaoNoPedidoEIdDoArquivo) {
    EXPECT_EQ(SessaoNoPedido("Preços e Produção Básica"), "Pre!*os e Produ!*ão B!,sica");
    EXPECT_EQ(FiltroSessao(0, "Todos"), "sessao=Relatorio&");
    EXPECT_EQ(FiltroSessao(1, "Favoritos"), "sessao=Relatorio&");
    EXPECT_EQ(FiltroSessao(2, "Finanças"), "sessao=Relatorio&subsessao=Finan!*as&");
    const struct {
        bool csv, personalizado;
        std::int32_t id;
    } casos[] = {{true, true, 9999044}, {true, false, 9000044}, {false, true, 999044}, {false, false, 44}};
    for (const auto& c : casos)
        EXPECT_EQ(IdArquivoRelatorio(44, c.csv, c.personalizado), c.id) << c.csv << c.personalizado;
}

TEST(EscolhaRelatorio, SessoesEFavoritosNoIni) {
    test::ScopedUserFolder pasta;
    std::vector<DefinicaoRelatorio> defs = {
        {7, "Vendas por Dia", "Vendas", "", false},
        {3, "Bancos", "Cadastros", "", false},
        {0, "Modelo", "Cadastros", "", false}, // no reference: never listed
        {5, "Clientes", "Cadastros", "", false},
    };
    EXPECT_EQ(ItensSessao(defs), (std::vector<std::string>{"Todos", "Favoritos", "Vendas", "Cadastros"}));
    auto lista = ItensLista(defs, false);
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[0].Descricao, "Bancos");
    EXPECT_EQ(lista[2].Descricao, "Vendas por Dia");
    EXPECT_FALSE(HaFavoritoMarcado());
    EXPECT_EQ(TFuncoesApoio::ResgatarConfiguracao("RELATORIO FAVORITO", "MARCADO"), "N");

    GravarRelatorioFavorito(7, true);
    EXPECT_EQ(TFuncoesApoio::ResgatarConfiguracao("RELATORIO FAVORITO", "7"), "S");
    lista = ItensLista(defs, true);
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].Referencia, 7);
    EXPECT_TRUE(HaFavoritoMarcado());
    GravarRelatorioFavorito(7, false);
    EXPECT_TRUE(ItensLista(defs, true).empty());
    EXPECT_FALSE(HaFavoritoMarcado());
}

TEST(EscolhaRelatorio, DefinicoesDoPainel) {
    std::vector<DefinicaoFiltro> defs(3);
    defs[0].Descricao = "Descrição";
    defs[0].NumeroFiltro = 1;
    defs[0].campoTabela = "descricao";
    defs[1].Descricao = "Sem campo";
    defs[1].NumeroFiltro = 1;
    defs[2].Descricao = "Situação";
    defs[2].NumeroFiltro = 2;
    defs[2].campoTabela = "status";
    EXPECT_EQ(CamposDoFiltro(defs, 1), std::vector<std::string>{"Descrição"});
    EXPECT_EQ(CamposDoFiltro(defs, 2), std::vector<std::string>{"Situação"});
    EXPECT_EQ(LocalizarDefinicao(defs, "SITUAÇÃO"), &defs[2]);
    EXPECT_EQ(LocalizarDefinicao(defs, "situação"), &defs[2]);
    EXPECT_EQ(LocalizarDefinicao(defs, "Sit"), &defs[2]);
    EXPECT_EQ(LocalizarDefinicao(defs, ""), nullptr);

    EXPECT_FALSE(PainelSemFiltros(defs));
    EXPECT_TRUE(PainelSemFiltros({}));
    EXPECT_TRUE(PainelSemFiltros({DefinicaoFiltro{}}));
    std::vector<DefinicaoFiltro> um(1, defs[0]); // one real filter keeps its panel
    EXPECT_FALSE(PainelSemFiltros(um));
}

TEST(EscolhaRelatorio, CondicoesDosFiltros) {
    using Campo = ValorFiltro::Campo;
    const TabelaFiltro tabela{"Produto P", "Produto", "P."};
    auto def = [](const char* tipo, const char* campo) {
        DefinicaoFiltro d;
        d.Tipo = tipo;
        d.campoTabela = campo;
        d.tabela = "Departamento";
        d.Filtro1 = "S";
        d.Filtro2 = "N";
        return d;
    };
    const struct {
        DefinicaoFiltro d;
        ValorFiltro v;
        const char *tabela, *prefixo, *operador, *opcao, *final;
    } casos[] = {
        {def("String", "descricao"), {Campo::Texto, "arroz"}, "", "P.", "CONTEM", "arroz", ""},
        {def("Integer", "referencia"), {Campo::Texto, "12"}, "", "P.", "IGUAL", "12", ""},
        {def("Integer", "D.referencia"), {Campo::Texto, "3"}, "", "", "IGUAL", "3", ""},
        {def("Radio", "status"), {Campo::Radio, "", false}, "", "P.", "IGUAL", "N", ""},
        {def("Radio", "status"), {Campo::Radio, "", true}, "", "P.", "IGUAL", "S", ""},
        {def("Combo", "tipo"), {Campo::Combo, "Serviço"}, "", "P.", "IGUAL", "Serviço", ""},
        {def("DateTime", "dataCadastro"), {Campo::Datas, "", true, "2026-12-01", "2026-12-31"}, "", "P.", "ENTRE",
         "2026-12-01", "2026-12-31"},
        {def("Tabela", "departamento"), {Campo::Combo, "Bebidas"}, "Departamento", "P.", "", "Bebidas", ""},
        {def("TabelaS", "departamento"), {Campo::Texto, "Limp"}, "Departamento", "P.", "", "Limp", ""},
    };
    for (const auto& c : casos) {
        const auto r = CondicaoFiltro(c.d, tabela, c.v);
        ASSERT_TRUE(r.has_value()) << c.d.Tipo;
        EXPECT_EQ(r->Tabela, c.tabela) << c.d.Tipo;
        EXPECT_EQ(r->Prefixo, c.prefixo) << c.d.Tipo;
        EXPECT_EQ(r->campoTabela, c.d.campoTabela) << c.d.Tipo;
        EXPECT_EQ(r->Operador, c.operador) << c.d.Tipo;
        EXPECT_EQ(r->opcao, c.opcao) << c.d.Tipo;
        EXPECT_EQ(r->OpcaoFinal, c.final) << c.d.Tipo;
    }
    // A text left blank, or a field the filter does not have, adds nothing.
    EXPECT_FALSE(CondicaoFiltro(def("String", "descricao"), tabela, {Campo::Texto, "  "}));
    EXPECT_FALSE(CondicaoFiltro(def("TabelaS", "departamento"), tabela, {Campo::Texto, ""}));
    EXPECT_FALSE(CondicaoFiltro(def("Tabela", "departamento"), tabela, {Campo::Texto, "x"}));
    EXPECT_FALSE(CondicaoFiltro(def("String", "descricao"), tabela, {}));
}

} // namespace
} // namespace qv
