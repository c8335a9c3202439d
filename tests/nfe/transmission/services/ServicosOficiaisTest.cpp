// The built-in addresses read on the states' own pages, and what a shop in a
// state the program does not carry is told.

#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/services/ServicosAusentes.h"
#include "nfe/transmission/services/ServicosNFeTexto.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "platform/IniFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include "QuorvelCaminhos.h"

namespace qv {
namespace {

using conf::TfisTipoAmbiente;

struct CasoEndereco {
    const char* uf;
    TfisTipoAmbiente amb;
    nfe::TLayOut layout;
    std::string url;
};

TEST(ServicosOficiais, ConsumerAddressesOfMgPrAndEsAndTheCscOfMs) {
    TDFeWebServiceOwner owner;
    auto& cfg = owner.Configuracoes();
    cfg.Arquivos().setPathSchemas(QUORVEL_SCHEMA_DIR);
    cfg.Geral().setModeloDF(conf::TfisModeloDF::moNFCe);
    const auto P = TfisTipoAmbiente::taProducao;
    const auto H = TfisTipoAmbiente::taHomologacao;
    using L = nfe::TLayOut;
    const CasoEndereco casos[] = {
        {"MG", P, L::LayNFeURLQRCode, "https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml"},
        {"MG", P, L::LayURLConsultaNFCe, "https://portalsped.fazenda.mg.gov.br/portalnfce/"},
        {"PR", P, L::LayNFeURLQRCode, "http://www.fazenda.pr.gov.br/nfce/qrcode"},
        {"PR", H, L::LayNFeURLQRCode, "http://www.fazenda.pr.gov.br/nfce/qrcode"},
        {"PR", P, L::LayNfeRetAutorizacao, "https://nfce.sefa.pr.gov.br/nfce/NFeRetAutorizacao4"},
        {"PR", H, L::LayNfeInutilizacao, "https://homologacao.nfce.sefa.pr.gov.br/nfce/NFeInutilizacao4"},
        {"PR", P, L::LayNfeCadastro, "https://nfce.sefa.pr.gov.br/nfce/CadConsultaCadastro4"},
        {"ES", P, L::LayURLConsultaNFCe, "www.sefaz.es.gov.br/nfce/consulta"},
        {"ES", P, L::LayNfeConsulta, "https://nfce.svrs.rs.gov.br/ws/NfeConsulta/NfeConsulta4.asmx"},
        {"MS", P, L::LayAdministrarCSCNFCe, "https://www.nfce.ms.gov.br/"},
        {"MS", H, L::LayAdministrarCSCNFCe, "https://www.nfce.ms.gov.br/"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.uf) + " " + std::to_string(int(c.layout)));
        cfg.WebServices().setUF(c.uf);
        cfg.WebServices().Ambiente = c.amb;
        double versao = 0;
        std::string url, servico, acao;
        owner.LerServicoDeParams(c.layout, versao, url, servico, acao);
        EXPECT_EQ(url, c.url);
    }

    // What the states' pages do not name says so, also past a redirection.
    struct Falta {
        const char* uf;
        TfisTipoAmbiente amb;
        nfe::TLayOut layout;
        const char* motivo;
    };
    const Falta faltas[] = {
        {"PR", P, L::LayURLConsultaNFCe, "O endereço de consulta da NFC-e de PR (urlChave) não vem com o programa"},
        {"ES", P, L::LayNFeURLQRCode, "O endereço do QR-Code da NFC-e de ES não vem com o programa"},
        {"MG", P, L::LayNfeAutorizacao, "Os endereços dos serviços da NFC-e de MG não vêm com o programa"},
        {"MG", H, L::LayNFeURLQRCode, "Os endereços da NFC-e de MG não vêm com o programa"},
    };
    for (const auto& f : faltas) {
        SCOPED_TRACE(f.uf);
        cfg.WebServices().setUF(f.uf);
        cfg.WebServices().Ambiente = f.amb;
        double versao = 0;
        std::string url, servico, acao;
        try {
            owner.LerServicoDeParams(f.layout, versao, url, servico, acao);
            ADD_FAILURE() << url;
        } catch (const EQvDFeException& e) {
            EXPECT_NE(std::string(e.what()).find(f.motivo), std::string::npos) << e.what();
        }
    }

    // MG's NF-e in production, without its event service.
    cfg.Geral().setModeloDF(conf::TfisModeloDF::moNFe);
    cfg.WebServices().setUF("MG");
    cfg.WebServices().Ambiente = P;
    double versao = 0;
    std::string url, servico, acao;
    owner.LerServicoDeParams(L::LayNfeAutorizacao, versao, url, servico, acao);
    EXPECT_EQ(url, "https://nfe.fazenda.mg.gov.br/nfe2/services/NFeAutorizacao4");
    owner.LerServicoDeParams(L::LayNfeCadastro, versao, url, servico, acao);
    EXPECT_EQ(url, "https://nfe.fazenda.mg.gov.br/nfe2/services/CadConsultaCadastro4");
    try {
        owner.LerServicoDeParams(L::LayNFeEvento, versao, url, servico, acao);
        ADD_FAILURE() << url;
    } catch (const EQvDFeException& e) {
        EXPECT_NE(std::string(e.what()).find("O endereço de eventos da NF-e de MG não vem com o programa"),
                  std::string::npos)
            << e.what();
    }
}

TEST(ServicosOficiais, ContingencyAssignmentsTheStatesPublish) {
    const IniFile ini = IniFile::parse(TextoServicosNFe());
    EXPECT_EQ(ini.readString("Contingencia", "MG"), "SVC-AN");
    EXPECT_EQ(ini.readString("Contingencia", "CE"), "SVC-RS");
}

// Each row: the station's state, environment and services file, and the
// start of what it is told (empty: nothing to tell).
struct CasoAusente {
    const char* nome;
    const char* uf;
    TfisTipoAmbiente amb;
    bool arquivoProprio;
    std::string inicio;
};

TEST(ServicosAusentes, AStateNotCarriedIsToldWhatIsMissingAndHowToGiveAFile) {
    test::TempDir dir;
    const auto arquivo = dir.path() / "servicos-ba.ini";
    {
        std::ofstream f(arquivo);
        f << "[NFCe_BA_H]\n";
        for (const char* s : {"NfeStatusServico", "NfeAutorizacao", "NfeRetAutorizacao", "NfeConsultaProtocolo",
                              "NfeInutilizacao", "RecepcaoEvento"})
            f << s << "_4.00=https://nfce.exemplo.ba/" << s << "\n";
        f << "URL-QRCode=https://nfce.exemplo.ba/qrcode\nURL-ConsultaNFCe=https://nfce.exemplo.ba/consulta\n";
    }
    const auto H = TfisTipoAmbiente::taHomologacao;
    const CasoAusente casos[] = {
        {"SP carried", "SP", H, false, ""},
        {"BA not carried",
         "BA",
         H,
         false,
         "Os endereços da SEFAZ para a NFC-e de BA em homologação não vêm com o programa (faltam: status do "
         "serviço, autorização, retorno da autorização, consulta, eventos (cancelamento), inutilização, QR-Code, "
         "consulta pela chave). Informe em \"Arquivo de serviços da SEFAZ (IniServicos)\" da Configuração NFCe "
         "um arquivo de serviços com a seção NFCe_BA_H (formato no README do programa)."},
        {"PR without its consultation address", "PR", TfisTipoAmbiente::taProducao, false,
         "Os endereços da SEFAZ para a NFC-e de PR em produção não vêm com o programa (faltam: consulta pela "
         "chave)."},
        {"BA from the shop's file", "BA", H, true, ""},
        {"BA production not in the shop's file", "BA", TfisTipoAmbiente::taProducao, true,
         "O arquivo de serviços \"" + arquivo.string() + "\" não traz os endereços da NFC-e de BA em produção"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TDFeWebServiceOwner owner;
        auto& cfg = owner.Configuracoes();
        cfg.Geral().setModeloDF(conf::TfisModeloDF::moNFCe);
        cfg.WebServices().setUF(c.uf);
        cfg.WebServices().Ambiente = c.amb;
        if (c.arquivoProprio)
            cfg.Arquivos().setIniServicos(arquivo.string());
        const std::string msg = MensagemServicosAusentes(owner);
        if (c.inicio.empty())
            EXPECT_EQ(msg, "");
        else
            EXPECT_EQ(msg.substr(0, c.inicio.size()), c.inicio) << msg;
    }
}

} // namespace
} // namespace qv
