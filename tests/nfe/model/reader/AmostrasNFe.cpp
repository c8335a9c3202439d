#include "tests/nfe/model/reader/AmostrasNFe.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include "QuorvelCaminhos.h"

namespace qv::test {

std::string CaminhoAmostra(const std::string& nome) {
    return std::string(QUORVEL_SOURCE_DIR) + "/tests/nfe/model/reader/amostras/" + nome;
}

std::string LerAmostra(const std::string& nome) {
    std::ifstream f(CaminhoAmostra(nome), std::ios::binary);
    if (!f)
        throw std::runtime_error("amostra ausente: " + nome);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

} // namespace qv::test
