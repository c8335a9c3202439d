#include "data/common/FuncoesApoio.h"

#include "platform/AtomicFile.h"
#include "platform/Text.h"

#include <cstdlib>
#include <fstream>

namespace qv {

namespace {

// The XDG desktop folder: $XDG_DESKTOP_DIR, the user-dirs file, ~/Desktop.
std::filesystem::path desktopFolder() {
    if (const char* direct = std::getenv("XDG_DESKTOP_DIR"); direct && *direct) {
        return direct;
    }
    const char* homeEnv = std::getenv("HOME");
    const std::string home = homeEnv ? homeEnv : "";
    const char* configEnv = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path config =
        configEnv && *configEnv ? std::filesystem::path(configEnv) : std::filesystem::path(home) / ".config";
    std::ifstream dirs(config / "user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
        const std::string t = text::trim(line);
        if (text::startsWith(t, "XDG_DESKTOP_DIR=")) {
            std::string value = t.substr(16);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return text::replaceAll(value, "$HOME", home);
        }
    }
    return std::filesystem::path(home) / "Desktop";
}

// A value of a desktop entry stays on its line.
std::string oneLine(std::string_view s) {
    return text::replaceAll(text::replaceAll(s, "\r", " "), "\n", " ");
}

// One Exec argument: quoted, with the characters the entry format reserves escaped.
std::string execArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : oneLine(argument)) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    quoted += '"';
    // The Exec value is itself an escaped string: backslashes double again.
    return text::replaceAll(quoted, "\\", "\\\\");
}

} // namespace

bool TFuncoesApoio::CreateShortcut(std::string_view FileName, std::string_view Parameters,
                                   std::string_view InitialDir, std::string_view ShortcutName,
                                   std::string_view) {
    const std::string name = text::trim(ShortcutName);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return false;
    }
    std::string exec = execArgument(FileName);
    for (const std::string& parameter : text::split(text::trim(Parameters), " ")) {
        if (!parameter.empty()) {
            exec += " " + execArgument(parameter);
        }
    }
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" + oneLine(name) + "\nExec=" + exec +
                              "\nPath=" + oneLine(InitialDir) + "\nTerminal=false\n";
    try {
        const std::filesystem::path folder = desktopFolder();
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / (name + ".desktop");
        writeFileAtomically(file, entry);
        // Desktops start only entries marked executable.
        std::filesystem::permissions(file,
                                     std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                         std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qv
