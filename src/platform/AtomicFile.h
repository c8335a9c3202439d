#pragma once

#include <filesystem>
#include <string_view>

namespace qv {

// Writes a whole file so that a crash leaves either the old or the new
// content: a temporary file beside it, fsync, rename, fsync of the folder.
// `privateFile` creates it with mode 0600. Throws std::runtime_error.
void writeFileAtomically(const std::filesystem::path& path, std::string_view content, bool privateFile = false);

} // namespace qv
