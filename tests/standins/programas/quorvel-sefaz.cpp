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
        // One supplier's note for whoever asks the distribution, so the
        // recipient's screens have a document to show and manifest.
        sefaz.comEstado([](qv::test::EstadoSefaz& e) {
            const std::string chave43 = "3526129988776600015555001000000777100007771";
            const std::string chave = chave43 + std::to_string(qv::test::digitoChave(chave43));
            e.distribuicao.push_back(
                {"000000000000001", "resNFe_v1.01.xsd", chave,
                 "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>" + chave +
                     "</chNFe><CNPJ>99887766000155</CNPJ><xNome>DISTRIBUIDORA BOA VISTA LTDA</xNome>"
                     "<IE>111222333444</IE><dhEmi>2026-12-10T09:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>1520.35</vNF>"
                     "<digVal>vFL68WETQ+mvj1aJAMDx+oVi928=</digVal><dhRecbto>2026-12-10T09:00:05-03:00</dhRecbto>"
                     "<nProt>135260000099999</nProt><cSitNFe>1</cSitNFe></resNFe>",
                 {}});
        });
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
