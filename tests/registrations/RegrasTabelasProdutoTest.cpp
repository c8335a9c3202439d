#include "registrations/PrecoSugeridoXml.h"
#include "registrations/RegrasTabelasProduto.h"
#include "tests/support/TempDir.h"

#include "QuorvelCaminhos.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace qv::cadastro {
namespace {

TEST(TabelaProdutoRegras, OTipoDecideOQueSeDigita) {
    struct Caso {
        const char* tipo;
        int indice;
        bool multiplicador;
        bool itens;
    };
    for (const Caso& c : {Caso{"Multiplicador", 0, true, false}, Caso{"Por Produto", 1, false, true},
                          Caso{"Multip + Produto", 2, true, true}, Caso{"", 2, true, true}}) {
        EXPECT_EQ(IndiceTipoTabela(c.tipo), c.indice) << c.tipo;
        const AreasTipoTabela a = AreasDoTipoTabela(c.indice);
        EXPECT_EQ(a.multiplicador, c.multiplicador) << c.tipo;
        EXPECT_EQ(a.itens, c.itens) << c.tipo;
    }
}

// Items holding products 7, 0 (the one just added) and 9.
TEST(TabelaProdutoRegras, OProdutoEscolhidoVaiParaOItemQueJaOTem) {
    const std::vector<std::int32_t> itens = {7, 0, 9};
    struct Caso {
        int atual;
        std::int32_t escolhido;
        bool silencioso;
        int indice;
        bool limparAtual;
        bool precoInicial;
    };
    for (const Caso& c : {
             Caso{1, 9, false, 2, true, false},  // the new item: to the one that has it, its price kept
             Caso{1, 5, false, 1, false, true},  // a product not in the table: the new item, price 1
             Caso{0, 9, false, 0, false, true},  // a pick from the list on a filled item stays there
             Caso{0, 9, true, 2, true, false},   // the code typed over it moves to the item of 9
             Caso{0, 7, true, 0, false, false},  // its own product typed again changes nothing
         }) {
        const EscolhaItemTabela e = EscolherItemTabela(itens, c.atual, c.escolhido, c.silencioso);
        EXPECT_EQ(e.indice, c.indice) << c.atual << "/" << c.escolhido;
        EXPECT_EQ(e.limparAtual, c.limparAtual) << c.atual << "/" << c.escolhido;
        EXPECT_EQ(e.precoInicial, c.precoInicial) << c.atual << "/" << c.escolhido;
    }
}

TEST(KitProdutoRegras, QuantidadeETotais) {
    EXPECT_EQ(QuantidadeItemKit(0), 1);
    EXPECT_EQ(QuantidadeItemKit(-2), 1);
    EXPECT_EQ(QuantidadeItemKit(2.5), 2.5);
    EXPECT_EQ(TotalItemKit(Currency::fromUnits(10), 3), Currency::fromUnits(30));
    EXPECT_EQ(TotalItemKit(*Currency::parsePoint("6"), 3), Currency::fromUnits(18));
    EXPECT_EQ(TotalItemKit(*Currency::parsePoint("3.3333"), 0.5), *Currency::parsePoint("1.6667"));
}

std::string ler(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

DateTime data(int a, int m, int d) {
    return *DateTime::fromDate(a, m, d);
}

// A company without state registration, a product without a taxable-unit
// EAN, and texts that would break the file if written as they are.
TEST(PrecoSugeridoXml, ArquivoEscapadoNaOrdemDoLeiaute) {
    DeclarantePrecoSugerido d{"11.222.333/0001-81", "", "Padaria São João & Filhos", "José da Conceição",
                              "(11) 3333-0000", "vendas&contato@padaria.com.br"};
    std::vector<ProdutoPrecoSugerido> produtos(2);
    produtos[0] = {" 12 ", "Pão de queijo <congelado>", "Pacote 1 kg", "1702900", "19059090",
                   "7891000315507", "", "KG", *Currency::parsePoint("12.345"), data(2026, 1, 1), data(2026, 12, 31)};
    produtos[1] = {"13", "Caixa ]]> especial", "", "", "19059090", "7891000315514", "17891000315511", "CX",
                   Currency::fromUnits(80), data(2026, 2, 1), data(2026, 3, 31)};
    const std::string xml = GerarXmlPrecoSugerido(d, produtos, data(2026, 12, 17));
    EXPECT_EQ(xml.find('\n'), std::string::npos);
    const std::string esperado = ler(std::string(QUORVEL_SOURCE_DIR) + "/tests/registrations/dados/preco_sugerido.xml");
    EXPECT_EQ(xml + "\r\n", esperado);

    test::TempDir dir;
    const std::string arquivo = (dir.path() / "preco.xml").string();
    std::ofstream(arquivo, std::ios::binary) << xml;
    EXPECT_EQ(std::system(("xmllint --noout --nonet '" + arquivo + "' 2>/dev/null").c_str()), 0);
}

TEST(PrecoSugeridoXml, CnpjENomeDoArquivo) {
    EXPECT_EQ(CnpjPrecoSugerido("11.222.333/0001-81"), "11222333000181");
    EXPECT_EQ(CnpjPrecoSugerido("111.444.777-35"), "00011144477735");
    const DateTime agora = *DateTime::fromParts({2026, 12, 17, 9, 5, 7, 0});
    EXPECT_EQ(NomeArquivoPrecoSugerido("11.222.333/0001-81", agora),
              "TabelaPrecoProdutos_Decreto_47466_2018_11222333000181_202612_20261217_090507.xml");
}

} // namespace
} // namespace qv::cadastro
