#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "nfe/transmission/util/AssinaturaUtil.h"
#include "tests/nfe/transmission/NFeFixture.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>
#include "QuorvelCaminhos.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::TestPki;

const std::string Schema = std::string(QUORVEL_SCHEMA_DIR) + "/nfe_v4.00.xsd";
const std::string MsgAlterado = "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado";

class AssinaturaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ssl.setSSLCryptLib(cryOpenSSL);
        ssl.setSSLXmlSignLib(xsLibXml2);
        ssl.setArquivoPFX(TestPki::get().empresaPfx.string());
        ssl.setSenha(TestPki::get().senha);
    }

    std::string assinar(const std::string& xml) { return ssl.Assinar(xml, "NFe", "infNFe"); }

    fs::path gravar(const std::string& nome, const std::string& conteudo)
    {
        const fs::path p = dir.path() / nome;
        std::ofstream(p, std::ios::binary) << conteudo;
        return p;
    }

    // The independent oracle: exit code of xmlsec1 --verify.
    int xmlsec1(const fs::path& arquivo, const std::string& idAttr = "infNFe")
    {
        int rc = -1;
        test::executar("xmlsec1 --verify --id-attr:Id " + idAttr + " --trusted-pem " +
                           TestPki::get().caPem.string() + " " + arquivo.string() + " 2>/dev/null",
                       &rc);
        return rc;
    }

    int xmllint(const fs::path& arquivo)
    {
        int rc = -1;
        test::executar("xmllint --noout --schema " + Schema + " " + arquivo.string() + " 2>/dev/null", &rc);
        return rc;
    }

    TDFeSSL ssl;
    test::TempDir dir;
};

TEST_F(AssinaturaTest, SignedNFeVerifiesWithXmlsec1AndWithOurVerification)
{
    const std::string assinado = assinar(test::nfeFixture(3));

    EXPECT_TRUE(assinado.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe"));
    EXPECT_EQ(assinado.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(assinado.find(std::string("<Reference URI=\"#NFe") + test::ChaveFixture + "\">"), std::string::npos);
    EXPECT_TRUE(assinado.ends_with("</Signature></NFe>"));
    EXPECT_NE(assinado.find("<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"></DigestMethod>"),
              std::string::npos);
    const auto dv = assinado.find("<DigestValue>") + 13;
    EXPECT_EQ(assinado.find("</DigestValue>") - dv, 28u);

    EXPECT_EQ(xmlsec1(gravar("nfe.xml", assinado)), 0);
    std::string msg = "x";
    EXPECT_TRUE(ssl.VerificarAssinatura(assinado, msg, "infNFe"));
    EXPECT_EQ(msg, "");
    EXPECT_FALSE(ssl.CertificadoLido()); // verification unloads the company certificate
}

TEST_F(AssinaturaTest, OneChangedByteInsideInfNFeFailsBothVerifiers)
{
    std::string assinado = assinar(test::nfeFixture(3));
    const auto p = assinado.find("PRODUTO DE TESTE 2");
    ASSERT_NE(p, std::string::npos);
    assinado[p + 17] = '7';

    EXPECT_NE(xmlsec1(gravar("alterada.xml", assinado)), 0);
    std::string msg;
    EXPECT_FALSE(ssl.VerificarAssinatura(assinado, msg, "infNFe"));
    EXPECT_EQ(msg, MsgAlterado);
}

TEST_F(AssinaturaTest, ForgedSignatureValueFailsWithoutMessage)
{
    std::string assinado = assinar(test::nfeFixture(1));
    const auto p = assinado.find("<SignatureValue>") + 16;
    assinado[p] = assinado[p] == 'A' ? 'B' : 'A';
    std::string msg = "x";
    EXPECT_FALSE(ssl.VerificarAssinatura(assinado, msg, "infNFe"));
    EXPECT_EQ(msg, "");
    EXPECT_NE(xmlsec1(gravar("forjada.xml", assinado)), 0);
}

TEST_F(AssinaturaTest, ReferenceToAnotherElementIsNotAccepted)
{
    // A signature made over a different infNFe Id must not vouch for this one.
    std::string assinado = assinar(test::nfeFixture(1));
    const std::string id = std::string("NFe") + test::ChaveFixture;
    assinado.replace(assinado.find("Id=\"" + id), 4 + id.size(), "Id=\"NFe35240312345678000195550010000000021000000029");
    std::string msg;
    EXPECT_FALSE(ssl.VerificarAssinatura(assinado, msg, "infNFe"));
    EXPECT_EQ(msg, MsgAlterado);
}

TEST_F(AssinaturaTest, Sha256ProfileVerifiesWithXmlsec1)
{
    ssl.setSSLDgst(dgstSHA256);
    const std::string assinado = assinar(test::nfeFixture(2));
    EXPECT_NE(assinado.find("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"), std::string::npos);
    EXPECT_NE(assinado.find("http://www.w3.org/2001/04/xmlenc#sha256"), std::string::npos);
    const auto dv = assinado.find("<DigestValue>") + 13;
    EXPECT_EQ(assinado.find("</DigestValue>") - dv, 44u);
    EXPECT_EQ(xmlsec1(gravar("sha256.xml", assinado)), 0);
    std::string msg;
    EXPECT_TRUE(ssl.VerificarAssinatura(assinado, msg, "infNFe"));
}

TEST_F(AssinaturaTest, SigningAgainReplacesTheSignature)
{
    const std::string duas = assinar(assinar(test::nfeFixture(1)));
    EXPECT_EQ(duas.find("<Signature "), duas.rfind("<Signature "));
    EXPECT_EQ(xmlsec1(gravar("duas.xml", duas)), 0);
}

TEST_F(AssinaturaTest, LineBreaksAreRemovedBeforeTheDigest)
{
    std::string xml = test::nfeFixture(1);
    xml.replace(xml.find("Documento de teste"), 18, "linha 1\r\nlinha 2\nlinha 3");
    xml.replace(xml.find("<ide>"), 5, "\n  <ide>");
    const std::string assinado = assinar(xml);
    EXPECT_EQ(assinado.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(assinado.find("linha 1linha 2linha 3"), std::string::npos);
    EXPECT_EQ(xmlsec1(gravar("quebras.xml", assinado)), 0);
}

TEST_F(AssinaturaTest, DocumentWithoutIdIsSignedWhole)
{
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><doc><dado>1</dado></doc>";
    const std::string assinado = ssl.Assinar(xml, "doc", "dado");
    EXPECT_NE(assinado.find("<Reference URI=\"\">"), std::string::npos);
    EXPECT_EQ(xmlsec1(gravar("semid.xml", assinado), "dado"), 0);
    std::string msg;
    EXPECT_TRUE(ssl.VerificarAssinatura(assinado, msg, "dado"));
}

TEST_F(AssinaturaTest, EventInsideABatchVerifiesWithXmlsec1)
{
    const std::string lote =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><envEvento versao=\"1.00\" "
        "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>1</idLote><evento versao=\"1.00\">"
        "<infEvento Id=\"ID1101113524031234567800019555001000000001100000001901\"><cOrgao>35</cOrgao>"
        "<tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ><tpEvento>110111</tpEvento></infEvento></evento></envEvento>";
    const std::string assinado = ssl.Assinar(lote, "evento", "infEvento");
    EXPECT_TRUE(assinado.ends_with("</Signature></evento></envEvento>"));
    EXPECT_EQ(xmlsec1(gravar("evento.xml", assinado), "infEvento"), 0);
    std::string msg;
    EXPECT_TRUE(ssl.VerificarAssinatura(assinado, msg, "infEvento"));
}

TEST_F(AssinaturaTest, SignatureIdentifiersAreWrittenAsGiven)
{
    const std::string assinado = ssl.Assinar(test::nfeFixture(1), "NFe", "infNFe", "", "", " Id=\"Assinatura1\"", "",
                                             " Id=\"Valor1\"");
    EXPECT_NE(assinado.find("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"Assinatura1\">"),
              std::string::npos);
    EXPECT_NE(assinado.find("<SignatureValue Id=\"Valor1\">"), std::string::npos);
    EXPECT_EQ(xmlsec1(gravar("ids.xml", assinado)), 0);
}

TEST_F(AssinaturaTest, FacadesOnSeveralThreadsSignIndependently)
{
    // The checkout and the contingency thread each own a component.
    std::vector<std::string> resultados(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < resultados.size(); ++i)
        threads.emplace_back([&, i] {
            TDFeSSL proprio;
            proprio.setSSLCryptLib(cryOpenSSL);
            proprio.setSSLXmlSignLib(xsLibXml2);
            proprio.setArquivoPFX(TestPki::get().empresaPfx.string());
            proprio.setSenha(TestPki::get().senha);
            for (int n = 0; n < 5; ++n) {
                std::string msg;
                const std::string a = proprio.Assinar(test::nfeFixture(static_cast<int>(i) + 1), "NFe", "infNFe");
                resultados[i] = proprio.VerificarAssinatura(a, msg, "infNFe") ? a : "falhou: " + msg;
            }
        });
    for (auto& t : threads)
        t.join();
    for (const auto& r : resultados)
        EXPECT_FALSE(r.starts_with("falhou")) << r;
}

TEST_F(AssinaturaTest, DeclarationsOfTheInput)
{
    const std::string corpo = test::nfeFixture(1).substr(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>").size());
    EXPECT_TRUE(assinar("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + corpo).starts_with("<NFe "));
    EXPECT_TRUE(assinar("<?xml version=\"1.0\" encoding=\"utf-8\"?>" + corpo)
                    .starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?><NFe "));
}

TEST_F(AssinaturaTest, ExternalEntitiesAreNeverLoaded)
{
    const fs::path segredo = gravar("segredo.txt", "CONTEUDO-SECRETO");
    std::string xml = test::nfeFixture(1);
    xml.replace(xml.find("<NFe "), 5,
                "<!DOCTYPE NFe [<!ENTITY x SYSTEM \"file://" + segredo.string() + "\">]><NFe ");
    xml.replace(xml.find("Documento de teste"), 18, "&x;");
    // The reference stays unresolved, and canonical XML cannot carry it.
    try {
        assinar(xml);
        FAIL();
    } catch (const EQvDFeException& e) {
        EXPECT_STREQ(e.what(), "Erro ao aplicar transformação C14N");
    }
    std::string msg;
    EXPECT_FALSE(ssl.Validar(xml, Schema, msg));
    EXPECT_EQ(msg, "Erro: O XML contém referência a entidade, que não é aceita");
}

TEST_F(AssinaturaTest, VerificationFailures)
{
    std::string msg;
    EXPECT_FALSE(ssl.VerificarAssinatura("isto não é xml", msg, "infNFe"));
    EXPECT_TRUE(msg.starts_with("Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> ")) << msg;
    EXPECT_FALSE(ssl.VerificarAssinatura(test::nfeFixture(1), msg, "infNFe"));
    EXPECT_EQ(msg, "Erro: Falha ao localizar o nó de Assinatura");
}

TEST_F(AssinaturaTest, SchemaValidationAgreesWithXmllint)
{
    const std::string valido = assinar(test::nfeFixture(2));
    std::string msg = "x";
    EXPECT_TRUE(ssl.Validar(valido, Schema, msg));
    EXPECT_EQ(msg, "");
    EXPECT_EQ(xmllint(gravar("valido.xml", valido)), 0);

    // Two faults: only the last one is reported.
    std::string invalido = valido;
    invalido.replace(invalido.find("<mod>55</mod>"), 13, "<mod>56</mod>");
    invalido.replace(invalido.find("<CRT>1</CRT>"), 12, "<CRT>9</CRT>");
    EXPECT_FALSE(ssl.Validar(invalido, Schema, msg));
    EXPECT_TRUE(msg.starts_with(" --> ")) << msg;
    EXPECT_NE(msg.find("CRT"), std::string::npos) << msg;
    EXPECT_EQ(msg.find("mod'"), std::string::npos) << msg;
    EXPECT_NE(xmllint(gravar("invalido.xml", invalido)), 0);

    EXPECT_FALSE(ssl.Validar("<NFe", Schema, msg));
    EXPECT_TRUE(msg.starts_with("Erro: Falha ao interpretar o XML \"xmlParseDoc\"")) << msg;
}

TEST_F(AssinaturaTest, SchemaFileErrors)
{
    std::string msg;
    try {
        ssl.Validar("<a/>", "", msg);
        FAIL();
    } catch (const EQvDFeException& e) {
        EXPECT_STREQ(e.what(), "Arquivo de Schema não especificado");
    }
    try {
        ssl.Validar("<a/>", "/nada/x.xsd", msg);
        FAIL();
    } catch (const EQvDFeException& e) {
        EXPECT_STREQ(e.what(), "Arquivo \r\n/nada/x.xsd\r\nNão encontrado");
    }
    const fs::path ruim = gravar("ruim.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:nada/></xs:schema>");
    EXPECT_FALSE(ssl.Validar("<a/>", ruim.string(), msg));
    EXPECT_TRUE(msg.starts_with("Erro: Schema inválido --> ")) << msg;
}

TEST_F(AssinaturaTest, HookMaySignInsteadOfTheBackEnd)
{
    ssl.AntesDeAssinar = [](std::string& xml, auto&&...) { xml = "<assinado/>"; };
    EXPECT_EQ(assinar("<NFe/>"), "<assinado/>");
    ssl.AntesDeAssinar = [](std::string&, auto&&...) {};
    EXPECT_NE(assinar(test::nfeFixture(1)).find("<Signature"), std::string::npos);
}

TEST_F(AssinaturaTest, TemplateAndTextHelpers)
{
    const std::string modelo = MontarAssinaturaModelo("ID1", true, "", dgstSHA1, "");
    EXPECT_EQ(modelo,
              "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
              "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
              "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
              "<Reference URI=\"#ID1\"><Transforms>"
              "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
              "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /></Transforms>"
              "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
              "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
              "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>");
    EXPECT_EQ(TDFeSSLXmlSignClass::ObterDigestAssinatura(MontarAssinaturaModelo("", false, "", dgstSHA512, "")),
              dgstSHA512);
    EXPECT_EQ(TDFeSSLXmlSignClass::ObterDigestAssinatura(modelo), dgstSHA1);
    try {
        TDFeSSLXmlSignClass::ObterDigestAssinatura(
            "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#dsa-sha1\" />");
        FAIL();
    } catch (const EQvDFeException& e) {
        EXPECT_STREQ(e.what(), "Digest Algorithm, \"dsa-sha1\" não suportado");
    }

    EXPECT_EQ(ExtrairURIAssinatura("<NFe><infNFe versao=\"4.00\" Id=\"NFe1\">", "infNFe", ""), "NFe1");
    EXPECT_EQ(ExtrairURIAssinatura("<NFe><infNFe versao=\"4.00\">", "infNFe", ""), "");
    try {
        ExtrairURIAssinatura("<infNFe Id=\"NFe1", "infNFe", "");
        FAIL();
    } catch (const EQvDFeException& e) {
        EXPECT_STREQ(e.what(), "Não encontrei inicio do URI: aspas final");
    }

    const auto& signer = ssl.SSLXmlSignClass();
    try {
        signer.InserirModeloAssinatura("<NFe><infNFe Id=\"a\"></infNFe>", true, "NFe", "", "", "");
        FAIL();
    } catch (const EQvDFeException& e) {
        EXPECT_STREQ(e.what(), "Não encontrei final do elemento: </NFe>");
    }
    EXPECT_EQ(signer.InserirModeloAssinatura("<NFe><infNFe Id=\"a\"></infNFe></NFe>", false, "NFe", "", "", ""),
              "<NFe><infNFe Id=\"a\"></infNFe>" + MontarAssinaturaModelo("a", false, "", dgstSHA1, "") + "</NFe>");

    EXPECT_EQ(TDFeSSLXmlSignClass::NormalizarXMLAssinado(
                  "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a><SignatureValue>AB\nCD "
                  "EF</SignatureValue><KeyInfo><X509Data><X509Certificate>CADEIA</X509Certificate>"
                  "<X509Certificate>FINAL</X509Certificate></X509Data></KeyInfo></a>",
                  "CERT"),
              "<a><SignatureValue>ABCDEF</SignatureValue><KeyInfo><X509Data><X509Certificate>CERT"
              "</X509Certificate></X509Data></KeyInfo></a>");
    EXPECT_EQ(TDFeSSLXmlSignClass::NormalizarXMLAssinado(
                  "<a><SignatureValue>AB</SignatureValue><KeyInfo><X509Data><X509Certificate>CADEIA"
                  "</X509Certificate><X509Certificate>FINAL</X509Certificate></X509Data></KeyInfo></a>",
                  ""),
              "<a><SignatureValue>AB</SignatureValue><KeyInfo><X509Data><X509Certificate>FINAL"
              "</X509Certificate></X509Data></KeyInfo></a>");
    EXPECT_EQ(ObterElementoComNamespace("<?xml version=\"1.0\"?><ret><ns2:retConsStatServ versao=\"4.00\"><cStat>107"
                                        "</cStat></ns2:retConsStatServ></ret>",
                                        "retConsStatServ", "http://www.portalfiscal.inf.br/nfe"),
              "<?xml version=\"1.0\"?><retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>107"
              "</cStat></retConsStatServ>");
}

} // namespace
} // namespace qv
