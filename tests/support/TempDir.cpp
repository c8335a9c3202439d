#include "tests/support/TempDir.h"

#include <cstdlib>
#include <random>
#include <string>

namespace qv::test {

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int i = 0; i < 100; ++i) {
        auto candidate = base / ("quorvel-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    path_ = base / "quorvel-test-fallback";
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

ScopedUserFolder::ScopedUserFolder() { ::setenv("QUORVEL_USER_FOLDER", dir_.path().c_str(), 1); }

ScopedUserFolder::~ScopedUserFolder() { ::unsetenv("QUORVEL_USER_FOLDER"); }

} // namespace qv::test
