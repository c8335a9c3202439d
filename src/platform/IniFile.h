#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// An INI file with the semantics of the Windows profile functions: section and
// key names compare without regard to ASCII case, sections and keys keep their
// first-seen order and spelling, names and values are trimmed. Booleans are
// "S" and "N".
class IniFile {
public:
    IniFile() = default;

    // Missing file: an empty document. Read errors other than absence throw.
    static IniFile load(const std::filesystem::path& path);
    static IniFile parse(std::string_view text);
    std::string toString() const;
    // Written atomically (temporary file then rename). `privateFile` makes it
    // readable by its owner only, for files that hold secrets.
    void save(const std::filesystem::path& path, bool privateFile = false) const;

    std::string readString(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    int readInteger(std::string_view section, std::string_view key, int fallback = 0) const;
    bool readBool(std::string_view section, std::string_view key, bool fallback = false) const;

    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value);

    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;
    void eraseSection(std::string_view section);
    void deleteKey(std::string_view section, std::string_view key);

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;

    std::vector<Section> sections_;
};

} // namespace qv
