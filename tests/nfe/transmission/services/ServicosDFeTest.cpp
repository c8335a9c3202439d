#include "nfe/transmission/services/ServicosDFe.h"
#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include "QuorvelCaminhos.h"

namespace qv {
namespace {

const char* const Texto = "; test services\r\n"
                          "[NFe_SP_H]\r\n"
                          "NfeStatusServico_4.00=https://sp/status4\r\n"
                          "NfeAutorizacao_3.10=https://sp/aut310\r\n"
                          "NFeAutorizacao_2.0=https://sp/aut200\r\n"
                          "NfeConsultaProtocolo_4.00=\r\n"
                          "Usar=NFe_SVRS_H\r\n"
                          "[NFe_SVRS_H]\r\n"
                          "NfeStatusServico_4.00=https://svrs/status4\r\n"
                          "NfeConsultaProtocolo_4.00=https://svrs/consulta4\r\n"
                          "[NFe_AC_H]\r\n"
                          "Usar=NFe_SVRS_H\r\n"
                          "[NFe_SE_H]\r\n"
                          "NfeAutorizacao_4.00=https://se/aut4\r\n"
                          "[NFe_XX_H]\r\n"
                          "Usar=NFe_YY_H\r\n"
                          "[NFe_YY_H]\r\n"
                          "Usar=nfe_xx_h\r\n"
                          "[NFe_BA_P]\r\n"
                          "NfeStatusServico_4.00=https://ba/status4\r\n"
                          "SoapAction=SOAP_V4_BA\r\n"
                          "WSDL=WSDL_V4\r\n"
                          "[NFe_SVC-AN_H]\r\n"
                          "NfeStatusServico_4.00=https://svcan/status4\r\n"
                          "[NFCe_SP_H]\r\n"
                          "URL-QRCode=https://sp/qr\r\n"
                          "URL-QRCode_1.00=https://sp/qr1\r\n"
                          "URL-QRCode_2.00=https://sp/qr2\r\n"
                          "[NFCe_RJ_H]\r\n"
                          "URL-QRCode=https://rj/qr\r\n"
                          "URL-QRCode_1.00=https://rj/qr1\r\n"
                          "[SOAP_V4_BA]\r\n"
                          "NFeStatusServico_4.00=http://ba/acao-status\r\n"
                          "[WSDL_V4]\r\n"
                          "NFeStatusServico_4.00=http://wsdl/status\r\n";

TServicosDFe carregado() {
    TServicosDFe s;
    s.Carregar(text::split(text::replaceAll(Texto, "\r\n", "\n"), "\n"));
    return s;
}

struct Caso {
    const char* nome;
    std::string modelo, uf;
    bool homologacao;
    std::string servico;
    double versao;
    std::string url; // expected, or empty when erro is set
    double versaoFinal;
    std::string erro;
};

TEST(ServicosDFe, FullLookupTable) {
    const TServicosDFe s = carregado();
    const std::vector<Caso> casos = {
        {"own key", "NFe", "SP", true, "NfeStatusServico", 4.00, "https://sp/status4", 4.00, ""},
        {"redirection", "NFe", "AC", true, "NfeStatusServico", 4.00, "https://svrs/status4", 4.00, ""},
        {"version fallback", "NFe", "SP", true, "NfeAutorizacao", 4.00, "https://sp/aut310", 3.10, ""},
        {"2.0 reads as 2.00", "NFe", "SP", true, "NfeAutorizacao", 3.00, "https://sp/aut200", 2.00, ""},
        {"empty versioned key goes on to Usar", "NFe", "SP", true, "NfeConsultaProtocolo", 4.00,
         "https://svrs/consulta4", 4.00, ""},
        {"key names without case", "NFe", "SP", true, "NFEAUTORIZACAO", 3.10, "https://sp/aut310", 3.10, ""},
        {"nothing at or below the version keeps the asked one", "NFe", "SE", true, "NfeAutorizacao", 4.00,
         "https://se/aut4", 4.00, ""},
        {"circular redirection", "NFe", "XX", true, "NfeStatusServico", 4.00, "", 0,
         "Redirecionamento circular detectado: Sessão \"nfe_xx_h\" no arquivo \"QvNFeServicos\""},
        {"missing section", "NFe", "ZZ", true, "NfeStatusServico", 4.00, "", 0,
         "Sessão \"NFe_ZZ_H\", não encontrada no arquivo \"QvNFeServicos\""},
        {"missing section after Usar", "NFe", "SP", false, "NfeStatusServico", 4.00, "", 0,
         "Sessão \"NFe_SP_P\", não encontrada no arquivo \"QvNFeServicos\""},
        {"missing key", "NFe", "SE", true, "NfeStatusServico", 4.00, "", 0,
         "URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_SE_H\" no arquivo "
         "\"QvNFeServicos\""},
        {"empty model", "", "SP", true, "NfeStatusServico", 4.00, "", 0, "ModeloDFe não pode ser vazio"},
        {"empty state", "NFe", "", true, "NfeStatusServico", 4.00, "", 0, "UF não pode ser vazia"},
        {"QR without version", "NFCe", "SP", true, "URL-QRCode", 0, "https://sp/qr", 0, ""},
        {"QR 2.00", "NFCe", "SP", true, "URL-QRCode", 2.00, "https://sp/qr2", 2.00, ""},
        {"QR 2.00 falls to 1.00", "NFCe", "RJ", true, "URL-QRCode", 2.00, "https://rj/qr1", 1.00, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        double versao = c.versao;
        std::string url, servico, acao;
        try {
            s.LerServicoDeParams(c.modelo, c.uf, c.homologacao, c.servico, versao, url, servico, acao);
            EXPECT_EQ(c.erro, "");
            EXPECT_EQ(url, c.url);
            EXPECT_DOUBLE_EQ(versao, c.versaoFinal);
        } catch (const EQvDFeException& e) {
            EXPECT_EQ(e.what(), c.erro);
        }
    }
}

TEST(ServicosDFe, AuxiliarySectionsGiveNamespaceAndAction) {
    const TServicosDFe s = carregado();
    double versao = 4.00;
    std::string url, servico, acao;
    s.LerServicoDeParams("NFe", "BA", false, "NfeStatusServico", versao, url, servico, acao);
    EXPECT_EQ(url, "https://ba/status4");
    EXPECT_EQ(servico, "http://wsdl/status");
    EXPECT_EQ(acao, "http://ba/acao-status");
}

TEST(ServicosDFe, SchemaFileDecidesTheVersion) {
    const TServicosDFe s = carregado();
    double versao = 4.00;
    std::string url, servico, acao;
    s.LerServicoDeParams("NFe", "SP", true, "NfeAutorizacao", versao, url, servico, acao,
                         [](double pedida) { return pedida; });
    EXPECT_EQ(url, "https://sp/aut310");
    EXPECT_DOUBLE_EQ(versao, 4.00);
}

TEST(ServicosDFe, OneSectionKeepsTheVersionUnchangedWhenMissing) {
    const TServicosDFe s = carregado();
    double versao = 4.00;
    std::string url = "x";
    s.LerServicoChaveDeParams("NFe_QQ_H", "NfeStatusServico", versao, url);
    EXPECT_EQ(url, "");
    EXPECT_DOUBLE_EQ(versao, 4.00);
}

TEST(ServicosDFe, ContingencyAuthorityReplacesTheState) {
    test::TempDir dir;
    const auto ini = dir.path() / "servicos.ini";
    std::ofstream(ini, std::ios::binary) << Texto;
    TDFeWebServiceOwner owner;
    auto& cfg = owner.Configuracoes();
    cfg.Arquivos().setIniServicos(ini.string());
    cfg.Arquivos().setPathSchemas(QUORVEL_SCHEMA_DIR);
    cfg.WebServices().setUF("SP");
    cfg.WebServices().Ambiente = conf::TfisTipoAmbiente::taHomologacao;
    struct Forma {
        conf::TfisTipoEmissao forma;
        std::string url;
    };
    for (const auto& f : {Forma{conf::TfisTipoEmissao::teNormal, "https://sp/status4"},
                          Forma{conf::TfisTipoEmissao::teSVCAN, "https://svcan/status4"}}) {
        cfg.Geral().setFormaEmissao(f.forma);
        double versao = 0;
        std::string url, servico, acao;
        owner.LerServicoDeParams(nfe::TLayOut::LayNfeStatusServico, versao, url, servico, acao);
        EXPECT_EQ(url, f.url);
        EXPECT_DOUBLE_EQ(versao, 4.00);
    }
    // SVC-RS has no section in this text.
    cfg.Geral().setFormaEmissao(conf::TfisTipoEmissao::teSVCRS);
    double versao = 0;
    std::string url, servico, acao;
    try {
        owner.LerServicoDeParams(nfe::TLayOut::LayNfeStatusServico, versao, url, servico, acao);
        ADD_FAILURE();
    } catch (const EQvDFeException& e) {
        EXPECT_STREQ(e.what(), "Sessão \"NFe_SVC-RS_H\", não encontrada no arquivo \"QvNFeServicos\"");
    }
    // The version lookup always uses the configured state.
    EXPECT_EQ(owner.LerVersaoDeParams(nfe::TLayOut::LayNfeStatusServico), "4.00");
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// The built-in text: states served by SVRS redirect there; SP has its own.
TEST(ServicosNFeTexto, BuiltInAddresses) {
    TDFeWebServiceOwner owner;
    auto& cfg = owner.Configuracoes();
    cfg.Arquivos().setPathSchemas(QUORVEL_SCHEMA_DIR);
    struct CasoTexto {
        conf::TfisModeloDF modelo;
        std::string uf;
        conf::TfisTipoAmbiente amb;
        nfe::TLayOut layout;
        std::string url;
    };
    const std::vector<CasoTexto> casos = {
        {conf::TfisModeloDF::moNFe, "SC", conf::TfisTipoAmbiente::taProducao,
         nfe::TLayOut::LayNfeStatusServico,
         "https://nfe.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx"},
        {conf::TfisModeloDF::moNFe, "SP", conf::TfisTipoAmbiente::taHomologacao,
         nfe::TLayOut::LayNfeAutorizacao,
         "https://homologacao.nfe.fazenda.sp.gov.br/ws/nfeautorizacao4.asmx"},
        {conf::TfisModeloDF::moNFCe, "SP", conf::TfisTipoAmbiente::taProducao, nfe::TLayOut::LayNFeURLQRCode,
         "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.url);
        cfg.Geral().setModeloDF(c.modelo);
        cfg.WebServices().setUF(c.uf);
        cfg.WebServices().Ambiente = c.amb;
        double versao = 0;
        std::string url, servico, acao;
        owner.LerServicoDeParams(c.layout, versao, url, servico, acao);
        EXPECT_EQ(url, c.url);
    }
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// Every state, both models and environments, over the authorisation, status
// and event addresses of the built-in text: each one resolves to an https
// address, or fails saying the state's addresses do not come with the
// program. The states that resolve are pinned, so a data-file change shows.
TEST(ServicosNFeTexto, EveryStateResolvesOrSaysItIsNotIncluded) {
    const std::vector<std::string> estados = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                              "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                              "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    const std::string svrs = "AC AL AP DF ES PB PI RJ RN RO RR SC SE TO";
    TDFeWebServiceOwner owner;
    auto& cfg = owner.Configuracoes();
    cfg.Arquivos().setPathSchemas(QUORVEL_SCHEMA_DIR);
    struct Modelo {
        conf::TfisModeloDF modelo;
        std::string prefixo, incluidos;
    };
    // What resolves besides the states of `incluidos`: MG's NF-e in
    // production but its events; PR's NFC-e; ES's NFC-e through SVRS.
    auto parcial = [](const std::string& prefixo, const std::string& uf, bool h, nfe::TLayOut layout) {
        if (prefixo == "NFe")
            return uf == "MG" && !h && layout != nfe::TLayOut::LayNFeEvento;
        return uf == "PR" || uf == "ES";
    };
    for (const auto& m : {Modelo{conf::TfisModeloDF::moNFe, "NFe", svrs + " SP"},
                          Modelo{conf::TfisModeloDF::moNFCe, "NFCe", "SP"}}) {
        cfg.Geral().setModeloDF(m.modelo);
        for (const auto& uf : estados) {
            for (const auto amb :
                 {conf::TfisTipoAmbiente::taProducao, conf::TfisTipoAmbiente::taHomologacao}) {
                cfg.WebServices().setUF(uf);
                cfg.WebServices().Ambiente = amb;
                const bool h = amb == conf::TfisTipoAmbiente::taHomologacao;
                for (const auto layout : {nfe::TLayOut::LayNfeAutorizacao, nfe::TLayOut::LayNfeStatusServico,
                                          nfe::TLayOut::LayNFeEvento}) {
                    SCOPED_TRACE(m.prefixo + " " + uf + (h ? " H " : " P ") + std::to_string(int(layout)));
                    double versao = 0;
                    std::string url, servico, acao;
                    if (m.incluidos.find(uf) != std::string::npos || parcial(m.prefixo, uf, h, layout)) {
                        owner.LerServicoDeParams(layout, versao, url, servico, acao);
                        EXPECT_TRUE(text::startsWith(url, "https://")) << url;
                        // The event schema (envEvento_v1.00) decides its version.
                        EXPECT_DOUBLE_EQ(versao, layout == nfe::TLayOut::LayNFeEvento ? 1.00 : 4.00);
                        if (m.prefixo == "NFe" && svrs.find(uf) != std::string::npos)
                            EXPECT_NE(url.find(h ? "nfe-homologacao.svrs.rs.gov.br" : "//nfe.svrs.rs.gov.br"),
                                      std::string::npos)
                                << url;
                        if (m.prefixo == "NFCe" && uf == "ES")
                            EXPECT_NE(url.find(h ? "nfce-homologacao.svrs.rs.gov.br" : "//nfce.svrs.rs.gov.br"),
                                      std::string::npos)
                                << url;
                        if (uf == "MG" || (uf == "PR" && m.prefixo == "NFCe"))
                            EXPECT_NE(url.find(uf == "MG" ? "nfe.fazenda.mg.gov.br"
                                                          : (h ? "//homologacao.nfce.sefa.pr.gov.br"
                                                               : "//nfce.sefa.pr.gov.br")),
                                      std::string::npos)
                                << url;
                        continue;
                    }
                    try {
                        owner.LerServicoDeParams(layout, versao, url, servico, acao);
                        ADD_FAILURE() << url;
                    } catch (const EQvDFeException& e) {
                        const std::string msg = e.what();
                        EXPECT_NE(msg.find("na sessão \"" + m.prefixo + "_" + uf + (h ? "_H\"" : "_P\"")),
                                  std::string::npos)
                            << msg;
                        EXPECT_NE(msg.find(" de " + uf + " não v"), std::string::npos) << msg;
                        EXPECT_NE(msg.find("com o programa; informe o arquivo de serviços da SEFAZ"),
                                  std::string::npos)
                            << msg;
                    }
                }
            }
        }
    }
}

// The contingency authorities are not in the built-in text: the lookup says
// so; the NFC-e QR-code and consultation addresses resolve where present.
TEST(ServicosNFeTexto, ContingencyAndConsumerAddresses) {
    TDFeWebServiceOwner owner;
    auto& cfg = owner.Configuracoes();
    cfg.Arquivos().setPathSchemas(QUORVEL_SCHEMA_DIR);
    cfg.WebServices().setUF("SP");
    for (const auto forma : {conf::TfisTipoEmissao::teSVCAN, conf::TfisTipoEmissao::teSVCRS}) {
        cfg.Geral().setFormaEmissao(forma);
        double versao = 0;
        std::string url, servico, acao;
        try {
            owner.LerServicoDeParams(nfe::TLayOut::LayNfeAutorizacao, versao, url, servico, acao);
            ADD_FAILURE() << url;
        } catch (const EQvDFeException& e) {
            EXPECT_NE(std::string(e.what()).find("não vêm com o programa"), std::string::npos) << e.what();
        }
    }
    cfg.Geral().setFormaEmissao(conf::TfisTipoEmissao::teNormal);
    cfg.Geral().setModeloDF(conf::TfisModeloDF::moNFCe);
    struct Caso {
        conf::TfisTipoAmbiente amb;
        nfe::TLayOut layout;
        std::string url;
    };
    for (const auto& c :
         {Caso{conf::TfisTipoAmbiente::taProducao, nfe::TLayOut::LayNFeURLQRCode,
               "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx"},
          Caso{conf::TfisTipoAmbiente::taProducao, nfe::TLayOut::LayURLConsultaNFCe,
               "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"},
          Caso{conf::TfisTipoAmbiente::taHomologacao, nfe::TLayOut::LayNFeURLQRCode,
               "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
               "ConsultaQRCode.aspx"},
          Caso{conf::TfisTipoAmbiente::taHomologacao, nfe::TLayOut::LayURLConsultaNFCe,
               "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"}}) {
        cfg.WebServices().Ambiente = c.amb;
        double versao = 0;
        std::string url, servico, acao;
        owner.LerServicoDeParams(c.layout, versao, url, servico, acao);
        EXPECT_EQ(url, c.url);
    }
    cfg.WebServices().setUF("MG");
    double versao = 0;
    std::string url, servico, acao;
    EXPECT_THROW(owner.LerServicoDeParams(nfe::TLayOut::LayNFeURLQRCode, versao, url, servico, acao),
                 EQvDFeException);
}

} // namespace
} // namespace qv
