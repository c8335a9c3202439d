#include "nfe/transmission/util/TextoIni.h"

#include "nfe/model/QvException.h"
#include "nfe/model/reader/TextoEntrada.h"
#include "platform/Text.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv {

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "\xHH" stands for the ANSI character of that code.
std::string DecodificarEscapes(const std::string& t) {
    std::string r;
    r.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 3 < t.size() && (t[i + 1] == 'x' || t[i + 1] == 'X') && Hex(t[i + 2]) >= 0 &&
            Hex(t[i + 3]) >= 0) {
            const char c = static_cast<char>(Hex(t[i + 2]) * 16 + Hex(t[i + 3]));
            r += text::latin1ToUtf8(std::string_view(&c, 1));
            i += 3;
        } else {
            r += t[i];
        }
    }
    return r;
}

} // namespace

std::string TextoIni(const std::string& arg) {
    if (arg.find('[') != std::string::npos && arg.find(']') != std::string::npos &&
        arg.find('=') != std::string::npos)
        return DecodificarEscapes(arg);
    const bool marcacao = arg.find('<') != std::string::npos && arg.find('>') != std::string::npos;
    if (arg.empty() || arg.size() >= 255 || marcacao)
        throw nfe::EQvException("String INI informada não é válida.");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(arg, ec))
        throw nfe::EQvException("Arquivo: " + arg + " não encontrado.");
    std::ifstream in(arg, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof())
        throw nfe::EQvException("Arquivo: " + arg + " não pôde ser lido.");
    return nfe::DecodificarTexto(bytes.str());
}


} // namespace qv
