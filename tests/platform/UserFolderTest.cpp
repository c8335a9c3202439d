#include "platform/UserFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace qv {
namespace {

// What the code writes for "the user" while tests run stays in a temporary
// folder of the test program, even where no test set one up.
TEST(UserFolder, TestsNeverReachTheRealHome) {
    ASSERT_EQ(std::getenv("QUORVEL_USER_FOLDER"), nullptr);
    const auto temporaria = std::filesystem::weakly_canonical(std::filesystem::temp_directory_path());
    for (const std::filesystem::path& pasta :
         {userFolder(), std::filesystem::path(std::getenv("HOME")), std::filesystem::path(std::getenv("XDG_DESKTOP_DIR") ? std::getenv("XDG_DESKTOP_DIR") : "")}) {
        const auto p = std::filesystem::weakly_canonical(pasta).string();
        EXPECT_EQ(p.rfind(temporaria.string() + "/", 0), 0u) << p;
    }
}

} // namespace
} // namespace qv
