#include "tests/nfe/model/writer/EsquemaNFe.h"

#include "tests/support/TempDir.h"

#include <array>
#include <cstdio>
#include <fstream>
#include "QuorvelCaminhos.h"

namespace qv::test {

int Executar(const std::string& comando, std::string& saida) {
    saida.clear();
    FILE* p = popen((comando + " 2>&1").c_str(), "r");
    if (!p)
        return -1;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p))
        saida += buf.data();
    return pclose(p);
}

std::string ValidarContraEsquema(std::string_view xml, std::string_view esquema) {
    TempDir dir;
    const auto arquivo = dir.path() / "doc.xml";
    {
        std::ofstream f(arquivo, std::ios::binary);
        f << xml;
    }
    const std::string comando = "xmllint --noout --nonet --schema '" + std::string(QUORVEL_SCHEMA_DIR) + "/" +
                                std::string(esquema) + "' '" + arquivo.string() + "'";
    std::string saida;
    if (Executar(comando, saida) == 0)
        return {};
    return saida.empty() ? "xmllint falhou" : saida;
}

} // namespace qv::test
