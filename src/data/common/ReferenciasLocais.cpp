#include "data/common/ReferenciasLocais.h"

#include "platform/AtomicFile.h"
#include "platform/Text.h"
#include "platform/UserFolder.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qv {

namespace {

// Held while the counter is read and moved; other programs of the station wait.
class TravaArquivo {
public:
    explicit TravaArquivo(const std::filesystem::path& p)
        : fd_(::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~TravaArquivo() {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    TravaArquivo(const TravaArquivo&) = delete;
    TravaArquivo& operator=(const TravaArquivo&) = delete;
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

std::int64_t lerContador(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string t = text::trim(ss.str());
    std::int64_t v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && v > 0 ? v : 1;
}

} // namespace

std::optional<std::pair<std::int32_t, std::int32_t>> ReservarReferenciasLocais(std::int32_t quantidade) {
    try {
        const std::filesystem::path pasta = userFolder();
        std::filesystem::create_directories(pasta);
        TravaArquivo trava(pasta / "ReferenciaLocal.lock");
        if (!trava.ok())
            return std::nullopt;
        const std::filesystem::path contador = pasta / "ReferenciaLocal";
        std::int64_t primeira = lerContador(contador);
        constexpr std::int64_t maximo = std::numeric_limits<std::int32_t>::max();
        if (primeira + quantidade > maximo)
            return std::nullopt; // spent: nothing may repeat, so nothing is reserved
        const std::int64_t fim = primeira + quantidade;
        writeFileAtomically(contador, std::to_string(fim) + "\n", true);
        return std::pair{static_cast<std::int32_t>(primeira), static_cast<std::int32_t>(fim)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace qv
