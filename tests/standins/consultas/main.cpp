// The public-lookup stand-in as a program, for running the programs without
// the internet: quorvel-consultas PASTA PORTA [TABELAS.json]
#include "tests/standins/consultas/ConsultasStandIn.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "uso: quorvel-consultas PASTA PORTA [TABELAS.json]\n");
        return 2;
    }
    try {
        qv::test::ConsultasStandIn s(argv[1], std::stoi(argv[2]));
        if (argc > 3)
            s.carregar(argv[3]);
        std::printf("Consultas de CEP e CNPJ em https://%s (CA %s)\n", s.host().c_str(), s.caPem().c_str());
        std::fflush(stdout);
        s.esperar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
