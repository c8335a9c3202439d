#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/Text.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qv {

IniFile IniFile::load(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return IniFile();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("Não foi possível ler o arquivo " + path.string());
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    return parse(buf.str());
}

IniFile IniFile::parse(std::string_view text) {
    IniFile ini;
    Section* current = nullptr;
    for (const std::string& raw : text::split(text, "\n")) {
        const std::string line = text::trim(raw);
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            const std::string name = text::trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            current = ini.findSection(name);
            if (!current) {
                ini.sections_.push_back(Section{name, {}});
                current = &ini.sections_.back();
            }
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!current || eq == std::string::npos) {
            continue;
        }
        const std::string key = text::trim(line.substr(0, eq));
        const std::string value = text::trim(line.substr(eq + 1));
        bool found = false;
        for (Entry& e : current->entries) {
            if (text::iequals(e.key, key)) {
                found = true; // the first occurrence wins, as the profile functions read it
                break;
            }
        }
        if (!found) {
            current->entries.push_back(Entry{key, value});
        }
    }
    return ini;
}

std::string IniFile::toString() const {
    std::string out;
    for (const Section& s : sections_) {
        out += "[" + s.name + "]\r\n";
        for (const Entry& e : s.entries) {
            out += e.key + "=" + e.value + "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

void IniFile::save(const std::filesystem::path& path, bool privateFile) const {
    writeFileAtomically(path, toString(), privateFile);
}

IniFile::Section* IniFile::findSection(std::string_view name) {
    for (Section& s : sections_) {
        if (text::iequals(s.name, name)) {
            return &s;
        }
    }
    return nullptr;
}

const IniFile::Section* IniFile::findSection(std::string_view name) const {
    return const_cast<IniFile*>(this)->findSection(name);
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const {
    const Section* s = findSection(section);
    if (!s) {
        return std::nullopt;
    }
    for (const Entry& e : s->entries) {
        if (text::iequals(e.key, key)) {
            return e.value;
        }
    }
    return std::nullopt;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view fallback) const {
    auto v = find(section, key);
    return v ? *v : std::string(fallback);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int fallback) const {
    auto v = find(section, key);
    if (!v) {
        return fallback;
    }
    int out = 0;
    const char* b = v->data();
    const char* e = b + v->size();
    auto [ptr, ec] = std::from_chars(b, e, out);
    return (ec == std::errc() && ptr == e) ? out : fallback;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool fallback) const {
    auto v = find(section, key);
    if (!v) {
        return fallback;
    }
    if (text::iequals(*v, "S")) {
        return true;
    }
    if (text::iequals(*v, "N")) {
        return false;
    }
    return fallback;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    Section* s = findSection(section);
    if (!s) {
        sections_.push_back(Section{std::string(section), {}});
        s = &sections_.back();
    }
    for (Entry& e : s->entries) {
        if (text::iequals(e.key, key)) {
            e.value = std::string(value);
            return;
        }
    }
    s->entries.push_back(Entry{std::string(key), std::string(value)});
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "S" : "N");
}

bool IniFile::sectionExists(std::string_view section) const { return findSection(section) != nullptr; }

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
    return find(section, key).has_value();
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> out;
    for (const Section& s : sections_) {
        out.push_back(s.name);
    }
    return out;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> out;
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries) {
            out.push_back(e.key);
        }
    }
    return out;
}

void IniFile::eraseSection(std::string_view section) {
    std::erase_if(sections_, [&](const Section& s) { return text::iequals(s.name, section); });
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
    if (Section* s = findSection(section)) {
        std::erase_if(s->entries, [&](const Entry& e) { return text::iequals(e.key, key); });
    }
}

} // namespace qv
