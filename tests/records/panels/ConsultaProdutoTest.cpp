#include <gtest/gtest.h>

#include "data/local/BaseLocal.h"
#include "data/local/SqliteDatabase.h"
#include "records/panels/ProdutosCacheLocal.h"
#include "tests/records/panels/PainelTeste.h"
#include "tests/support/TempDir.h"

namespace qv {
namespace {

using teste::m;
using teste::produto;

std::vector<std::int32_t> listados(const ConsultaProduto& c) {
    std::vector<std::int32_t> r;
    for (std::size_t i = 0; i < c.Quantidade(); ++i)
        r.push_back(c.Produto(i).referencia);
    return r;
}

DadosProdutos catalogo() {
    DadosProdutos d;
    d.produtos = {
        produto(1, "ARROZ", "10", "7890000000017", "5", "Ativo", ""),
        produto(2, "BALA", "1", "", "5", "Ativo", "Venda"),
        produto(3, "CIMENTO", "30", "", "5", "Ativo", "Insumo"),
        produto(4, "DOCE INATIVO", "2", "", "5", "Inativo", ""),
        produto(5, "ESCOVA EXCLUIDA", "2", "", "5", "Excluido", ""),
        produto(6, "FARINHA ABC", "4", "", "5", "Ativo", ""),
        produto(7, "GELATINA", "3", "55abc", "5", "Ativo", ""),
        // Bar code "2" of this product is the code of product 2.
        produto(8, "HORTELA", "9", "2", "5", "Ativo", ""),
    };
    return d;
}

TEST(ConsultaProduto, ModesDecideWhichProductsAreListed) {
    auto fonte = std::make_shared<teste::FonteProdutosMemoria>();
    fonte->dados = catalogo();
    ConsultaProduto c(fonte);
    c.BuscarTabelaProduto(0, true, true);
    EXPECT_EQ(listados(c), (std::vector<std::int32_t>{1, 2, 6, 7, 8}));
    c.BuscarTabelaProduto(0, true, false);
    EXPECT_EQ(listados(c), (std::vector<std::int32_t>{1, 2, 3, 6, 7, 8}));
    c.BuscarTabelaProduto(0, false, false);
    EXPECT_EQ(listados(c), (std::vector<std::int32_t>{1, 2, 3, 4, 6, 7, 8}));
}

TEST(ConsultaProduto, NarrowingMatchesDescriptionOrBarCodeInAnyCase) {
    auto fonte = std::make_shared<teste::FonteProdutosMemoria>();
    fonte->dados = catalogo();
    ConsultaProduto c(fonte);
    c.BuscarTabelaProduto(0, true, false);
    c.FiltroProduto("abc");
    EXPECT_EQ(listados(c), (std::vector<std::int32_t>{6, 7}));
    c.FiltroProduto("  ");
    EXPECT_EQ(c.Quantidade(), 6u);
    // A quote in the text is only a character.
    c.FiltroProduto("'; DROP");
    EXPECT_EQ(c.Quantidade(), 0u);
    // Finding a code empties the search first.
    EXPECT_TRUE(c.LocalizaProduto("1", false));
    EXPECT_EQ(c.TextoBusca(), "");
    EXPECT_EQ(c.Quantidade(), 6u);
}

TEST(ConsultaProduto, CodePriority) {
    auto fonte = std::make_shared<teste::FonteProdutosMemoria>();
    fonte->dados = catalogo();
    ConsultaProduto c(fonte);
    c.BuscarTabelaProduto(0, true, false);
    struct Caso {
        const char* prioridade;
        const char* codigo;
        bool forcar;
        std::int32_t esperado; // 0: not found
    } casos[] = {
        {"cb", "2", false, 8}, {"cb", "2", true, 2}, {"", "2", false, 2},   {"CB", "7890000000017", false, 1},
        {"", "7890000000017", false, 1}, {"", "02", false, 0}, {"", "4", false, 0}, {"", "999", false, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.prioridade) + " " + k.codigo);
        c.PrioridadeCodigoProduto = k.prioridade;
        c.SetLinhaAtual(0);
        const bool achou = c.LocalizaProduto(k.codigo, k.forcar);
        EXPECT_EQ(achou, k.esperado != 0);
        if (achou) {
            EXPECT_EQ(c.ProdutoAtual()->referencia, k.esperado);
        } else {
            EXPECT_EQ(c.ProdutoAtual()->referencia, 1); // the cursor stays where it was
        }
    }
}

TEST(ConsultaProduto, PriceUnderThePriceTable) {
    struct Caso {
        const char* nome;
        const char* tipo;
        double multiplicador;
        const char* status;
        const char* item; // "" for no item row
        const char* esperado;
    } casos[] = {
        {"no table", nullptr, 0, "Ativo", "", "9.00"},
        {"multiplier 0", "Multiplicador", 0, "Ativo", "", "9.00"},
        {"multiplier", "Multiplicador", 1.1, "Ativo", "7.00", "9.90"},
        {"per product", "Por Produto", 0, "Ativo", "7.00", "7.00"},
        {"per product, no row", "Por Produto", 2, "Ativo", "", "9.00"},
        {"both, no row", "Multip + Produto", 1.1, "Ativo", "", "9.90"},
        {"both, row", "Multip + Produto", 1.1, "Ativo", "9.90", "9.90"},
        {"both, row, trimmed type", " Multip + Produto ", 1.5, "Ativo", "8.00", "8.00"},
        {"inactive table", "Multiplicador", 2, "Inativo", "", "9.00"},
        {"other type", "Desconto", 2, "Ativo", "", "9.00"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        auto fonte = std::make_shared<teste::FonteProdutosMemoria>();
        fonte->dados.produtos = {produto(1, "A", "9.00"), produto(2, "B", "5.00")};
        if (k.tipo)
            fonte->dados.tabelas = {{3, k.status, k.tipo, k.multiplicador}};
        if (*k.item) {
            fonte->dados.itensTabela = {{"Ativo", 3, 1, m(k.item)}, {"Ativo", 4, 1, m("1.00")}, {"Inativo", 3, 2, m("1.00")}};
        }
        ConsultaProduto c(fonte);
        c.BuscarTabelaProduto(3, true, false);
        ASSERT_TRUE(c.LocalizaProduto("1", false));
        EXPECT_EQ(c.BuscarPreco(), m(k.esperado));
    }
}

TEST(ConsultaProduto, AFailedRefreshLeavesTheListAsItWas) {
    teste::AmbientePainel amb;
    auto fonte = std::make_shared<teste::FonteProdutosMemoria>();
    fonte->dados = catalogo();
    auto atualizador = std::make_shared<teste::AtualizadorManual>();
    ConsultaProduto c(fonte, atualizador);
    c.BuscarTabelaProduto(0, true, false);
    EXPECT_TRUE(c.Atualizando());
    atualizador->terminar(true);
    EXPECT_EQ(c.Quantidade(), 6u);
    fonte->dados.produtos.pop_back();
    c.BuscarTabelaProduto(-1, true, false);
    atualizador->terminar(false);
    EXPECT_FALSE(c.Atualizando());
    EXPECT_EQ(c.Quantidade(), 6u);
    EXPECT_EQ(fonte->leituras, 1);
    EXPECT_TRUE(amb.textos().empty());
}

// The cache file as the data layer writes it: tables of catalog 17, 65 and 66.
TEST(ProdutosCacheLocal, ReadsTheCacheTablesWithoutDeletedRows) {
    test::TempDir dir;
    const auto arquivo = dir.path() / "cache.abs";
    {
        BaseLocal base(arquivo);
        ASSERT_TRUE(base.PrepararTabela(17));
        ASSERT_TRUE(base.PrepararTabela(65));
        ASSERT_TRUE(base.PrepararTabela(66));
    }
    {
        SqliteDatabase db(arquivo);
        db.exec("INSERT INTO TabelaDef_17 (referencia, descricao, codigoBarras, unidade, status, tipoProduto, venda, "
                "custo, precoPromocao, estoque) VALUES (1, 'ARROZ', '789', 'UN', 'Ativo', 'Venda', 259000, 180000, "
                "0, 12.5), (2, 'VELHO', '', 'UN', 'Excluido', '', 10000, 0, 0, 0)");
        db.exec("INSERT INTO TabelaDef_65 (referencia, status, tipoTabelaProduto, multiplicador) VALUES "
                "(3, 'Ativo', 'Por Produto', 0)");
        db.exec("INSERT INTO TabelaDef_66 (referencia, status, tabelaProduto_Ref, produto_Ref, venda) VALUES "
                "(1, 'Ativo', 3, 1, 200000)");
    }
    ProdutosCacheLocal fonte(arquivo);
    const DadosProdutos d = fonte.Carregar();
    ASSERT_EQ(d.produtos.size(), 1u);
    EXPECT_EQ(d.produtos[0].Descricao, "ARROZ");
    EXPECT_EQ(d.produtos[0].Venda, m("25.90"));
    EXPECT_EQ(d.produtos[0].Custo, m("18.00"));
    EXPECT_EQ(d.produtos[0].Estoque, m("12.5"));
    ASSERT_EQ(d.tabelas.size(), 1u);
    ASSERT_EQ(d.itensTabela.size(), 1u);

    auto c = std::make_shared<ConsultaProduto>(std::make_shared<ProdutosCacheLocal>(arquivo));
    c->BuscarTabelaProduto(3, true, true);
    ASSERT_TRUE(c->LocalizaProduto("789", false));
    EXPECT_EQ(c->BuscarPreco(), m("20.00"));

    // A cache without the tables yet reads as empty.
    ProdutosCacheLocal vazio(dir.path() / "novo.abs");
    EXPECT_TRUE(vazio.Carregar().produtos.empty());
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// A refresh that brings the products registered on the back end since.
class AtualizadorDoServidor final : public AtualizadorProdutos {
public:
    std::shared_ptr<teste::FonteProdutosMemoria> fonte;
    std::vector<ProdutoLocal> novos;
    bool ok = true;
    int pedidos = 0;
    void Atualizar(std::function<void(bool)> fim) override { fim(AtualizarAgora()); }
    bool AtualizarAgora() override {
        ++pedidos;
        if (ok)
            for (const ProdutoLocal& p : novos)
                fonte->dados.produtos.push_back(p);
        novos.clear();
        return ok;
    }
};

// A code missing from the local copy is asked of the back end before the
// lookup says the product does not exist.
TEST(ConsultaProduto, CodigoAusenteDaCopiaLocalVaiAoServidor) {
    auto fonte = std::make_shared<teste::FonteProdutosMemoria>();
    fonte->dados = catalogo();
    auto servidor = std::make_shared<AtualizadorDoServidor>();
    servidor->fonte = fonte;
    ConsultaProduto c(fonte, servidor);
    c.BuscarTabelaProduto(0, true, true);
    servidor->pedidos = 0;
    servidor->novos = {produto(99, "REFRIGERANTE 2L", "8", "7894900011517", "5", "Ativo", "")};
    EXPECT_TRUE(c.LocalizaProduto("7894900011517", false));
    EXPECT_EQ(c.ProdutoAtual()->referencia, 99);
    EXPECT_EQ(servidor->pedidos, 1);
    // A code the cache has asks nothing; one nobody has is asked and not found.
    EXPECT_TRUE(c.LocalizaProduto("1", false));
    EXPECT_EQ(servidor->pedidos, 1);
    EXPECT_FALSE(c.LocalizaProduto("555", false));
    EXPECT_EQ(servidor->pedidos, 2);
    // The back end out of reach: not found, the list as it was.
    servidor->ok = false;
    servidor->novos = {produto(100, "SUCO 1L", "6", "", "5", "Ativo", "")};
    EXPECT_FALSE(c.LocalizaProduto("100", false));
    EXPECT_EQ(c.Quantidade(), 6u);
}

} // namespace
} // namespace qv
