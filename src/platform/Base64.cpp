#include "platform/Base64.h"

#include <array>
#include <cstdint>
#include <utility>

namespace qv::base64 {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> decodeTable() {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t) {
        v = -1;
    }
    for (int i = 0; i < 64; ++i) {
        t[static_cast<unsigned char>(Alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return t;
}

constexpr auto Table = decodeTable();

bool isBlank(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

// Gathers sextets into bytes, four at a time; finish() writes the bytes of a
// partial last quantum (a lone sextet carries no whole byte).
struct Sextets {
    explicit Sextets(std::size_t textSize) { out.reserve(textSize / 4 * 3); }

    void push(std::int8_t v) {
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out += static_cast<char>((acc >> 16) & 0xFF);
            out += static_cast<char>((acc >> 8) & 0xFF);
            out += static_cast<char>(acc & 0xFF);
            acc = 0;
            count = 0;
        }
    }

    std::string finish() {
        if (count == 2) {
            out += static_cast<char>((acc >> 4) & 0xFF);
        } else if (count == 3) {
            out += static_cast<char>((acc >> 10) & 0xFF);
            out += static_cast<char>((acc >> 2) & 0xFF);
        }
        return std::move(out);
    }

    std::string out;
    std::uint32_t acc = 0;
    int count = 0; // sextets in the current quantum
};

} // namespace

std::string encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                                (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += Alphabet[(n >> 6) & 63];
        out += Alphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) {
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += rest == 2 ? Alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> decode(std::string_view text) {
    Sextets in(text.size());
    int padding = 0;
    for (const char c : text) {
        if (isBlank(c)) {
            continue;
        }
        if (c == '=') {
            ++padding;
            if (padding > 2) {
                return std::nullopt;
            }
            continue;
        }
        const std::int8_t v = Table[static_cast<unsigned char>(c)];
        if (v < 0 || padding > 0) {
            return std::nullopt; // outside the alphabet, or data after padding
        }
        in.push(v);
    }
    if (in.count == 1 || (padding > 0 && in.count + padding != 4)) {
        return std::nullopt;
    }
    return in.finish();
}

std::string decodeLeading(std::string_view text) {
    Sextets in(text.size());
    for (const char c : text) {
        if (isBlank(c)) {
            continue;
        }
        const std::int8_t v = Table[static_cast<unsigned char>(c)];
        if (v < 0) {
            break;
        }
        in.push(v);
    }
    return in.finish();
}

} // namespace qv::base64
