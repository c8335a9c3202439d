#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "nfe/transmission/transport/DFeEnvio.h"
#include "nfe/transmission/transport/DFeHttpCurl.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/nfe/transmission/webservices/ConfigurarStandIn.h"
#include "tests/standins/sefaz/SefazStandIn.h"

#include <gtest/gtest.h>

#include <chrono>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv {
namespace {

using test::FalhaSefaz;
using test::SefazStandIn;
using test::TestPki;

const char* const Acao = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF";

std::string envelopeStatus() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeDadosMsg "
           "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\"><consStatServ "
           "xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
           "<xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

class TransporteCurl : public test::SuiteComStandIn {
protected:
    void SetUp() override {
        sefaz_->limparFalhas();
        ssl.setSSLCryptLib(cryOpenSSL);
        ssl.setArquivoPFX(TestPki::get().empresaPfx.string());
        ssl.setSenha(TestPki::get().senha);
        ssl.setTimeOut(1000);
        instalarTransporteCurl(ssl, sefaz_->caServidorPem().string());
    }
    std::string url() const { return sefaz_->url("NFeStatusServico4"); }

    TDFeSSL ssl;
};

TEST_F(TransporteCurl, StatusOverMutualTlsWithTheHeadersOfTheTransport) {
    for (bool porThread : {false, true}) {
        SCOPED_TRACE(porThread);
        ssl.setTimeOutPorThread(porThread);
        const auto antes = sefaz_->recebidas().size();
        const std::string resposta = EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao);
        EXPECT_NE(resposta.find("<cStat>107</cStat>"), std::string::npos) << resposta;
        if (!porThread) { // the thread has a transport of its own
            EXPECT_EQ(ssl.HTTPResultCode(), 200);
        }
        const auto rec = sefaz_->recebidas();
        ASSERT_EQ(rec.size(), antes + 1);
        const auto& r = rec.back();
        EXPECT_EQ(r.contentType, "application/soap+xml; charset=utf-8");
        EXPECT_EQ(r.soapAction, std::string("\"") + Acao + "\"");
        EXPECT_EQ(r.userAgent, "libcurl Qv/1.0");
        EXPECT_EQ(r.clienteCN, "EMPRESA TESTE LTDA:12345678000195");
        EXPECT_EQ(r.corpo, envelopeStatus());
        EXPECT_TRUE(r.schemaValido) << r.erroSchema;
    }
}

TEST_F(TransporteCurl, LegacyPkcs12PresentsTheSameCertificate) {
    ssl.setArquivoPFX(TestPki::get().legacyPfx.string());
    EXPECT_NE(EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao).find("<cStat>107</cStat>"),
              std::string::npos);
}

TEST_F(TransporteCurl, WithoutClientCertificateTheServerRefuses) {
    ssl.setUseCertificateHTTP(false);
    const std::string erro = erroDe([&] { EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao); });
    EXPECT_EQ(erro.rfind("Erro Interno: ", 0), 0u) << erro;
    EXPECT_NE(erro.find("\r\nErro HTTP: 0\r\nURL: " + url() + "\r\nErro: "), std::string::npos) << erro;
    EXPECT_NE(ssl.InternalErrorCode(), 0);
}

TEST_F(TransporteCurl, ServerOutsideTheConfiguredBundleIsRefused) {
    instalarTransporteCurl(ssl, TestPki::get().caPem.string()); // the client CA, not the server's
    const std::string erro = erroDe([&] { EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao); });
    EXPECT_EQ(erro.rfind("Erro Interno: 60\r\nErro HTTP: 0\r\nURL: " + url() + "\r\nErro: 60 - ", 0), 0u)
        << erro;
}

TEST_F(TransporteCurl, Status500GivesTheComposedErrorEndingWithTheBody) {
    sefaz_->falhar("NFeStatusServico4", FalhaSefaz::Status500, 0, "<erro>falha interna</erro>");
    const std::string erro = erroDe([&] { EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao); });
    EXPECT_EQ(erro,
              "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: " + url() + "\r\n\r\n<erro>falha interna</erro>");
    ssl.setTimeOutPorThread(true);
    const std::string erroThread = erroDe([&] { EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao); });
    EXPECT_EQ(erroThread, "Erro na thread de envio: " + erro);
}

TEST_F(TransporteCurl, Status500IsAnAnswerWhenTheCodeIsNotValidated) {
    sefaz_->falhar("NFeStatusServico4", FalhaSefaz::Status500, 0, "corpo");
    EXPECT_EQ(EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao, {}, {}, false), "corpo");
    EXPECT_EQ(ssl.HTTPResultCode(), 500);
}

TEST_F(TransporteCurl, GivenMimeTypeIsSentAsIs) {
    EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao, "text/xml", "Bearer x");
    EXPECT_EQ(sefaz_->recebidas().back().contentType, "text/xml");
}

// A server that sleeps past the time-out: the call gives up near the
// time-out in both modes (a loose bound: the point is that it never hangs).
TEST_F(TransporteCurl, SleepingServerFailsWithinTheTimeOut) {
    sefaz_->falhar("NFeStatusServico4", FalhaSefaz::Atraso, 8000);
    // In thread mode the deadline (whole seconds) must come clearly before the
    // transport's own time-out, or the two race for the message.
    struct Caso {
        bool porThread;
        int timeOut;
        std::string inicio;
    };
    for (const Caso& c : {Caso{false, 1000, "Erro Interno: 28\r\nErro HTTP: 0\r\nURL: "},
                          Caso{true, 1600, "Timeout - Não foi possível obter a resposta do servidor"}}) {
        SCOPED_TRACE(c.porThread);
        ssl.setTimeOut(c.timeOut);
        ssl.setTimeOutPorThread(c.porThread);
        const auto t0 = std::chrono::steady_clock::now();
        const std::string erro = erroDe([&] { EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao); });
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
                .count();
        EXPECT_EQ(erro.rfind(c.inicio, 0), 0u) << erro;
        EXPECT_LT(ms, c.timeOut + 2500);
    }
}

TEST_F(TransporteCurl, ThreadDeadlineIsTheWholeSecondsOfTheTimeOut) {
    // 900 ms gives a deadline of zero seconds: the thread is aborted at once.
    sefaz_->falhar("NFeStatusServico4", FalhaSefaz::Atraso, 3000);
    ssl.setTimeOut(900);
    ssl.setTimeOutPorThread(true);
    EXPECT_EQ(erroDe([&] { EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao); }),
              "Timeout - Não foi possível obter a resposta do servidor");
}

TEST_F(TransporteCurl, SendThreadRefusesAnEmptyBodyOrAddress) {
    ssl.setTimeOutPorThread(true);
    EXPECT_EQ(erroDe([&] { EnviarPelaFachada(ssl, "", url(), Acao); }),
              "TDFeSendThread, parâmetros inválidos");
    EXPECT_EQ(erroDe([&] { EnviarPelaFachada(ssl, "<a/>", "", Acao); }),
              "TDFeSendThread, parâmetros inválidos");
}

// A loopback port with nobody listening.
int portaFechada() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}

TEST_F(TransporteCurl, ProxySettingsAreUsed) {
    ssl.setProxyHost("127.0.0.1");
    ssl.setProxyPort(std::to_string(portaFechada()));
    const std::string erro = erroDe([&] { EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao); });
    EXPECT_EQ(erro.rfind("Erro Interno: 7\r\nErro HTTP: 0\r\n", 0), 0u) << erro;
    ssl.setProxyHost("");
    EXPECT_NE(EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao).find("<cStat>107</cStat>"),
              std::string::npos);
}

// A server that answered got the request, whatever its status: an error
// status is a possible delivery (the caller queries before it re-issues); a
// connection nobody took is certainly not one.
TEST_F(TransporteCurl, AnAnswerWithAnErrorStatusIsAPossibleDeliveryARefusedConnectionIsNot) {
    sefaz_->falhar("NFeStatusServico4", FalhaSefaz::Status500, 0, "x");
    for (bool porThread : {false, true}) {
        SCOPED_TRACE(porThread);
        ssl.setTimeOutPorThread(porThread);
        EXPECT_THROW(EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao), EQvDFeEntregaIncerta);
    }
    ssl.setTimeOutPorThread(false);
    sefaz_->falhar("NFeStatusServico4", FalhaSefaz::Redirecao);
    EXPECT_THROW(EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao), EQvDFeEntregaIncerta);
    ssl.setProxyHost("127.0.0.1");
    ssl.setProxyPort(std::to_string(portaFechada()));
    try {
        EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao);
        ADD_FAILURE() << "sent through a closed port";
    } catch (const EQvDFeEntregaIncerta& e) {
        ADD_FAILURE() << "a refused connection delivered nothing: " << e.what();
    } catch (const EQvDFeException&) {
    }
}

TEST_F(TransporteCurl, RedirectionIsNotFollowed) {
    sefaz_->falhar("NFeStatusServico4", FalhaSefaz::Redirecao);
    const auto antes = sefaz_->recebidas().size();
    const std::string erro = erroDe([&] { EnviarPelaFachada(ssl, envelopeStatus(), url(), Acao); });
    EXPECT_EQ(erro.rfind("Erro Interno: 0\r\nErro HTTP: 302\r\n", 0), 0u) << erro;
    EXPECT_EQ(sefaz_->recebidas().size(), antes + 1);
}

} // namespace
} // namespace qv
