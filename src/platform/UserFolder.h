#pragma once

#include <filesystem>

namespace qv {

// The per-user settings folder: $QUORVEL_USER_FOLDER when set (tests), else
// $HOME/.Brintal. Not created here.
std::filesystem::path userFolder();

} // namespace qv
