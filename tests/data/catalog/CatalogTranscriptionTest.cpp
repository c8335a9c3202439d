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
        ASSERT_EQ(static_cast<int>(db.ListaCampos().size()), h.campos);
        EXPECT_EQ(static_cast<int>(t->Campos.size()), h.campos);
        EXPECT_EQ(db.Linhas(), h.linhas);
        for (std::size_t i = 0; i < t->Campos.size(); ++i) {
            const DefCampo& c = db.ListaCampos()[i];
            EXPECT_EQ(c.NomeCampo, t->Campos[i].nomeCampo);
            EXPECT_EQ(c.Tipo, t->Campos[i].tipo);
            EXPECT_EQ(c.TamanhoDado, t->Campos[i].tamanho);
        }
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
            linha1 += row.lista == ListPlacement::Line1 || row.lista == ListPlacement::Line1NotInHV;
            linha2 += row.lista == ListPlacement::Line2;
            classes += c.NomeNaClasse != c.NomeCampo;
            iniciais += !c.ValorInicial.empty();
            fontes += !(c.DFont == DefFont{});
            cabecalhos += !row.cabecalho.empty();
            EXPECT_FALSE(c.Cabecalho.empty());
            EXPECT_TRUE(text::isValidUtf8(c.Cabecalho)) << c.NomeCampo;
        }
    }
    EXPECT_EQ(campos, 1624);
    // The unit values of the two product-movement lists, and the costs and
    // sale values of the recipe and dismembering runs, are money (eight more
    // Currency, eight fewer Double than the transcription had).
    EXPECT_EQ(tipos, (std::map<std::string, int>{{"String", 718}, {"Integer", 355}, {"Currency", 275},
                                                 {"DateTime", 171}, {"Double", 40}, {"Boolean", 24},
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

// Fields picked by hand from the table definitions, one or more per group.
TEST(CatalogTranscription, HandCheckedFields) {
    struct Sample {
        int tabela;
        std::size_t indice;
        const char* nome;
        const char* cabecalho;
        CatalogFieldType tipo;
        int tamanho;
        bool apresenta;
        int linha;
        bool virtual_;
    };
    using enum CatalogFieldType;
    const Sample samples[] = {
        {10, 76, "PerfilLogo", "PerfilLogo", Blob, 0, false, 1, true},
        {17, 73, "EspecificacaoGeral", "EspecificacaoGeral", String, 50, false, 1, false},
        {19, 95, "Diferimento", "Diferimento", Currency, 0, false, 1, false},
        {11, 89, "UltimaAlteracao", "Ultima Alteracao", DateTime, 0, false, 1, false},
        {18, 73, "DescricaoRota", "DescricaoRota", String, 30, false, 1, true},
        {113, 11, "observacao", "Observacao", String, 100, true, 2, false},
        {119, 12, "cidade", "Cidade", String, 30, true, 2, false},
        {84, 8, "data_situacao_cadastral", "data_situacao_cadastral", String, 100, false, 1, true},
        {93, 5, "validadeToken", "validadeToken", DateTime, 0, true, 1, false},
        {79, 7, "Usuario_Nome", "Usuario_Nome", String, 0, false, 1, true},
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(s.nome);
        const DefBancoDados db(s.tabela);
        ASSERT_LT(s.indice, db.ListaCampos().size());
        const DefCampo& c = db.ListaCampos()[s.indice];
        EXPECT_EQ(c.NomeCampo, s.nome);
        EXPECT_EQ(c.Cabecalho, s.cabecalho);
        EXPECT_EQ(c.Tipo, s.tipo);
        EXPECT_EQ(c.TamanhoDado, s.tamanho);
        EXPECT_EQ(c.ApresentaGrid, s.apresenta);
        EXPECT_EQ(c.LinhaGrid(), s.linha);
        EXPECT_EQ(c.CampoVirtual, s.virtual_);
    }
}

TEST(CatalogSecrets, MarkedAndNeverListed) {
    const std::pair<int, const char*> secrets[] = {
        {1, "ClientSecret"}, {1, "KeyUser"}, {1, "repositorio_Key"}, {7, "Senha"}, {10, "csc"},
        {10, "email_Password"}, {10, "senha_PFX"}, {10, "repositorio_PFX"}, {10, "TokenPagSeguro"},
        {23, "KeyGatewayECommerce"}, {27, "Senha"}, {47, "Token"}, {47, "TokenEquipamento"}, {93, "token"},
    };
    for (const auto& [tabela, nome] : secrets) {
        const DefBancoDados db(tabela);
        const DefCampo* c = db.campo(nome);
        ASSERT_NE(c, nullptr) << tabela << " " << nome;
        EXPECT_TRUE(c->Secret) << tabela << " " << nome;
        EXPECT_FALSE(c->ApresentaGrid) << tabela << " " << nome;
    }
    int marcados = 0;
    for (const auto& t : DefBancoDados::ListaTabelas()) {
        for (const auto& c : DefBancoDados(t.DefDbTabela).ListaCampos()) {
            marcados += c.Secret;
        }
    }
    EXPECT_EQ(marcados, 14);
    // Public parts of the same records stay as declared.
    const DefBancoDados banco(1);
    EXPECT_FALSE(banco.campo("repositorio_Crt")->Secret);
    const DefBancoDados token(47);
    EXPECT_TRUE(token.campo("TokenEquipamentoRef")->ApresentaGrid);
}

} // namespace
} // namespace qv
