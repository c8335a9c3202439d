#include "platform/UserFolder.h"

#include <cstdlib>

namespace qv {

std::filesystem::path userFolder() {
    if (const char* over = std::getenv("QUORVEL_USER_FOLDER"); over && *over) {
        return over;
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".Brintal";
}

} // namespace qv
