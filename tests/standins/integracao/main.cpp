// The sales-platform stand-in as a program, for running DesktopQuorvel's
// sales manager without the internet:
// quorvel-integracao PASTA PORTA [PEDIDOS.json]
#include "tests/standins/integracao/IntegracaoStandIn.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "uso: quorvel-integracao PASTA PORTA [PEDIDOS.json]\n");
        return 2;
    }
    try {
        qv::test::IntegracaoStandIn s(argv[1], std::stoi(argv[2]));
        if (argc > 3)
            s.carregar(argv[3]);
        std::printf("Plataformas de venda (IFOOD, TRAY) em https://%s (CA %s)\n", s.host().c_str(), s.caPem().c_str());
        std::fflush(stdout);
        s.esperar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
