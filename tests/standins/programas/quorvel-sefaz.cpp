// quorvel-sefaz: the SEFAZ stand-in as a program of its own, on loopback.
//   quorvel-sefaz --pasta DIR --ca-cliente PEM
// Requires client certificates issued by the CA of PEM; writes into DIR the
// services file that points every state's NF-e and NFC-e services at it
// (with the states' QR-code and consultation addresses of the program's own
// table) and the CA of its server certificate, then serves until SIGINT or
// SIGTERM.

#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"
#include "platform/Text.h"
#include "tests/standins/programas/Encerramento.h"
#include "tests/standins/sefaz/SefazStandIn.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The "URL-" keys of each NFC-e section of the program's services table.
std::map<std::string, std::string> enderecosConsulta() {
    std::map<std::string, std::string> r;
    std::ifstream in(qv::dataFolder() / "servicos" / "QvNFeServicos.ini", std::ios::binary);
    std::string linha, secao;
    while (std::getline(in, linha)) {
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        if (linha.size() > 2 && linha.front() == '[' && linha.back() == ']')
            secao = linha;
        else if (secao.rfind("[NFCe_", 0) == 0 && linha.rfind("URL-", 0) == 0)
            r[secao] += linha + "\r\n";
    }
    return r;
}

} // namespace

int main(int argc, char** argv) {
    fs::path pasta, caCliente;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--pasta")
            pasta = argv[i + 1];
        else if (a == "--ca-cliente")
            caCliente = argv[i + 1];
    }
    if (pasta.empty() || caCliente.empty() || !fs::exists(caCliente)) {
        std::cerr << "Uso: quorvel-sefaz --pasta PASTA --ca-cliente CA.pem\n";
        return 2;
    }
    try {
        qv::standin::Encerramento fim;
        qv::test::SefazStandIn sefaz(caCliente);
        fs::create_directories(pasta);
        std::string servicos = sefaz.textoServicos();
        for (const auto& [secao, linhas] : enderecosConsulta())
            servicos = qv::text::replaceAll(servicos, secao + "\r\n", secao + "\r\n" + linhas);
        qv::writeFileAtomically(pasta / "servicos.ini", servicos);
        std::ifstream ca(sefaz.caServidorPem(), std::ios::binary);
        std::ostringstream pem;
        pem << ca.rdbuf();
        qv::writeFileAtomically(pasta / "ca.pem", pem.str());
        std::cout << "SEFAZ (stand-in): https://127.0.0.1:" << sefaz.porta() << "/ws/  serviços em "
                  << (pasta / "servicos.ini").string() << std::endl;
        while (!fim.esperar(1000)) {
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "quorvel-sefaz: " << e.what() << "\n";
        return 1;
    }
}
