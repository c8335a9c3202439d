#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "data/catalog/DefBancoDados.h"
#include "platform/Text.h"
#include "tests/data/catalog/CatalogHeadings.h"

namespace qv {
namespace {

// Every heading's declared count, list lines, name and flag agree with what
// the rows give.
TEST(CatalogTranscription, HeadingsMatchRows) {
    std::set<int> headed;
    for (const auto& h : test::kCatalogHeadings) {
        SCOPED_TRACE(h.id);
        headed.insert(h.id);
        const DefTabela* t = DefBancoDados::tabela(h.id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->NomeTabela, h.nome);
        EXPECT_EQ(t->IsTabelaCliente, h.cliente);
        const DefBancoDados db(h.id);
        EXPECT_EQ(static_cast<int>(db.ListaCampos().size()), h.campos);
        EXPECT_EQ(db.Linhas(), h.linhas);
    }
    EXPECT_EQ(headed.size(), DefBancoDados::ListaTabelas().size());
    std::set<int> unregistered;
    for (int id = 1; id <= 121; ++id) {
        if (DefBancoDados::tabela(id) == nullptr) {
            unregistered.insert(id);
        }
    }
    EXPECT_EQ(unregistered, (std::set<int>{6, 12, 13, 114, 115, 116, 117}));
}

// Totals over the whole catalog, counted independently of the generator.
TEST(CatalogTranscription, CatalogWideTotals) {
    std::map<std::string, int> tipos;
    int campos = 0, virtuais = 0, linha1 = 0, linha2 = 0, classes = 0, iniciais = 0, fontes = 0, cabecalhos = 0;
    for (const auto& t : DefBancoDados::ListaTabelas()) {
        const DefBancoDados db(t.DefDbTabela);
        for (std::size_t i = 0; i < db.ListaCampos().size(); ++i) {
            const DefCampo& c = db.ListaCampos()[i];
            const CatalogFieldRow& row = t.Campos[i];
            ++campos;
            ++tipos[c.TipoCampo];
            virtuais += c.CampoVirtual;
            linha1 += c.ApresentaGrid && c.LinhaGrid() == 1;
            linha2 += c.ApresentaGrid && c.LinhaGrid() == 2;
            classes += c.NomeNaClasse != c.NomeCampo;
            iniciais += !c.ValorInicial.empty();
            fontes += !(c.DFont == DefFont{});
            cabecalhos += !row.cabecalho.empty();
            EXPECT_FALSE(c.Cabecalho.empty());
            EXPECT_TRUE(text::isValidUtf8(c.Cabecalho)) << c.NomeCampo;
        }
    }
    EXPECT_EQ(campos, 1624);
    EXPECT_EQ(tipos, (std::map<std::string, int>{{"String", 718}, {"Integer", 355}, {"Currency", 267},
                                                 {"DateTime", 171}, {"Double", 48}, {"Boolean", 24},
                                                 {"Memo", 21}, {"Blob", 10}, {"CheckItem", 9},
                                                 {"ImagemAuxiliar", 1}}));
    EXPECT_EQ(virtuais, 533);
    EXPECT_EQ(linha1, 511);
    EXPECT_EQ(linha2, 59);
    EXPECT_EQ(classes, 9);
    EXPECT_EQ(iniciais, 21);
    EXPECT_EQ(fontes, 10);
    EXPECT_EQ(cabecalhos, 301);
}

// Names the storage layers build columns from are unique per table, and the
// special types keep their fixed field names.
TEST(CatalogTranscription, FieldNamesUniquePerTable) {
    for (const auto& t : DefBancoDados::ListaTabelas()) {
        std::set<std::string> campos, datasets;
        const DefBancoDados db(t.DefDbTabela);
        for (const auto& c : db.ListaCampos()) {
            EXPECT_TRUE(campos.insert(text::asciiLower(c.NomeCampo)).second) << t.DefDbTabela << " " << c.NomeCampo;
            EXPECT_TRUE(datasets.insert(text::asciiLower(c.nomeDataset())).second) << t.DefDbTabela << " " << c.NomeCampo;
            if (c.Tipo == CatalogFieldType::CheckItem || c.Tipo == CatalogFieldType::ImagemAuxiliar) {
                EXPECT_EQ(c.NomeCampo, c.TipoCampo);
            }
        }
    }
}

} // namespace
} // namespace qv
