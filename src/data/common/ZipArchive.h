#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

// A read-only zip file held in memory: the central directory and the
// entries stored plain or deflated. Zip64, split and encrypted archives are
// refused. Every failure throws std::runtime_error.
class ZipArchive {
public:
    struct Entry {
        std::string name; // as stored, "\" turned into "/"
        bool directory = false;
        std::uint16_t method = 0;
        std::uint16_t flags = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t size = 0;
        std::uint64_t localHeaderOffset = 0;
    };

    static ZipArchive load(const std::filesystem::path& path);
    static ZipArchive fromBytes(std::string bytes);

    const std::vector<Entry>& entries() const { return entries_; }
    // The entry's content, checked against its stored size and CRC.
    std::string read(const Entry& entry) const;

    // The entry name as a relative path below a destination folder; throws
    // for absolute names, drive letters and ".." parts.
    static std::filesystem::path safeRelativePath(const std::string& name);

private:
    ZipArchive() = default;
    void readDirectory();

    std::string bytes_;
    std::vector<Entry> entries_;
};

} // namespace qv
