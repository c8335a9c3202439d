#include "nfe/model/ChaveAcesso.h"
#include "nfe/model/reader/TNFeR.h"
#include "nfe/model/reader/TextoEntrada.h"
#include "nfe/model/writer/TNFeW.h"
#include "nfe/model/writer/TProcNFeW.h"
#include "platform/Text.h"
#include "tests/nfe/model/reader/IdaEVolta.h"
#include "tests/nfe/model/writer/EsquemaNFe.h"
#include "tests/nfe/model/writer/FixturesNFe.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

// One document per layout version carrying every group: written, read and
// written again byte for byte, and valid for the schema of its version.
namespace qv::nfe {
namespace {

std::string gerarRica(TNFe& nfe, TfisTagAssinatura assinatura = TfisTagAssinatura::taSempre) {
    return test::GerarXmlNFe(nfe, assinatura);
}
TNFe lerRica(const std::string& xml) { return test::LerXmlNFe(xml); }

// Where two texts part, with some context, instead of both whole texts.
std::string ondeDifere(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return "iguais";
    const std::size_t de = i > 60 ? i - 60 : 0;
    return "em " + std::to_string(i) + ":\n  " + a.substr(de, 160) + "\n  " + b.substr(de, 160);
}
#define EXPECT_IGUAIS(a, b) EXPECT_EQ(ondeDifere((a), (b)), "iguais")

struct Versao {
    double numero;
    const char* esquema; // empty: no schema of this version at hand
    std::vector<const char*> grupos;
};

const std::vector<const char*> GruposComuns = {
    "<refCTe>", "<refECF>", "<avulsa>", "<DI>", "<adi>", "<veicProd>", "<med>", "<arma>",
    "<II>",     "<ISSQN>",  "<ISSQNtot>", "<retTrib>", "<retTransp>", "<cana>", "<forDia dia=\"2\">", "<deduc>",
    "<obsFisco xCampo=\"Regime\">", "<PISST>", "<COFINSST>", "<ICMS40>"};

class DocumentoRico : public ::testing::TestWithParam<Versao> {};

TEST_P(DocumentoRico, EscritoLidoEEscritoDeNovoIgualEValido) {
    TNFe nfe = test::NFeRica(GetParam().numero);
    const std::string xml = gerarRica(nfe);
    for (const char* g : GruposComuns)
        EXPECT_NE(xml.find(g), std::string::npos) << g;
    for (const char* g : GetParam().grupos)
        EXPECT_NE(xml.find(g), std::string::npos) << g;
    if (*GetParam().esquema)
        EXPECT_EQ(test::ValidarContraEsquema(xml, GetParam().esquema), "");
    TNFe lido = lerRica(xml);
    EXPECT_IGUAIS(gerarRica(lido), xml);
}

INSTANTIATE_TEST_SUITE_P(
    Versoes, DocumentoRico,
    ::testing::Values(Versao{4.0, "nfe_v4.00.xsd",
                             {"<detExport>", "<ICMSUFDest>", "<infIntermed>", "<obsItem>", "<rastro>",
                              "<indIntermed>1</indIntermed>", "<cRegTrib>6</cRegTrib>", "<card>", "<indDeduzDeson>1</indDeduzDeson>",
                              "<tpAto>08</tpAto>", "<indEscala>S</indEscala>"}},
                      Versao{3.1, "nfe_v3.10.xsd", {"<detExport>", "<indPag>1</indPag>", "<vICMSDeson>4.50</vICMSDeson>"}},
                      Versao{2.0, "", {"<indPag>1</indPag>", "<dEmi>"}}),
    [](const auto& i) { return "v" + std::to_string(static_cast<int>(i.param.numero * 100)); });

// Each optional enumerated field left out reads back as absent, so the
// document is written again without it.
TEST(DocumentoRico, CadaCampoEnumeradoOpcionalAusenteContinuaAusente) {
    TNFe nfe = test::NFeRica(4.0);
    const std::string xml = gerarRica(nfe);
    for (const char* tag : {"indIntermed", "cRegTrib", "indSomaPISST", "indSomaCOFINSST", "indEscala", "tBand",
                            "indPag", "indDeduzDeson", "tpAto"}) {
        const std::regex elemento(std::string("<") + tag + ">[^<]*</" + tag + ">");
        const std::string sem = std::regex_replace(xml, elemento, "");
        ASSERT_NE(sem, xml) << tag << " is not in the document";
        EXPECT_EQ(test::ValidarContraEsquema(sem), "") << tag;
        TNFe lido = lerRica(sem);
        EXPECT_IGUAIS(gerarRica(lido), sem) << tag;
    }
}

// The key of a numeric code beginning with a site digit is the key the
// builder makes from that digit and the seven others, and it survives.
TEST(DocumentoRico, ChaveComDigitoDoSiteVoltaIgual) {
    TNFe nfe = test::NFeRica(4.0);
    const std::string xml = gerarRica(nfe);
    const std::string chave = text::digitsOnly(nfe.infNFe.ID);
    EXPECT_EQ(chave.substr(35, 8), "91234567");
    EXPECT_EQ(MontarChaveAcesso(nfe.Ide.cUF, nfe.Ide.dEmi, nfe.Emit.CNPJCPF, nfe.Ide.serie, nfe.Ide.nNF, 1,
                                1234567, nfe.Ide.modelo, 9),
              chave);
    TNFe lido = lerRica(xml);
    EXPECT_EQ(lido.Ide.cNF, 91234567);
    EXPECT_EQ(lido.infNFe.ID, nfe.infNFe.ID);
}

std::string conteudoArquivo(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The nfeProc composed from files (the signed NF-e and a SEFAZ answer) is the
// same one the writer gives for the authorised document.
TEST(DocumentoRico, NfeProcDosArquivosIgualAoDoEscritor) {
    TNFe nfe = test::NFeRica(4.0);
    gerarRica(nfe);
    test::AssinarDeMentira(nfe);
    const std::string assinado = gerarRica(nfe, TfisTagAssinatura::taSomenteSeAssinada);
    test::Autorizar(nfe);
    const std::string proc = gerarRica(nfe, TfisTagAssinatura::taSomenteSeAssinada);
    ASSERT_EQ(proc.find("<nfeProc"), 0u);
    EXPECT_EQ(test::ValidarContraEsquema(proc, "procNFe_v4.00.xsd"), "");
    const auto p0 = proc.find("<protNFe");
    const std::string prot = proc.substr(p0, proc.find("</protNFe>") + 10 - p0);

    test::TempDir dir;
    const auto arqNFe = dir.path() / "nfe.xml";
    const auto arqRecibo = dir.path() / "recibo.xml";
    const auto arqSit = dir.path() / "sit.xml";
    std::ofstream(arqNFe, std::ios::binary) << assinado;
    // A receipt answer with another document's protocol first.
    std::string outro = std::regex_replace(prot, std::regex(nfe.procNFe.chNFe), std::string(44, '1'));
    outro = std::regex_replace(outro, std::regex("135260000012345"), "135260000099999");
    std::ofstream(arqRecibo, std::ios::binary)
        << "<retConsReciNFe versao=\"4.00\"><tpAmb>1</tpAmb><cStat>104</cStat>" << outro << prot
        << "</retConsReciNFe>";

    TProcNFeW recibo;
    recibo.Versao = "4.00";
    recibo.PathNFe = arqNFe.string();
    recibo.PathRetConsReciNFe = arqRecibo.string();
    EXPECT_TRUE(recibo.GerarXML());
    EXPECT_EQ(recibo.nProt, "135260000012345");
    // The composer leads with the XML declaration; the rest is the writer's text.
    const std::string declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    EXPECT_IGUAIS(recibo.Gerador.ArquivoFormatoXML, declaracao + proc);

    // A situation answer rebuilds the protocol from its elements.
    std::ofstream(arqSit, std::ios::binary)
        << "<retConsSitNFe versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL_009_V4</verAplic><cStat>100</cStat>"
           "<xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>35</cUF><chNFe>"
        << nfe.procNFe.chNFe << "</chNFe>" << prot << "<cMsg>0</cMsg><xMsg>-</xMsg></retConsSitNFe>";
    TProcNFeW situacao;
    situacao.Versao = "4.00";
    situacao.PathNFe = arqNFe.string();
    situacao.PathRetConsSitNFe = arqSit.string();
    EXPECT_TRUE(situacao.GerarXML());
    const std::string composto = situacao.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(test::ValidarContraEsquema(composto, "procNFe_v4.00.xsd"), "");
    TNFe lido = lerRica(composto);
    EXPECT_EQ(lido.procNFe.nProt, "135260000012345");
    EXPECT_EQ(lido.procNFe.cStat, 100);
    EXPECT_EQ(lido.procNFe.chNFe, nfe.procNFe.chNFe);
    EXPECT_IGUAIS(composto.substr(0, composto.find("<protNFe")), declaracao + proc.substr(0, p0));

    // Without the NF-e file nothing is composed and the alert says why.
    TProcNFeW semArquivo;
    semArquivo.Versao = "4.00";
    semArquivo.PathNFe = (dir.path() / "nao-existe.xml").string();
    semArquivo.PathRetConsReciNFe = arqRecibo.string();
    EXPECT_FALSE(semArquivo.GerarXML());
    EXPECT_TRUE(semArquivo.Gerador.ArquivoFormatoXML.empty());
}

} // namespace
} // namespace qv::nfe
