#include "ReportTestTools.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include "printing/report/ReportRenderer.h"
#include "printing/report/TextMeasure.h"

namespace qv::report::test {

CommandResult runCommand(const std::string& command, int seconds) {
    CommandResult r;
    // stderr joins stdout unless the command sends it elsewhere itself.
    const std::string full = "timeout " + std::to_string(seconds) + " " + command +
                             (command.find("2>") == std::string::npos ? " 2>&1" : "");
    FILE* pipe = ::popen(full.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool haveTool(const std::string& name) { return runCommand("sh -c " + quote("command -v " + name), 5).status == 0; }

std::string quote(const std::filesystem::path& path) {
    std::string s = "'";
    for (char c : path.string()) {
        if (c == '\'') s += "'\\''";
        else s += c;
    }
    return s + "'";
}

std::filesystem::path templatePath(const std::string& name) {
    return std::filesystem::path(QUORVEL_REPORT_TEMPLATES) / name;
}

ReportTemplate loadTemplate(const std::string& name) { return ReportTemplate::fromFile(templatePath(name)); }

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> decodeSymbols(const PreparedReport& report, const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        const auto png = folder / ("pagina-" + std::to_string(p + 1) + ".png");
        writeFile(png, renderPng(report, p, 300));
        // Linear codes one per line; the QR code apart, in binary mode, so
        // that its bytes come back unconverted (one QR code per page).
        const auto lines = runCommand("zbarimg --quiet --raw -Sqrcode.disable -Supce.enable " + quote(png) +
                                      " 2>/dev/null");
        std::size_t start = 0;
        while (start < lines.output.size()) {
            std::size_t end = lines.output.find('\n', start);
            if (end == std::string::npos) end = lines.output.size();
            if (end > start) found.push_back(lines.output.substr(start, end - start));
            start = end + 1;
        }
        const auto qr =
            runCommand("zbarimg --quiet --raw -Sdisable -Sqrcode.enable -Sbinary " + quote(png) + " 2>/dev/null");
        if (!qr.output.empty()) found.push_back(qr.output);
    }
    return found;
}

std::vector<std::string> textsOutOfBox(const PreparedReport& report) {
    std::vector<std::string> out;
    for (std::size_t p = 0; p < report.pages.size(); ++p)
        for (const auto& item : report.pages[p].items) {
            const auto* t = std::get_if<TextItem>(&item);
            if (!t || t->markup.empty() || t->skip > 0)
                continue;
            const TextMetrics m = measureText(t->markup, t->font, t->width, t->wrap, t->align);
            const double first = m.lineBottoms.empty() ? m.height : m.lineBottoms.front();
            if (first > t->height + 0.05 || m.height > t->height + 0.05)
                out.push_back("page " + std::to_string(p + 1) + ": \"" + t->markup + "\" needs " +
                              std::to_string(m.height) + " pt in a box of " + std::to_string(t->height) + " pt");
        }
    return out;
}

} // namespace qv::report::test
