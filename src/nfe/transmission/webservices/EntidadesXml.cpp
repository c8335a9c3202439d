#include "nfe/transmission/webservices/EntidadesXml.h"

#include <array>
#include <charconv>
#include <string_view>

namespace qv {

namespace {

struct Entidade {
    std::string_view nome;
    char32_t cp;
};

constexpr std::array<Entidade, 31> Acentos = {{
    {"aacute", 0xE1}, {"eacute", 0xE9}, {"iacute", 0xED}, {"oacute", 0xF3}, {"uacute", 0xFA},
    {"Aacute", 0xC1}, {"Eacute", 0xC9}, {"Iacute", 0xCD}, {"Oacute", 0xD3}, {"Uacute", 0xDA},
    {"atilde", 0xE3}, {"otilde", 0xF5}, {"Atilde", 0xC3}, {"Otilde", 0xD5}, {"acirc", 0xE2},
    {"ecirc", 0xEA},  {"ocirc", 0xF4},  {"Acirc", 0xC2},  {"Ecirc", 0xCA},  {"Ocirc", 0xD4},
    {"agrave", 0xE0}, {"Agrave", 0xC0}, {"ccedil", 0xE7}, {"Ccedil", 0xC7}, {"uuml", 0xFC},
    {"Uuml", 0xDC},   {"ntilde", 0xF1}, {"Ntilde", 0xD1}, {"ordm", 0xBA},   {"ordf", 0xAA},
    {"nbsp", 0xA0},
}};

constexpr std::array<Entidade, 5> Xml = {
    {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}}};

void utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool especial(char32_t c) {
    return c == '<' || c == '>' || c == '&' || c == '"' || c == '\'';
}

} // namespace

std::string DecodificarEntidades(const std::string& texto) {
    const bool semMarcacao = texto.find('<') == std::string::npos;
    std::string out;
    out.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const auto fim = texto[i] == '&' ? texto.find(';', i) : std::string::npos;
        if (fim == std::string::npos || fim - i > 10) {
            out += texto[i];
            continue;
        }
        const std::string_view nome(texto.data() + i + 1, fim - i - 1);
        char32_t cp = 0;
        if (nome.size() > 1 && nome[0] == '#') {
            const bool hex = nome[1] == 'x' || nome[1] == 'X';
            const auto digits = nome.substr(hex ? 2 : 1);
            unsigned v = 0;
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, hex ? 16 : 10);
            if (r.ec == std::errc() && r.ptr == digits.data() + digits.size() && v > 0 && v < 0x110000 &&
                (semMarcacao || !especial(v)))
                cp = v;
        } else {
            for (const auto& e : Acentos)
                if (e.nome == nome)
                    cp = e.cp;
            if (semMarcacao)
                for (const auto& e : Xml)
                    if (e.nome == nome)
                        cp = e.cp;
        }
        if (cp == 0) {
            out += texto[i];
            continue;
        }
        utf8(out, cp);
        i = fim;
    }
    return out;
}

} // namespace qv
