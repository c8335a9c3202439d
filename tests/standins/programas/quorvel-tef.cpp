// quorvel-tef: the TEF client stand-in as a program of its own. It approves
// every card transaction, through the request and answer files of PASTA and
// the local socket SOQUETE, until SIGINT or SIGTERM.
//   quorvel-tef --pasta PASTA --soquete SOQUETE

#include "tests/standins/programas/Encerramento.h"
#include "tests/standins/tef/TefStandIn.h"

#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::filesystem::path pasta, soquete;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--pasta")
            pasta = argv[i + 1];
        else if (a == "--soquete")
            soquete = argv[i + 1];
    }
    if (pasta.empty() || soquete.empty()) {
        std::cerr << "Uso: quorvel-tef --pasta PASTA --soquete SOQUETE\n";
        return 2;
    }
    try {
        qv::standin::Encerramento fim;
        std::filesystem::create_directories(pasta);
        std::filesystem::remove(soquete); // left by an earlier run
        // One stand-in per door: Pay & Go's files, CliSiTef's socket.
        qv::test::TefStandIn arquivos, soqueteTef;
        arquivos.iniciarArquivos(pasta);
        soqueteTef.iniciarSoquete(soquete);
        std::cout << "TEF (stand-in): arquivos em " << pasta.string() << ", soquete " << soquete.string()
                  << std::endl;
        while (!fim.esperar(1000)) {
        }
        arquivos.parar();
        soqueteTef.parar();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "quorvel-tef: " << e.what() << "\n";
        return 1;
    }
}
