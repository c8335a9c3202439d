// Fuzz target of the back end's HTTP request reading: the head parser, the
// body framing and the chunked decoder. A chunked body decoded in pieces of
// any size gives what decoding it at once gives.
#include "backend/HttpMessage.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace qv::backend;

namespace {

struct Decoded {
    ChunkedDecoder::State state = ChunkedDecoder::State::More;
    std::string body;
    std::size_t used = 0;
};

Decoded decode(std::string_view data, std::size_t piece)
{
    ChunkedDecoder decoder(4096);
    Decoded d;
    while (d.state == ChunkedDecoder::State::More && d.used < data.size()) {
        std::size_t used = 0;
        d.state = decoder.feed(data.substr(d.used, piece), d.body, used);
        d.used += used;
        if (used == 0 && d.state == ChunkedDecoder::State::More)
            __builtin_trap(); // a decoder that takes nothing and asks for more never ends
    }
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    if (tamanho == 0)
        return 0;
    const std::size_t piece = 1 + dados[0] % 17;
    const std::string_view texto(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
    HttpRequestHead head;
    auto parsed = parseRequestHead(texto, head);
    if (parsed.status != HeadParse::Complete)
        return 0;
    if (parsed.length > texto.size() || head.method.empty() || head.target.empty())
        __builtin_trap();
    (void)head.wantsClose();
    if (bodyFraming(head).kind != BodyFraming::Kind::Chunked)
        return 0;
    auto rest = texto.substr(parsed.length);
    auto whole = decode(rest, rest.size());
    auto pieces = decode(rest, piece);
    if (whole.state != pieces.state)
        __builtin_trap();
    if (whole.state == ChunkedDecoder::State::Done && (whole.body != pieces.body || whole.used != pieces.used))
        __builtin_trap();
    return 0;
}
