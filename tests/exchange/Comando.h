#pragma once

#include <cstdio>
#include <string>

// What a shell command writes on its standard output (for the tests' own
// oracles: python3 with openpyxl reading or writing a spreadsheet).
namespace qv::test {

inline std::string saidaDoComando(const std::string& comando) {
    std::string saida;
    if (FILE* p = popen(comando.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, p))
            saida.append(buf, n);
        pclose(p);
    }
    return saida;
}

} // namespace qv::test
