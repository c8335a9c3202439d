#include "nfe/model/Auxiliar.h"

#include "nfe/model/validation/ValidadoresDFe.h"
#include "platform/DocumentNumbers.h"
#include "platform/Text.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <charconv>

namespace qv::nfe {
namespace {

char32_t letraBase(char32_t c) {
    switch (c) {
    case U'À':
    case U'Á':
    case U'Â':
    case U'Ã':
    case U'Ä':
    case U'Å':
        return U'A';
    case U'à':
    case U'á':
    case U'â':
    case U'ã':
    case U'ä':
    case U'å':
        return U'a';
    case U'Ç':
        return U'C';
    case U'ç':
        return U'c';
    case U'È':
    case U'É':
    case U'Ê':
    case U'Ë':
        return U'E';
    case U'è':
    case U'é':
    case U'ê':
    case U'ë':
        return U'e';
    case U'Ì':
    case U'Í':
    case U'Î':
    case U'Ï':
        return U'I';
    case U'ì':
    case U'í':
    case U'î':
    case U'ï':
        return U'i';
    case U'Ñ':
        return U'N';
    case U'ñ':
        return U'n';
    case U'Ò':
    case U'Ó':
    case U'Ô':
    case U'Õ':
    case U'Ö':
    case U'Ø':
        return U'O';
    case U'ò':
    case U'ó':
    case U'ô':
    case U'õ':
    case U'ö':
    case U'ø':
        return U'o';
    case U'Ù':
    case U'Ú':
    case U'Û':
    case U'Ü':
        return U'U';
    case U'ù':
    case U'ú':
    case U'û':
    case U'ü':
        return U'u';
    case U'Ý':
        return U'Y';
    case U'ý':
    case U'ÿ':
        return U'y';
    default:
        return 0;
    }
}

// Numeric reference body (after "&#", before ";") to a code point; 0 when bad.
char32_t referenciaNumerica(std::string_view corpo) {
    int base = 10;
    if (!corpo.empty() && (corpo.front() == 'x' || corpo.front() == 'X')) {
        base = 16;
        corpo.remove_prefix(1);
    }
    if (corpo.empty() || corpo.size() > 8)
        return 0;
    std::uint32_t v = 0;
    auto r = std::from_chars(corpo.data(), corpo.data() + corpo.size(), v, base);
    if (r.ec != std::errc() || r.ptr != corpo.data() + corpo.size())
        return 0;
    if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0;
    return static_cast<char32_t>(v);
}

std::size_t bytesAteCaractere(std::string_view s, std::size_t caracteres) {
    std::size_t i = 0;
    while (i < s.size() && caracteres > 0) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
        --caracteres;
    }
    return i;
}

} // namespace

std::string RemoverAcentos(std::string_view texto) {
    std::u32string cps = text::toUtf32(texto);
    for (auto& c : cps) {
        if (char32_t b = letraBase(c)) {
            c = b;
        } else if (c > 0xFF) {
            c = U'?';
        } else if (!(c == 8 || c == 10 || c == 13 || (c >= 0x20 && c <= 0x7E))) {
            c = U' ';
        }
    }
    return text::fromUtf32(cps);
}

// One pass with the result of the steps in this order: accents removed,
// reduction to Latin-1, entities, runs of blanks collapsed, line breaks
// replaced, trim. A blank text skips the line-break step, so ends up empty.
void AcrescentarTextoXML(std::string& destino, bool retirarEspacos, std::string_view texto, bool retirarAcentos,
                         std::string_view quebraLinha, bool trocarQuebraLinha) {
    const std::size_t base = destino.size();
    destino.reserve(base + texto.size() + texto.size() / 8 + 8);
    bool ultimoBranco = false; // last character before the line-break step was a blank
    bool temConteudo = false;  // something other than blanks and control characters
    const std::size_t total = texto.size();
    for (std::size_t i = 0; i < total;) {
        // A run of printable ASCII other than blanks and the five escaped
        // characters goes through every step unchanged: copied at once.
        std::size_t j = i;
        while (j < total) {
            const auto b = static_cast<unsigned char>(texto[j]);
            if (b <= 0x20 || b >= 0x7F || b == '&' || b == '<' || b == '>' || b == '"' || b == '\'')
                break;
            ++j;
        }
        if (j > i) {
            destino.append(texto.data() + i, j - i);
            temConteudo = true;
            ultimoBranco = false;
            i = j;
            continue;
        }
        const auto byte = static_cast<unsigned char>(texto[i]);
        char32_t c;
        if (byte < 0x80) {
            c = byte;
            ++i;
        } else {
            c = text::decodeNext(texto, i);
        }
        if (retirarAcentos) {
            if (char32_t b = c < 0x80 ? 0 : letraBase(c))
                c = b;
            else if (c > 0xFF)
                c = U'?';
            else if (!(c == 8 || c == 10 || c == 13 || (c >= 0x20 && c <= 0x7E)))
                c = U' ';
        }
        if (c > 0xFF)
            c = U'?';
        if (c > U' ')
            temConteudo = true;
        const bool branco = c == U' ';
        if (branco && ultimoBranco && retirarEspacos)
            continue;
        ultimoBranco = branco;
        switch (c) {
        case U'&':
            destino.append("&amp;", 5);
            break;
        case U'<':
            destino.append("&lt;", 4);
            break;
        case U'>':
            destino.append("&gt;", 4);
            break;
        case U'"':
            destino.append("&quot;", 6);
            break;
        case U'\'':
            destino.append("&#39;", 5);
            break;
        case U'\r':
        case U'\n':
            if (!trocarQuebraLinha) {
                destino.push_back(static_cast<char>(c));
                break;
            }
            // A CR LF pair is one break (the LF is never changed by the steps above).
            if (c == U'\r' && i < total && texto[i] == '\n')
                ++i;
            destino += quebraLinha;
            break;
        default:
            if (c < 0x80)
                destino.push_back(static_cast<char>(c));
            else
                text::appendUtf8(destino, c);
            break;
        }
    }
    if (!temConteudo) {
        destino.resize(base);
        return;
    }
    // Trimmed in place: blanks and control characters at both ends.
    std::size_t fim = destino.size();
    while (fim > base && static_cast<unsigned char>(destino[fim - 1]) <= ' ')
        --fim;
    destino.resize(fim);
    std::size_t inicio = base;
    while (inicio < fim && static_cast<unsigned char>(destino[inicio]) <= ' ')
        ++inicio;
    if (inicio > base)
        destino.erase(base, inicio - base);
}

std::string PrepararTextoXML(bool retirarEspacos, std::string_view texto, bool retirarAcentos,
                             std::string_view quebraLinha, bool trocarQuebraLinha) {
    std::string r;
    AcrescentarTextoXML(r, retirarEspacos, texto, retirarAcentos, quebraLinha, trocarQuebraLinha);
    return r;
}

std::string DesfazerEscapeXML(std::string_view texto) {
    // The usual value has neither an entity nor a CDATA section: one look at
    // each byte and a trimmed copy.
    if (std::none_of(texto.begin(), texto.end(), [](char c) { return c == '&' || c == '<'; }))
        return std::string(text::trimmedView(texto));
    const auto inicio = texto.find("<![CDATA[");
    if (inicio != std::string_view::npos) {
        std::string r(texto);
        r.erase(inicio, 9);
        const auto fim = r.find("]]>");
        if (fim != std::string::npos)
            r.erase(fim, 3);
        return text::trim(r);
    }
    struct Entidade {
        std::string_view nome;
        char valor;
    };
    static constexpr Entidade entidades[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    // Blanks at the ends go in any case, and are never part of an entity.
    texto = text::trimmedView(texto);
    std::string r;
    r.reserve(texto.size());
    std::size_t i = 0;
    while (i < texto.size()) {
        if (texto[i] != '&') {
            // The run up to the next entity, copied at once.
            const auto e = texto.find('&', i);
            const std::size_t fim = e == std::string_view::npos ? texto.size() : e;
            r.append(texto.substr(i, fim - i));
            i = fim;
            continue;
        }
        const auto resto = texto.substr(i);
        bool feito = false;
        for (const auto& e : entidades) {
            if (resto.starts_with(e.nome)) {
                r += e.valor;
                i += e.nome.size();
                feito = true;
                break;
            }
        }
        if (!feito && resto.starts_with("&#")) {
            // A reference is at most "&#x10FFFF;": looking further would make
            // a long value full of "&#" quadratic.
            const auto fim = resto.substr(0, 11).find(';');
            if (fim != std::string_view::npos) {
                if (char32_t cp = referenciaNumerica(resto.substr(2, fim - 2))) {
                    text::appendUtf8(r, cp);
                    i += fim + 1;
                    feito = true;
                }
            }
        }
        if (!feito)
            r += texto[i++];
    }
    // An entity may still have decoded to a blank at either end.
    if (!r.empty() && (static_cast<unsigned char>(r.front()) <= ' ' || static_cast<unsigned char>(r.back()) <= ' '))
        return text::trim(r);
    return r;
}

std::size_t PosicaoAPartirDe(std::string_view padrao, std::string_view texto, std::size_t inicio) {
    if (padrao.empty())
        return 0;
    if (inicio < 1)
        inicio = 1;
    const std::size_t desde = bytesAteCaractere(texto, inicio - 1);
    if (desde >= texto.size())
        return 0;
    const auto p = texto.find(padrao, desde);
    if (p == std::string_view::npos)
        return 0;
    return text::length(texto.substr(0, p)) + 1;
}

std::string FormatarInteiroComZeros(std::int64_t valor, int largura) {
    if (largura <= 0)
        return {};
    const std::string s = std::string(static_cast<std::size_t>(largura), '0') + std::to_string(valor);
    return s.substr(s.size() - static_cast<std::size_t>(largura));
}

bool TextoNumerico(std::string_view texto) {
    return !texto.empty() &&
           std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool CalcularDigitoChave(int& digito, std::string_view texto) {
    const std::string d = text::digitsOnly(texto);
    digito = 0;
    if (d.size() < 43)
        return false;
    digito = documents::mod11CheckDigit(std::string_view(d).substr(0, 43));
    return d.size() == 43;
}

bool ValidarCUF(int codigo) {
    return ValidarCodigoUF(codigo);
}

bool ValidarAnoMesChave(std::string_view aamm) {
    if (!TextoNumerico(aamm) || aamm.size() != 4)
        return false;
    const int mes = (aamm[2] - '0') * 10 + (aamm[3] - '0');
    return mes >= 1 && mes <= 12;
}

namespace {

int numero(std::string_view s) {
    int v = 0;
    if (!TextoNumerico(s))
        return 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() ? v : 0;
}

std::string trecho(std::string_view s, std::size_t posicao, std::size_t tamanho) {
    return text::copy(s, posicao, tamanho);
}

} // namespace

std::string ModeloDaChave(std::string_view chave) {
    return trecho(chave, 21, 2);
}

int SerieDaChave(std::string_view chave) {
    const std::string d = text::digitsOnly(chave);
    return ModeloDaChave(d) == "59" ? numero(trecho(d, 23, 9)) : numero(trecho(d, 23, 3));
}

int TipoEmissaoDaChave(std::string_view chave) {
    const std::string d = text::digitsOnly(chave);
    if (ModeloDaChave(d) == "59")
        return 0;
    return numero(trecho(d, 35, 1));
}

std::string DocumentoDaChave(std::string_view chave) {
    const int modelo = numero(ModeloDaChave(chave));
    const int serie = SerieDaChave(chave);
    const int tipo = TipoEmissaoDaChave(chave);
    const std::string cpf = trecho(chave, 10, 11);
    const std::string cnpj = trecho(chave, 7, 14);
    switch (modelo) {
    case 55:
    case 65:
        if (tipo == 3)
            return trecho(chave, 30, 1) == "2" ? cpf : cnpj;
        return serie >= 910 && serie <= 969 ? cpf : cnpj;
    case 57:
        return tipo == 3 ? cpf : cnpj;
    case 58:
        return serie >= 920 && serie <= 969 ? cpf : cnpj;
    default:
        return trecho(text::digitsOnly(chave), 7, 14);
    }
}

bool ValidarChave(std::string_view chave) {
    const std::string d = text::digitsOnly(chave);
    if (d.size() != 44)
        return false;
    int digito = 0;
    if (!CalcularDigitoChave(digito, d.substr(0, 43)) || digito != d[43] - '0')
        return false;
    if (!ValidarCUF(numero(d.substr(0, 2))))
        return false;
    if (!ValidarAnoMesChave(d.substr(2, 4)))
        return false;
    const std::string documento = DocumentoDaChave(d);
    return documento.size() == 11 ? CPFValido(documento) : CNPJValido(documento);
}

bool CNPJValido(std::string_view cnpj) {
    return documents::isValidCnpj(text::digitsOnly(cnpj));
}

bool CPFValido(std::string_view cpf) {
    return documents::isValidCpf(text::digitsOnly(cpf));
}

} // namespace qv::nfe
