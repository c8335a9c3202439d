#pragma once

#include <string>
#include <string_view>

namespace qv::nfe {

// & < > " ' as entities, nothing else changed: for values that must reach the
// XML exactly as received (protocol texts).
inline std::string EscaparXML(std::string_view texto) {
    std::string r;
    r.reserve(texto.size());
    for (char c : texto) {
        switch (c) {
        case '&':
            r += "&amp;";
            break;
        case '<':
            r += "&lt;";
            break;
        case '>':
            r += "&gt;";
            break;
        case '"':
            r += "&quot;";
            break;
        case '\'':
            r += "&#39;";
            break;
        default:
            r += c;
        }
    }
    return r;
}

} // namespace qv::nfe
