// Fuzz target of the back end's request path: the bytes of a connection
// read by the request reader (Beast's parser with our limits and framing
// rules, the body spooled past a small bound), then the body screen and the
// service's handler. The first byte sets the size of the pieces the bytes
// arrive in; a request read whole and read in pieces is the same request.
#include "backend/HttpRequestReader.h"
#include "backend/SqliteDirectory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

using namespace qv::backend;

namespace {

struct Read {
    HttpRequestReader::State state = HttpRequestReader::State::Head;
    int refusal = 0;
    std::size_t used = 0;
    std::optional<std::string> body;
};

// Feeds `data` as a connection would: what has arrived so far, `piece`
// bytes at a time, the bytes not taken kept for the next call.
Read readRequest(std::string_view data, std::size_t piece, const HttpReadLimits& limits,
                 std::unique_ptr<HttpRequestReader>& reader)
{
    using State = HttpRequestReader::State;
    reader = std::make_unique<HttpRequestReader>(limits);
    std::string buffered;
    std::size_t next = 0;
    while (true) {
        auto state = reader->state();
        if (state == State::HeadDone) {
            reader->readBody();
            continue;
        }
        if (state != State::Head && state != State::Body)
            break;
        auto used = reader->feed(buffered);
        buffered.erase(0, used);
        if (reader->state() != state || (used > 0 && !buffered.empty()))
            continue;
        if (next >= data.size())
            break;
        buffered.append(data.substr(next, piece));
        next += std::min(piece, data.size() - next);
    }
    Read r{reader->state(), reader->refusal(), next - buffered.size(), std::nullopt};
    if (r.state == State::Done)
        r.body = reader->takeBody();
    return r;
}

struct Fixture {
    std::filesystem::path folder;
    std::unique_ptr<BackendService> service;
    HttpReadLimits limits;

    Fixture()
    {
        std::string name = (std::filesystem::temp_directory_path() / "fuzz-pedido-XXXXXX").string();
        folder = ::mkdtemp(name.data()) ? std::filesystem::path(name) : std::filesystem::temp_directory_path();
        ServerSettings s;
        s.dataFolder = folder;
        s.passwordIterations = 1;
        service = std::make_unique<BackendService>(s, builtinEntities(),
                                                   std::make_shared<SqliteDirectory>(s.directoryFile()));
        limits.body = 64 * 1024;
        limits.bodyInMemory = 512; // larger bodies go through the spool file
        limits.spoolFolder = folder;
    }
    ~Fixture()
    {
        service->stop();
        service.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho == 0)
        return 0;
    auto& f = fixture();
    const std::size_t piece = 1 + dados[0] % 17;
    const std::string_view texto(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
    std::unique_ptr<HttpRequestReader> whole, pieces;
    auto a = readRequest(texto, texto.size() + 1, f.limits, whole);
    auto b = readRequest(texto, piece, f.limits, pieces);
    using State = HttpRequestReader::State;
    if (a.state == State::Done &&
        (b.state != State::Done || a.body != b.body || a.used != b.used || whole->target() != pieces->target()))
        __builtin_trap();
    if (a.state == State::Refused && (a.refusal < 400 || a.refusal > 599))
        __builtin_trap();
    if (a.state != State::Done || !a.body)
        return 0;
    if (whole->method().empty() || a.used > texto.size() || a.body->size() > f.limits.body)
        __builtin_trap();
    (void)whole->keepAlive();
    (void)whole->expectsContinue();
    if (bodyRefusal(*f.service, *whole))
        return 0;
    auto reply = f.service->handle(serviceRequest(*whole, ServiceKind::Adm, std::move(*a.body), "127.0.0.1"));
    if (reply.status < 100 || reply.status > 599)
        __builtin_trap();
    return 0;
}
