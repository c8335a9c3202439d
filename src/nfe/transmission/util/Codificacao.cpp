#include "nfe/transmission/util/Codificacao.h"

namespace qv::codificacao {

std::string hexUpper(std::string_view bytes)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += Digits[b >> 4];
        out += Digits[b & 15];
    }
    return out;
}

} // namespace qv::codificacao
