#include "nfce/contingencia/SubstitutaPendente.h"

#include "platform/AtomicFile.h"
#include "platform/Text.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qv::nfce {

namespace {

fs::path arquivoDa(const fs::path& pasta, const std::string& chavePendente) {
    return pasta / (chavePendente + "-substituta.txt");
}

bool eChave(const std::string& k) {
    return k.size() == 44 && text::digitsOnly(k) == k;
}

} // namespace

bool PodeSubstituir(const std::string& pendente, const std::string& substituta) {
    return eChave(pendente) && eChave(substituta) && pendente != substituta &&
           pendente.compare(6, 19, substituta, 6, 19) == 0 && substituta[34] == '9';
}

void GravarSubstituta(const fs::path& pasta, const std::string& chavePendente,
                      const std::string& chaveSubstituta) {
    if (!PodeSubstituir(chavePendente, chaveSubstituta))
        throw std::invalid_argument("Chave inválida da substituta: " + chavePendente + " / " +
                                    chaveSubstituta);
    fs::create_directories(pasta);
    writeFileAtomically(arquivoDa(pasta, chavePendente), chaveSubstituta + "\n");
}

std::string LerSubstituta(const fs::path& pasta, const std::string& chavePendente) {
    std::ifstream in(arquivoDa(pasta, chavePendente), std::ios::binary);
    if (!in)
        return {};
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string k = text::trim(ss.str());
    return PodeSubstituir(chavePendente, k) ? k : std::string();
}

void RemoverSubstituta(const fs::path& pasta, const std::string& chavePendente) {
    removeFileDurably(arquivoDa(pasta, chavePendente));
}

void MoverPendente(const fs::path& arquivo, const fs::path& pasta, const std::string& chaveSubstituta) {
    const std::string chave = text::digitsOnly(arquivo.filename().string());
    fs::create_directories(pasta);
    std::string substituta = chaveSubstituta;
    if (substituta.empty())
        substituta = LerSubstituta(arquivo.parent_path(), chave);
    if (!substituta.empty() && eChave(chave))
        GravarSubstituta(pasta, chave, substituta);
    moveFileAtomically(arquivo, pasta / arquivo.filename());
    if (eChave(chave) && arquivo.parent_path() != pasta) {
        std::error_code ec;
        if (fs::exists(arquivoDa(arquivo.parent_path(), chave), ec))
            RemoverSubstituta(arquivo.parent_path(), chave);
    }
}

} // namespace qv::nfce
