#pragma once

#include <filesystem>

namespace qv::test {

// A fresh folder under the system temp folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Points the per-user folder at a temporary folder for the object's life.
class ScopedUserFolder {
public:
    ScopedUserFolder();
    ~ScopedUserFolder();
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
};

} // namespace qv::test
