#include "backend/Crypto.h"
#include "backend/JsonValues.h"
#include "backend/RequestLog.h"
#include "backend/SqliteCompanyStore.h"
#include "backend/SqliteDatabase.h"
#include "backend/UserCredentials.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qv::backend {
namespace {

TEST(Crypto, DigestsAndRandomness)
{
    EXPECT_EQ(crypto::md5UpperHex("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(crypto::randomHex(16).size(), 32u);
    EXPECT_NE(crypto::randomHex(16), crypto::randomHex(16));
}

TEST(Crypto, SaltedPasswordCredential)
{
    auto stored = credentialFromPassword("segredo1", 1000);
    EXPECT_NE(stored, credentialFromPassword("segredo1", 1000)); // salted
    EXPECT_TRUE(passwordMatches("segredo1", stored));
    EXPECT_FALSE(passwordMatches("segredo2", stored));
    // The digest the users screen sends checks against the same credential.
    EXPECT_TRUE(passwordMatches("segredo1", credentialFromDigest(clientPasswordDigest("segredo1"), 1000)));
    EXPECT_FALSE(crypto::verifyPassword("x", "md5$abc"));
}

TEST(JsonValues, NormalisesByFieldType)
{
    using nlohmann::ordered_json;
    EXPECT_EQ(normalizeValue(FieldType::Currency, ordered_json(12.34567)), ordered_json(12.3457));
    EXPECT_EQ(normalizeValue(FieldType::Currency, ordered_json("7.5")), ordered_json(7.5));
    EXPECT_EQ(normalizeValue(FieldType::Integer, ordered_json("42")), ordered_json(42));
    EXPECT_EQ(normalizeValue(FieldType::Boolean, ordered_json("S")), ordered_json(true));
    EXPECT_EQ(normalizeValue(FieldType::DateTime, ordered_json("2024-04-10 13:45:00")),
              ordered_json("2024-04-10T13:45:00.000Z"));
    EXPECT_EQ(normalizeValue(FieldType::DateTime, ordered_json("2024-02-31T00:00:00.000Z")),
              ordered_json("1899-12-30T00:00:00.000Z"));
    EXPECT_EQ(normalizeValue(FieldType::String, ordered_json(5)), ordered_json("5"));
}

TEST(RequestLog, MasksSecretPairs)
{
    EXPECT_EQ(RequestLog::maskSecrets("/api/q7/TSM/Token/usuario=a@b.com&tokenequipamento=abc&databasecliente=0&"),
              "/api/q7/TSM/Token/usuario=a@b.com&tokenequipamento=***&databasecliente=0&");
    // The service decodes names, so the log must compare them decoded too.
    EXPECT_EQ(RequestLog::maskSecrets("/x/Token/usuario=a&%74oken=abc&%53ENHA=x&"),
              "/x/Token/usuario=a&%74oken=***&%53ENHA=***&");
}

TEST(JsonValues, NestingIsCountedOutsideStrings)
{
    EXPECT_EQ(jsonNesting(R"({"a":[1,{"b":"[[[{{"}]})"), 3);
    EXPECT_EQ(jsonNesting(R"("\"[[")"), 0);
    EXPECT_EQ(jsonNesting(std::string(100000, '['), 32), 33);
}

TEST(JsonValues, DocumentRefusesOversizedTextAndHugeIntegers)
{
    using nlohmann::ordered_json;
    EntityDescriptor e{0, "t", {{"nome", FieldType::String, 5}, {"qtd", FieldType::Integer, 0}, {"obs", FieldType::Memo, 0}}};
    EXPECT_EQ(documentFrom(e, ordered_json::parse(R"({"nome":"ação!","qtd":2.0,"obs":"livre"})"))["nome"], "ação!");
    EXPECT_THROW(documentFrom(e, ordered_json::parse(R"({"nome":"abcdef"})")), InvalidBody);
    EXPECT_THROW(documentFrom(e, ordered_json::parse(R"({"qtd":1e300})")), InvalidBody);
    EXPECT_EQ(normalizeValue(FieldType::Integer, ordered_json(-1e300)), ordered_json(0));
}

// Body members are matched to fields without regard to case: the first one
// named alike fills every field of that name, in the descriptor's order.
TEST(JsonValues, DocumentTakesTheFirstMemberNamedAlike)
{
    EntityDescriptor e{0, "t", {{"referencia", FieldType::Integer}, {"codigoBarras", FieldType::String},
                                {"foto", FieldType::ImagemAuxiliar}, {"CodigoBarras", FieldType::String},
                                {"qtd", FieldType::Integer}}};
    auto body = Json::parse(R"({"qtd":3,"CODIGOBARRAS":"1","codigoBarras":"2","referencia":5,"foto":"x","outro":1})");
    EXPECT_EQ(documentFrom(e, body).dump(), R"({"codigoBarras":"1","CodigoBarras":"1","qtd":3})");
    EXPECT_EQ(documentFrom(e, Json::array({body})).dump(), "{}");
}

// Read replies are spliced from the stored text; they must read exactly as
// if every row had been parsed and written again member by member.
TEST(JsonValues, ReplyRowsReadAsTheFullParserWritesThem)
{
    qv::test::TempDir dir;
    SqliteCompanyStore store(dir.path() / "empresa.db");
    EntityDescriptor e{1, "item", {{"referencia", FieldType::Integer}, {"descricao", FieldType::String},
                                   {"venda", FieldType::Currency},   {"quantidade", FieldType::Double},
                                   {"ativo", FieldType::Boolean},    {"dataCadastro", FieldType::DateTime},
                                   {"codigo", FieldType::Integer},   {"obs", FieldType::Memo},
                                   {"foto", FieldType::ImagemAuxiliar}}};
    const char* const flat[] = {
        "{\"descricao\":\"Caf\xc3\xa9 \\\"especial\\\"\\n\\t\",\"venda\":12.5,\"codigo\":7}",
        "{\"descricao\":\"\\u00e9 \\/ escapado\",\"quantidade\":1e+20,\"ativo\":true}",
        "{}",
        " { \"codigo\" : -3 , \"venda\" : 0.0 , \"obs\" : null } ",
        "{\"codigo\":1,\"codigo\":2}",
        "{\"outro\":\"x\",\"DESCRICAO\":\"nome de outra grafia\",\"foto\":\"abc\"}",
    };
    std::vector<std::int64_t> refs;
    for (const char* doc : flat)
        refs.push_back(store.insert(e, doc, 0, {}, DateTime()).referencia);
    // A patched document carries its members in another order.
    ASSERT_TRUE(store.update(e, refs[0], "{\"ativo\":true,\"descricao\":\"novo\"}", DateTime()));

    EntityQuery all;
    auto rows = store.query(e, all);
    ASSERT_EQ(rows.size(), std::size(flat));
    Json expectedAll = Json::array();
    std::vector<std::pair<std::int64_t, std::string>> stored;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.document);
        Json expected = replyRow(e, row.referencia, Json::parse(row.document));
        EXPECT_EQ(replyRowsText(e, {{row.referencia, row.document}}), Json::array({expected}).dump());
        expectedAll.push_back(expected);
        stored.emplace_back(row.referencia, row.document);
    }
    // One reply of rows whose members come in different orders.
    EXPECT_EQ(replyRowsText(e, stored), expectedAll.dump());

    // Nested values are written again, members in name order.
    auto nested = store.insert(e, "{\"obs\":{\"b\":1,\"a\":[1,{\"z\":null}]}}", 0, {}, DateTime()).referencia;
    auto found = store.find(e, nested);
    ASSERT_TRUE(found);
    std::string text = replyRowsText(e, {{nested, found->document}});
    EXPECT_NE(text.find("\"obs\":{\"a\":[1,{\"z\":null}],\"b\":1}"), std::string::npos) << text;

    // A text that is no object takes the full parser's path, with its failure.
    EXPECT_THROW(replyRowsText(e, {{1, "{\"codigo\":"}}), std::exception);
    EXPECT_EQ(replyRowsText(e, {}), "[]");
}

// Runs of rows in one member order, broken by rows in another order, with
// other names, fewer or more members, or a name given twice.
TEST(JsonValues, ReplyRowsOfChangingShapes)
{
    EntityDescriptor e{1, "item", {{"referencia", FieldType::Integer}, {"a", FieldType::Integer},
                                   {"b", FieldType::String}, {"c", FieldType::Boolean}}};
    const char* const docs[] = {"{\"a\":1,\"b\":\"x\"}", "{\"a\":2,\"b\":\"y\"}", "{\"b\":\"z\",\"a\":3}",
                                "{\"a\":4,\"c\":true}",    "{\"a\":5,\"x\":0}",     "{\"a\":6}",
                                "{\"a\":7,\"b\":\"w\",\"c\":false}", "{\"a\":8,\"a\":9}", "{\"a\":1,\"b\":\"\\n\"}"};
    std::vector<std::pair<std::int64_t, std::string>> rows;
    Json expected = Json::array();
    for (const char* doc : docs) {
        rows.emplace_back(std::int64_t(rows.size() + 1), doc);
        expected.push_back(replyRow(e, std::int64_t(rows.size()), Json::parse(doc)));
    }
    EXPECT_EQ(replyRowsText(e, rows), expected.dump());
}

// The member texts kept for an entity follow its fields, also
// when the same descriptor changes or another one takes its place.
TEST(JsonValues, ReplyRowsFollowTheDescriptorsFields)
{
    const std::string doc = "{\"descricao\":\"a\"}";
    auto expected = [&](const EntityDescriptor& e) {
        return Json::array({replyRow(e, 1, Json::parse(doc))}).dump();
    };
    EntityDescriptor e{1, "item", {{"referencia", FieldType::Integer}, {"descricao", FieldType::String}}};
    EXPECT_EQ(replyRowsText(e, {{1, doc}}), "[{\"referencia\":1,\"descricao\":\"a\"}]");
    e.fields.push_back({"venda", FieldType::Currency});
    EXPECT_EQ(replyRowsText(e, {{1, doc}}), expected(e));
    e.fields.back().type = FieldType::Boolean; // same name, another default
    EXPECT_EQ(replyRowsText(e, {{1, doc}}), expected(e));
    e.fields.back().name = "ativo";
    EXPECT_EQ(replyRowsText(e, {{1, doc}}), expected(e));
}

// A statement given back in the middle of its rows is kept for reuse, but it
// must not keep its read open: the next use sees what others wrote since.
TEST(SqliteDatabase, KeptStatementsSeeLaterWrites)
{
    qv::test::TempDir dir;
    SqliteDatabase reader(dir.path() / "d.db");
    SqliteDatabase writer(dir.path() / "d.db");
    writer.exec("CREATE TABLE t (v INTEGER)");
    writer.exec("INSERT INTO t VALUES (1), (2)");
    auto count = [&] {
        auto st = reader.prepare("SELECT v FROM t ORDER BY v");
        int n = 0;
        while (st.step())
            ++n;
        return n;
    };
    {
        auto st = reader.prepare("SELECT v FROM t ORDER BY v");
        ASSERT_TRUE(st.step()); // left with a row still to come
    }
    writer.exec("INSERT INTO t VALUES (3)");
    EXPECT_EQ(count(), 3);
    {
        // The same text twice at once gets two statements.
        auto a = reader.prepare("SELECT v FROM t ORDER BY v");
        auto b = reader.prepare("SELECT v FROM t ORDER BY v");
        ASSERT_TRUE(a.step());
        ASSERT_TRUE(b.step());
        EXPECT_EQ(a.columnInt(0), 1);
        EXPECT_EQ(b.columnInt(0), 1);
    }
    EXPECT_EQ(count(), 3);
}

} // namespace
} // namespace qv::backend
