#include "platform/dataset/Dataset.h"

#include <gtest/gtest.h>

#include "platform/dataset/DatasetError.h"

namespace qv {
namespace {

class DatasetTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.addField("referencia", FieldType::Integer);
        table.addField("descricao", FieldType::Text, 100);
        table.addField("venda", FieldType::Currency);
        table.open();
    }

    void addRow(int ref, const std::string& descricao) {
        table.append();
        table.fieldByName("referencia").setInteger(ref);
        table.fieldByName("descricao").setString(descricao);
        table.post();
    }

    std::vector<std::int64_t> refs() {
        std::vector<std::int64_t> out;
        for (int i = 0; i < table.recordCount(); ++i) {
            out.push_back(std::get<std::int64_t>(table.valueAt(i, 0)));
        }
        return out;
    }

    Dataset table{"memTable01"};
};

TEST_F(DatasetTest, FieldLookupIgnoresCase) {
    EXPECT_EQ(table.fieldIndex("DESCRICAO"), 1);
    EXPECT_EQ(table.fieldIndex("Venda"), 2);
    EXPECT_FALSE(table.findField("nada").has_value());
    try {
        table.fieldByName("nada");
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_STREQ(e.what(), "Field 'nada' not found");
    }
    EXPECT_THROW(table.addField("Referencia", FieldType::Text), DatasetError);
}

TEST_F(DatasetTest, AppendedRowNobodyEditsGoesAwayOnCancel) {
    table.append();
    EXPECT_EQ(table.state(), DatasetState::Insert);
    EXPECT_EQ(table.recordCount(), 0);
    table.cancel();
    EXPECT_EQ(table.state(), DatasetState::Browse);
    EXPECT_TRUE(table.isEmpty());

    // Moving away from an unmodified new row drops it too; a modified one is posted.
    addRow(1, "A");
    table.append();
    table.first();
    EXPECT_EQ(table.recordCount(), 1);
    table.append();
    table.fieldByName("referencia").setInteger(2);
    table.first();
    EXPECT_EQ(refs(), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(DatasetTest, EditBufferIsWrittenByPostAndDroppedByCancel) {
    addRow(1, "Caneta");
    table.edit();
    table.fieldByName("descricao").setString("Lápis");
    EXPECT_EQ(table.fieldByName("descricao").asString(), "Lápis");
    EXPECT_EQ(std::get<std::string>(table.valueAt(0, 1)), "Caneta");
    table.cancel();
    EXPECT_EQ(table.fieldByName("descricao").asString(), "Caneta");
    table.edit();
    table.fieldByName("descricao").setString("Lápis");
    table.post();
    EXPECT_EQ(table.fieldByName("descricao").asString(), "Lápis");
    EXPECT_FALSE(table.isModified());
}

TEST_F(DatasetTest, WritesOutsideEditStateAndOnClosedTablesAreRefused) {
    addRow(1, "A");
    try {
        table.fieldByName("descricao").setString("B");
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_STREQ(e.what(), "Dataset not in edit or insert mode");
    }
    Dataset closed;
    closed.addField("x", FieldType::Integer);
    try {
        closed.append();
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_STREQ(e.what(), "Cannot perform this operation on a closed dataset");
    }
}

TEST_F(DatasetTest, EditOnAnEmptyTableInserts) {
    table.edit();
    EXPECT_EQ(table.state(), DatasetState::Insert);
    EXPECT_TRUE(table.fieldByName("referencia").isNull());
    EXPECT_EQ(table.fieldByName("referencia").asInteger(), 0);
}

TEST_F(DatasetTest, InsertGoesBeforeTheCurrentRowAndDeleteKeepsThePosition) {
    addRow(1, "A");
    addRow(3, "C");
    table.moveTo(1);
    table.insert();
    table.fieldByName("referencia").setInteger(2);
    table.post();
    EXPECT_EQ(refs(), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(table.recNo(), 2);
    table.deleteRecord();
    EXPECT_EQ(refs(), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(table.fieldByName("referencia").asInteger(), 3);
    table.deleteRecord();
    table.deleteRecord();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(table.eof() && table.bof());
    EXPECT_THROW(table.deleteRecord(), DatasetError);
}

TEST_F(DatasetTest, NavigationSetsEofAndBofLikeThePlatform) {
    for (int i = 1; i <= 3; ++i) {
        addRow(i, "x");
    }
    std::vector<int> seen;
    for (table.first(); !table.eof(); table.next()) {
        seen.push_back(table.fieldByName("referencia").asInteger());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(table.recNo(), 3);
    table.prior();
    EXPECT_FALSE(table.eof());
    table.first();
    table.prior();
    EXPECT_TRUE(table.bof());
    EXPECT_EQ(table.recNo(), 1);
}

TEST_F(DatasetTest, LocateMatchesTypedValuesAndTextOptions) {
    addRow(10, "Parafuso Sextavado");
    addRow(20, "porca");
    EXPECT_TRUE(table.locate("REFERENCIA", FieldValue(std::int64_t{20})));
    EXPECT_EQ(table.fieldByName("descricao").asString(), "porca");
    EXPECT_TRUE(table.locate("referencia", FieldValue(std::string("10"))));
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_FALSE(table.locate("descricao", FieldValue(std::string("PORCA"))));
    EXPECT_TRUE(table.locate("descricao", FieldValue(std::string("PORCA")), {.caseInsensitive = true}));
    EXPECT_TRUE(table.locate("descricao", FieldValue(std::string("parafuso")),
                             {.caseInsensitive = true, .partialKey = true}));
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_FALSE(table.locate("referencia", FieldValue(std::string("abc"))));
}

TEST_F(DatasetTest, IndexFieldKeepsRowsOrderedAndFollowsThePostedRow) {
    addRow(30, "c");
    addRow(10, "a");
    table.setIndexFieldNames("referencia");
    EXPECT_EQ(refs(), (std::vector<std::int64_t>{10, 30}));
    addRow(20, "b");
    EXPECT_EQ(refs(), (std::vector<std::int64_t>{10, 20, 30}));
    EXPECT_EQ(table.fieldByName("descricao").asString(), "b");
    table.edit();
    table.fieldByName("referencia").setInteger(40);
    table.post();
    EXPECT_EQ(refs(), (std::vector<std::int64_t>{10, 30, 40}));
    EXPECT_EQ(table.recNo(), 3);
    // A name the table lacks is ignored.
    table.setIndexFieldNames("semCampo");
    addRow(5, "z");
    EXPECT_EQ(refs().back(), 5);
}

TEST_F(DatasetTest, ConversionsFollowTheFieldType) {
    table.append();
    table.fieldByName("venda").setString("1.234,5678");
    EXPECT_EQ(table.fieldByName("venda").asCurrency(), Currency::fromRaw(12345678));
    EXPECT_EQ(table.fieldByName("venda").asString(), "1234,5678");
    table.fieldByName("descricao").setInteger(42);
    EXPECT_EQ(table.fieldByName("descricao").asString(), "42");
    const std::pair<FieldValue, const char*> refused[] = {
        {FieldValue(std::string("abc")), "'abc' is not a valid integer value"},
        {FieldValue(1e300), "Value out of range for field 'referencia'"},
    };
    for (const auto& [value, message] : refused) {
        try {
            table.fieldByName("referencia").setValue(value);
            FAIL() << message;
        } catch (const DatasetError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    try {
        table.fieldByName("venda").setDouble(1e300);
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_STREQ(e.what(), "Value out of range for field 'venda'");
    }
}

TEST_F(DatasetTest, ObserversFollowChangesAndCanBeHeld) {
    std::vector<DatasetChange> changes;
    const int id = table.addObserver([&](const DatasetEvent& e) { changes.push_back(e.change); });
    table.append();
    table.fieldByName("referencia").setInteger(1);
    table.post();
    EXPECT_EQ(changes, (std::vector<DatasetChange>{DatasetChange::State, DatasetChange::FieldChanged,
                                                   DatasetChange::State, DatasetChange::Posted}));
    changes.clear();
    table.disableControls();
    addRow(2, "b");
    addRow(3, "c");
    table.enableControls();
    EXPECT_EQ(changes, (std::vector<DatasetChange>{DatasetChange::Reloaded}));
    table.removeObserver(id);
    addRow(4, "d");
    EXPECT_EQ(changes.size(), 1u);

    std::vector<std::pair<DatasetChange, int>> rows;
    table.addObserver([&](const DatasetEvent& e) { rows.emplace_back(e.change, e.row); });
    table.moveTo(1);
    table.deleteRecord();
    EXPECT_EQ(rows,
              (std::vector<std::pair<DatasetChange, int>>{
                  {DatasetChange::Scrolled, 1}, {DatasetChange::Deleted, 1}, {DatasetChange::Scrolled, 1}}));
}

TEST_F(DatasetTest, FieldsAddedLaterGiveExistingRowsANull) {
    addRow(1, "a");
    table.addField("estoque", FieldType::Double);
    EXPECT_TRUE(table.fieldByName("estoque").isNull());
    EXPECT_EQ(table.fieldByName("estoque").asDouble(), 0.0);
}

} // namespace
} // namespace qv
