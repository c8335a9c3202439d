#include "platform/Text.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace qv::text {

namespace {

// Decodes one code point at s[i]; advances i. An invalid byte gives U+FFFD and
// advances one byte.
char32_t decode(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms and surrogates are not characters: treat the lead byte
    // as invalid, like any other bad byte.
    static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Byte offset of the character with 0-based index `n` (or s.size()).
std::size_t offsetOf(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    while (n > 0 && i < s.size()) {
        decode(s, i);
        --n;
    }
    return i;
}

bool isTrimmable(char c) { return static_cast<unsigned char>(c) <= ' '; }

char asciiLowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

} // namespace

std::size_t length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        // ASCII, the usual case, needs no decoding.
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
        } else {
            decode(s, i);
        }
        ++n;
    }
    return n;
}

char32_t decodeNext(std::string_view s, std::size_t& i) { return decode(s, i); }

std::string copy(std::string_view s, std::size_t start, std::size_t count) {
    if (start < 1) {
        start = 1;
    }
    const std::size_t b = offsetOf(s, start - 1);
    const std::size_t e = b + offsetOf(s.substr(b), count);
    return std::string(s.substr(b, e - b));
}

std::string left(std::string_view s, std::size_t count) { return std::string(s.substr(0, offsetOf(s, count))); }

std::string right(std::string_view s, std::size_t count) {
    const std::size_t n = length(s);
    return n <= count ? std::string(s) : std::string(s.substr(offsetOf(s, n - count)));
}

std::u32string toUtf32(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        out.push_back(decode(s, i));
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string fromUtf32(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        appendUtf8(out, c);
    }
    return out;
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t before = i;
        const char32_t cp = decode(s, i);
        if (cp == 0xFFFD && !(i - before == 3 && s.substr(before, 3) == "\xEF\xBF\xBD")) {
            return false;
        }
    }
    return true;
}

std::string latin1ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        appendUtf8(out, static_cast<unsigned char>(c));
    }
    return out;
}

std::string utf8ToLatin1(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const char32_t cp = decode(s, i);
        out += cp < 0x100 ? static_cast<char>(cp) : '?';
    }
    return out;
}

char32_t upperChar(char32_t c) {
    if (c >= 'a' && c <= 'z') {
        return c - 32;
    }
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {
        return c - 32;
    }
    return c;
}

char32_t lowerChar(char32_t c) {
    if (c >= 'A' && c <= 'Z') {
        return c + 32;
    }
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return c + 32;
    }
    return c;
}

namespace {

// Maps each code point; bytes that are not valid UTF-8 are kept as they are.
std::string mapCodePoints(std::string_view s, char32_t (*map)(char32_t)) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t b = i;
        const char32_t cp = decode(s, i);
        if (cp == 0xFFFD) {
            out.append(s.substr(b, i - b));
        } else {
            appendUtf8(out, map(cp));
        }
    }
    return out;
}

} // namespace

std::string upper(std::string_view s) { return mapCodePoints(s, upperChar); }

std::string lower(std::string_view s) { return mapCodePoints(s, lowerChar); }

std::string asciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 32);
        }
    }
    return out;
}

std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = asciiLowerChar(c);
    }
    return out;
}

std::string trimLeft(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && isTrimmable(s[b])) {
        ++b;
    }
    return std::string(s.substr(b));
}

std::string trimRight(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && isTrimmable(s[e - 1])) {
        --e;
    }
    return std::string(s.substr(0, e));
}

std::string_view trimmedView(std::string_view s) {
    while (!s.empty() && isTrimmable(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isTrimmable(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::string trim(std::string_view s) { return std::string(trimmedView(s)); }

std::string padLeft(std::string_view s, std::size_t width, char fill) {
    const std::size_t n = length(s);
    return n >= width ? std::string(s) : std::string(width - n, fill) + std::string(s);
}

std::string padRight(std::string_view s, std::size_t width, char fill) {
    const std::size_t n = length(s);
    return n >= width ? std::string(s) : std::string(s) + std::string(width - n, fill);
}

namespace {

// Replaces every match that `find` reports, left to right, without rescanning
// the replacement.
template <typename Find>
std::string replaceMatches(std::string_view s, std::string_view from, std::string_view to, Find find) {
    if (from.empty()) {
        return std::string(s);
    }
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = find(s, from, pos);
        if (hit == std::string_view::npos) {
            out.append(s.substr(pos));
            return out;
        }
        out.append(s.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
}

} // namespace

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    return replaceMatches(s, from, to,
                          [](std::string_view t, std::string_view f, std::size_t p) { return t.find(f, p); });
}

std::string replaceAllIgnoreCase(std::string_view s, std::string_view from, std::string_view to) {
    return replaceMatches(s, from, to,
                          [](std::string_view t, std::string_view f, std::size_t p) { return ifind(t, f, p); });
}

std::vector<std::string> split(std::string_view s, std::string_view separator) {
    std::vector<std::string> out;
    if (separator.empty()) {
        out.emplace_back(s);
        return out;
    }
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = s.find(separator, pos);
        if (hit == std::string_view::npos) {
            out.emplace_back(s.substr(pos));
            return out;
        }
        out.emplace_back(s.substr(pos, hit - pos));
        pos = hit + separator.size();
    }
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out.append(separator);
        }
        out.append(parts[i]);
    }
    return out;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool contains(std::string_view s, std::string_view needle) { return s.find(needle) != std::string_view::npos; }

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLowerChar(a[i]) != asciiLowerChar(b[i])) {
            return false;
        }
    }
    return true;
}

std::size_t ifind(std::string_view s, std::string_view needle, std::size_t from) {
    if (needle.size() > s.size()) {
        return std::string_view::npos;
    }
    for (std::size_t i = from; i + needle.size() <= s.size(); ++i) {
        if (iequals(s.substr(i, needle.size()), needle)) {
            return i;
        }
    }
    return std::string_view::npos;
}

bool icontains(std::string_view s, std::string_view needle) { return ifind(s, needle) != std::string_view::npos; }

std::string digitsOnly(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            out += c;
        }
    }
    return out;
}

} // namespace qv::text
