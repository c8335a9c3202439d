#include "backend/SqliteCompanyStore.h"
#include "backend/SqliteDatabase.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qv::backend {
namespace {

const EntityDescriptor kItem{1, "item", {{"referencia", FieldType::Integer}, {"grupo", FieldType::String}}};

std::vector<std::int64_t> refsOf(const std::vector<StoredRow>& rows)
{
    std::vector<std::int64_t> refs;
    for (const auto& r : rows)
        refs.push_back(r.referencia);
    return refs;
}

// Page `page` of `size` as the whole read sliced at that place.
std::vector<std::int64_t> expectedPage(SqliteCompanyStore& store, EntityQuery q, int page, int size)
{
    q.page = q.pageSize = 0;
    auto all = refsOf(store.query(kItem, q));
    std::size_t from = std::min(all.size(), std::size_t(page - 1) * size);
    std::size_t to = std::min(all.size(), from + size);
    return {all.begin() + from, all.begin() + to};
}

// Pages read one after another stay what an offset gives, whatever is
// written between two of them: by this store, by another connection to the
// same file, or in a transaction that is rolled back.
TEST(StoredPages, NextPageIsWhatTheOffsetGives)
{
    qv::test::TempDir dir;
    SqliteCompanyStore store(dir.path() / "empresa.db");
    for (int i = 0; i < 40; ++i)
        store.insert(kItem, i % 3 == 0 ? "{\"grupo\":\"A\"}" : "{\"grupo\":\"B\"}", 0, {}, DateTime());
    SqliteDatabase other(dir.path() / "empresa.db");

    struct Case {
        const char* name;
        std::function<void()> between; // run before each page from the second on
    };
    int n = 0;
    const Case cases[] = {
        {"nothing written", [] {}},
        {"insert", [&] { store.insert(kItem, "{\"grupo\":\"A\"}", 0, {}, DateTime()); }},
        {"delete of a row already read", [&] { store.softDelete(kItem, 1 + 3 * n++, DateTime()); }},
        {"update into the filter", [&] { store.update(kItem, 2 + 3 * n++, "{\"grupo\":\"A\"}", DateTime()); }},
        {"other connection",
         [&] { other.exec("DELETE FROM e_item WHERE referencia = (SELECT MIN(referencia) FROM e_item)"); }},
        {"rolled back", [&] {
             try {
                 store.transaction([&] {
                     store.insert(kItem, "{\"grupo\":\"A\"}", 0, {}, DateTime());
                     throw std::runtime_error("desfeita");
                 });
             } catch (const std::runtime_error&) {
             }
         }},
    };
    for (const auto& c : cases) {
        for (bool filtered : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (filtered ? ", filtered" : ""));
            EntityQuery q;
            q.excludeDeleted = true;
            if (filtered)
                q.conditions.push_back({"grupo", false, 0, "a"});
            q.pageSize = 4;
            for (q.page = 1; q.page <= 12; ++q.page) {
                if (q.page > 1)
                    c.between();
                auto expected = expectedPage(store, q, q.page, q.pageSize);
                EXPECT_EQ(refsOf(store.query(kItem, q)), expected) << "page " << q.page;
            }
        }
    }
}

// Pages asked out of turn, again, with another size or with another filter
// value are read from their own offset.
TEST(StoredPages, PagesOutOfTurn)
{
    qv::test::TempDir dir;
    SqliteCompanyStore store(dir.path() / "empresa.db");
    for (int i = 0; i < 30; ++i)
        store.insert(kItem, i % 2 ? "{\"grupo\":\"A\"}" : "{\"grupo\":\"B\"}", 0, {}, DateTime());
    struct Step {
        const char* grupo;
        int page;
        int size;
    };
    const Step steps[] = {{"A", 1, 5}, {"A", 2, 5}, {"A", 2, 5}, {"A", 4, 5}, {"A", 3, 5}, {"A", 4, 3},
                          {"B", 2, 3}, {"A", 5, 3}, {"B", 3, 3}, {"A", 6, 3}, {"A", 7, 3}, {"A", 1, 5}};
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.grupo) + " page " + std::to_string(s.page) + " of " + std::to_string(s.size));
        EntityQuery q;
        q.conditions.push_back({"grupo", false, 0, s.grupo});
        q.page = s.page;
        q.pageSize = s.size;
        EXPECT_EQ(refsOf(store.query(kItem, q)), expectedPage(store, q, s.page, s.size));
    }
}

} // namespace
} // namespace qv::backend
