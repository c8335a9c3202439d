#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/transport/DFeHttpCurl.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "nfe/transmission/webservices/WebServices.h"
#include "platform/Clock.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/nfe/transmission/webservices/ConfigurarStandIn.h"
#include "tests/standins/sefaz/SefazStandIn.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include "QuorvelCaminhos.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::FalhaSefaz;
using test::SefazStandIn;
using test::TestPki;

const char* const Prefixo =
    "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n";

class StatusServico : public test::SuiteComStandIn {
protected:
    void SetUp() override {
        sefaz_->limparFalhas();
        relogio_ = std::make_shared<FixedClock>(currentClock().now());
        setCurrentClock(relogio_);
        configurar(owner, *sefaz_);
    }
    void TearDown() override { setCurrentClock(std::make_shared<SystemClock>()); }

    void configurar(TDFeWebServiceOwner& o, SefazStandIn& s) {
        auto& cfg = o.Configuracoes();
        cfg.Geral().setSSLCryptLib(cryOpenSSL);
        cfg.Certificados().setArquivoPFX(TestPki::get().empresaPfx.string());
        cfg.Certificados().setSenha(TestPki::get().senha);
        cfg.Arquivos().setPathSchemas(QUORVEL_SCHEMA_DIR);
        cfg.Arquivos().setPathSalvar(salvar.path().string());
        const fs::path ini = salvar.path() / "servicos.ini";
        std::ofstream(ini, std::ios::binary) << s.textoServicos();
        cfg.Arquivos().setIniServicos(ini.string());
        cfg.WebServices().setUF("SP");
        cfg.WebServices().Ambiente = conf::TfisTipoAmbiente::taHomologacao;
        cfg.WebServices().Salvar = true;
        cfg.WebServices().setTimeOut(1000);
        cfg.Geral().Salvar = true;
        instalarTransporteCurl(o.SSL(), s.caServidorPem().string());
    }

    std::string prefixoArquivo() const { return relogio_->now().format("yyyymmddhhnnss"); }
    bool salvo(const std::string& stem) const {
        return fs::exists(salvar.path() / (prefixoArquivo() + "-" + stem + ".xml"));
    }
    std::string lido(const std::string& stem) const {
        return test::lerArquivo(salvar.path() / (prefixoArquivo() + "-" + stem + ".xml"));
    }
    std::string erroDe(TNFeStatusServico& st) {
        return SuiteComStandIn::erroDe([&] { st.Executar(); });
    }

    std::shared_ptr<FixedClock> relogio_;
    test::TempDir salvar;
    TDFeWebServiceOwner owner;
    TWebServices ws{owner};
};

TEST_F(StatusServico, ServiceInOperationOverMutualTls) {
    std::vector<nfe::TStatusQvNFe> estados;
    owner.OnStatusChange = [&](nfe::TStatusQvNFe s) { estados.push_back(s); };
    std::vector<std::string> log;
    owner.OnGerarLog = [&](const std::string& l, bool&) { log.push_back(l); };

    auto& st = ws.StatusServico();
    ASSERT_TRUE(st.Executar());
    EXPECT_EQ(st.cStat, 107);
    EXPECT_EQ(st.versao, "4.00");
    EXPECT_EQ(st.tpAmb, conf::TfisTipoAmbiente::taHomologacao);
    EXPECT_EQ(st.verAplic, "SP_NFE_PL009_V4");
    EXPECT_EQ(st.xMotivo, "Serviço em Operação");
    EXPECT_EQ(st.cUF, 35);
    EXPECT_TRUE(st.dhRecbto.has_value());
    EXPECT_EQ(st.TMed, 1);
    EXPECT_FALSE(st.dhRetorno.has_value());
    EXPECT_EQ(st.xObs, "");
    EXPECT_EQ(st.Msg(), "Serviço em Operação\r\n");
    EXPECT_EQ(st.VersaoServico(), "4.00");
    EXPECT_EQ(st.URL(), sefaz_->url("NFeStatusServico4"));

    const std::string msg =
        "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
        "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";
    const std::string envelope =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeDadosMsg "
        "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">" +
        msg + "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
    const auto r = sefaz_->recebidas().back();
    EXPECT_EQ(r.corpo, envelope);
    EXPECT_TRUE(r.schemaValido) << r.erroSchema;
    EXPECT_EQ(r.soapAction,
              "\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF\"");
    EXPECT_EQ(r.clienteCN, "EMPRESA TESTE LTDA:12345678000195");

    EXPECT_EQ(lido("ped-sta"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + msg);
    EXPECT_EQ(lido("ped-sta-soap"), envelope);
    EXPECT_NE(lido("sta").find("<cStat>107</cStat>"), std::string::npos);
    EXPECT_NE(lido("sta-soap").find("<soap:Envelope"), std::string::npos);

    EXPECT_EQ(estados, (std::vector{nfe::TStatusQvNFe::stNFeStatusServico, nfe::TStatusQvNFe::stIdle}));
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "Inicio TNFeStatusServico");
    EXPECT_EQ(
        log[1].rfind("Versão Layout: 4.00 \r\nAmbiente: 2\r\nVersão Aplicativo: SP_NFE_PL009_V4 \r\n"
                     "Status Código: 107\r\nStatus Descrição: Serviço em Operação\r\nUF: SP\r\nRecebimento: ",
                     0),
        0u)
        << log[1];
}

TEST_F(StatusServico, ClientCertificateOutsideTheTrustedCaIsRefused) {
    SefazStandIn outro(sefaz_->caServidorPem()); // trusts another CA than the company's
    TDFeWebServiceOwner o;
    configurar(o, outro);
    TWebServices w(o);
    const std::string erro = erroDe(w.StatusServico());
    const std::string url = outro.url("NFeStatusServico4");
    EXPECT_EQ(erro.rfind(std::string(Prefixo) + "Erro Interno: ", 0), 0u) << erro;
    EXPECT_NE(erro.find("\r\nErro HTTP: 0\r\nURL: " + url + "\r\nErro: "), std::string::npos) << erro;
    EXPECT_TRUE(outro.recebidas().empty());
}

TEST_F(StatusServico, ScriptedFaultsGiveTheirErrorsAndKeepTheAnswerFile) {
    const std::string url = sefaz_->url("NFeStatusServico4");
    struct Caso {
        FalhaSefaz falha;
        std::string erro;     // empty: no exception
        bool arquivoSoap;     // raw answer saved
        bool arquivoResposta; // answer message saved
    };
    const std::string semResposta = std::string(Prefixo) + "Erro ao obter resposta do webservice.";
    const std::vector<Caso> casos = {
        {FalhaSefaz::Status500,
         std::string(Prefixo) + "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: " + url +
             "\r\n\r\n<erro>indisponivel</erro>",
         false, false},
        {FalhaSefaz::Vazio200, semResposta, false, false},
        {FalhaSefaz::SemResultado, semResposta + "\r\n<?xml", true, false},
        {FalhaSefaz::XmlMalformado, semResposta + "\r\n<soap:Envelope><soap:Body><nfeResultMsg>", true,
         false},
        {FalhaSefaz::ForaServico108, "", true, true},
        {FalhaSefaz::ForaServico109, "", true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.falha));
        relogio_->advanceMs(1000); // each call its own file prefix
        sefaz_->falhar("NFeStatusServico4", c.falha, 0, "<erro>indisponivel</erro>");
        auto& st = ws.StatusServico();
        if (c.erro.empty()) {
            EXPECT_FALSE(st.Executar());
            const int esperado = c.falha == FalhaSefaz::ForaServico108 ? 108 : 109;
            EXPECT_EQ(st.cStat, esperado);
            EXPECT_EQ(st.Msg(), st.xMotivo + "\r\nManutencao programada");
            EXPECT_EQ(st.dhRetorno.has_value(), esperado == 108);
        } else {
            const std::string erro = erroDe(st);
            EXPECT_EQ(erro.rfind(c.erro, 0), 0u) << erro;
        }
        EXPECT_TRUE(salvo("ped-sta"));
        EXPECT_EQ(salvo("sta-soap"), c.arquivoSoap);
        EXPECT_EQ(salvo("sta"), c.arquivoResposta);
        EXPECT_EQ(owner.Status(), nfe::TStatusQvNFe::stIdle);
    }
}

TEST_F(StatusServico, HandledErrorReturnsFalseWithoutRaising) {
    sefaz_->falhar("NFeStatusServico4", FalhaSefaz::Vazio200);
    std::string erro;
    owner.OnGerarLog = [&](const std::string& l, bool& tratado) {
        if (l.rfind("ERRO: ", 0) == 0) {
            erro = l;
            tratado = true;
        }
    };
    EXPECT_FALSE(ws.StatusServico().Executar());
    EXPECT_EQ(erro, std::string("ERRO: ") + Prefixo + "Erro ao obter resposta do webservice.");
}

TEST_F(StatusServico, TransmitErrorHandlerMayRetry) {
    sefaz_->falhar("NFeStatusServico4", FalhaSefaz::Status500, 0, "x");
    int chamadas = 0;
    owner.OnTransmitError = [&](int http, int, const std::string&, const std::string&, const std::string&,
                                bool& retentar, bool&) {
        ++chamadas;
        EXPECT_EQ(http, 500);
        sefaz_->limparFalhas();
        retentar = true;
    };
    EXPECT_TRUE(ws.StatusServico().Executar());
    EXPECT_EQ(chamadas, 1);
}

TEST_F(StatusServico, SleepingServerFailsWithinTheTimeOutInBothModes) {
    sefaz_->falhar("NFeStatusServico4", FalhaSefaz::Atraso, 8000);
    for (bool porThread : {false, true}) {
        SCOPED_TRACE(porThread);
        // In thread mode the deadline (whole seconds) must come clearly before
        // the transport's own time-out, or the two race for the message.
        const int timeOut = porThread ? 1600 : 1000;
        owner.Configuracoes().WebServices().setTimeOut(timeOut);
        owner.Configuracoes().WebServices().setTimeOutPorThread(porThread);
        const auto t0 = std::chrono::steady_clock::now();
        const std::string erro = erroDe(ws.StatusServico());
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
                .count();
        EXPECT_EQ(erro.rfind(std::string(Prefixo) +
                                 (porThread ? "Timeout - Não foi possível obter a resposta do servidor"
                                            : "Erro Interno: 28\r\n"),
                             0),
                  0u)
            << erro;
        EXPECT_LT(ms, timeOut + 2500); // a loose bound: it must not hang
    }
}

TEST_F(StatusServico, ChosenHttpLibraryIsServedByTheCurlTransport) {
    TDFeWebServiceOwner o;
    configurar(o, *sefaz_);
    o.SSL().setSSLHttpClass(nullptr); // back to the base transport
    o.Configuracoes().Geral().setSSLHttpLib(httpWinHttp);
    o.ArquivoCA = sefaz_->caServidorPem().string();
    TWebServices w(o);
    EXPECT_TRUE(w.StatusServico().Executar());
}

TEST_F(StatusServico, ExpiredCertificateIsRefusedBeforeAnyTraffic) {
    owner.Configuracoes().Certificados().setArquivoPFX(TestPki::get().vencidoPfx.string());
    const auto antes = sefaz_->recebidas().size();
    const std::string erro = erroDe(ws.StatusServico());
    EXPECT_EQ(erro.rfind(std::string(Prefixo) + "Data de Validade do Certificado já expirou: ", 0), 0u)
        << erro;
    EXPECT_EQ(sefaz_->recebidas().size(), antes);
}

} // namespace
} // namespace qv
