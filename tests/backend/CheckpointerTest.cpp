#include "backend/Checkpointer.h"
#include "backend/SqliteCompanyStore.h"
#include "backend/SqliteDatabase.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace qv::backend {
namespace {

const EntityDescriptor kItem{1, "item", {{"referencia", FieldType::Integer}, {"texto", FieldType::String}}};

std::int64_t rowsIn(const std::filesystem::path& file)
{
    SqliteDatabase db(file);
    auto st = db.prepare("SELECT COUNT(*) FROM e_item");
    st.step();
    return st.columnInt(0);
}

// Commits that leave their checkpoints to the checkpointer still get their
// log copied into the file while the store is open (the log does not just
// grow); at the store's close every row is in the file and the log is gone.
TEST(Checkpointer, TheLogReachesTheFileAndNothingIsLeftAtClose)
{
    qv::test::TempDir dir;
    const auto file = dir.path() / "empresa.db";
    const std::string document = "{\"texto\":\"" + std::string(8000, 'x') + "\"}";
    constexpr int kRows = 600; // over a thousand pages of log
    {
        Checkpointer checkpointer;
        SqliteCompanyStore store(file, &checkpointer);
        store.insert(kItem, document, 0, {}, DateTime());
        const auto empty = std::filesystem::file_size(file);
        for (int i = 1; i < kRows; ++i)
            store.insert(kItem, document, 0, {}, DateTime());
        // Nothing but a checkpoint writes the file while the log takes the commits.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::filesystem::file_size(file) <= empty && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GT(std::filesystem::file_size(file), empty);
        EXPECT_EQ(store.query(kItem, {}).size(), std::size_t(kRows));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "empresa.db-wal"));
    EXPECT_EQ(rowsIn(file), kRows);
}

} // namespace
} // namespace qv::backend
