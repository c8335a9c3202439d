#include "data/classes/MemTableSetup.h"

#include <gtest/gtest.h>

#include "data/catalog/DefBancoDados.h"
#include "data/classes/DataObjectRow.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/JsonRows.h"
#include "tests/data/classes/SampleClasses.h"

namespace qv {
namespace {

const std::vector<CatalogFieldSpec> ImagensProduto = {
    {"Referencia", "Integer", 0},    {"Imagem", "Blob", 0},
    {"RefProduto", "Integer", 0},    {"ImagemAuxiliar", "ImagemAuxiliar", 10},
    {" CheckItem ", "CheckItem", 4},
};

TEST(MemTableSetupTest, CatalogTypesBecomeFieldsInCatalogOrder) {
    Dataset table;
    const auto r = definirCampos({{"Referencia", "Integer", 0},
                                  {"Descricao", "String", 100},
                                  {"Venda", "Currency", 0},
                                  {"Estoque", "Double", 0},
                                  {"DataCadastro", "DateTime", 5},
                                  {"Obs", "Memo", 250},
                                  {"AlterouDepartamento", "Boolean", 100},
                                  {"ImagemAuxiliar", "ImagemAuxiliar", 10},
                                  {"Imagem", "Blob", 0},
                                  {"CheckItem", "CheckItem", 4},
                                  {"Outro", "Inteiro", 0}},
                                 table);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.messages,
              std::vector<std::string>{
                  "DefinirCampoMemTable em DmBase não definido : Tipo = Inteiro   Campo : Outro"});
    std::vector<std::string> names;
    for (const FieldDef& f : table.fieldDefs()) {
        names.push_back(f.name + ":" + fieldTypeName(f.type) + ":" + std::to_string(f.size));
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "referencia:Integer:0", "descricao:Text:100", "venda:Currency:0", "estoque:Double:0",
                         "dataCadastro:DateTime:0", "obs:Memo:0", "alterouDepartamento:Boolean:0",
                         "imagem:Blob:0", "checkItem:Boolean:0"}));
}

TEST(MemTableSetupTest, AnEmptyDefinitionGivesFalseAndItsMessage) {
    Dataset table;
    const auto r = definirCampos({}, table);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages,
              std::vector<std::string>{"Definição de Tabela desativada! Definição de banco da dados em "
                                       "branco. O Sistema será fechado!"});
    EXPECT_EQ(table.fieldCount(), 0);
}

TEST(MemTableSetupTest, EmptyReplyLeavesOneBlankRowInInsertState) {
    Dataset table;
    ASSERT_TRUE(definirCampos(ImagensProduto, table).ok);
    ASSERT_TRUE(loadJsonRows(table, R"([{"referencia": 1}])"));
    ASSERT_TRUE(loadJsonRows(table, "[]"));
    AjusteTabelaBuscar(table);
    EXPECT_EQ(table.state(), DatasetState::Insert);
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_TRUE(table.fieldByName("referencia").isNull());
    // A screen that fills it and posts keeps the row; nobody touching it, it goes away.
    table.cancel();
    EXPECT_TRUE(table.isEmpty());

    // A table never read is opened first.
    Dataset fresh;
    definirCampos(ImagensProduto, fresh);
    AjusteTabelaBuscar(fresh);
    EXPECT_EQ(fresh.state(), DatasetState::Insert);
}

TEST(MemTableSetupTest, ReadRowsGetTheirBlobsDecoded) {
    Dataset table;
    definirCampos(ImagensProduto, table);
    ASSERT_TRUE(loadJsonRows(table, R"([{"referencia": 1, "imagem": "iVBORw0KGgo=", "refProduto": 15},
                                        {"referencia": 2, "imagem": null, "refProduto": 15}])"));
    table.last();
    AjusteTabelaBuscar(table);
    EXPECT_EQ(table.state(), DatasetState::Browse);
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(table.fieldByName("imagem").asBytes(), "\x89PNG\r\n\x1a\n");
    table.next();
    EXPECT_TRUE(table.fieldByName("imagem").isNull());
}

TEST(DataObjectRowTest, CopiesPropertiesByNameBothWays) {
    Dataset table;
    definirCampos({{"Referencia", "Integer", 0},
                   {"Nome", "String", 60},
                   {"LimiteCredito", "Currency", 0},
                   {"Estoque", "Double", 0},
                   {"Ativo", "Boolean", 0},
                   {"DataCadastro", "DateTime", 0},
                   {"Tipo", "String", 20},
                   {"Status", "String", 30},
                   {"SoNaTabela", "String", 10}},
                  table);
    table.open();
    sample::TClassCliente c;
    c.Referencia = 9;
    c.Nome = "Maria";
    c.LimiteCredito = Currency::fromRaw(15);
    c.Estoque = 2.75;
    c.Ativo = true;
    c.DataCadastro = *DateTime::fromParts({2025, 3, 10, 14, 5, 9, 123});
    c.Tipo = sample::TipoPessoa::tpJuridica;
    table.append();
    copyObjectToRow(c, table);
    table.post();
    EXPECT_EQ(table.fieldByName("tipo").asString(), "tpJuridica");
    EXPECT_TRUE(table.fieldByName("soNaTabela").isNull());

    sample::TClassCliente back;
    back.Status = "velho";
    copyRowToObject(table, back);
    EXPECT_EQ(back.Referencia, 9);
    EXPECT_EQ(back.Nome, "Maria");
    EXPECT_EQ(back.LimiteCredito, Currency::fromRaw(15));
    EXPECT_EQ(back.Estoque, 2.75);
    EXPECT_TRUE(back.Ativo);
    EXPECT_EQ(back.DataCadastro, c.DataCadastro);
    EXPECT_EQ(back.Tipo, sample::TipoPessoa::tpJuridica);
    EXPECT_EQ(back.Status, "");
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST(DefinirCampoMemTableTest, SlotTableFromTheProductCatalogLoadsAReply) {
    Dataset table("memTable01");
    const auto built = DefinirCampoMemTable(17, table);
    ASSERT_TRUE(built.ok);
    EXPECT_TRUE(built.messages.empty());
    EXPECT_EQ(table.fieldCount(), 74);
    EXPECT_EQ(table.fieldDef(0).name, "referencia");
    EXPECT_EQ(table.fieldDef(table.fieldIndex("descricao")).size, 100);
    EXPECT_EQ(table.fieldDef(table.fieldIndex("venda")).type, FieldType::Currency);
    EXPECT_EQ(table.fieldDef(table.fieldIndex("obs")).type, FieldType::Memo);

    ASSERT_TRUE(loadJsonRows(table, R"([
        {"referencia": 15, "descricao": "FERRO DE PASSAR", "venda": 189.9, "estoque": 3.5,
         "ultimaAlteracao": "2024-04-10T13:45:00.000Z", "ncm": "85164000", "apresentaECommerce": true,
         "sincronizado": "S"},
        {"referencia": 16, "descricao": "Tábua", "venda": 79, "cst_Icms": "060"}
    ])"));
    AjusteTabelaBuscar(table);
    ASSERT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.state(), DatasetState::Browse);
    EXPECT_EQ(table.fieldByName("Descricao").asString(), "FERRO DE PASSAR");
    EXPECT_EQ(table.fieldByName("venda").asCurrency(), Currency::fromRaw(1899000));
    EXPECT_EQ(table.fieldByName("ultimaAlteracao").asDateTime(),
              DateTime::fromParts({2024, 4, 10, 13, 45, 0, 0}));
    EXPECT_TRUE(table.fieldByName("apresentaECommerce").asBoolean());
    table.next();
    EXPECT_EQ(table.fieldByName("Cst_Icms").asString(), "060");
}

TEST(DefinirCampoMemTableTest, UnknownOrZeroTableIdsGiveFalse) {
    Dataset table;
    const auto unknown = DefinirCampoMemTable(999, table);
    EXPECT_FALSE(unknown.ok);
    ASSERT_EQ(unknown.messages.size(), 1u);
    EXPECT_EQ(unknown.messages[0], MsgDefinicaoTabelaEmBranco);
    const auto zero = DefinirCampoMemTable(0, table);
    EXPECT_FALSE(zero.ok);
    EXPECT_TRUE(zero.messages.empty());
    EXPECT_EQ(table.fieldCount(), 0);
}

TEST(DefinirCampoMemTableTest, ImageTableGetsABlobThatDecodes) {
    Dataset table;
    ASSERT_TRUE(DefinirCampoMemTable(45, table).ok);
    ASSERT_TRUE(loadJsonRows(table, R"({"referencia": 1, "imagem": "Zm9vYmFy", "refProduto": 15})"));
    AjusteTabelaBuscar(table);
    EXPECT_EQ(table.fieldByName("imagem").asBytes(), "foobar");
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST(DefinirCampoMemTableTest, EveryCatalogTableBuildsOneFieldPerStoredOrMarkField) {
    for (const DefTabela& t : DefBancoDados::ListaTabelas()) {
        Dataset table;
        const auto built = DefinirCampoMemTable(t.DefDbTabela, table);
        EXPECT_TRUE(built.ok) << t.NomeTabela;
        EXPECT_TRUE(built.messages.empty()) << t.NomeTabela;
        int expected = 0;
        for (const DefCampo& c : DefBancoDados(t.DefDbTabela).ListaCampos()) {
            expected += hasDatasetField(c.Tipo) ? 1 : 0;
        }
        EXPECT_EQ(table.fieldCount(), expected) << t.NomeTabela;
    }
}

} // namespace
} // namespace qv
