#include "nfe/model/Gerador.h"

#include "platform/Text.h"

#include <algorithm>
#include <cctype>

// The TXT rendering: each group opening copies its layout records into the
// text, each field fills its placeholder ("|campo¨") in the records of the
// current group, and the end drops untouched records and leftover placeholders.
namespace qv::nfe {
namespace {

constexpr std::string_view Trema = "\xC2\xA8"; // "¨", the placeholder's end

std::vector<std::string> linhas(std::string_view texto, std::string_view separador) {
    std::vector<std::string> r;
    for (auto& l : text::split(texto, separador))
        if (!l.empty())
            r.push_back(std::move(l));
    return r;
}

// "|nome¨" placeholders become "|".
std::string semMarcadores(std::string linha) {
    for (auto fim = linha.find(Trema); fim != std::string::npos; fim = linha.find(Trema)) {
        const auto barra = linha.rfind('|', fim);
        if (barra == std::string::npos) {
            linha.erase(fim, Trema.size());
            continue;
        }
        linha.erase(barra + 1, fim + Trema.size() - barra - 1);
    }
    return linha;
}

} // namespace

void TGerador::gtNivel(std::string_view ID) {
    // Layout IDs are ASCII: upper-cased in place, without a new string per group.
    if (std::all_of(ID.begin(), ID.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        IDNivel.assign(ID);
        for (char& c : IDNivel)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    } else {
        IDNivel = text::upper(ID);
    }
    if (ID.empty() || LayoutArquivoTXT.empty())
        return;
    const std::string marca = "<" + IDNivel + ">";
    for (const auto& linha : LayoutArquivoTXT)
        if (text::contains(text::upper(linha), marca))
            ArquivoFormatoTXT += linha + "\r";
}

void TGerador::gtCampo(std::string_view Tag, std::string_view ConteudoProcessado) {
    if (LayoutArquivoTXT.empty())
        return;
    const std::string nivel = "<" + IDNivel + ">";
    const std::string marcador = "|" + text::upper(Tag) + std::string(Trema);
    std::string resultado;
    for (auto& linha : text::split(ArquivoFormatoTXT, "\r")) {
        if (linha.empty())
            continue;
        if (text::contains(linha, nivel)) {
            const auto p = linha.find(marcador);
            if (p != std::string::npos)
                linha.replace(p, marcador.size(), "|" + std::string(ConteudoProcessado));
        }
        resultado += linha + "\r";
    }
    ArquivoFormatoTXT = std::move(resultado);
}

void TGerador::gtAjustarRegistros(std::string_view ID) {
    if (LayoutArquivoTXT.empty())
        return;
    std::vector<std::string> saida;
    for (auto& linha : linhas(ArquivoFormatoTXT, "\r")) {
        bool intocada = false;
        for (const auto& l : LayoutArquivoTXT)
            if (linha == l && text::contains(l, Trema))
                intocada = true;
        if (intocada)
            continue;
        linha = semMarcadores(text::replaceAll(linha, "^ID^", ID));
        const auto gt = linha.find('>');
        if (gt != std::string::npos)
            linha.erase(0, gt + 1);
        linha = text::trim(linha);
        const auto barra = linha.find('|');
        const auto tamanhoNome = barra == std::string::npos ? linha.size() : barra;
        if (tamanhoNome > 2 && linha.substr(0, tamanhoNome) != "NOTA FISCAL" &&
            std::isalpha(static_cast<unsigned char>(linha[tamanhoNome - 1])))
            linha[tamanhoNome - 1] =
                static_cast<char>(std::tolower(static_cast<unsigned char>(linha[tamanhoNome - 1])));
        saida.push_back(std::move(linha));
    }
    ArquivoFormatoTXT = text::join(saida, "\r\n");
}

} // namespace qv::nfe
