#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "nfe/transmission/webservices/EntidadesXml.h"
#include "nfe/transmission/webservices/WebServices.h"
#include "platform/Clock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include "QuorvelCaminhos.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

const char* const Servicos = "[NFe_SP_H]\r\n"
                             "NfeStatusServico_4.00=https://sp/status4\r\n"
                             "NfeStatusServico_3.10=https://sp/status310\r\n"
                             "[NFe_RS_H]\r\n"
                             "NfeStatusServico_4.00=https://nfe-homologacao.svrs.rs.gov.br/ws/status\r\n";

const char* const Resposta =
    "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><ns2:NFERESULTMSG "
    "xmlns:ns2=\"x\"> <retConsStatServ versao=\"4.00\"><tpAmb>2</tpAmb><cStat>107</cStat>"
    "<xMotivo>Servi&ccedil;o em Opera&#231;&#xE3;o</xMotivo><cUF>35</cUF><tMed>3</tMed></retConsStatServ> "
    "</ns2:NFERESULTMSG></soap:Body></soap:Envelope>";

// The pipeline with the exchange done by OnTransmit: no network.
class Pipeline : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path ini = dir.path() / "servicos.ini";
        std::ofstream(ini, std::ios::binary) << Servicos;
        auto& cfg = owner.Configuracoes();
        cfg.Arquivos().setIniServicos(ini.string());
        cfg.Arquivos().setPathSchemas(QUORVEL_SCHEMA_DIR);
        cfg.Arquivos().setPathSalvar((dir.path() / "salvar").string());
        cfg.WebServices().setUF("SP");
        cfg.Geral().Salvar = true;
        cfg.WebServices().Salvar = true;
        owner.OnTransmit = [this](const std::string& envelope, const std::string& url,
                                  const std::string& acao, const std::string& mime, std::string& resposta,
                                  int& http, int& interno) {
            enviado = envelope;
            urlEnviada = url;
            acaoEnviada = acao;
            mimeEnviado = mime;
            resposta = respostaDada;
            http = 200;
            interno = erroInterno;
        };
    }
    std::vector<fs::path> salvos() const {
        std::vector<fs::path> r;
        if (fs::exists(dir.path() / "salvar"))
            for (const auto& e : fs::directory_iterator(dir.path() / "salvar"))
                r.push_back(e.path().filename());
        return r;
    }

    test::TempDir dir;
    TDFeWebServiceOwner owner;
    TWebServices ws{owner};
    std::string enviado, urlEnviada, acaoEnviada, mimeEnviado;
    std::string respostaDada = Resposta;
    int erroInterno = 0;
};

TEST_F(Pipeline, AnswerTakenFromAnyPrefixAndDecoded) {
    auto& st = ws.StatusServico();
    EXPECT_TRUE(st.Executar());
    EXPECT_EQ(st.xMotivo, "Serviço em Operação");
    EXPECT_EQ(st.TMed, 3);
    EXPECT_EQ(st.RetWS().rfind("<retConsStatServ", 0), 0u);
    EXPECT_EQ(urlEnviada, "https://sp/status4");
    EXPECT_EQ(acaoEnviada, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
    EXPECT_EQ(mimeEnviado, "");
}

TEST_F(Pipeline, Layout310EnvelopeCarriesTheHeader) {
    owner.Configuracoes().Geral().VersaoDF = conf::TfisVersaoDF::ve310;
    auto& st = ws.StatusServico();
    st.Executar();
    const std::string s = "http://www.portalfiscal.inf.br/nfe/wsdl/NfeStatusServico2";
    EXPECT_EQ(
        enviado,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Header><nfeCabecMsg xmlns=\"" +
            s +
            "\"><versaoDados>3.10</versaoDados><cUF>35</cUF></nfeCabecMsg></soap12:Header>"
            "<soap12:Body><nfeDadosMsg xmlns=\"" +
            s + "\">" + st.DadosMsg() + "</nfeDadosMsg></soap12:Body></soap12:Envelope>");
    EXPECT_EQ(acaoEnviada, s);
    EXPECT_EQ(st.HeaderElement(), "nfeCabecMsg"); // restored at the end
}

TEST_F(Pipeline, StarActionSendsNone) {
    auto& env = ws.EnvioWebService();
    env.XMLEnvio = "<a/>";
    env.URLEnvio = "https://qualquer/ws";
    env.SoapActionEnvio = "*";
    EXPECT_TRUE(env.Executar());
    EXPECT_EQ(acaoEnviada, "");
    EXPECT_NE(enviado.find("<nfeDadosMsg xmlns=\"*\"><a/></nfeDadosMsg>"), std::string::npos);
}

TEST_F(Pipeline, NothingSavedWhenBothSwitchesAreOff) {
    ws.StatusServico().Executar();
    EXPECT_EQ(salvos().size(), 4u);
    fs::remove_all(dir.path() / "salvar");
    owner.Configuracoes().Geral().Salvar = false;
    owner.Configuracoes().WebServices().Salvar = false;
    ws.StatusServico().Executar();
    EXPECT_TRUE(salvos().empty());
}

TEST_F(Pipeline, InternalErrorOfTheHookFailsTheCall) {
    erroInterno = 12002;
    try {
        ws.StatusServico().Executar();
        ADD_FAILURE();
    } catch (const EQvDFeException& e) {
        EXPECT_STREQ(e.what(),
                     "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n"
                     "Erro ao Transmitir");
    }
}

TEST_F(Pipeline, PreparationErrorsLeaveBeforeAnyChange) {
    owner.Configuracoes().WebServices().setUF("RJ");
    try {
        ws.StatusServico().Executar();
        ADD_FAILURE();
    } catch (const EQvDFeException& e) {
        EXPECT_STREQ(e.what(), "Sessão \"NFe_RJ_H\", não encontrada no arquivo \"QvNFeServicos\"");
    }
    EXPECT_EQ(owner.Status(), nfe::TStatusQvNFe::stIdle);
    EXPECT_TRUE(enviado.empty());
}

TEST_F(Pipeline, RawSenderKeepsASignedMessageAsIsAndNeedsAnAction) {
    auto& env = ws.EnvioWebService();
    env.XMLEnvio = "<consStatServ versao=\"4.00\"><Signature>x</Signature></consStatServ>";
    env.URLEnvio = "https://qualquer/ws";
    env.SoapActionEnvio = "http://acao";
    respostaDada = "<s:Envelope><s:Body><r>ok</r></s:Body></s:Envelope>";
    EXPECT_TRUE(env.Executar());
    EXPECT_EQ(env.RetWS(), "<r>ok</r>");
    EXPECT_EQ(env.Versao(), "4.00");
    EXPECT_EQ(enviado.rfind("<soap12:Envelope ", 0), 0u); // signed: no declaration added
    EXPECT_TRUE(salvos().empty());

    env.SoapActionEnvio.clear();
    try {
        env.Executar();
        ADD_FAILURE();
    } catch (const EQvDFeException& e) {
        EXPECT_STREQ(e.what(), "Servico não definido para: TNFeEnvioWebService");
    }
}

TEST_F(Pipeline, SvrsReceptionTimeAnHourAheadIsMovedBack) {
    setCurrentClock(std::make_shared<FixedClock>(*DateTime::fromParts({2024, 3, 5, 10, 0, 0, 0})));
    owner.Configuracoes().WebServices().setUF("RS");
    owner.Configuracoes().WebServices().AjustaAguardaConsultaRet = true;
    struct Caso {
        std::string recebido, esperado;
    };
    for (const auto& c : {Caso{"2024-03-05T11:10:00-03:00", "05/03/2024 10:10:00"},
                          Caso{"2024-03-05T10:40:00-03:00", "05/03/2024 10:40:00"},
                          Caso{"2024-03-05T08:50:00-03:00", "05/03/2024 07:50:00"}}) {
        respostaDada =
            "<soap:Envelope><soap:Body><nfeResultMsg><retConsStatServ versao=\"4.00\"><cStat>107</cStat>"
            "<cUF>43</cUF><dhRecbto>" +
            c.recebido +
            "</dhRecbto><tMed>3</tMed></retConsStatServ></nfeResultMsg></soap:Body></soap:Envelope>";
        auto& st = ws.StatusServico();
        EXPECT_TRUE(st.Executar());
        ASSERT_TRUE(st.dhRecbto.has_value());
        EXPECT_EQ(st.dhRecbto->format("dd/mm/yyyy hh:nn:ss"), c.esperado);
    }
    EXPECT_EQ(owner.Configuracoes().WebServices().AguardarConsultaRet(), 3000u);
    setCurrentClock(std::make_shared<SystemClock>());
}

TEST(HorarioDeVerao, OnlyBefore2020InTheStatesThatHadIt) {
    auto d = [](int a, int m, int dia) { return *DateTime::fromDate(a, m, dia); };
    EXPECT_TRUE(HorarioDeVerao("RS", d(2017, 1, 10)));
    EXPECT_TRUE(HorarioDeVerao("SP", d(2016, 12, 1)));
    EXPECT_FALSE(HorarioDeVerao("SP", d(2016, 7, 1)));
    EXPECT_FALSE(HorarioDeVerao("BA", d(2017, 1, 10)));
    EXPECT_FALSE(HorarioDeVerao("SP", d(2021, 1, 10)));
}

TEST(EntidadesXml, DecodingKeepsMarkupIntact) {
    EXPECT_EQ(DecodificarEntidades("<x>A &amp; B &ccedil;&#227;&#xE9;</x>"), "<x>A &amp; B çãé</x>");
    EXPECT_EQ(DecodificarEntidades("&lt;x&gt;A&lt;/x&gt;"), "<x>A</x>");
    EXPECT_EQ(DecodificarEntidades("&naoexiste; &#0; &"), "&naoexiste; &#0; &");
}

} // namespace
} // namespace qv
