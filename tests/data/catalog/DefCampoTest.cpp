#include <gtest/gtest.h>

#include "data/catalog/DefCampo.h"

namespace qv {
namespace {

struct ConstructorCase {
    CatalogFieldRow row;
    std::string cabecalho;
    int tamanhoDado;
    int tamanhoCampo;
};

TEST(DefCampo, ConstructorWidthsAndHeader) {
    using enum CatalogFieldType;
    using enum ListPlacement;
    const ConstructorCase cases[] = {
        {{"Descricao", "Descricao", String, 60, Line1}, "Descricao", 60, 60},
        {{"DigitoAgencia", "Digito Agencia", String, 1, Hidden}, "Digito Agencia", 1, 14},
        {{"Saldo", "Saldo", Currency, 0, Hidden}, "Saldo", 0, 10},
        // An empty header shows the name but adds no width.
        {{"DigitoAgenciaConta", "", String, 1, Hidden}, "DigitoAgenciaConta", 1, 10},
        {{"Referencia", "", Integer, 0, Line1}, "Referencia", 0, 10},
        // Lengths count characters, not bytes.
        {{"DescricaoProduto", "Descrição Ações", String, 5, Line1}, "Descrição Ações", 5, 15},
        {{"DataCadastro", "Data Cadastro", DateTime, 5, Hidden}, "Data Cadastro", 5, 13},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.row.nomeCampo));
        const DefCampo c = NovoCampo(tc.row, "QV");
        EXPECT_EQ(c.Cabecalho, tc.cabecalho);
        EXPECT_EQ(c.TamanhoDado, tc.tamanhoDado);
        EXPECT_EQ(c.TamanhoCampo, tc.tamanhoCampo);
        EXPECT_EQ(c.Posicao, 0);
        EXPECT_EQ(c.TamanhoApresenta, 0);
    }
}

TEST(DefCampo, PlacementAndEdition) {
    using enum CatalogFieldType;
    struct Case {
        ListPlacement lista;
        const char* edicao;
        bool apresenta;
        int linha;
    };
    const Case cases[] = {
        {ListPlacement::Line1, "QV", true, 1},
        {ListPlacement::Line2, "QV", true, 2},
        {ListPlacement::Hidden, "QV", false, 1},
        {ListPlacement::HiddenLine2, "QV", false, 2},
        {ListPlacement::Line1NotInHV, "QV", true, 1},
        {ListPlacement::Line1NotInHV, "VX", true, 1},
        {ListPlacement::Line1NotInHV, "HV", false, 1},
        {ListPlacement::Line1, "HV", true, 1},
    };
    for (const auto& tc : cases) {
        const DefCampo c = NovoCampo({"Estoque", "", Double, 0, tc.lista}, tc.edicao);
        EXPECT_EQ(c.ApresentaGrid, tc.apresenta) << static_cast<int>(tc.lista) << tc.edicao;
        EXPECT_EQ(c.LinhaGrid(), tc.linha) << static_cast<int>(tc.lista) << tc.edicao;
    }
}

TEST(DefCampo, NamesVirtualInitialAndFont) {
    using enum CatalogFieldType;
    const DefCampo plain = NovoCampo({"Referencia", "", Integer, 0, ListPlacement::Line1}, "QV");
    EXPECT_EQ(plain.NomeNaClasse, "Referencia");
    EXPECT_EQ(plain.nomeDataset(), "referencia");
    EXPECT_EQ(plain.TipoCampo, "Integer");
    EXPECT_FALSE(plain.CampoVirtual);
    EXPECT_EQ(plain.ValorInicial, "");
    EXPECT_EQ(plain.DFont, (DefFont{-1, 0xFF000000, 0}));

    const DefCampo special = NovoCampo({"InscricaoEstadual", "Inscricao Estadual", String, 20, ListPlacement::Line1,
                                        FieldDeclaration::Virtual, "InscEstadual", "now", CatalogFont::GreenBold18},
                                       "QV");
    EXPECT_EQ(special.NomeNaClasse, "InscEstadual");
    EXPECT_EQ(special.nomeDataset(), "inscEstadual");
    EXPECT_TRUE(special.CampoVirtual);
    EXPECT_EQ(special.ValorInicial, "now");
    EXPECT_EQ(special.DFont, (DefFont{18, 0xFF008000, FontStyleBold}));
    EXPECT_TRUE(special.DFont.bold());
}

TEST(DefCampo, CatalogFonts) {
    EXPECT_EQ(catalogFont(CatalogFont::Blue), (DefFont{-1, 0xFF0000FF, 0}));
    EXPECT_EQ(catalogFont(CatalogFont::Red), (DefFont{-1, 0xFFFF0000, 0}));
    EXPECT_EQ(catalogFont(CatalogFont::GreenBold), (DefFont{-1, 0xFF008000, FontStyleBold}));
}

TEST(CatalogFieldType, NamesRoundTripAndStorage) {
    for (int i = 0; i <= static_cast<int>(CatalogFieldType::ImagemAuxiliar); ++i) {
        const auto t = static_cast<CatalogFieldType>(i);
        EXPECT_EQ(parseCatalogFieldType(catalogFieldTypeName(t)), t);
    }
    EXPECT_EQ(parseCatalogFieldType("string"), std::nullopt);
    EXPECT_EQ(parseCatalogFieldType(""), std::nullopt);
    EXPECT_TRUE(hasDatasetField(CatalogFieldType::CheckItem));
    EXPECT_FALSE(hasDatasetField(CatalogFieldType::ImagemAuxiliar));
    EXPECT_FALSE(hasStoredColumn(CatalogFieldType::CheckItem));
    EXPECT_FALSE(hasStoredColumn(CatalogFieldType::ImagemAuxiliar));
    EXPECT_TRUE(hasStoredColumn(CatalogFieldType::Blob));
}

} // namespace
} // namespace qv
