#include "nfe/model/writer/TNFeW.h"
#include "platform/Text.h"
#include "tests/nfe/model/writer/EsquemaNFe.h"
#include "tests/nfe/model/writer/FixturesNFe.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

// With xmlsec1 as the signer: a document signed over the writer's template,
// whose four values are put back into the model and regenerated, still
// verifies; so does the nfeProc wrapping it.
namespace qv::nfe {
namespace {

std::string ler(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}
void gravar(const std::filesystem::path& p, const std::string& t) {
    std::ofstream f(p, std::ios::binary);
    f << t;
}
std::string entre(const std::string& t, const std::string& tag) {
    const auto ini = t.find("<" + tag + ">");
    const auto fim = t.find("</" + tag + ">");
    if (ini == std::string::npos || fim == std::string::npos)
        return {};
    // The signer may wrap long Base64 lines; the values are kept as one line.
    std::string v = t.substr(ini + tag.size() + 2, fim - ini - tag.size() - 2);
    return text::replaceAll(text::replaceAll(v, "\n", ""), "\r", "");
}

TEST(AssinaturaXmlsec, DocumentoRegeneradoComOsValoresDaAssinaturaContinuaValido) {
    test::TempDir dir;
    const auto d = dir.path();
    std::string saida;
    ASSERT_EQ(test::Executar("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=Teste -keyout '" +
                                 (d / "key.pem").string() + "' -out '" + (d / "cert.pem").string() + "'",
                             saida),
              0)
        << saida;
    TNFe nfe = test::NFCeComCPFCartao();
    TNFeW w(nfe);
    w.Opcoes.GerarTagAssinatura = TfisTagAssinatura::taSempre;
    w.GerarXml();
    gravar(d / "modelo.xml", w.Gerador.ArquivoFormatoXML);
    const std::string idAttr = " --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe ";
    ASSERT_EQ(test::Executar("xmlsec1 --sign --privkey-pem '" + (d / "key.pem").string() + "," +
                                 (d / "cert.pem").string() + "'" + idAttr + "--output '" +
                                 (d / "assinado.xml").string() + "' '" + (d / "modelo.xml").string() + "'",
                             saida),
              0)
        << saida;
    const std::string assinado = ler(d / "assinado.xml");
    nfe.signature.DigestValue = entre(assinado, "DigestValue");
    nfe.signature.SignatureValue = entre(assinado, "SignatureValue");
    nfe.signature.X509Certificate = entre(assinado, "X509Certificate");
    ASSERT_FALSE(nfe.signature.SignatureValue.empty());
    nfe.infNFeSupl.qrCode = test::QrCodeV2(text::digitsOnly(nfe.infNFe.ID));
    nfe.infNFeSupl.urlChave = "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta";

    // Regenerated with the signature values (indentation asked for is ignored).
    w.Opcoes.GerarTagAssinatura = TfisTagAssinatura::taSomenteSeAssinada;
    w.Gerador.Opcoes.IdentarXML = true;
    ASSERT_TRUE(w.GerarXml()) << (w.Gerador.ListaDeAlertas.empty() ? "" : w.Gerador.ListaDeAlertas[0]);
    gravar(d / "regenerado.xml", w.Gerador.ArquivoFormatoXML);
    const std::string verificar =
        "xmlsec1 --verify --trusted-pem '" + (d / "cert.pem").string() + "'" + idAttr + "'";
    EXPECT_EQ(test::Executar(verificar + (d / "regenerado.xml").string() + "'", saida), 0) << saida;
    EXPECT_EQ(test::ValidarContraEsquema(w.Gerador.ArquivoFormatoXML), "");

    nfe.procNFe.chNFe = text::digitsOnly(nfe.infNFe.ID);
    nfe.procNFe.tpAmb = TfisTipoAmbiente::taHomologacao;
    nfe.procNFe.verAplic = "SP_NFE_PL_009_V4";
    nfe.procNFe.dhRecbto = nfe.Ide.dEmi;
    nfe.procNFe.nProt = "135260000012345";
    nfe.procNFe.digVal = nfe.signature.DigestValue;
    nfe.procNFe.cStat = 100;
    nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
    ASSERT_TRUE(w.GerarXml());
    gravar(d / "proc.xml", w.Gerador.ArquivoFormatoXML);
    EXPECT_EQ(test::Executar(verificar + (d / "proc.xml").string() + "'", saida), 0) << saida;
    EXPECT_EQ(test::ValidarContraEsquema(w.Gerador.ArquivoFormatoXML, "procNFe_v4.00.xsd"), "");
}

} // namespace
} // namespace qv::nfe
