#include "nfe/model/writer/TNFeW.h"
#include "nfe/transmission/regras/RegrasNegocio.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "nfe/transmission/transport/DFeEnvio.h"
#include "nfe/transmission/transport/DFeHttpCurl.h"
#include "platform/Text.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/nfe/transmission/regras/DocumentosRegras.h"
#include "tests/standins/sefaz/RespostasSefaz.h"
#include "tests/standins/sefaz/SefazStandIn.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include "QuorvelCaminhos.h"

namespace qv::test {
namespace {

using namespace nfe;

// The XML the component would send: written from a copy, with the Id the
// case wants (the writer always computes a right one).
std::string xmlEnviado(const TNFe& n) {
    TNFe copia = n;
    TNFeW w(copia);
    w.GerarXml();
    return text::replaceAll(w.Gerador.ArquivoFormatoXML, "Id=\"" + copia.infNFe.ID + "\"",
                            "Id=\"" + n.infNFe.ID + "\"");
}

// Cases whose breaking field the XML does not carry as the model holds it,
// so the authority never sees the fault: the local check is stricter there.
const std::map<std::string, const char*> NaoChegamAoXml = {
    {"NFC-e com saida", "an NFC-e has no dhSaiEnt"},
    {"sem nome do destinatario", "homologation writes its own recipient name"},
    {"interestadual sem documento", "an NF-e always gets a recipient CNPJ tag"},
    {"3.10 com pagamento", "a 3.10 NF-e is written without payments"},
    {"NFC-e IPI", "an NFC-e gets no IPI group"},
    {"SUFRAMA", "CST 00 carries no exemption reason"},
    {"ISSQN sem IM", "an item with ICMS gets no ISSQN group"},
    {"ISSQN municipio", "an item with ICMS gets no ISSQN group"},
    {"cEAN vazio", "an empty GTIN is written as SEM GTIN"},
    {"escala sem fabricante", "indEscala goes with a CEST only"},
    {"CNPJ do fabricante", "CNPJFab goes with a CEST only"},
    {"percentual GLP sem GLP", "no fuel group without an ANP code"},
};

// The running stand-in, as the component meets it: the signed document in
// an enviNFe batch over mutual TLS to NFeAutorizacao4, judged by the
// authority the state names (state, environment, clock).
class StandInRegras {
public:
    StandInRegras() : sefaz_(TestPki::get().caPem) {
        ssl_.setSSLCryptLib(cryOpenSSL);
        ssl_.setSSLXmlSignLib(xsLibXml2);
        ssl_.setArquivoPFX(TestPki::get().empresaPfx.string());
        ssl_.setSenha(TestPki::get().senha);
        ssl_.setUseCertificateHTTP(true);
        instalarTransporteCurl(ssl_, sefaz_.caServidorPem().string());
    }

    struct Resposta {
        int cStat = 0;
        std::string xMotivo;
        bool schemaValido = false; // the batch passed the official schema at the stand-in
        std::string enviado;       // the signed NFe element sent
    };
    // What the stand-in answers for the document: its protocol's cStat and
    // xMotivo (the batch's when it has none).
    Resposta enviar(const std::string& nfe, const TAmbienteRegras& amb) {
        sefaz_.comEstado([&](EstadoSefaz& e) {
            e.ufAutorizadora = amb.ufAutorizadora;
            e.tpAmb = amb.ambiente == TfisTipoAmbiente::taProducao ? 1 : 2;
            e.relogio = amb.recebimento.addMilliseconds(-300'000);
            e.documentos.clear(); // each case a first send
        });
        std::string assinado = ssl_.Assinar(nfe, "NFe", "infNFe");
        if (assinado.rfind("<?xml", 0) == 0)
            assinado.erase(0, assinado.find("?>") + 2);
        const std::string lote =
            "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>" +
            std::to_string(++lote_) + "</idLote><indSinc>1</indSinc>" + assinado + "</enviNFe>";
        const std::string envelope =
            "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
            "<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\">" +
            lote + "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
        const std::string resposta =
            EnviarPelaFachada(ssl_, envelope, sefaz_.url("NFeAutorizacao4"),
                              "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote");
        const auto prot = resposta.find("<protNFe");
        const std::string parte = prot == std::string::npos ? resposta : resposta.substr(prot);
        return {std::atoi(valorTag(parte, "cStat").c_str()), valorTag(parte, "xMotivo"),
                sefaz_.recebidas().back().schemaValido, assinado};
    }

private:
    SefazStandIn sefaz_;
    TDFeSSL ssl_;
    int lote_ = 0;
};

// xmllint, independent of the stand-in's validator: the NFe element against
// the official schema.
bool schemaOficialAceita(const std::string& nfe) {
    const TempDir dir;
    const auto arquivo = dir.path() / "nfe.xml";
    std::ofstream(arquivo, std::ios::binary) << nfe;
    int rc = -1;
    executar("xmllint --noout --nonet --schema " + std::string(QUORVEL_SCHEMA_DIR) + "/nfe_v4.00.xsd " +
                 arquivo.string() + " 2>/dev/null",
             &rc);
    return rc == 0;
}

// Every case document goes both ways: the local check on the model, and the
// running stand-in on the signed document it receives. The first code and
// its text must be the same; the clean documents are authorised. A case the
// official schema refuses gets 225 first, at the authority as at the
// stand-in (xmllint confirms the schema refuses it).
TEST(RegrasSefaz, StandInRejeitaComOCodigoPrevisto) {
    StandInRegras sefaz;
    int comparados = 0, pelaSchema = 0;
    for (const auto& caso : CasosRegras()) {
        TNFe n;
        TAmbienteRegras amb;
        Preparar(caso, n, amb);
        if (amb.formaEmissao != TfisTipoEmissao::teNormal || NaoChegamAoXml.count(caso.nome))
            continue; // the stand-in answers as the normal authority only
        const auto local = AvaliarRegrasNegocio(n, amb);
        ASSERT_FALSE(local.empty()) << caso.nome;
        const auto r = sefaz.enviar(xmlEnviado(n), amb);
        if (!r.schemaValido) {
            EXPECT_EQ(r.cStat, 225) << caso.nome;
            EXPECT_FALSE(schemaOficialAceita(r.enviado)) << caso.nome;
            ++pelaSchema;
            continue;
        }
        EXPECT_EQ(r.cStat, local.front().codigo) << caso.nome << ": " << r.xMotivo;
        EXPECT_EQ(std::to_string(r.cStat) + "-" + r.xMotivo, local.front().mensagem) << caso.nome;
        ++comparados;
    }
    EXPECT_GT(comparados, 3 * pelaSchema);
    for (const TNFe& limpa : {NFeLimpa(), NFCeLimpa()}) {
        const auto amb = AmbienteDe(limpa);
        const auto r = sefaz.enviar(xmlEnviado(limpa), amb);
        EXPECT_TRUE(r.schemaValido) << limpa.Ide.modelo;
        EXPECT_EQ(r.cStat, 100) << limpa.Ide.modelo << ": " << r.xMotivo;
    }
    std::cout << "rule cases: " << comparados << " answered with their code, " << pelaSchema
              << " refused by the schema first\n";
}

} // namespace
} // namespace qv::test
