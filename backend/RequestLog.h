#pragma once
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

namespace qv::backend {

// One line per request: time, service, method, path, status, duration and
// login name. Never bodies, passwords or tokens: secret pair values in the
// path are masked.
class RequestLog {
public:
    // An empty path logs nowhere but stderr (when asked).
    RequestLog(const std::filesystem::path& file, bool toStderr);
    void write(std::string_view line);
    // False when lines go nowhere: the caller need not put one together.
    bool writes() const { return out_.is_open() || toStderr_; }

    static std::string maskSecrets(std::string_view target);

private:
    std::mutex mutex_;
    std::ofstream out_;
    bool toStderr_;
};

} // namespace qv::backend
