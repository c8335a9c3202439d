#include "platform/dataset/JsonRows.h"

#include <gtest/gtest.h>

#include "platform/dataset/BlobFields.h"
#include "platform/dataset/Dataset.h"

namespace qv {
namespace {

class JsonRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.addField("referencia", FieldType::Integer);
        table.addField("descricao", FieldType::Text, 100);
        table.addField("venda", FieldType::Currency);
        table.addField("estoque", FieldType::Double);
        table.addField("dataCadastro", FieldType::DateTime);
        table.addField("ativo", FieldType::Boolean);
        table.addField("imagem", FieldType::Blob);
        table.addField("produto_Ref", FieldType::Integer);
    }

    Dataset table;
};

TEST_F(JsonRowsTest, ArrayGivesOneRowPerObjectMatchedByNameWithoutCase) {
    const char* reply = R"([
        {"referencia": 1, "descricao": "Caneta azul", "venda": 2.5, "estoque": 10.25,
         "dataCadastro": "2024-04-10T13:45:00.000Z", "ativo": true, "produto_ref": 7, "naoExiste": "x"},
        {"Referencia": 2, "DESCRICAO": "Lápis", "venda": 1234.5678, "ativo": false, "extra": {"a": [1, 2]}}
    ])";
    ASSERT_TRUE(loadJsonRows(table, reply));
    ASSERT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.state(), DatasetState::Browse);
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(table.fieldByName("descricao").asString(), "Caneta azul");
    EXPECT_EQ(table.fieldByName("venda").asCurrency(), Currency::fromRaw(25000));
    EXPECT_EQ(table.fieldByName("estoque").asDouble(), 10.25);
    EXPECT_EQ(table.fieldByName("dataCadastro").asDateTime(),
              DateTime::fromParts({2024, 4, 10, 13, 45, 0, 0}));
    EXPECT_TRUE(table.fieldByName("ativo").asBoolean());
    EXPECT_EQ(table.fieldByName("produto_Ref").asInteger(), 7);
    table.next();
    EXPECT_EQ(table.fieldByName("referencia").asInteger(), 2);
    EXPECT_EQ(table.fieldByName("descricao").asString(), "Lápis");
    EXPECT_EQ(table.fieldByName("venda").asCurrency(), Currency::fromRaw(12345678));
    EXPECT_TRUE(table.fieldByName("estoque").isNull());
    EXPECT_FALSE(table.fieldByName("ativo").asBoolean());
}

TEST_F(JsonRowsTest, ObjectGivesOneRowAndReplacesThePreviousRows) {
    ASSERT_TRUE(loadJsonRows(table, R"([{"referencia": 1}, {"referencia": 2}])"));
    ASSERT_TRUE(loadJsonRows(table, R"({"referencia": 9})"));
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.fieldByName("referencia").asInteger(), 9);
    ASSERT_TRUE(loadJsonRows(table, "[]"));
    EXPECT_TRUE(table.isEmpty());
}

TEST_F(JsonRowsTest, RowsParsedApartAreHandedToTheTableLater) {
    const std::vector<FieldDef> shape = table.fieldDefs();
    auto rows = parseJsonRows(shape, R"([{"referencia": 4}, {"referencia": 5}])");
    ASSERT_TRUE(rows);
    table.replaceRows(std::move(*rows));
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.fieldByName("referencia").asInteger(), 4);
}

TEST_F(JsonRowsTest, ExactAmountsAndBigNumbersAreKept) {
    ASSERT_TRUE(loadJsonRows(table, R"([{"venda": 922337203685477.5807, "referencia": 3000000000,
                                         "descricao": 12.50, "estoque": 1e-5}])"));
    EXPECT_EQ(table.fieldByName("venda").asCurrency(), Currency::fromRaw(INT64_MAX));
    EXPECT_EQ(table.fieldByName("referencia").asLargeInt(), 3000000000);
    EXPECT_EQ(table.fieldByName("descricao").asString(), "12.50");
    EXPECT_EQ(table.fieldByName("estoque").asDouble(), 1e-5);
}

TEST_F(JsonRowsTest, ValuesTheFieldCannotHoldLeaveItNull) {
    ASSERT_TRUE(loadJsonRows(
        table, R"([{"referencia": "abc", "dataCadastro": 1e300, "venda": "12,5", "estoque": 1e300,
                                         "ativo": "S", "descricao": null}])"));
    EXPECT_TRUE(table.fieldByName("referencia").isNull());
    EXPECT_TRUE(table.fieldByName("dataCadastro").isNull());
    EXPECT_EQ(table.fieldByName("venda").asCurrency(), Currency::fromRaw(125000));
    EXPECT_TRUE(table.fieldByName("ativo").asBoolean());
    EXPECT_EQ(table.fieldByName("estoque").asDouble(), 1e300);
    EXPECT_TRUE(table.fieldByName("descricao").isNull());
    ASSERT_TRUE(loadJsonRows(table, R"([{"venda": 1e300, "dataCadastro": "ontem"}])"));
    EXPECT_TRUE(table.fieldByName("venda").isNull());
    EXPECT_TRUE(table.fieldByName("dataCadastro").isNull());
}

TEST_F(JsonRowsTest, TextThatIsNotRowsLeavesTheTableAlone) {
    ASSERT_TRUE(loadJsonRows(table, R"([{"referencia": 5}])"));
    const std::pair<const char*, const char*> cases[] = {
        {"\"Sem registros!\"", "The JSON reply is not a list of rows"},
        {"[1, 2]", "The JSON reply is not a list of rows"},
        {"[[{\"referencia\": 1}]]", "The JSON reply is not a list of rows"},
    };
    for (const auto& [reply, message] : cases) {
        const auto r = loadJsonRows(table, reply);
        ASSERT_FALSE(r) << reply;
        EXPECT_EQ(r.error().message, message);
    }
    for (const char* reply : {"", "Registro Sendo alterado por outro usuário", "[{\"referencia\": 1"}) {
        const auto r = loadJsonRows(table, reply);
        ASSERT_FALSE(r) << reply;
        EXPECT_EQ(r.error().message.rfind("Invalid JSON", 0), 0u) << r.error().message;
    }
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.fieldByName("referencia").asInteger(), 5);
}

TEST_F(JsonRowsTest, BlobTextIsDecodedFromBase64) {
    ASSERT_TRUE(loadJsonRows(table, R"([{"referencia": 1, "imagem": "AP8K"},
                                        {"referencia": 2, "imagem": ""},
                                        {"referencia": 3, "imagem": "not base64!"},
                                        {"referencia": 4, "imagem": "Zm9v\r\nYmFy"}])"));
    table.last();
    EXPECT_FALSE(decodeBlobFields(table));
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(table.fieldByName("imagem").asBytes(), std::string("\x00\xff\n", 3));
    EXPECT_EQ(std::get<std::string>(table.valueAt(1, 6)), "");
    EXPECT_EQ(std::get<std::string>(table.valueAt(2, 6)), "not base64!");
    EXPECT_EQ(std::get<std::string>(table.valueAt(3, 6)), "foobar");
}

} // namespace
} // namespace qv
