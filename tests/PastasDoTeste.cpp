// Linked into every test program: before any test runs, the home folder, the
// per-user folder and the desktop point into a temporary folder of this
// process, removed at its end. Whatever a test or the code under it writes
// "for the user" lands there, never in the real home.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

class PastasDoTeste {
public:
    PastasDoTeste() {
        std::random_device rd;
        const auto base = std::filesystem::temp_directory_path();
        for (int i = 0; i < 100 && raiz_.empty(); ++i) {
            auto candidata = base / ("quorvel-home-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
            std::error_code ec;
            if (std::filesystem::create_directory(candidata, ec))
                raiz_ = candidata;
        }
        if (raiz_.empty())
            return;
        std::error_code ec;
        std::filesystem::create_directories(raiz_ / "Desktop", ec);
        ::setenv("HOME", raiz_.c_str(), 1);
        ::setenv("XDG_DESKTOP_DIR", (raiz_ / "Desktop").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (raiz_ / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (raiz_ / ".local" / "share").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (raiz_ / ".cache").c_str(), 1);
        ::unsetenv("QUORVEL_USER_FOLDER");
        ::unsetenv("QUORVEL_BACKEND_DADOS");
    }
    ~PastasDoTeste() {
        std::error_code ec;
        if (!raiz_.empty())
            std::filesystem::remove_all(raiz_, ec);
    }

private:
    std::filesystem::path raiz_;
};

const PastasDoTeste pastas;

} // namespace
