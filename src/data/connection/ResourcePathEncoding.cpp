#include "data/connection/ResourcePathEncoding.h"

namespace qv {

namespace {

bool keptAsIs(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-': case '.': case '_': case '~': case '/': case '&': case '=': case '!': case '@':
        return true;
    default:
        return false;
    }
}

} // namespace

std::string encodeResourcePath(std::string_view resource) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(resource.size());
    for (unsigned char c : resource) {
        if (keptAsIs(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

} // namespace qv
