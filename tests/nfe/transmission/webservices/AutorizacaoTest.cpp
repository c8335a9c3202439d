// Authorisation, receipt and situation query of the component against the
// stateful SEFAZ stand-in, over loopback TLS with the client certificate.

#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/transport/DFeHttpCurl.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "tests/nfe/transmission/NFeFixture.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/nfe/transmission/webservices/ConfigurarStandIn.h"
#include "tests/standins/sefaz/SefazStandIn.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include "QuorvelCaminhos.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::AcaoSefaz;
using test::TestPki;

const std::string CSC = "0123456789ABCDEF0123456789ABCDEF";

class Autorizacao : public ::testing::Test {
protected:
    void SetUp() override {
        // SEFAZ's clock: a minute after the fixture's emission.
        sefaz.comEstado([](test::EstadoSefaz& e) {
            e.relogio = *DateTime::fromParts({2024, 3, 5, 10, 16, 0, 0});
        });
        configurar(nfe, conf::TfisModeloDF::moNFCe);
    }

    void configurar(TQvNFe& c, conf::TfisModeloDF modelo) {
        auto& cfg = c.Configuracoes();
        test::configurarEmissor(cfg, dir.path(), modelo, CSC);
        cfg.WebServices().setTimeOut(4000);
        std::string servicos = sefaz.textoServicos();
        servicos = text::replaceAll(servicos, "[NFCe_SP_H]\r\n",
                                    "[NFCe_SP_H]\r\nURL-QRCode=https://qr.exemplo/c\r\n"
                                    "URL-QRCode_2.00=https://qr.exemplo/c2\r\n"
                                    "URL-ConsultaNFCe=https://consulta.exemplo/nfce\r\n");
        const fs::path ini = dir.path() / "servicos.ini";
        std::ofstream(ini, std::ios::binary) << servicos;
        cfg.Arquivos().setIniServicos(ini.string());
        instalarTransporteCurl(c.SSL(), sefaz.caServidorPem().string());
    }

    // A document of the fixture with its own number, so with its own key.
    NotaFiscal& documento(TQvNFe& c, int numero, bool nfce = true) {
        std::string x = test::nfeFixture(1);
        if (nfce) {
            x = text::replaceAll(x, "<mod>55</mod>", "<mod>65</mod>");
            x = text::replaceAll(x, "<tpImp>1</tpImp>", "<tpImp>4</tpImp>");
        }
        EXPECT_TRUE(c.NotasFiscais().LoadFromString(x));
        NotaFiscal& n = c.NotasFiscais().Items(c.NotasFiscais().Count() - 1);
        n.NFe().Ide.nNF = numero;
        n.NFe().Ide.cNF = 10000000 + numero;
        n.NFe().Emit.IE = "110042490114"; // SEFAZ checks it: SP's check digits
        n.Assinar();
        return n;
    }
    NotaFiscal& documento(int numero) { return documento(nfe, numero); }

    int xmllint(const std::string& xml, const std::string& schema) {
        const fs::path p = dir.path() / ("v" + std::to_string(++arquivos) + ".xml");
        std::ofstream(p, std::ios::binary) << xml;
        int rc = -1;
        test::executar("xmllint --noout --nonet --schema " + std::string(QUORVEL_SCHEMA_DIR) + "/" + schema + " " +
                           p.string() + " 2>&1",
                       &rc);
        return rc;
    }

    bool existeArquivo(const std::string& nome) {
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.path().filename() == nome)
                return true;
        return false;
    }

    test::SefazStandIn sefaz{TestPki::get().caPem};
    test::TempDir dir;
    TQvNFe nfe;
    int arquivos = 0;
};

TEST_F(Autorizacao, SynchronousNFCeIsAuthorisedWithItsNfeProcSavedAndValid) {
    NotaFiscal& n = documento(1);
    ASSERT_TRUE(nfe.Enviar(1, false, true));
    EXPECT_EQ(n.cStat(), 100);
    EXPECT_TRUE(n.Confirmada());
    EXPECT_EQ(n.NFe().procNFe.nProt.size(), 15u);
    EXPECT_EQ(n.NFe().procNFe.digVal, n.NFe().signature.DigestValue);
    EXPECT_EQ(nfe.WebServices().Enviar().Protocolo, n.NFe().procNFe.nProt);
    EXPECT_EQ(n.XMLOriginal().find("<nfeProc"), n.XMLOriginal().find('>') + 1);
    EXPECT_EQ(xmllint(n.XMLOriginal(), "procNFe_v4.00.xsd"), 0);
    EXPECT_TRUE(existeArquivo(n.NumID() + "-nfe.xml"));
    EXPECT_TRUE(existeArquivo("1-env-lot.xml"));

    const auto r = sefaz.recebidas();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].caminho, "/ws/NFeAutorizacao4");
    EXPECT_TRUE(r[0].schemaValido) << r[0].erroSchema;
    EXPECT_TRUE(r[0].assinaturaValida);
    EXPECT_NE(r[0].mensagem.find("<idLote>1</idLote><indSinc>1</indSinc><NFe"), std::string::npos);
    EXPECT_EQ(r[0].soapAction, "\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote\"");
}

// Each row: what the stand-in does with the batch and what the caller sees.
struct CasoAutorizacao {
    const char* nome;
    AcaoSefaz acao;
    int cStatDocumento;
    bool confirmada;
    const char* mensagem; // part of the error raised
};

TEST_F(Autorizacao, OutcomesOfOneBatchAreNeverMistakenForAnAuthorisation) {
    const CasoAutorizacao casos[] = {
        {"digest mismatch", AcaoSefaz::DigestErrado, 0, false, "não confere."},
        {"denied, emitter", AcaoSefaz::Denegar301, 301, false, "Uso Denegado: Irregularidade fiscal do emitente"},
        {"denied, recipient", AcaoSefaz::Denegar302, 302, false,
         "Uso Denegado: Irregularidade fiscal do destinatário"},
    };
    int numero = 10;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TQvNFe outra;
        configurar(outra, conf::TfisModeloDF::moNFCe);
        NotaFiscal& n = documento(outra, ++numero);
        sefaz.programar("NFeAutorizacao4", {c.acao, 0});
        try {
            outra.Enviar(numero, false, true);
            ADD_FAILURE() << "reported as authorised";
        } catch (const EQvDFeException& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
        }
        EXPECT_EQ(n.cStat(), c.cStatDocumento);
        EXPECT_EQ(n.Confirmada(), c.confirmada);
        if (c.cStatDocumento == 301 || c.cStatDocumento == 302) {
            // Denied: kept with its protocol, never printed or counted as sold.
            EXPECT_TRUE(n.Denegada());
            EXPECT_FALSE(n.NFe().procNFe.nProt.empty());
            EXPECT_NE(n.XMLOriginal().find("<nfeProc"), std::string::npos);
        }
    }
}

TEST_F(Autorizacao, RejectionKeepsItsReasonAndNoProtocol) {
    NotaFiscal& n = documento(20);
    sefaz.programar("NFeAutorizacao4", {AcaoSefaz::Rejeitar, 0, 704});
    try {
        nfe.Enviar(20, false, true);
        FAIL();
    } catch (const EQvDFeException& e) {
        EXPECT_NE(std::string(e.what()).find("Rejeição: NFC-e com Data-Hora de emissão atrasada"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(nfe.WebServices().Enviar().cStat, 704);
    EXPECT_FALSE(n.Confirmada());
    EXPECT_TRUE(n.NFe().procNFe.nProt.empty());
    EXPECT_EQ(n.XMLOriginal().find("<nfeProc"), std::string::npos);
}

// The stand-in checks the signature and the key itself: a document changed
// after signing, or whose key is not its identification, is refused.
TEST_F(Autorizacao, StandInRefusesABrokenSignatureAndAKeyThatIsNotTheIdentification) {
    NotaFiscal& n = documento(22);
    const std::string assinado = n.XMLAssinado();
    const auto ini = assinado.find("<NFe");
    const std::string doc = assinado.substr(ini, assinado.find("</NFe>") + 6 - ini);
    ASSERT_NE(doc.find("<natOp>VENDA DE MERCADORIA</natOp>"), std::string::npos);
    auto enviar = [&](const std::string& d) {
        auto& env = nfe.WebServices().EnvioWebService();
        env.URLEnvio = sefaz.url("NFeAutorizacao4");
        env.SoapActionEnvio = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4";
        env.XMLEnvio = "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>1</idLote>"
                       "<indSinc>1</indSinc>" + d + "</enviNFe>";
        EXPECT_TRUE(env.Executar());
        return env.RetWS();
    };
    EXPECT_NE(enviar(text::replaceAll(doc, "<natOp>VENDA DE MERCADORIA</natOp>", "<natOp>VENDA</natOp>"))
                  .find("<cStat>297</cStat>"),
              std::string::npos);
    // Signed again after the number changed: the signature holds, the key does not.
    std::string semAssinatura = doc.substr(0, doc.find("<Signature"));
    semAssinatura = text::replaceAll(semAssinatura, "<nNF>22</nNF>", "<nNF>23</nNF>") + "</NFe>";
    const std::string outraChave = nfe.SSL().Assinar(semAssinatura, "NFe", "infNFe");
    const std::string semDeclaracao = outraChave.substr(outraChave.find("<NFe"));
    EXPECT_NE(enviar(semDeclaracao).find("<cStat>502</cStat>"), std::string::npos);
    EXPECT_NE(enviar(doc).find("<cStat>100</cStat>"), std::string::npos);
}

TEST_F(Autorizacao, DuplicateSendIsRefusedAndTheQueryFindsItAuthorised) {
    NotaFiscal& n = documento(30);
    ASSERT_TRUE(nfe.Enviar(30, false, true));
    const std::string protocolo = n.NFe().procNFe.nProt;

    TQvNFe outra;
    configurar(outra, conf::TfisModeloDF::moNFCe);
    const std::string proc = n.XMLAssinado();
    const auto ini = proc.find("<NFe");
    ASSERT_TRUE(outra.NotasFiscais().LoadFromString(proc.substr(ini, proc.find("</NFe>") + 6 - ini)));
    NotaFiscal& copia = outra.NotasFiscais().Items(0);
    EXPECT_THROW(outra.Enviar(31, false, true), EQvDFeException);
    EXPECT_EQ(outra.WebServices().Enviar().cStat, 204);
    EXPECT_FALSE(copia.Confirmada());

    ASSERT_TRUE(outra.Consultar());
    EXPECT_EQ(outra.WebServices().Consulta().cStat, 100);
    EXPECT_EQ(outra.WebServices().Consulta().Protocolo, protocolo);
    EXPECT_TRUE(copia.Confirmada());
    EXPECT_EQ(xmllint(copia.XMLOriginal(), "procNFe_v4.00.xsd"), 0);
}

TEST_F(Autorizacao, AsynchronousBatchIsPolledUntilProcessed) {
    TQvNFe lote;
    configurar(lote, conf::TfisModeloDF::moNFe);
    NotaFiscal& a = documento(lote, 40, false);
    NotaFiscal& b = documento(lote, 41, false);
    sefaz.comEstado([](test::EstadoSefaz& e) { e.respostas105 = 2; });
    ASSERT_TRUE(lote.Enviar(40, false, false));
    EXPECT_EQ(lote.WebServices().Retorno().Chamadas(), 3);
    EXPECT_TRUE(a.Confirmada());
    EXPECT_TRUE(b.Confirmada());
    EXPECT_NE(a.NFe().procNFe.nProt, b.NFe().procNFe.nProt);
    EXPECT_EQ(a.NFe().procNFe.chNFe, a.NumID());
    EXPECT_EQ(b.NFe().procNFe.chNFe, b.NumID());
    EXPECT_EQ(xmllint(b.XMLOriginal(), "procNFe_v4.00.xsd"), 0);

    int recibos = 0;
    for (const auto& r : sefaz.recebidas())
        if (r.caminho == "/ws/NFeRetAutorizacao4") {
            ++recibos;
            EXPECT_TRUE(r.schemaValido) << r.erroSchema;
        }
    EXPECT_EQ(recibos, 3);

    // The receipt asked once more, without touching the documents.
    auto& recibo = lote.WebServices().Recibo();
    recibo.Recibo = lote.WebServices().Retorno().Recibo;
    ASSERT_TRUE(recibo.Executar());
    EXPECT_EQ(recibo.NFeRetorno().ProtDFe.size(), 2u);
    EXPECT_EQ(recibo.NFeRetorno().ProtDFe[1].chDFe, b.NumID());
}

TEST_F(Autorizacao, UnknownKeyIsNotAQuerySuccess) {
    const std::string chave = documento(70).NumID();
    EXPECT_FALSE(nfe.Consultar(chave));
    EXPECT_TRUE(nfe.NotasFiscais().empty());
    EXPECT_EQ(nfe.WebServices().Consulta().cStat, 217);
    EXPECT_THROW(nfe.Consultar(chave.substr(0, 43) + (chave[43] == '1' ? "2" : "1")), EQvNFeException);
}

TEST_F(Autorizacao, AnswerLostAfterTheRequestArrivedIsAPossibleDelivery) {
    NotaFiscal& n = documento(50);
    sefaz.programar("NFeAutorizacao4", {AcaoSefaz::DerrubarAposReceber, 0});
    EXPECT_THROW(nfe.Enviar(50, false, true), EQvDFeEntregaIncerta);
    EXPECT_TRUE(nfe.WebServices().Enviar().EntregaIncerta());
    EXPECT_FALSE(n.Confirmada());
    // The caller queries instead of sending again or voiding the number.
    ASSERT_TRUE(nfe.Consultar());
    EXPECT_TRUE(n.Confirmada());

    NotaFiscal& m = documento(51);
    nfe.NotasFiscais().Delete(0);
    (void)m;
    nfe.Configuracoes().WebServices().setTimeOut(1000);
    sefaz.programar("NFeAutorizacao4", {AcaoSefaz::Atraso, 3000});
    EXPECT_THROW(nfe.Enviar(51, false, true), EQvDFeEntregaIncerta);
}

TEST_F(Autorizacao, RefusedConnectionIsACertainNonDelivery) {
    TQvNFe outra;
    configurar(outra, conf::TfisModeloDF::moNFCe);
    const fs::path ini = dir.path() / "fechado.ini";
    std::ofstream(ini, std::ios::binary) << text::replaceAll(
        test::lerArquivo(outra.Configuracoes().Arquivos().IniServicos()), ":" + std::to_string(sefaz.porta()) + "/",
        ":1/");
    outra.Configuracoes().Arquivos().setIniServicos(ini.string());
    documento(outra, 60);
    try {
        outra.Enviar(60, false, true);
        FAIL();
    } catch (const EQvDFeEntregaIncerta&) {
        FAIL() << "a refused connection cannot have delivered anything";
    } catch (const EQvDFeException&) {
    }
    EXPECT_FALSE(outra.WebServices().Enviar().EntregaIncerta());
    EXPECT_TRUE(sefaz.recebidas().empty());
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// Every event message we send passes its official schema and xmlsec1.
void conferirEventos(const test::SefazStandIn& sefaz) {
    for (const auto& r : sefaz.recebidas())
        if (r.caminho == "/ws/NFeRecepcaoEvento4") {
            EXPECT_TRUE(r.schemaValido) << r.erroSchema;
            EXPECT_TRUE(r.assinado);
            EXPECT_TRUE(r.assinaturaValida);
        }
}

TEST_F(Autorizacao, CancellationIsRegisteredAndTheQueryReportsItCancelled) {
    NotaFiscal& n = documento(80);
    ASSERT_TRUE(nfe.Enviar(80, false, true));
    const std::string autorizacao = n.NFe().procNFe.nProt;
    ASSERT_TRUE(nfe.Cancelamento("Venda cancelada a pedido do cliente", 81));
    conferirEventos(sefaz);
    const auto item = nfe.EventoNFe().Evento.at(0);
    EXPECT_EQ(item.RetInfEvento.cStat, 135);
    EXPECT_EQ(item.InfEvento.id, "ID110111" + n.NumID() + "01");
    EXPECT_EQ(xmllint(item.XMLProc, "procEventoCancNFe_v1.00.xsd"), 0);
    EXPECT_TRUE(existeArquivo("110111" + n.NumID() + "01-procEventoNFe.xml"));
    {
        const fs::path p = dir.path() / "proc-evento.xml";
        std::ofstream(p, std::ios::binary) << item.XMLProc;
        EXPECT_TRUE(sefaz.verificarAssinatura(test::lerArquivo(p)));
    }

    // A second cancellation of the same document is refused.
    try {
        nfe.Cancelamento("Venda cancelada a pedido do cliente", 82);
        ADD_FAILURE() << "a refused cancellation reported as done";
    } catch (const EQvDFeException& e) {
        EXPECT_NE(std::string(e.what()).find("573 - Rejeição: Duplicidade de Evento"), std::string::npos) << e.what();
    }
    EXPECT_EQ(nfe.EventoNFe().Evento.at(0).RetInfEvento.cStat, 573);

    TQvNFe outra;
    configurar(outra, conf::TfisModeloDF::moNFCe);
    ASSERT_TRUE(outra.Consultar(n.NumID()));
    const auto& c = outra.WebServices().Consulta();
    EXPECT_EQ(c.cStat, 101);
    EXPECT_TRUE(c.Cancelada());
    EXPECT_NE(c.Protocolo, autorizacao); // the cancellation's, not the authorisation's
    EXPECT_EQ(c.Protocolo, item.RetInfEvento.nProt);
    ASSERT_EQ(c.procEventoNFe.size(), 1u);
    EXPECT_EQ(c.procEventoNFe[0].tpEvento, "110111");
}

TEST_F(Autorizacao, CancellationBySubstitutionNamesTheSubstituteDocument) {
    NotaFiscal& original = documento(90);
    ASSERT_TRUE(nfe.Enviar(90, false, true));
    TQvNFe outra;
    configurar(outra, conf::TfisModeloDF::moNFCe);
    NotaFiscal& substituta = documento(outra, 91);
    ASSERT_TRUE(outra.Enviar(91, false, true));

    auto& e = nfe.EventoNFe().New().InfEvento;
    e.chNFe = original.NumID();
    e.dhEvento = currentClock().now();
    e.tpEvento = nfe::TfisTpEvento::teCancSubst;
    e.detEvento.cOrgaoAutor = 35;
    e.detEvento.verAplic = "Quorvel 0.1";
    e.detEvento.nProt = original.NFe().procNFe.nProt;
    e.detEvento.xJust = "Emitida em contingencia e substituida";
    e.detEvento.chNFeRef = substituta.NumID();
    ASSERT_TRUE(nfe.EnviarEvento(92));
    conferirEventos(sefaz);
    const auto& item = nfe.EventoNFe().Evento.at(0);
    EXPECT_EQ(item.RetInfEvento.cStat, 135);
    EXPECT_EQ(xmllint(item.XMLProc, "procEventoCancSubst_v1.00.xsd"), 0);
    const auto r = sefaz.recebidas().back();
    EXPECT_NE(r.mensagem.find("<chNFeRef>" + substituta.NumID() + "</chNFeRef>"), std::string::npos);

    ASSERT_TRUE(outra.Consultar(original.NumID()));
    EXPECT_EQ(outra.WebServices().Consulta().cStat, 101);
    EXPECT_TRUE(outra.WebServices().Consulta().Cancelada());
}

TEST_F(Autorizacao, EventsAreCheckedBeforeAnythingIsSent) {
    EXPECT_THROW(nfe.EnviarEvento(1), EQvDFeException);
    auto& e = nfe.EventoNFe().New().InfEvento;
    e.chNFe = documento(95).NumID();
    e.dhEvento = currentClock().now();
    e.tpEvento = nfe::TfisTpEvento::teCancelamento;
    e.detEvento.nProt = "135000000000001";
    e.detEvento.xJust = "curta"; // below 15 characters: the schema refuses it
    try {
        nfe.EnviarEvento(1);
        FAIL();
    } catch (const EQvDFeException& ex) {
        EXPECT_NE(std::string(ex.what()).find("Falha na validação da Mensagem do Evento: "), std::string::npos)
            << ex.what();
    }
    EXPECT_TRUE(sefaz.recebidas().empty());
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST_F(Autorizacao, VoidedRangeIsRegisteredOnceAndTheRepeatIsKeptButNotASuccess) {
    const std::string justificativa = "Numeracao pulada por falha no sistema";
    ASSERT_TRUE(nfe.Inutilizar("12.345.678/0001-95", justificativa, 2024, 1, 100, 105));
    auto& inu = nfe.WebServices().Inutilizacao();
    EXPECT_EQ(inu.cStat, 102);
    EXPECT_EQ(inu.ID(), "ID35241234567800019565001000000100000000105");
    EXPECT_EQ(inu.Protocolo.size(), 15u);
    EXPECT_EQ(xmllint(inu.XML_ProcInutNFe, "procInutNFe_v4.00.xsd"), 0);
    EXPECT_TRUE(existeArquivo("35241234567800019565001000000100000000105-procInutNFe.xml"));
    const auto r = sefaz.recebidas().back();
    EXPECT_EQ(r.caminho, "/ws/NFeInutilizacao4");
    EXPECT_TRUE(r.schemaValido) << r.erroSchema;
    EXPECT_TRUE(r.assinado);
    EXPECT_TRUE(r.assinaturaValida);

    // The same range again: the voiding document is built, the call fails.
    EXPECT_THROW(nfe.Inutilizar("12345678000195", justificativa, 2024, 1, 100, 105), EQvDFeException);
    EXPECT_EQ(inu.cStat, 563);
    EXPECT_NE(inu.XML_ProcInutNFe.find("<cStat>563</cStat>"), std::string::npos);
    EXPECT_EQ(xmllint(inu.XML_ProcInutNFe, "procInutNFe_v4.00.xsd"), 0);
}

// A number inside a range SEFAZ voided is refused with the authority's
// code, and SEFAZ holds nothing under it: what the voiding paths rely on.
TEST_F(Autorizacao, ANumberInsideAVoidedRangeIsRefusedWith206) {
    ASSERT_TRUE(
        nfe.Inutilizar("12.345.678/0001-95", "Numeracao pulada por falha no sistema", 2024, 1, 120, 122));
    NotaFiscal& n = documento(121);
    try {
        nfe.Enviar(121, false, true);
        ADD_FAILURE() << "a voided number was authorised";
    } catch (const EQvDFeException& e) {
        EXPECT_NE(std::string(e.what()).find("Rejeição: NF-e já está inutilizada na Base de dados da SEFAZ"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(nfe.WebServices().Enviar().cStat, 206);
    EXPECT_FALSE(n.Confirmada());
    EXPECT_TRUE(n.NFe().procNFe.nProt.empty());
    EXPECT_FALSE(nfe.Consultar());
    EXPECT_EQ(nfe.WebServices().Consulta().cStat, 217);
    // Either side of the range is free.
    TQvNFe outra;
    configurar(outra, conf::TfisModeloDF::moNFCe);
    NotaFiscal& m = documento(outra, 123);
    EXPECT_TRUE(outra.Enviar(123, false, true));
    EXPECT_EQ(m.cStat(), 100);
}

TEST_F(Autorizacao, VoidingIsCheckedBeforeAnythingIsSent) {
    EXPECT_THROW(nfe.Inutilizar("12345678000100", "Numeracao pulada por falha", 2024, 1, 1, 1), EQvNFeException);
    EXPECT_THROW(nfe.Inutilizar("12345678000195", "   curta demais ", 2024, 1, 1, 1), EQvDFeException);
    EXPECT_TRUE(sefaz.recebidas().empty());
    // A number already used cannot be voided.
    documento(110);
    ASSERT_TRUE(nfe.Enviar(110, false, true));
    EXPECT_THROW(nfe.Inutilizar("12345678000195", "Numeracao pulada por falha", 2024, 1, 110, 110), EQvDFeException);
    EXPECT_EQ(nfe.WebServices().Inutilizacao().cStat, 241);
}

TEST_F(Autorizacao, CadastreListsEveryRegistrationOfTheCompany) {
    auto& cad = nfe.WebServices().ConsultaCadastro();
    cad.UF = "SP";
    cad.setCNPJ("12345678000195");
    ASSERT_TRUE(cad.Executar());
    EXPECT_EQ(cad.cStat, 111);
    const auto& ret = cad.RetConsCad();
    ASSERT_EQ(ret.InfCad.size(), 2u);
    EXPECT_EQ(ret.InfCad[0].IE, "111111111111");
    EXPECT_EQ(ret.InfCad[1].IE, "222222222222");
    EXPECT_EQ(ret.InfCad[1].xMun, "SAO PAULO");
    EXPECT_EQ(ret.InfCad[1].CEP, 1001000);
    const auto r = sefaz.recebidas().back();
    EXPECT_TRUE(r.schemaValido) << r.erroSchema;
    EXPECT_NE(r.corpo.find("<consultaCadastro xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
                           "<nfeDadosMsg><ConsCad"),
              std::string::npos);

    cad.setCNPJ("11222333000181");
    EXPECT_FALSE(cad.Executar());
    EXPECT_EQ(cad.cStat, 259);
}

} // namespace
} // namespace qv

namespace qv {
namespace {

using nfe::TfisTpEvento;

// One row per event type: how it is filled. Each request must pass its
// official schema and xmlsec1 in the stand-in.
struct EventoCaso {
    const char* nome;
    TfisTpEvento tipo;
    void (*preencher)(TDetEvento&);
};

TEST_F(Autorizacao, EveryEventWeSendPassesItsSchemaAndSignature) {
    NotaFiscal& nfce = documento(120);
    ASSERT_TRUE(nfe.Enviar(120, false, true));
    TQvNFe modelo55;
    configurar(modelo55, conf::TfisModeloDF::moNFe);
    const std::string chaveNFe = documento(modelo55, 121, false).NumID();
    const std::string chaveNFCe = nfce.NumID();
    const std::string protocolo = nfce.NFe().procNFe.nProt;

    static std::string prot;
    prot = protocolo;
    const EventoCaso casos[] = {
        {"correction letter", TfisTpEvento::teCCe,
         [](TDetEvento& d) { d.xCorrecao = "Endereco do destinatario corrigido para Rua B, 2"; }},
        {"confirmation", TfisTpEvento::teManifDestConfirmacao, [](TDetEvento&) {}},
        {"awareness", TfisTpEvento::teManifDestCiencia, [](TDetEvento&) {}},
        {"unknown operation", TfisTpEvento::teManifDestDesconhecimento, [](TDetEvento&) {}},
        {"operation not performed", TfisTpEvento::teManifDestOperNaoRealizada,
         [](TDetEvento& d) { d.xJust = "Mercadoria devolvida ao remetente"; }},
        {"EPEC of an NF-e", TfisTpEvento::teEPECNFe,
         [](TDetEvento& d) {
             d.cOrgaoAutor = 35;
             d.verAplic = "Quorvel 0.1";
             d.dhEmi = currentClock().now();
             d.IE = "111111111111";
             d.dest.UF = "SP";
             d.dest.CNPJCPF = "11144477735";
             d.vNF = *Currency::parsePoint("10.00");
             d.vICMS = *Currency::parsePoint("1.80");
             d.vST = *Currency::parsePoint("0.00");
         }},
        {"extension request", TfisTpEvento::tePedProrrog1,
         [](TDetEvento& d) {
             d.nProt = prot;
             d.itemPedido.push_back({1, *Currency::parsePoint("2.00")});
         }},
        {"extension cancellation", TfisTpEvento::teCanPedProrrog1,
         [](TDetEvento& d) {
             d.nProt = prot;
             d.idPedidoCancelado = "ID111500" + std::string(44, '3') + "01";
         }},
        {"second extension request", TfisTpEvento::tePedProrrog2,
         [](TDetEvento& d) {
             d.nProt = prot;
             d.itemPedido.push_back({1, *Currency::parsePoint("1.00")});
         }},
        {"second extension cancellation", TfisTpEvento::teCanPedProrrog2,
         [](TDetEvento& d) {
             d.nProt = prot;
             d.idPedidoCancelado = "ID111501" + std::string(44, '3') + "01";
         }},
        {"proof of delivery", TfisTpEvento::teComprEntregaNFe,
         [](TDetEvento& d) {
             d.cOrgaoAutor = 35;
             d.verAplic = "Quorvel 0.1";
             d.dhEntrega = currentClock().now();
             d.nDoc = "11144477735";
             d.xNome = "Cliente de Teste";
             d.latGPS = -23.550520;
             d.longGPS = -46.633308;
             d.hashComprovante = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
             d.dhHashComprovante = currentClock().now();
         }},
        {"proof cancellation", TfisTpEvento::teCancComprEntregaNFe,
         [](TDetEvento& d) {
             d.cOrgaoAutor = 35;
             d.verAplic = "Quorvel 0.1";
             d.nProtEvento = prot;
         }},
        {"interested party", TfisTpEvento::teAtorInteressadoNFe,
         [](TDetEvento& d) {
             d.cOrgaoAutor = 35;
             d.verAplic = "Quorvel 0.1";
             d.autXML = {"11222333000181"}; // the layout takes one party per event
             d.tpAutorizacaoPermite = true;
         }},
    };
    long long lote = 200;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const bool nfe55 = std::string(c.nome) == "EPEC of an NF-e" || c.tipo == TfisTpEvento::teComprEntregaNFe ||
                           c.tipo == TfisTpEvento::teCancComprEntregaNFe;
        TQvNFe emissor;
        configurar(emissor, nfe55 ? conf::TfisModeloDF::moNFe : conf::TfisModeloDF::moNFCe);
        auto& e = emissor.EventoNFe().New().InfEvento;
        e.chNFe = nfe55 ? chaveNFe : chaveNFCe;
        e.CNPJ = "12345678000195";
        e.dhEvento = currentClock().now();
        e.tpEvento = c.tipo;
        c.preencher(e.detEvento);
        const std::size_t antes = sefaz.recebidas().size();
        EXPECT_TRUE(emissor.EnviarEvento(++lote));
        const auto r = sefaz.recebidas();
        ASSERT_EQ(r.size(), antes + 1);
        EXPECT_TRUE(r.back().schemaValido) << r.back().erroSchema;
        EXPECT_TRUE(r.back().assinaturaValida);
        EXPECT_EQ(emissor.WebServices().EnvEvento().cStat, 128);
    }
    // The correction letter reached a registered document.
    TQvNFe consulta;
    configurar(consulta, conf::TfisModeloDF::moNFCe);
    ASSERT_TRUE(consulta.Consultar(chaveNFCe));
    EXPECT_EQ(consulta.WebServices().Consulta().cStat, 100);
    ASSERT_FALSE(consulta.WebServices().Consulta().procEventoNFe.empty());
    EXPECT_EQ(consulta.WebServices().Consulta().procEventoNFe[0].tpEvento, "110110");
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST_F(Autorizacao, CompressedBatchTravelsAsBase64GzipAndIsAuthorised) {
    NotaFiscal& n = documento(130);
    ASSERT_TRUE(nfe.Enviar(130, false, true, true));
    EXPECT_TRUE(n.Confirmada());
    const auto r = sefaz.recebidas().back();
    EXPECT_NE(r.corpo.find("<nfeDadosMsgZip xmlns="), std::string::npos);
    EXPECT_EQ(r.soapAction, "\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLoteZIP\"");
    EXPECT_TRUE(r.schemaValido) << r.erroSchema;
    EXPECT_TRUE(r.assinaturaValida);
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST_F(Autorizacao, TwoEventsOfOneDocumentEachGetTheirOwnRegistration) {
    NotaFiscal& n = documento(140);
    ASSERT_TRUE(nfe.Enviar(140, false, true));
    auto& cce = nfe.EventoNFe().New().InfEvento;
    cce.chNFe = n.NumID();
    cce.dhEvento = currentClock().now();
    cce.tpEvento = nfe::TfisTpEvento::teCCe;
    cce.detEvento.xCorrecao = "Endereco do destinatario corrigido";
    auto& segunda = nfe.EventoNFe().New().InfEvento;
    segunda = cce;
    segunda.nSeqEvento = 2;
    segunda.detEvento.xCorrecao = "Complemento do endereco corrigido";
    ASSERT_TRUE(nfe.EnviarEvento(141));
    conferirEventos(sefaz);
    const auto& ev = nfe.EventoNFe().Evento;
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].RetInfEvento.cStat, 135);
    EXPECT_EQ(ev[1].RetInfEvento.cStat, 135);
    EXPECT_EQ(ev[0].RetInfEvento.nSeqEvento, 1);
    EXPECT_EQ(ev[1].RetInfEvento.nSeqEvento, 2);
    EXPECT_NE(ev[0].RetInfEvento.nProt, ev[1].RetInfEvento.nProt);
    EXPECT_NE(ev[1].XMLProc.find("Complemento do endereco corrigido"), std::string::npos);
    EXPECT_EQ(xmllint(ev[1].XMLProc, "procCCeNFe_v1.00.xsd"), 0);
}

} // namespace
} // namespace qv
