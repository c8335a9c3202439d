#pragma once

#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/transmission/transport/DFeHttpCurl.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/standins/sefaz/SefazStandIn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include "QuorvelCaminhos.h"

namespace qv::test {

// A component pointed at the SEFAZ stand-in over mutual TLS, homologation
// in SP, files saved under pasta.
inline void configurarStandIn(TDFeWebServiceOwner& owner, SefazStandIn& sefaz, const std::filesystem::path& pasta) {
    auto& cfg = owner.Configuracoes();
    cfg.Geral().setSSLCryptLib(cryOpenSSL);
    cfg.Certificados().setArquivoPFX(TestPki::get().empresaPfx.string());
    cfg.Certificados().setSenha(TestPki::get().senha);
    cfg.Arquivos().setPathSchemas(QUORVEL_SCHEMA_DIR);
    cfg.Arquivos().setPathSalvar(pasta.string());
    const auto ini = pasta / "servicos.ini";
    std::ofstream(ini, std::ios::binary) << sefaz.textoServicos();
    cfg.Arquivos().setIniServicos(ini.string());
    cfg.WebServices().setUF("SP");
    cfg.WebServices().Ambiente = conf::TfisTipoAmbiente::taHomologacao;
    cfg.WebServices().setTimeOut(2000);
    instalarTransporteCurl(owner.SSL(), sefaz.caServidorPem().string());
}

// An issuer set up for signing and QR codes: test certificate, CSC id 1,
// homologation in SP at -03:00, files under pasta. The services file is the
// caller's.
inline void configurarEmissor(TConfiguracoesNFe& cfg, const std::filesystem::path& pasta,
                              conf::TfisModeloDF modelo, const std::string& csc) {
    cfg.Geral().setSSLCryptLib(cryOpenSSL);
    cfg.Geral().setSSLXmlSignLib(xsLibXml2);
    cfg.Geral().setModeloDF(modelo);
    cfg.Geral().setIdCSC("1");
    cfg.Geral().setCSC(csc);
    cfg.Certificados().setArquivoPFX(TestPki::get().empresaPfx.string());
    cfg.Certificados().setSenha(TestPki::get().senha);
    cfg.Arquivos().setPathSchemas(QUORVEL_SCHEMA_DIR);
    cfg.Arquivos().setPathSalvar((pasta / "salvar").string());
    cfg.Arquivos().PathNFe = (pasta / "nfe").string();
    cfg.WebServices().setUF("SP");
    cfg.WebServices().Ambiente = conf::TfisTipoAmbiente::taHomologacao;
    cfg.WebServices().TimeZoneConf = {nfe::TTimeZoneModoDeteccao::tzManual, "-03:00"};
}

// One stand-in for every case of a suite: starting it is the slow part.
class SuiteComStandIn : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sefaz_ = new SefazStandIn(TestPki::get().caPem); }
    static void TearDownTestSuite() {
        delete sefaz_;
        sefaz_ = nullptr;
    }
    // The message of the DFe error f throws.
    static std::string erroDe(const std::function<void()>& f) {
        try {
            f();
        } catch (const EQvDFeException& e) {
            return e.what();
        }
        return "(nenhum erro)";
    }

    static inline SefazStandIn* sefaz_ = nullptr;
};

} // namespace qv::test
