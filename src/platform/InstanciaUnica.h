#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// One running copy of a program per desktop: an exclusive lock on a file
// named after the program and the display, held while the object lives.
// The system drops the lock when the process ends, however it ends, so a
// crashed copy never blocks the next start.
class InstanciaUnica {
public:
    // `pasta`: where the lock file goes (the per-user folder).
    InstanciaUnica(const std::filesystem::path& pasta, std::string_view programa);
    ~InstanciaUnica();
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    // False when another copy on this desktop holds the lock.
    bool Primeira() const { return fd_ >= 0; }
    const std::filesystem::path& Arquivo() const { return arquivo_; }

private:
    std::filesystem::path arquivo_;
    int fd_ = -1;
};

// The desktop's name in a file name: the X or Wayland display, "console" without one.
std::string NomeDesktop();

} // namespace qv
