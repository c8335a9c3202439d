#pragma once

#include <filesystem>
#include <string_view>

namespace qv {

// Writes a whole file so that a crash leaves either the old or the new
// content: a temporary file beside it, fsync, rename, fsync of the folder.
// `privateFile` creates it with mode 0600. Throws std::runtime_error.
void writeFileAtomically(const std::filesystem::path& path, std::string_view content, bool privateFile = false);

// Moves a file so that a crash leaves it where it was or where it goes (for
// a moment both, across file systems), never nowhere: rename, or a durable
// copy then the removal; both folders are synced. Throws std::runtime_error.
void moveFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes a file for good (its folder synced); a missing file is no failure.
// Throws std::runtime_error.
void removeFileDurably(const std::filesystem::path& path);

} // namespace qv
