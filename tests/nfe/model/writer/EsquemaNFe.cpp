#include "tests/nfe/model/writer/EsquemaNFe.h"

#include "tests/support/TempDir.h"

#include <array>
#include <cstdio>
#include <fstream>

namespace qv::test {

std::string ValidarContraEsquema(std::string_view xml, std::string_view esquema) {
    TempDir dir;
    const auto arquivo = dir.path() / "doc.xml";
    {
        std::ofstream f(arquivo, std::ios::binary);
        f << xml;
    }
    const std::string comando = "xmllint --noout --nonet --schema '" + std::string(QUORVEL_SCHEMA_DIR) + "/" +
                                std::string(esquema) + "' '" + arquivo.string() + "' 2>&1";
    std::string saida;
    FILE* p = popen(comando.c_str(), "r");
    if (!p)
        return "xmllint não pôde ser executado";
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p))
        saida += buf.data();
    const int rc = pclose(p);
    if (rc == 0)
        return {};
    return saida.empty() ? "xmllint falhou" : saida;
}

} // namespace qv::test
