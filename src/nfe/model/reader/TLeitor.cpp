/*
 * Reads fields and nested groups out of XML held as plain text, by searching for tags instead of
 * building a tree. A caller loads Arquivo, cuts a group from it at level 1, cuts deeper groups
 * from the level before, then reads fields of the current group as text, numbers, money or dates.
 * Levels stay ranges of Arquivo while that text is current, and generation numbers show when
 * cursors, filters and the tag index are stale. Small texts are answered from that index, longer
 * ones by vectorised search behind a filter of closing tags.
 */
#include "nfe/model/reader/TLeitor.h"

#include "nfe/model/Auxiliar.h"
#include "nfe/model/reader/TextoEntrada.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace qv::nfe {

namespace {

constexpr auto npos = std::string_view::npos;

// Substring search. Every pattern here starts with "<", which is everywhere
// in XML, so candidates are the positions holding both the pattern's first
// and last characters, tested sixteen at a time.
std::size_t procurarLeitor(std::string_view texto, std::string_view padrao, std::size_t de = 0) {
    // Results are offsets into texto, not into the part after de, so a caller can pass one back,
    // moved forward, as the next start. An empty pattern matches at de itself.
    const std::size_t n = padrao.size();
    if (de > texto.size())
        return npos;
    if (n == 0)
        return de;
    const char* s = texto.data() + de;
    const std::size_t tamanho = texto.size() - de;
    if (tamanho < n)
        return npos;
    // From here on n is at least 2, which keeps the n - 2 of the memcmp calls below from wrapping
    // around.
    if (n == 1) {
        const void* p = std::memchr(s, padrao[0], tamanho);
        return p ? static_cast<std::size_t>(static_cast<const char*>(p) - texto.data()) : npos;
    }
    const char primeiro = padrao[0];
    const char ultimo = padrao[n - 1];
    std::size_t i = 0;
#if defined(__SSE2__)
    // The middle byte is a third filter, so fewer candidates reach memcmp. For "</CNPJ>" n is 7
    // and the bytes tested are "<" at 0, "N" at 3 and ">" at 6.
    const std::size_t meio = n / 2;
    const __m128i vPrimeiro = _mm_set1_epi8(primeiro);
    const __m128i vMeio = _mm_set1_epi8(padrao[meio]);
    const __m128i vUltimo = _mm_set1_epi8(ultimo);
    // The load for the last byte reaches furthest, from i + n - 1 for sixteen bytes, so this bound
    // keeps the three loads inside the text.
    for (; i + n - 1 + 16 <= tamanho; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + meio));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + n - 1));
        const __m128i iguais =
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, vPrimeiro), _mm_cmpeq_epi8(m, vMeio)),
                          _mm_cmpeq_epi8(b, vUltimo));
        auto mascara = static_cast<unsigned>(_mm_movemask_epi8(iguais));
        // Bit k of the mask stands for a match starting at i + k. Bits are taken from the lowest
        // up, so the first candidate that passes memcmp is the leftmost match.
        while (mascara != 0) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mascara));
            if (std::memcmp(s + i + bit + 1, padrao.data() + 1, n - 2) == 0)
                return de + i + bit;
            mascara &= mascara - 1;
        }
    }
#endif
    // Starts at the i left by the vector loop, so it covers the last few positions, or the whole
    // text when there is no SSE2 or the text is short.
    for (; i + n <= tamanho; ++i)
        if (s[i] == primeiro && s[i + n - 1] == ultimo &&
            std::memcmp(s + i + 1, padrao.data() + 1, n - 2) == 0)
            return de + i;
    return npos;
}

constexpr char maiuscula(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Eight bytes with their a-z made A-Z, other bytes unchanged.
inline std::uint64_t maiusculas8(std::uint64_t w) {
    // Works on the low seven bits of each byte so that no sum carries into the next byte. Adding
    // 0x1F sets the top bit from "a" upwards and adding 5 sets it from "{" upwards, so their XOR
    // marks just a-z; ~w then drops bytes of 0x80 and above. The mark 0x80 shifted right by two is
    // 0x20, the bit that separates the two cases.
    constexpr std::uint64_t uns = 0x0101010101010101ULL;
    const std::uint64_t setebits = w & (0x7F * uns);
    const std::uint64_t acimaDeZ = setebits + (0x7F - 'z') * uns;
    const std::uint64_t desdeA = setebits + (0x80 - 'a') * uns;
    const std::uint64_t minuscula = ~w & (desdeA ^ acimaDeZ) & (0x80 * uns);
    return w ^ (minuscula >> 2);
}

inline std::uint64_t palavra8(const char* p) {
    // memcpy allows a read from an address that is not aligned for the word. The caller must have
    // eight readable bytes at p.
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

inline std::uint64_t palavra4(const char* p) {
    // Returned as 64 bits so that callers can shift it left by 32 and join two of these into one
    // word.
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// Tag names are short: compared a word at a time (the last word overlapping
// the one before), with a-z taken as A-Z.
inline bool iguaisSemCaixa(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size())
        return false;
    const char* const x = a.data();
    const char* const y = b.data();
    if (n >= 8) {
        // With n = 11 the loop compares bytes 0 to 7 and the last word bytes 3 to 10. With n = 8
        // the loop does not run and the last word covers everything.
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (maiusculas8(palavra8(x + i)) != maiusculas8(palavra8(y + i)))
                return false;
        return maiusculas8(palavra8(x + n - 8)) == maiusculas8(palavra8(y + n - 8));
    }
    // Four to seven bytes fit in two words of four that may overlap: with n = 5 they are bytes 0
    // to 3 and 1 to 4.
    if (n >= 4)
        return maiusculas8((palavra4(x) << 32) | palavra4(x + n - 4)) ==
               maiusculas8((palavra4(y) << 32) | palavra4(y + n - 4));
    for (std::size_t i = 0; i < n; ++i)
        if (maiuscula(x[i]) != maiuscula(y[i]))
            return false;
    return true;
}

#if defined(__SSE2__)
// a-z of sixteen bytes made A-Z, other bytes unchanged.
__m128i maiusculas(__m128i v) {
    // The comparison is signed, so bytes of 0x80 and above count as negative, fail the first test
    // and stay unchanged.
    const __m128i minuscula =
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)), _mm_cmpgt_epi8(_mm_set1_epi8('z' + 1), v));
    return _mm_sub_epi8(v, _mm_and_si128(minuscula, _mm_set1_epi8(0x20)));
}
#endif

// procurarLeitor with the text's a-z taken as A-Z: the pattern is given in upper
// case. The group is searched as it is, never copied in upper case.
std::size_t procurarMaiusculo(std::string_view texto, std::string_view padrao, std::size_t de = 0) {
    const std::size_t n = padrao.size();
    if (de > texto.size())
        return npos;
    if (n == 0)
        return de;
    const char* s = texto.data() + de;
    const std::size_t tamanho = texto.size() - de;
    if (tamanho < n)
        return npos;
    // Full check of one candidate position. Only the text is folded, so a pattern holding a
    // lower-case letter would not match anything.
    auto iguais = [&](std::size_t i) {
        for (std::size_t k = 0; k < n; ++k)
            if (maiuscula(s[i + k]) != padrao[k])
                return false;
        return true;
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // The same three-byte filter as in procurarLeitor, with the text folded in the registers. A
    // pattern of one byte is left to the plain loop below.
    if (n >= 2) {
        const std::size_t meio = n / 2;
        const __m128i vPrimeiro = _mm_set1_epi8(padrao[0]);
        const __m128i vMeio = _mm_set1_epi8(padrao[meio]);
        const __m128i vUltimo = _mm_set1_epi8(padrao[n - 1]);
        for (; i + n - 1 + 16 <= tamanho; i += 16) {
            const __m128i a = maiusculas(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
            const __m128i m = maiusculas(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + meio)));
            const __m128i b = maiusculas(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + n - 1)));
            const __m128i candidatos =
                _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, vPrimeiro), _mm_cmpeq_epi8(m, vMeio)),
                              _mm_cmpeq_epi8(b, vUltimo));
            auto mascara = static_cast<unsigned>(_mm_movemask_epi8(candidatos));
            while (mascara != 0) {
                const unsigned bit = static_cast<unsigned>(__builtin_ctz(mascara));
                if (iguais(i + bit))
                    return de + i + bit;
                mascara &= mascara - 1;
            }
        }
    }
#endif
    for (; i + n <= tamanho; ++i)
        if (iguais(i))
            return de + i;
    return npos;
}

// Control characters count as blanks along with the space. The cast matters where char is signed:
// without it the bytes of accented UTF-8 letters would be negative and be trimmed away.
bool branco(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Returns a narrower view of the same text, so it lives no longer than the text behind it.
std::string_view aparar(std::string_view s) {
    while (!s.empty() && branco(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && branco(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view apararDireita(std::string_view s) {
    while (!s.empty() && branco(s.back()))
        s.remove_suffix(1);
    return s;
}

// A plain tag name: not empty, not a closing tag, no "<" or ">" in it.
// Eight bytes at a time ("<" and ">" differ only in the bit 0x02).
[[gnu::always_inline]] inline bool semMarcas(std::string_view nome) {
    const std::size_t n = nome.size();
    if (n == 0 || nome.front() == '/')
        return false;
    constexpr std::uint64_t uns = 0x0101010101010101ULL;
    // Setting bit 0x02 turns "<" (0x3C) into ">" (0x3E), and the XOR then makes either one zero.
    // The last expression is the usual test for a zero byte in a word.
    auto temMarca = [](std::uint64_t w) {
        const std::uint64_t x = (w | (0x02 * uns)) ^ (0x3E * uns); // zero where "<" or ">"
        return ((x - uns) & ~x & (0x80 * uns)) != 0;
    };
    const char* const p = nome.data();
    if (n >= 8) {
        std::uint64_t w;
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(&w, p + i, 8);
            if (temMarca(w))
                return false;
        }
        std::memcpy(&w, p + n - 8, 8);
        return !temMarca(w);
    }
    for (std::size_t i = 0; i < n; ++i)
        if ((p[i] | 0x02) == 0x3E)
            return false;
    return true;
}

// ASCII letters only, so positions stay those of the original text.
std::string maiusculo(std::string_view s) {
    std::string r(s);
    constexpr std::uint64_t uns = 0x0101010101010101ULL;
    std::size_t i = 0;
    // The same folding as maiusculas8, done in place on the copy; the loop after it handles the
    // last bytes, fewer than eight.
    for (; i + 8 <= r.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, r.data() + i, 8);
        const std::uint64_t setebits = w & (0x7F * uns);
        const std::uint64_t acimaDeZ = setebits + (0x7F - 'z') * uns;
        const std::uint64_t desdeA = setebits + (0x80 - 'a') * uns;
        const std::uint64_t minuscula = ~w & (desdeA ^ acimaDeZ) & (0x80 * uns);
        w ^= minuscula >> 2;
        std::memcpy(r.data() + i, &w, 8);
    }
    for (; i < r.size(); ++i)
        r[i] = static_cast<char>(r[i] - (static_cast<unsigned char>(r[i] - 'a') < 26 ? 32 : 0));
    return r;
}

[[noreturn]] void falhaConversao(std::string_view conteudo, std::string_view oque) {
    throw EConversaoLeitor("'" + std::string(conteudo) + "' não é " + std::string(oque));
}

// The two or four digits at a 1-based position; -1 when they are no number.
int numeroEm(std::string_view s, std::size_t posicao, std::size_t tamanho) {
    // The position is checked before the subtraction, so 0, which marks a part the form lacks,
    // gives -1 and does not wrap around. A text that ends too early also gives -1.
    if (posicao < 1 || posicao - 1 + tamanho > s.size())
        return -1;
    int v = 0;
    for (std::size_t i = 0; i < tamanho; ++i) {
        const char c = s[posicao - 1 + i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Positions count from 1 in the text as written. A zero year means a form with no date and a zero
// hour a form with no time; lerDataHora looks at just these two to decide what to read.
struct Posicoes {
    std::size_t ano, mes, dia, hora, minuto, segundo; // 0: not part of the form
};

DateTime lerDataHora(std::string_view conteudo, const Posicoes& p, std::string_view oque) {
    DateParts partes;
    partes.year = partes.month = partes.day = 0;
    // Reads a part that must be there: a missing or non-numeric one ends the conversion with
    // EConversaoLeitor.
    auto obrigatorio = [&](std::size_t pos, std::size_t tam) {
        const int v = numeroEm(conteudo, pos, tam);
        if (v < 0)
            falhaConversao(conteudo, oque);
        return v;
    };
    const bool comData = p.ano != 0;
    if (comData) {
        partes.year = obrigatorio(p.ano, 4);
        partes.month = obrigatorio(p.mes, 2);
        partes.day = obrigatorio(p.dia, 2);
        if (!DateTime::isValidDate(partes.year, partes.month, partes.day))
            falhaConversao(conteudo, oque);
    }
    int hora = 0, minuto = 0, segundo = 0;
    if (p.hora != 0) {
        hora = obrigatorio(p.hora, 2);
        minuto = obrigatorio(p.minuto, 2);
        // Seconds are optional: when they are missing or not digits numeroEm gives -1, which
        // becomes 0 here. "2024-03-05T14:30" is therefore read as 14:30:00.
        segundo = std::max(numeroEm(conteudo, p.segundo, 2), 0);
        if (hora > 23 || minuto > 59 || segundo > 59)
            falhaConversao(conteudo, oque);
    }
    // A form with no date is returned as milliseconds since midnight: 14:30:00 gives 870 minutes,
    // then 52200 seconds, then 52200000.
    const std::int64_t tempo = ((hora * 60LL + minuto) * 60 + segundo) * 1000;
    if (!comData)
        return DateTime::fromMilliseconds(tempo);
    partes.hour = hora;
    partes.minute = minuto;
    partes.second = segundo;
    const auto d = DateTime::fromParts(partes);
    if (!d)
        falhaConversao(conteudo, oque);
    return *d;
}

DateTime converterData(TfisTipoCampo tipo, std::string_view c) {
    using enum TfisTipoCampo;
    constexpr std::string_view data = "uma data válida";
    constexpr std::string_view hora = "uma hora válida";
    constexpr std::string_view dataHora = "uma data e hora válida";
    // Each form is a fixed layout, so separators are not checked but simply stepped over. For
    // tcDat, "2024-03-05" has its year at 1, month at 6 and day at 9.
    switch (tipo) {
    case tcDat:
        return lerDataHora(c, {1, 6, 9, 0, 0, 0}, data);
    case tcDatHor:
        // Three layouts share this type and are told apart by one byte. A "-" at index 4 means the
        // year comes first; otherwise a "T" or space at index 10 means day first with the hour at
        // 12; with no such separator the hour follows the date directly, at 11, as in
        // "05/03/202414:30:00".
        if (c.size() > 4 && c[4] == '-')
            return lerDataHora(c, {1, 6, 9, 12, 15, 18}, dataHora);
        if (c.size() > 10 && (c[10] == 'T' || c[10] == ' '))
            return lerDataHora(c, {7, 4, 1, 12, 15, 18}, dataHora);
        return lerDataHora(c, {7, 4, 1, 11, 14, 17}, dataHora);
    case tcHor:
        return lerDataHora(c, {0, 0, 0, 1, 4, 7}, hora);
    case tcDatCFe:
        // Digits with no separators: "20240305" has its year at 1, month at 5 and day at 7.
        return lerDataHora(c, {1, 5, 7, 0, 0, 0}, data);
    case tcHorCFe:
        return lerDataHora(c, {0, 0, 0, 1, 3, 5}, hora);
    case tcDatVcto:
        return lerDataHora(c, {7, 4, 1, 0, 0, 0}, data);
    case tcDatHorCFe:
        return lerDataHora(c, {1, 5, 7, 9, 11, 13}, dataHora);
    case tcDatBol:
        return lerDataHora(c, {5, 3, 1, 0, 0, 0}, data);
    default:
        return DateTime();
    }
}

template <typename I> I somenteDigitos(std::string_view c) {
    I v = 0;
    bool algum = false;
    for (char ch : c) {
        // Anything that is not a digit is skipped, so "1.234" gives 1234 and a text without digits
        // gives 0.
        if (ch < '0' || ch > '9')
            continue;
        algum = true;
        const int d = ch - '0';
        // Tested before multiplying, so v cannot overflow. For 32 bits and v = 214748364, the
        // digit 7 passes and gives 2147483647, while 8 makes the limit 214748363 and throws.
        if (v > (std::numeric_limits<I>::max() - d) / 10)
            falhaConversao(c, "um número inteiro válido");
        v = static_cast<I>(v * 10 + d);
    }
    return algum ? v : 0;
}

// "1.234,56" and "1,234.56" → "1234.56"; "10,5" → "10.5". A text with no
// comma and at most one point is its own result (no copy).
std::string_view normalizarSeparadores(std::string_view texto, std::string& guarda) {
    std::size_t pontos = 0;
    bool virgula = false;
    for (char c : texto) {
        pontos += c == '.';
        virgula = virgula || c == ',';
    }
    // The result may be a view of texto or of guarda, so both must outlive its use.
    if (!virgula && pontos <= 1)
        return texto;
    guarda.assign(texto);
    std::string& s = guarda;
    std::size_t separadores = 0;
    for (char& c : s) {
        if (c == ',')
            c = '.';
        if (c == '.')
            ++separadores;
    }
    while (separadores > 1) {
        s.erase(s.find('.'), 1);
        --separadores;
    }
    return guarda;
}

// True for an empty text as well; LerValor relies on this to accept "5." and ".5" and tests
// separately for both parts being empty.
bool apenasDigitos(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

void TLeitor::SetArquivo(std::string arquivo) {
    // The levels cut from the old text keep it.
    const std::uint64_t atual = geracoes_[0] + 1;
    for (int k = 1; k <= NivelMaximo; ++k)
        if (origemNivel_[k] == atual) {
            // This must happen before arquivo_ is moved or replaced, since textos_ points into its
            // characters and would be left dangling.
            niveis_[k].assign(textos_[k]);
            textos_[k] = niveis_[k];
            origemNivel_[k] = 0;
        }
    // A Grupo that is the whole Arquivo keeps the old text.
    if (fonteGrupo_ == 0) {
        // The old text is handed to grupo_ rather than copied, and -1 records that the group now
        // owns its text. The levels no longer point into arquivo_ by this time, so the move is
        // harmless to them.
        grupo_ = std::move(arquivo_);
        fonteGrupo_ = -1;
    }
    arquivo_ = std::move(arquivo);
    // The new number makes stale whatever was stamped with the old one: the filter over Arquivo,
    // the index and the cursors of level 1.
    geracoes_[0] = proximaGeracao_++;
}

void TLeitor::SetGrupo(std::string grupo) {
    grupo_ = std::move(grupo);
    fonteGrupo_ = -1;
    grupoMudou();
}

void TLeitor::SetGrupoArquivo() {
    grupo_.clear();
    // Zero makes the group stand for the whole of Arquivo, so no second copy is held and it can
    // use the Arquivo index with offset 0.
    fonteGrupo_ = 0;
    grupoMudou();
}

bool TLeitor::CarregarArquivo(const std::string& caminho) {
    // Binary mode keeps the bytes as they are on disk, with no line-end translation before
    // decoding. If opening or reading fails, the Arquivo already loaded is left untouched.
    std::ifstream f(caminho, std::ios::binary);
    if (!f)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad())
        return false;
    return CarregarArquivoTexto(std::move(bytes));
}

bool TLeitor::CarregarArquivoTexto(std::string texto) {
    SetArquivo(DecodificarTexto(texto));
    return true;
}

std::string_view TLeitor::textoNivel(int nivel) const {
    // Level 1 is searched in Arquivo and level n in the text cut at level n - 1, so groups have to
    // be extracted from the outside in.
    return nivel <= 1 ? std::string_view(arquivo_) : textos_[nivel - 1];
}

std::string TLeitor::rExtrai(int nivel, std::string_view tagInicio, std::string_view tagFim, int ocorrencia) {
    // Moves the current group like Extrair does, so field reads after this call see the group
    // returned here. An empty string means that the group was not found.
    return Extrair(nivel, tagInicio, tagFim, ocorrencia) ? std::string(Grupo()) : std::string();
}

bool TLeitor::Extrair(int nivel, std::string_view tagInicio, std::string_view tagFim, int ocorrencia) {
    if (nivel < 1 || nivel > NivelMaximo)
        return false;
    const std::string_view inicio = aparar(tagInicio);
    std::string_view fim = aparar(tagFim);
    if (fim.empty())
        fim = inicio;
    if (ocorrencia < 1)
        ocorrencia = 1;
    // Cleared before the search, so a failed search leaves an empty group and not the previous
    // one. An invalid level returns earlier and does keep the previous group.
    SetGrupo({});

    const std::string_view texto = textoNivel(nivel);
    std::string& fechamento = fechamento_;
    fechamento.assign("</", 2);
    fechamento += fim;
    fechamento += '>';

    // Step past the earlier occurrences (resuming where the previous call for
    // the occurrence just before stopped).
    Cursor& cur = cursores_[nivel];
    const std::uint64_t geracao = geracoes_[nivel - 1];
    std::size_t pos = 0;
    int n = 1;
    // Reading occurrences 1, 2, 3 in turn would otherwise rescan from the start every time. The
    // cursor holds where the search for its occurrence began, so asking for the next one steps
    // over a single end tag. It counts only for the same tags and the same generation of the text
    // being searched.
    if (cur.geracao == geracao && cur.ocorrencia == ocorrencia - 1 && cur.tagInicio == inicio &&
        cur.tagFim == fim && cur.ocorrencia > 0) {
        pos = cur.deslocamento;
        n = cur.ocorrencia;
    }
    for (; n < ocorrencia; ++n) {
        const auto p = procurarLeitor(texto, fechamento, pos);
        // If the end tag runs out, the position still moves on but is held at the text's size,
        // because substr below throws beyond it.
        pos = p == npos ? std::min(texto.size(), pos + fim.size() + 2) : p + fechamento.size();
    }
    cur.tagInicio.assign(inicio);
    cur.tagFim.assign(fim);
    cur.ocorrencia = ocorrencia;
    cur.deslocamento = pos;
    cur.geracao = geracao;

    const std::string_view resto = texto.substr(pos);
    // In a small indexed text the end and start tags are looked up. With no
    // closing tag of the "</x:...>" form in it, the cut is just past the first
    // "</end>" in what is left, or the group is absent.
    std::size_t c1Indice = npos, sIndice = npos;
    bool indexado = false;
    // The index describes Arquivo, so it serves a deeper level only while the level above is still
    // a range of the present Arquivo. The end tag must also be a plain name, as the index holds
    // names and not arbitrary patterns.
    if (arquivo_.size() <= TamanhoIndexado && (nivel == 1 || origemNivel_[nivel - 1] == geracoes_[0] + 1) &&
        semMarcas(fim)) {
        indexarArquivo();
        if (!fechamentoComPrefixo_) {
            indexado = true;
            // Index positions are offsets in Arquivo. base is where resto begins there and limite
            // where the text of the level above ends, so tags outside the enclosing group are not
            // found.
            const std::size_t base = (nivel == 1 ? 0 : deslocamentoNivel_[nivel - 1]) + pos;
            const std::size_t limite = (nivel == 1 ? 0 : deslocamentoNivel_[nivel - 1]) + texto.size();
            const Nome* x = procurarNome(fim);
            const std::size_t e = x ? primeira(*x, true, base, limite) : npos;
            if (e == npos)
                return false; // no end tag at all: the group cannot be complete
            // The index ignores letter case and group tags do not: a first
            // occurrence in another case leaves the search to the text.
            if (arquivo_.compare(e + 2, fim.size(), fim) != 0) {
                indexado = false;
            } else {
                // Made relative to resto and placed just past the tag: for "det" found 10 bytes
                // in, 10 + 3 + 3 = 16, the byte after "</det>".
                c1Indice = e - base + fim.size() + 3;
                if (semMarcas(inicio)) {
                    // "<start>" wholly inside the region up to one byte past the cut.
                    const Nome* y = procurarNome(inicio);
                    const std::size_t ate = base + std::min(resto.size(), c1Indice + 1);
                    const std::size_t b = y ? primeira(*y, false, base, ate) : npos;
                    if (b != npos && arquivo_.compare(b + 1, inicio.size(), inicio) == 0)
                        sIndice = b - base;
                }
            }
        }
    }
    // Just past the first "</end>", else past the ">" after the first
    // "</end:"; one pass over the "</end" occurrences finds either.
    const std::string_view abertura = std::string_view(fechamento).substr(0, fechamento.size() - 1);
    bool exato = false; // found as "</end>"
    auto corte = [&](std::string_view s) -> std::size_t {
        std::size_t prefixo = npos;
        exato = false;
        // Looking for "</det" also meets "</detalhe>", which has neither ">" nor ":" next and is
        // passed over. An exact end tag wins even when a ":" form comes before it.
        for (std::size_t e = procurarLeitor(s, abertura); e != npos; e = procurarLeitor(s, abertura, e + 1)) {
            const std::size_t depois = e + abertura.size();
            if (depois < s.size() && s[depois] == '>') {
                exato = true;
                return depois + 1;
            }
            if (prefixo == npos && depois < s.size() && s[depois] == ':')
                prefixo = e;
        }
        if (prefixo != npos) {
            const auto gt = s.find('>', prefixo);
            return gt == npos ? npos : gt + 1;
        }
        return npos;
    };
    const std::size_t c1 = indexado ? c1Indice : corte(resto);
    if (c1 == npos)
        return false; // no end tag at all: the group cannot be complete
    // An index hit is an exact end tag by construction; exato tells the same about a text search.
    // It must be read before corte runs again, because corte resets it.
    const bool c1Exato = indexado || exato;
    const std::string_view regiao = resto.substr(0, std::min(resto.size(), c1 + 1));

    std::string& padrao = abertura_;
    padrao.assign(1, '<');
    padrao += inicio;
    padrao += '>';
    // Three forms of start tag are tried in order of preference, not of position: bare, with
    // attributes after a space, then followed by ":". A bare tag is taken even if one with
    // attributes stands before it in the region.
    std::size_t s = sIndice != npos ? sIndice : procurarLeitor(regiao, padrao);
    if (s == npos) {
        padrao.back() = ' ';
        s = procurarLeitor(regiao, padrao);
    }
    if (s == npos) {
        padrao.back() = ':';
        s = procurarLeitor(regiao, padrao);
    }
    if (s == npos)
        return false;
    const std::string_view doInicio = resto.substr(s);
    // The start tag lies before that first "</end>" (it fits in the region),
    // so the same one closes the group; the ":" form is searched again.
    const std::size_t c2 = c1Exato && s + abertura.size() < c1 ? c1 - s : corte(doInicio);
    if (c2 == npos)
        return {}; // no closing tag: the group is absent
    const std::string_view cortado = apararDireita(doInicio.substr(0, c2));
    // A new generation for this level makes the cursor of the next level start over, since its
    // text has changed.
    geracoes_[nivel] = proximaGeracao_++;
    const std::uint64_t atual = geracoes_[0] + 1;
    // A level counts as a range of Arquivo only if the one above it does. Otherwise it is given
    // its own copy, because the text above may be replaced by a later extraction.
    origemNivel_[nivel] = nivel == 1 || origemNivel_[nivel - 1] == atual ? atual : 0;
    if (origemNivel_[nivel] == atual) {
        textos_[nivel] = cortado; // a range of Arquivo
    } else {
        niveis_[nivel].assign(cortado);
        textos_[nivel] = niveis_[nivel];
    }
    // Offsets add up from level to level, so this is the group's place in Arquivo. It has meaning
    // only while origemNivel_ matches, which readers of it test first.
    deslocamentoNivel_[nivel] = (nivel == 1 ? 0 : deslocamentoNivel_[nivel - 1]) + pos + s;
    fonteGrupo_ = nivel;
    grupoMudou();
    return true;
}

namespace {

// Letter case ignored, as field tags match whatever their case.
std::size_t hashNome(std::string_view n) {
    // Cheap hash of the length and three letters into 4096 buckets, one bit each in 64 words of
    // 64. Different names may share a bucket, so a set bit means "perhaps" and a clear one
    // "certainly absent". The name must not be empty, as front and back are read.
    std::size_t h = n.size();
    h = h * 131 + static_cast<unsigned char>(maiuscula(n.front()));
    h = h * 131 + static_cast<unsigned char>(maiuscula(n[n.size() / 2]));
    h = h * 131 + static_cast<unsigned char>(maiuscula(n.back()));
    return (h ^ (h >> 12)) & 4095;
}

// Every "</name>" of the text into the filter, also one inside another's
// brackets, as a search of the text would find it.
void marcarFechamentos(std::string_view a, std::array<std::uint64_t, 64>& filtro) {
    filtro.fill(0);
    const char* const d = a.data();
    const std::size_t n = a.size();
    std::size_t aberto = std::string_view::npos; // the first "<" still without its ">"
    auto marca = [&](std::size_t i) {
        if (d[i] == '<') {
            if (aberto == std::string_view::npos)
                aberto = i;
        } else if (aberto != std::string_view::npos) { // a ">"
            // Each "</" still open ends at this ">", so "</a</b>" marks both "a</b" and "b". An
            // empty name, as in "</>", is skipped because hashNome cannot take it.
            for (std::size_t p = aberto; p + 1 < i; ++p) {
                if (d[p] != '<' || d[p + 1] != '/' || i <= p + 2)
                    continue;
                const std::size_t h = hashNome(a.substr(p + 2, i - p - 2));
                filtro[h >> 6] |= std::uint64_t{1} << (h & 63);
            }
            aberto = std::string_view::npos;
        }
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: each "<" followed by "/", and each ">".
    const __m128i menor = _mm_set1_epi8('<'), barra = _mm_set1_epi8('/'), maior = _mm_set1_epi8('>');
    // Seventeen bytes are needed, not sixteen, because the second load starts one byte later to
    // see the "/" after each "<".
    for (; i + 17 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + 1));
        auto m = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(v, menor), _mm_cmpeq_epi8(w, barra)),
                         _mm_cmpeq_epi8(v, maior))));
        while (m != 0) {
            marca(i + static_cast<unsigned>(__builtin_ctz(m)));
            m &= m - 1;
        }
    }
#endif
    for (; i < n; ++i)
        if ((d[i] == '<' && i + 1 < n && d[i + 1] == '/') || d[i] == '>')
            marca(i);
}

} // namespace

bool TLeitor::podeTerFechamento(std::string_view nome) const {
    const std::uint64_t atual = geracoes_[0] + 1;
    const bool doArquivo = fonteGrupo_ == 0 || (fonteGrupo_ > 0 && origemNivel_[fonteGrupo_] == atual);
    // One filter over Arquivo serves every group cut from it; a group much
    // smaller than Arquivo (the first groups of a long note) is looked at alone.
    if (doArquivo && (fonteGrupo_ == 0 || Grupo().size() * 8 >= arquivo_.size())) {
        if (filtroArquivo_ != atual) {
            marcarFechamentos(arquivo_, fechamentosArquivo_);
            filtroArquivo_ = atual;
        }
        // An empty name cannot be hashed, so the answer is "perhaps" and the text search decides.
        if (nome.empty())
            return true;
        const std::size_t h = hashNome(nome);
        return (fechamentosArquivo_[h >> 6] >> (h & 63)) & 1;
    }
    if (!filtroValido_) {
        marcarFechamentos(Grupo(), fechamentos_);
        filtroValido_ = true;
    }
    if (nome.empty())
        return true;
    const std::size_t h = hashNome(nome);
    return (fechamentos_[h >> 6] >> (h & 63)) & 1;
}

// On success inicio receives the group's offset in Arquivo, which turns index positions into group
// positions. It is left alone when the group has its own text, its level was copied or Arquivo is
// too long.
bool TLeitor::grupoIndexavel(std::size_t& inicio) const {
    if (arquivo_.size() > TamanhoIndexado)
        return false;
    if (fonteGrupo_ == 0) {
        inicio = 0;
        return true;
    }
    if (fonteGrupo_ > 0 && origemNivel_[fonteGrupo_] == geracoes_[0] + 1) {
        inicio = deslocamentoNivel_[fonteGrupo_];
        return true;
    }
    return false;
}

namespace {

inline std::uint64_t misturar(std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

// Letter case ignored. Tag names are short: a word or two of them at a time
// (the last word overlapping the one before), not a byte at a time.
[[gnu::always_inline]] inline std::uint32_t hashCompleto(std::string_view nome) {
    const char* const p = nome.data();
    const std::size_t n = nome.size();
    // Names that iguaisSemCaixa calls equal must hash alike, so both fold case in the same way;
    // changing one without the other would lose names in the index.
    std::uint64_t h = n * 0xC2B2AE3D27D4EB4FULL;
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            h = misturar(h, maiusculas8(palavra8(p + i)));
        h = misturar(h, maiusculas8(palavra8(p + n - 8)));
    } else if (n >= 4) {
        h = misturar(h, maiusculas8((palavra4(p) << 32) | palavra4(p + n - 4)));
    } else if (n > 0) {
        const auto b = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])); };
        // First, middle and last byte cover the whole of a name of one to three bytes.
        h = misturar(h, maiusculas8((b(0) << 16) | (b(n / 2) << 8) | b(n - 1)));
    }
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

} // namespace

void TLeitor::construirIndice() const {
    const std::string_view a = arquivo_;
    const char* const base = a.data();
    const std::size_t n = a.size();
    ocorrencias_.clear();
    fechamentoComPrefixo_ = false;
    // At most one name per "<".
    std::size_t menores = 0;
    {
        std::size_t k = 0;
#if defined(__SSE2__)
        // Byte counters of matches (each match subtracts -1), summed before they can wrap.
        const __m128i vMenor = _mm_set1_epi8('<');
        while (k + 16 <= n) {
            __m128i contas = _mm_setzero_si128();
            // A byte counter holds at most 255, hence the limit of 255 blocks before the sums are
            // taken.
            for (int bloco = 0; bloco < 255 && k + 16 <= n; ++bloco, k += 16)
                contas = _mm_sub_epi8(contas, _mm_cmpeq_epi8(
                                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + k)), vMenor));
            const __m128i somas = _mm_sad_epu8(contas, _mm_setzero_si128());
            // The sums come in two halves of at most 8 * 255 = 2040 each, so the low sixteen bits
            // of the upper half are enough.
            menores += static_cast<std::size_t>(_mm_cvtsi128_si32(somas)) +
                       static_cast<std::size_t>(_mm_extract_epi16(somas, 4));
        }
#endif
        for (; k < n; ++k)
            menores += base[k] == '<';
    }
    // Names mostly come in pairs (opening and closing), so the table is
    // usually under half full; it always keeps a free slot.
    std::size_t capacidade = 16;
    // The capacity is a power of two, so masking replaces a division, and it is larger than the
    // number of names. The free slot this guarantees is what ends the probing here and in
    // procurarNome.
    while (capacidade <= menores)
        capacidade *= 2;
    nomes_.assign(capacidade, Nome{});
    presentes_.fill(0);
    const std::size_t mascara = capacidade - 1;
    // Each "<" with the first ">" after it is a name, of an opening or (after
    // "</") of a closing tag. Every "<" counts, also one inside another's
    // brackets, as a search of the text would find it.
    // A field's closing tag mostly follows its opening one: that name's slot
    // is then known without hashing.
    std::string_view ultimaAbertura;
    std::size_t slotUltimaAbertura = 0;
    auto registrar = [&](std::size_t p, std::size_t q) {
        const bool fecha = base[p + 1] == '/';
        const std::size_t inicio = p + (fecha ? 2 : 1);
        if (q <= inicio)
            return;
        // The name is everything up to the ">", attributes included: a tag "det" with attributes
        // is not filed under "det". That agrees with a text search for "<det>", which would not
        // match it either.
        const std::string_view nome = a.substr(inicio, q - inicio);
        if (fecha) {
            // A ":" in a closing tag turns the index off for Extrair, which would then have to
            // look for the "</x:...>" form in the text.
            if (!fechamentoComPrefixo_ && std::find(nome.begin(), nome.end(), ':') != nome.end())
                fechamentoComPrefixo_ = true;
            // Starts out empty and registered names are not, so this cannot match before the first
            // opening tag is recorded.
            if (iguaisSemCaixa(nome, ultimaAbertura)) {
                ++nomes_[slotUltimaAbertura].fechamentos;
                ocorrencias_.push_back(
                    {static_cast<std::uint32_t>(slotUltimaAbertura), static_cast<std::uint32_t>(p), true});
                return;
            }
        }
        const std::uint32_t h = hashCompleto(nome);
        // Linear probing: a free slot, with tamanho 0, takes the new name; a slot with another
        // name sends the search to the next one. The slot refers to the name by its position in
        // Arquivo, so the index is useful only with that text.
        for (std::size_t k = h & mascara;; k = (k + 1) & mascara) {
            Nome& x = nomes_[k];
            if (x.tamanho == 0) {
                x.nome = static_cast<std::uint32_t>(inicio);
                x.tamanho = static_cast<std::uint32_t>(nome.size());
                const std::size_t b = hashNome(nome);
                presentes_[b >> 6] |= std::uint64_t{1} << (b & 63);
                x.hash = h;
            } else if (x.hash != h || x.tamanho != nome.size() ||
                       !iguaisSemCaixa(a.substr(x.nome, x.tamanho), nome)) {
                continue;
            }
            ++(fecha ? x.fechamentos : x.aberturas);
            ocorrencias_.push_back({static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(p), fecha});
            if (!fecha) {
                ultimaAbertura = nome;
                slotUltimaAbertura = k;
            }
            return;
        }
    };
    std::size_t pendente = 0;
    std::size_t pendentes = 0; // how many "<" are open
    auto marca = [&](std::size_t i) {
        if (base[i] == '<') {
            // Only the first open "<" is remembered; if more follow before the ">", the loop below
            // finds them again. A ">" with none open is ignored.
            if (pendentes++ == 0)
                pendente = i;
        } else if (pendentes == 1) { // a ">" closing the usual single "<"
            registrar(pendente, i);
            pendentes = 0;
        } else if (pendentes > 1) {
            // Every "<" since the first one still open ends here.
            for (std::size_t p = pendente; p < i; ++p)
                if (base[p] == '<')
                    registrar(p, i);
            pendentes = 0;
        }
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // The "<" and ">" of sixteen bytes at a time.
    const __m128i menor = _mm_set1_epi8('<'), maior = _mm_set1_epi8('>');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        auto m = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, menor), _mm_cmpeq_epi8(v, maior))));
        while (m != 0) {
            marca(i + static_cast<unsigned>(__builtin_ctz(m)));
            m &= m - 1;
        }
    }
#endif
    for (; i < n; ++i)
        if (base[i] == '<' || base[i] == '>')
            marca(i);
    // Counts become starts; occurrences are in text order, so each name's
    // positions come out ascending.
    std::uint32_t total = 0;
    // Each slot gets its openings and then its closings in one shared array. A first name with two
    // of each starts at 0 and 2, and the next slot at 4. Empty slots get a start too, so a range's
    // end can be read from its neighbour.
    for (Nome& x : nomes_) {
        const std::uint32_t ab = x.aberturas, fe = x.fechamentos;
        x.aberturas = total;
        total += ab;
        x.fechamentos = total;
        total += fe;
    }
    posicoes_.resize(total);
    // Separate write positions, two for each slot, so the starts just stored in nomes_ stay intact
    // while the array is filled.
    proximas_.resize(nomes_.size() * 2);
    for (std::size_t k = 0; k < nomes_.size(); ++k) {
        proximas_[2 * k] = nomes_[k].aberturas;
        proximas_[2 * k + 1] = nomes_[k].fechamentos;
    }
    for (const Ocorrencia& o : ocorrencias_)
        posicoes_[proximas_[2 * o.nome + (o.fecha ? 1 : 0)]++] = o.posicao;
    // Marks which Arquivo this index describes, with the same number that the levels and the
    // filter use.
    geracaoIndice_ = geracoes_[0] + 1;
}

const TLeitor::Nome* TLeitor::procurarNome(std::string_view nome) const {
    // Most names asked for are absent: a cheap hash tells most of them.
    if (nome.empty())
        return nullptr;
    // A clear bit proves that the name is absent and saves the full hash and the probing.
    if (const std::size_t b = hashNome(nome); ((presentes_[b >> 6] >> (b & 63)) & 1) == 0)
        return nullptr;
    const std::string_view a = arquivo_;
    const std::size_t mascara = nomes_.size() - 1;
    const std::uint32_t h = hashCompleto(nome);
    for (std::size_t k = h & mascara;; k = (k + 1) & mascara) {
        const Nome& x = nomes_[k];
        // Reaching a free slot means that the name was not stored, because it would have been
        // placed there at the latest.
        if (x.tamanho == 0)
            return nullptr;
        if (x.hash == h && x.tamanho == nome.size() && iguaisSemCaixa(a.substr(x.nome, x.tamanho), nome))
            return &x;
    }
}

std::size_t TLeitor::primeira(const Nome& x, bool fecha, std::size_t de, std::size_t ate) const {
    // The slot number is worked out from the address, so x must be the element inside nomes_ and
    // not a copy.
    const std::size_t k = static_cast<std::size_t>(&x - nomes_.data());
    const std::uint32_t inicio = fecha ? x.fechamentos : x.aberturas;
    // Openings end where this slot's closings begin; closings end where the next slot's openings
    // begin, or at the end of the array for the last slot.
    const std::uint32_t fim = !fecha ? x.fechamentos
                              : k + 1 < nomes_.size() ? nomes_[k + 1].aberturas
                                                      : static_cast<std::uint32_t>(posicoes_.size());
    const auto b = posicoes_.begin() + inicio, e = posicoes_.begin() + fim;
    const auto p = std::lower_bound(b, e, static_cast<std::uint32_t>(de));
    // The whole tag must lie in the range: "<" name ">" (with "/" when closing).
    if (p == e || *p + x.tamanho + (fecha ? 3 : 2) > ate)
        return npos;
    return *p;
}

std::string TLeitor::Conteudo(std::string_view tag, std::string_view tagParada) const {
    return std::string(conteudo(tag, tagParada));
}

namespace {

// The content between the start tag (1-based inicio, 0 when it has
// attributes) and the end tag at ate, unless the stop position fim comes first.
std::string_view recortarConteudo(std::string_view g, std::size_t inicio, std::size_t fim, std::size_t ate,
                                  std::size_t tamanhoAbre) {
    // The stop tag decides whether there is content, not where it ends. If it stands before the
    // start tag the field belongs to a later part and the result is empty; otherwise the content
    // runs to the end tag.
    if (fim < inicio)
        return {};
    std::size_t de;
    if (inicio != 0) {
        // For "<CFOP>5102</CFOP>" inicio is 1 and the start tag 6 bytes long, so the content runs
        // from 6 up to the end tag at 10.
        de = inicio - 1 + tamanhoAbre;
    } else {
        // A start tag with attributes: after the last ">" before fim.
        const std::size_t limite = fim == 0 ? 0 : fim - 1;
        // For a tag "vol" with one attribute whose ">" is at index 10 and whose end tag is at 13,
        // fim is 14; the search covers the first 13 bytes, finds 10, and the content starts at 11.
        const auto gt = limite == 0 ? npos : g.substr(0, limite).rfind('>');
        de = gt == npos ? 0 : gt + 1;
    }
    if (ate == npos || ate < de)
        return {};
    return aparar(g.substr(de, ate - de));
}

} // namespace

// The result is a view into the group's text, so it must be used or copied before the group or
// Arquivo changes. The indexed and the text search apply the same rules and end in the same
// recortarConteudo.
std::string_view TLeitor::conteudo(std::string_view tag, std::string_view tagParada) const {
    const std::string_view g = Grupo();
    if (std::size_t base = 0; grupoIndexavel(base)) {
        const std::string_view t = aparar(tag);
        const std::string_view parada = aparar(tagParada);
        if (semMarcas(t) && (parada.empty() || semMarcas(parada))) {
            indexarArquivo();
            return conteudoIndexado(g, base, t, parada);
        }
    }
    // "<TAG>" and "</TAG>" built without allocating (field tags are short).
    const std::string_view t = aparar(tag);
    std::string longa;
    char buffer[80];
    char* b = buffer;
    // The closing tag takes the name plus 3 bytes and the opening one the name plus 2, side by
    // side in one buffer. A name of 37 bytes needs 79 and fits; one of 38 needs 81 and goes to the
    // string.
    if (t.size() * 2 + 5 > sizeof buffer) {
        longa.resize(t.size() * 2 + 5);
        b = longa.data();
    }
    b[0] = '<';
    b[1] = '/';
    for (std::size_t k = 0; k < t.size(); ++k)
        b[2 + k] = maiuscula(t[k]);
    b[2 + t.size()] = '>';
    const std::string_view fecha(b, t.size() + 3);
    char* a = b + t.size() + 3;
    a[0] = '<';
    // Copies the folded name together with its ">" from the closing tag just built.
    std::memcpy(a + 1, b + 2, t.size() + 1);
    const std::string_view abre(a, t.size() + 2);
    const std::string_view parada = aparar(tagParada);
    // Without "</TAG>" the content is empty whatever else the group holds.
    if (!podeTerFechamento(fecha.substr(2, t.size())))
        return {};

    // Positions from 1; 0 when not found, as the rules compare them.
    auto encontrar = [&](std::string_view padrao) { return procurarMaiusculo(g, padrao); };
    auto posicao = [&](std::string_view padrao) -> std::size_t {
        const auto p = encontrar(padrao);
        return p == npos ? 0 : p + 1;
    };
    const std::size_t inicio = posicao(abre);
    std::size_t fim;
    const auto ate = encontrar(fecha);
    if (!parada.empty()) {
        // Folded first because procurarMaiusculo expects its pattern in upper case. A stop tag
        // that is not in the group sets no limit: with fim equal to inicio the order test in
        // recortarConteudo passes.
        fim = posicao("<" + maiusculo(parada) + ">");
        if (fim == 0)
            fim = inicio;
    } else {
        fim = ate == npos ? 0 : ate + 1;
    }
    return recortarConteudo(g, inicio, fim, ate, abre.size());
}

std::string_view TLeitor::conteudoIndexado(std::string_view g, std::size_t base, std::string_view t,
                                           std::string_view parada) const {
    const std::size_t limite = base + g.size();
    const Nome* x = procurarNome(t);
    const std::size_t f = x ? primeira(*x, true, base, limite) : npos;
    if (f == npos)
        return {}; // without "</TAG>" the content is empty whatever else the group holds
    const std::size_t ate = f - base;
    const std::size_t ab = primeira(*x, false, base, limite);
    // Turned into positions of the group counted from 1, with 0 for "not found", to match what
    // recortarConteudo expects from the text search.
    const std::size_t inicio = ab == npos ? 0 : ab - base + 1;
    std::size_t fim = ate + 1;
    if (!parada.empty()) {
        const Nome* y = procurarNome(parada);
        const std::size_t pa = y ? primeira(*y, false, base, limite) : npos;
        fim = pa == npos ? inicio : pa - base + 1;
    }
    return recortarConteudo(g, inicio, fim, ate, t.size() + 2);
}

// Bad input is treated by type: decimals that cannot be read become 0 and blank dates an empty
// DateTime, while a malformed date or an integer too large throws EConversaoLeitor. A type without
// a case throws EQvException.
TValorCampo TLeitor::Converter(TfisTipoCampo tipo, std::string_view tag, std::string_view conteudo) {
    using enum TfisTipoCampo;
    switch (tipo) {
    case tcStr:
        return DesfazerEscapeXML(conteudo);
    case tcEsp:
        // Returned as it stands, with entities such as "&amp;" left in, unlike tcStr.
        return std::string(conteudo);
    case tcInt:
        return somenteDigitos<std::int32_t>(conteudo);
    case tcInt64:
        return somenteDigitos<std::int64_t>(conteudo);
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe5:
    case tcDe6:
    case tcDe7:
    case tcDe8:
    case tcDe10: {
        double v = 0;
        return LerNumero(conteudo, v) ? v : 0.0;
    }
    case tcDat:
    case tcDatHor:
    case tcHor:
    case tcDatCFe:
    case tcHorCFe:
    case tcDatVcto:
    case tcDatHorCFe:
    case tcDatBol:
        // Trimming serves only the test for blanks. The date layouts count positions from the
        // first byte of conteudo, so leading spaces must already be gone, as they are when the
        // text comes from the reader's own lookup.
        if (aparar(conteudo).empty())
            return DateTime();
        return converterData(tipo, conteudo);
    default:
        throw EQvException("Tag <" + maiusculo(aparar(tag)) + "> com conteúdo inválido. " +
                           std::string(conteudo));
    }
}

TValorCampo TLeitor::rCampo(TfisTipoCampo tipo, std::string_view tag, std::string_view tagParada) const {
    return Converter(tipo, tag, conteudo(tag, tagParada));
}

std::string TLeitor::rCampoTexto(std::string_view tag, std::string_view tagParada) const {
    return DesfazerEscapeXML(conteudo(tag, tagParada));
}

std::string TLeitor::rCampoEsp(std::string_view tag, std::string_view tagParada) const {
    return Conteudo(tag, tagParada);
}

std::int32_t TLeitor::rCampoInteiro(std::string_view tag, std::string_view tagParada) const {
    return somenteDigitos<std::int32_t>(conteudo(tag, tagParada));
}

double TLeitor::rCampoDecimal(std::string_view tag, std::string_view tagParada) const {
    double v = 0;
    return LerNumero(conteudo(tag, tagParada), v) ? v : 0.0;
}

Currency TLeitor::rCampoValor(std::string_view tag, std::string_view tagParada) const {
    Currency v;
    // A value that is absent or unreadable comes back as a default Currency, so callers cannot
    // tell it from a field holding that same amount.
    return LerValor(conteudo(tag, tagParada), v) ? v : Currency();
}

DateTime TLeitor::rCampoData(TfisTipoCampo tipo, std::string_view tag, std::string_view tagParada) const {
    const auto v = rCampo(tipo, tag, tagParada);
    // A type that is not a date yields another alternative of the variant, and the result is then
    // an empty DateTime.
    if (const auto* d = std::get_if<DateTime>(&v))
        return *d;
    return DateTime();
}

std::string TLeitor::rCampoCNPJCPF(std::string_view tagParada) const {
    std::string v = rCampoTexto("CNPJ", tagParada);
    // The test is for blank content and not for a missing tag, so an empty CNPJ element also falls
    // through to CPF.
    if (aparar(v).empty())
        v = rCampoTexto("CPF", tagParada);
    return v;
}

std::string TLeitor::rAtributo(std::string_view atributo, std::string_view tag) const {
    const std::string nome(aparar(atributo));
    if (nome.empty())
        return {};
    const std::string_view t = aparar(tag);
    const std::string_view g = Grupo();

    // Finds the name followed by "=", or failing that by a space, for attributes written with a
    // gap before the sign. The match respects letter case, and tamanho is set to the number of
    // bytes to step over.
    auto achar = [&](std::size_t de, std::size_t& tamanho) -> std::size_t {
        if (nome.back() == '=') {
            tamanho = nome.size();
            return procurarLeitor(g, nome, de);
        }
        tamanho = nome.size() + 1;
        auto p = procurarLeitor(g, nome + "=", de);
        if (p == npos)
            p = procurarLeitor(g, nome + " ", de);
        return p;
    };
    std::size_t tamanho = 0;
    std::size_t p = achar(0, tamanho);
    if (!t.empty() && p != npos) {
        const auto posTag = procurarLeitor(g, t);
        // A match standing before the tag belongs to something else, so the search is repeated
        // from the tag. If the tag is not in the group, the first match is kept.
        if (posTag != npos && p < posTag)
            p = achar(posTag, tamanho);
    }
    if (p == npos)
        return {};
    const std::string_view resto = aparar(g.substr(p + tamanho));
    const auto aspas = resto.find_first_of("\"'");
    if (aspas == npos)
        return {};
    // The value ends at the same kind of quote that opened it, so the other kind may appear
    // inside. An empty value gives the same result as a missing attribute.
    const auto fecha = resto.find(resto[aspas], aspas + 1);
    if (fecha == npos || fecha == aspas + 1)
        return {};
    return DesfazerEscapeXML(resto.substr(aspas + 1, fecha - aspas - 1));
}

std::size_t TLeitor::Procurar(std::string_view texto, std::string_view padrao, std::size_t de) {
    return procurarLeitor(texto, padrao, de);
}

std::size_t TLeitor::PosLast(std::string_view subTexto, std::string_view texto) {
    if (subTexto.empty())
        return 0;
    const auto p = texto.rfind(subTexto);
    // The result is what text::length measures before the last match, plus 1, leaving 0 free to
    // mean "not found".
    return p == npos ? 0 : text::length(texto.substr(0, p)) + 1;
}

void TLeitor::GroupStore() {
    // Stores a copy of the text, so later extractions or a new Arquivo do not affect what is
    // restored.
    pilha_.push_back(std::string(Grupo()));
}

void TLeitor::GroupRestore(bool removerUltimo) {
    // With nothing stored the group falls back to the whole of Arquivo.
    if (pilha_.empty()) {
        SetGrupoArquivo();
        return;
    }
    // The restored group owns its text, so fields are then read by text search and not through the
    // index. Unless removerUltimo is set the entry stays on the stack and can be restored again.
    SetGrupo(pilha_.back());
    if (removerUltimo)
        pilha_.pop_back();
}

bool TLeitor::LerNumero(std::string_view texto, double& valor) {
    std::string guarda;
    std::string_view v = normalizarSeparadores(aparar(texto), guarda);
    // std::from_chars does not accept a leading "+", so one is removed here; a second one is
    // refused.
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    if (v.empty() || v.front() == '+')
        return false;
    double d = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), d, std::chars_format::general);
    // The whole text must be consumed, so "12abc" fails, and the finite test refuses "inf" and
    // "nan", which from_chars reads. On failure valor is left as it was.
    if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(d))
        return false;
    valor = d;
    return true;
}

bool TLeitor::LerValor(std::string_view texto, Currency& valor) {
    if (aparar(texto).empty())
        return false; // an absent field, the usual case
    std::string guarda;
    std::string_view v = normalizarSeparadores(aparar(texto), guarda);
    bool negativo = false;
    if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
        negativo = v.front() == '-';
        v.remove_prefix(1);
    }
    const auto ponto = v.find('.');
    const std::string_view inteira = v.substr(0, ponto);
    const std::string_view fracao = ponto == npos ? std::string_view() : v.substr(ponto + 1);
    if ((inteira.empty() && fracao.empty()) || !apenasDigitos(inteira) || !apenasDigitos(fracao)) {
        // Exponent forms and the like: through a double, ties to even.
        double d = 0;
        // Scaled by 10000, the limit of 9.0e14 becomes 9.0e18, which still fits in 64 bits. A form
        // such as "1e3" comes this way.
        if (!LerNumero(texto, d) || std::fabs(d) >= 9.0e14)
            return false;
        valor = Currency::fromDoubleHalfEven(d);
        return true;
    }
    std::size_t i = 0;
    while (i < inteira.size() && inteira[i] == '0')
        ++i;
    // Leading zeros are not counted. Fourteen digits plus the four decimals make eighteen, which
    // fits in std::int64_t, so the sums below cannot overflow.
    if (inteira.size() - i > 14)
        return false;
    std::int64_t bruto = 0;
    for (; i < inteira.size(); ++i)
        bruto = bruto * 10 + (inteira[i] - '0');
    // Missing decimals count as zeros: "1.234,56" arrives as "1234.56" and gives 12345600.
    for (std::size_t k = 0; k < 4; ++k)
        bruto = bruto * 10 + (k < fracao.size() ? fracao[k] - '0' : 0);
    if (fracao.size() > 4) {
        // Nearest ten-thousandth, ties to even.
        const char primeiro = fracao[4];
        // Any digit other than zero after the fifth means the value lies above the halfway point.
        // "0.12345" is an exact tie and stays at the even 1234, "0.12355" goes from 1235 to 1236,
        // and "0.123451" goes up to 1235.
        const bool resto = fracao.find_first_not_of('0', 5) != npos;
        if (primeiro > '5' || (primeiro == '5' && (resto || (bruto % 2) != 0)))
            ++bruto;
    }
    // The sign is applied last, so rounding works on the magnitude and is the same for negative
    // and positive values.
    valor = Currency::fromRaw(negativo ? -bruto : bruto);
    return true;
}

} // namespace qv::nfe
