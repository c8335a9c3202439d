#include "platform/InstanciaUnica.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qv {

std::string NomeDesktop() {
    const char* d = std::getenv("WAYLAND_DISPLAY");
    if (!d || !*d)
        d = std::getenv("DISPLAY");
    std::string nome = d && *d ? d : "console";
    for (char& c : nome) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok)
            c = '_';
    }
    return nome;
}

InstanciaUnica::InstanciaUnica(const std::filesystem::path& pasta, std::string_view programa) {
    std::error_code erro;
    std::filesystem::create_directories(pasta, erro);
    arquivo_ = pasta / (std::string(programa) + "-" + NomeDesktop() + ".lock");
    const int fd = ::open(arquivo_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

InstanciaUnica::~InstanciaUnica() {
    if (fd_ >= 0)
        ::close(fd_); // closing drops the lock
}

} // namespace qv
