/*
 * Turns the raw bytes of an XML document into UTF-8 text that can be searched as plain text.
 * PrepararXmlNFe chains two steps: DecodificarTexto settles the encoding from the byte order mark,
 * the XML declaration or the bytes themselves, then RemoverNamespaceNFe drops the default invoice
 * namespace. NeutralizarMarcacao is a separate step for the caller, which removes comments,
 * instructions and declarations and turns CDATA into escaped text. The functions keep no state and
 * return new strings.
 */
#include "nfe/model/reader/TextoEntrada.h"

#include "platform/Text.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::nfe {

namespace {

constexpr auto nposTextoEntrada = std::string_view::npos;

std::string deUtf16(std::string_view b, bool bigEndian) {
    std::u32string u;
    u.reserve(b.size() / 2);
    // Reads the bytes at i and i + 1, so callers check the range first. The casts keep bytes from
    // 0x80 up from turning negative before the shift.
    auto unidade = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(b[i]);
        const auto c = static_cast<unsigned char>(b[i + 1]);
        return bigEndian ? (a << 8 | c) : (c << 8 | a);
    };
    // An odd byte at the end is dropped. A surrogate without its partner becomes U+FFFD, and the
    // unit after it is still decoded on its own.
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
        char32_t w = unidade(i);
        if (w >= 0xD800 && w <= 0xDBFF && i + 3 < b.size()) {
            const char32_t w2 = unidade(i + 2);
            if (w2 >= 0xDC00 && w2 <= 0xDFFF) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra i += 2 steps over the second unit.
                u.push_back(0x10000 + ((w - 0xD800) << 10) + (w2 - 0xDC00));
                i += 2;
                continue;
            }
        }
        u.push_back(w >= 0xD800 && w <= 0xDFFF ? U'\uFFFD' : w);
    }
    return text::fromUtf32(u);
}

// Looks at the first 100 bytes, in lower case, and just up to the end of the XML declaration, so
// an encoding name in the content after it does not count. If the end mark is not within those
// bytes, all of them are searched.
bool declaraLatin1(std::string_view texto) {
    const std::string inicio = text::asciiLower(texto.substr(0, 100));
    if (!inicio.starts_with("<?xml"))
        return false;
    const auto fim = inicio.find("?>");
    const std::string_view decl = std::string_view(inicio).substr(0, fim);
    return decl.find("iso-8859-1") != nposTextoEntrada || decl.find("latin1") != nposTextoEntrada ||
           decl.find("windows-1252") != nposTextoEntrada || decl.find("iso8859-1") != nposTextoEntrada;
}

// Quotes are left alone because the result is used as element text, not as an attribute value. In
// CDATA, a<b becomes a&lt;b.
void escapar(std::string& saida, std::string_view texto) {
    for (char c : texto) {
        switch (c) {
        case '&':
            saida += "&amp;";
            break;
        case '<':
            saida += "&lt;";
            break;
        case '>':
            saida += "&gt;";
            break;
        default:
            saida += c;
        }
    }
}

// End (one past) of a "<!..." declaration, skipping quoted text and an internal subset.
std::size_t fimDeclaracao(std::string_view x, std::size_t i) {
    // Inside an internal subset the nested declarations have their own closing signs, so a '>'
    // ends the search just at bracket depth 0 and outside quotes. An unclosed declaration runs to
    // the end of the text.
    int colchetes = 0;
    char aspas = 0;
    for (; i < x.size(); ++i) {
        const char c = x[i];
        if (aspas) {
            if (c == aspas)
                aspas = 0;
        } else if (c == '"' || c == '\'') {
            aspas = c;
        } else if (c == '[') {
            ++colchetes;
        } else if (c == ']') {
            if (colchetes > 0)
                --colchetes;
        } else if (c == '>' && colchetes == 0) {
            return i + 1;
        }
    }
    return x.size();
}

} // namespace

bool TextoUtf8Valido(std::string_view t) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    while (i < n) {
        // Eight ASCII bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, t.data() + i, 8);
            // The mask tests the top bit of all eight bytes at once; one set bit means a non-ASCII
            // byte, and the byte loop below finds it.
            if (w & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        while (i < n && static_cast<unsigned char>(t[i]) < 0x80)
            ++i;
        if (i >= n)
            break;
        // Bytes of a multi-byte UTF-8 character are all 0x80 or above, so a run that ends at an
        // ASCII byte cannot cut a valid character in two.
        std::size_t fim = i;
        while (fim < n && static_cast<unsigned char>(t[fim]) >= 0x80)
            ++fim;
        if (!text::isValidUtf8(t.substr(i, fim - i)))
            return false;
        i = fim;
    }
    return true;
}

std::string DecodificarTexto(std::string_view b) {
    if (b.starts_with("\xEF\xBB\xBF"))
        b.remove_prefix(3);
    else if (b.starts_with("\xFF\xFE"))
        return deUtf16(b.substr(2), false);
    else if (b.starts_with("\xFE\xFF"))
        return deUtf16(b.substr(2), true);
    // Reached without a UTF-16 mark. Undeclared text that is not valid UTF-8 is taken as Latin-1:
    // a lone 0xE7 between ASCII letters becomes ç.
    if (declaraLatin1(b) || !TextoUtf8Valido(b))
        return text::latin1ToUtf8(b);
    return std::string(b);
}

namespace {

// The first "<!" or "<?" from de on, sixteen positions at a time; nposTextoEntrada when none.
std::size_t marcacaoEspecial(std::string_view x, std::size_t de) {
    const char* const d = x.data();
    const std::size_t n = x.size();
    std::size_t i = de;
#if defined(__SSE2__)
    const __m128i menor = _mm_set1_epi8('<'), exclamacao = _mm_set1_epi8('!'), interrogacao = _mm_set1_epi8('?');
    // Needs 17 bytes because w is the same block shifted by one: bit k is set when position i + k
    // holds '<' and the next one '!' or '?'. A mask of binary 1000 gives i + 3.
    for (; i + 17 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 1));
        const auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
            _mm_cmpeq_epi8(v, menor), _mm_or_si128(_mm_cmpeq_epi8(w, exclamacao), _mm_cmpeq_epi8(w, interrogacao)))));
        if (m != 0)
            return i + static_cast<unsigned>(__builtin_ctz(m));
    }
#endif
    // Covers the tail too short for a block, and the whole text in builds without SSE2.
    for (; i + 1 < n; ++i)
        if (d[i] == '<' && (d[i + 1] == '!' || d[i + 1] == '?'))
            return i;
    return nposTextoEntrada;
}

} // namespace

std::string NeutralizarMarcacao(std::string_view x) {
    std::string saida;
    saida.reserve(x.size());
    std::size_t i = 0; // start of the text not yet copied
    std::size_t j = 0; // where the next "<" is searched from
    while (true) {
        // Plain tags stay in the run that is copied at once.
        const auto p = marcacaoEspecial(x, j);
        if (p == nposTextoEntrada)
            break;
        saida.append(x.substr(i, p - i));
        const std::string_view resto = x.substr(p);
        // CDATA and comments also start with "<!", so they are tested before the general
        // declaration case.
        if (resto.starts_with("<![CDATA[")) {
            const auto e = x.find("]]>", p + 9);
            // The 9 is the length of the CDATA opening. With p = 10 and e = 25, six characters
            // from 19 are escaped and copying resumes at 28. Unclosed CDATA is escaped to the end,
            // while an unclosed comment or instruction drops the rest.
            escapar(saida, x.substr(p + 9, e == nposTextoEntrada ? nposTextoEntrada : e - p - 9));
            i = e == nposTextoEntrada ? x.size() : e + 3;
        } else if (resto.starts_with("<!--")) {
            const auto e = x.find("-->", p + 4);
            i = e == nposTextoEntrada ? x.size() : e + 3;
        } else if (resto.starts_with("<?")) {
            const auto e = x.find("?>", p + 2);
            i = e == nposTextoEntrada ? x.size() : e + 2;
        } else {
            i = fimDeclaracao(x, p + 2);
        }
        j = i;
    }
    if (i < x.size())
        saida.append(x.substr(i));
    return saida;
}

std::string RemoverNamespaceNFe(std::string_view xml) {
    static constexpr std::string_view declaracoes[] = {" xmlns=\"http://www.portalfiscal.inf.br/nfe\"",
                                                       " xmlns='http://www.portalfiscal.inf.br/nfe'"};
    std::string r;
    r.reserve(xml.size());
    std::size_t i = 0;
    while (true) {
        const auto p = xml.find(" xmlns=", i);
        if (p == nposTextoEntrada)
            break;
        r.append(xml.substr(i, p - i));
        i = p;
        for (auto d : declaracoes)
            if (xml.substr(p).starts_with(d))
                i = p + d.size();
        // i still equals p when the namespace is another one. Writing the space and moving past it
        // keeps that declaration and stops the next search from finding the same spot.
        if (i == p) {
            r += ' ';
            ++i;
        }
    }
    r.append(xml.substr(i));
    return r;
}

// Decoding comes first because the namespace is matched byte by byte, which UTF-16 input would not
// satisfy.
std::string PrepararXmlNFe(std::string_view bytes) {
    return RemoverNamespaceNFe(DecodificarTexto(bytes));
}

} // namespace qv::nfe
