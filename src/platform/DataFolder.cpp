#include "platform/DataFolder.h"

#include <cstdlib>
#include <system_error>
#include "QuorvelCaminhos.h"

namespace qv {

namespace fs = std::filesystem;

fs::path dataFolder() {
    if (const char* over = std::getenv("QUORVEL_DATA_DIR"); over && *over) {
        return over;
    }
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path instalada = exe.parent_path().parent_path() / "share" / "quorvel";
        if (fs::is_directory(instalada, ec)) {
            return instalada;
        }
    }
    return fs::path(QUORVEL_SOURCE_DIR) / "data";
}

} // namespace qv
