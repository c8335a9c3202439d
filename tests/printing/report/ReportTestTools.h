#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "printing/report/PreparedReport.h"
#include "printing/report/ReportTemplate.h"

namespace qv {
class Dataset;
}

namespace qv::report::test {

struct CommandResult {
    int status = -1;
    std::string output; // stdout and stderr
};

// Runs a shell command with a time limit, so a tool that hangs fails the test.
CommandResult runCommand(const std::string& command, int seconds = 60);
bool haveTool(const std::string& name);
std::string quote(const std::filesystem::path& path);

std::filesystem::path templatePath(const std::string& name);
ReportTemplate loadTemplate(const std::string& name);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// The texts that do not fit their boxes (the renderer draws whole lines
// only, so a first line that does not fit prints nothing), each described.
std::vector<std::string> textsOutOfBox(const PreparedReport& report);

// Every symbol zbarimg finds in a 300-dpi raster of each page, as raw bytes.
std::vector<std::string> decodeSymbols(const PreparedReport& report, const std::filesystem::path& folder);

} // namespace qv::report::test
