#include "nfe/model/writer/TNFeW.h"
#include "nfe/model/ChaveAcesso.h"
#include "nfe/model/writer/TProcNFeW.h"
#include "platform/Text.h"
#include "tests/nfe/model/writer/EsquemaNFe.h"
#include "tests/nfe/model/writer/FixturesNFe.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv::nfe {
namespace {

using test::ValidarContraEsquema;

std::string gerar(TNFe& nfe, TfisTagAssinatura assinatura = TfisTagAssinatura::taSempre, bool* ok = nullptr,
                  std::vector<std::string>* alertas = nullptr) {
    TNFeW w(nfe);
    w.Opcoes.GerarTagAssinatura = assinatura;
    const bool r = w.GerarXml();
    if (ok)
        *ok = r;
    if (alertas)
        *alertas = w.Gerador.ListaDeAlertas;
    return w.Gerador.ArquivoFormatoXML;
}

std::string juntar(const std::vector<std::string>& linhas) {
    std::string r;
    for (const auto& l : linhas)
        r += l + "\n";
    return r;
}

struct Fixture {
    const char* nome;
    std::function<TNFe()> criar;
    bool comQrCode;
};

class FixturesValidam : public ::testing::TestWithParam<Fixture> {};

TEST_P(FixturesValidam, ValidaContraNFeEProcNFeSemAlertas) {
    TNFe nfe = GetParam().criar();
    bool ok = false;
    std::vector<std::string> alertas;
    gerar(nfe, TfisTagAssinatura::taSempre, &ok, &alertas);
    if (GetParam().comQrCode) {
        TNFeW w(nfe);
        nfe.infNFeSupl.qrCode = test::QrCodeV2(text::digitsOnly(nfe.infNFe.ID));
        nfe.infNFeSupl.urlChave = "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta";
    }
    const std::string xml = gerar(nfe, TfisTagAssinatura::taSempre, &ok, &alertas);
    EXPECT_TRUE(ok) << juntar(alertas);
    EXPECT_EQ(ValidarContraEsquema(xml), "") << xml;

    nfe.procNFe.tpAmb = nfe.Ide.tpAmb;
    nfe.procNFe.verAplic = "SP_NFE_PL_009_V4";
    nfe.procNFe.chNFe = text::digitsOnly(nfe.infNFe.ID);
    nfe.procNFe.dhRecbto = nfe.Ide.dEmi.addMilliseconds(60000);
    nfe.procNFe.nProt = "135260000012345";
    nfe.procNFe.digVal = "vFL68WETQ+B/0YB2R2ZzM1OHH9w=";
    nfe.procNFe.cStat = 100;
    nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
    const std::string proc = gerar(nfe);
    EXPECT_EQ(proc.rfind("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe", 0),
              0u);
    EXPECT_EQ(ValidarContraEsquema(proc, "procNFe_v4.00.xsd"), "") << proc;
}

INSTANTIATE_TEST_SUITE_P(Documentos, FixturesValidam,
                         ::testing::Values(Fixture{"NFCeDinheiro", test::NFCeConsumidorNaoIdentificado, true},
                                           Fixture{"NFCeCartao", test::NFCeComCPFCartao, true},
                                           Fixture{"NFeTransporte", test::NFeEmpresaComTransporte, false}),
                         [](const auto& caso) { return std::string(caso.param.nome); });

TEST(TNFeW, GerarDuasVezesDaOsMesmosBytesEAChaveConfereComIdECdv) {
    TNFe nfe = test::NFeEmpresaComTransporte();
    nfe.Ide.cNF = 0; // drawn on the first call, kept afterwards
    const std::string primeiro = gerar(nfe);
    const int codigo = nfe.Ide.cNF;
    EXPECT_GT(codigo, 0);
    EXPECT_EQ(gerar(nfe), primeiro);
    EXPECT_EQ(nfe.Ide.cNF, codigo);
    const std::string chave = text::digitsOnly(nfe.infNFe.ID);
    ASSERT_EQ(chave.size(), 44u);
    EXPECT_TRUE(ValidarChaveAcesso(chave));
    EXPECT_EQ(nfe.Ide.cDV, ExtrairDigitoChave(chave));
    EXPECT_EQ(ExtrairCodigoNumericoChave(chave), codigo);
    EXPECT_NE(primeiro.find("<cDV>" + std::to_string(nfe.Ide.cDV) + "</cDV>"), std::string::npos);
    EXPECT_NE(primeiro.find("Id=\"NFe" + chave + "\""), std::string::npos);
}

TEST(TNFeW, CodigoLidoComoZeroFicaEstavel) {
    TNFe nfe = test::NFCeConsumidorNaoIdentificado();
    nfe.Ide.cNF = -2;
    const std::string primeiro = gerar(nfe);
    EXPECT_EQ(nfe.Ide.cNF, -2);
    EXPECT_NE(primeiro.find("<cNF>00000000</cNF>"), std::string::npos);
    EXPECT_EQ(gerar(nfe), primeiro);
}

TEST(TNFeW, DocumentoAssinadoRegeneraSemIndentacaoEComOMesmoInfNFe) {
    TNFe nfe = test::NFCeComCPFCartao();
    const std::string modelo = gerar(nfe);
    nfe.signature.DigestValue = "abc=";
    nfe.signature.SignatureValue = "def=";
    nfe.signature.X509Certificate = "MIIB";
    TNFeW w(nfe);
    w.Opcoes.GerarTagAssinatura = TfisTagAssinatura::taSempre;
    w.Gerador.Opcoes.IdentarXML = true;
    w.GerarXml();
    const std::string assinado = w.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(assinado.find('\n'), std::string::npos);
    EXPECT_EQ(assinado.substr(0, assinado.find("</infNFe>")), modelo.substr(0, modelo.find("</infNFe>")));
    EXPECT_NE(assinado.find("<Reference URI=\"#" + nfe.infNFe.ID + "\">"), std::string::npos);
    EXPECT_TRUE(w.Gerador.Opcoes.IdentarXML);
    // Without a signature the option is honoured.
    nfe.signature = TSignature{};
    w.GerarXml();
    EXPECT_NE(w.Gerador.ArquivoFormatoXML.find("\r\n"), std::string::npos);
}

TEST(TNFeW, AssinaturaSomenteSeAssinadaPedeOsTresValores) {
    TNFe nfe = test::NFCeConsumidorNaoIdentificado();
    nfe.signature.DigestValue = "abc=";
    nfe.signature.SignatureValue = "def=";
    EXPECT_EQ(gerar(nfe, TfisTagAssinatura::taSomenteSeAssinada).find("<Signature"), std::string::npos);
    nfe.signature.X509Certificate = "MIIB";
    EXPECT_NE(gerar(nfe, TfisTagAssinatura::taSomenteSeAssinada).find("<DigestValue>abc=</DigestValue>"),
              std::string::npos);
    EXPECT_EQ(gerar(nfe, TfisTagAssinatura::taSomenteParaNaoAssinada).find("<Signature"), std::string::npos);
    EXPECT_EQ(gerar(nfe, TfisTagAssinatura::taNunca).find("<Signature"), std::string::npos);
}

TEST(TNFeW, NFCeSemConsumidorNaoTemDestEComoModelo55Tem) {
    TNFe nfe = test::NFCeConsumidorNaoIdentificado();
    EXPECT_EQ(gerar(nfe).find("<dest>"), std::string::npos);
    nfe.Ide.modelo = 55;
    EXPECT_NE(gerar(nfe).find("<dest><CNPJ>00000000000000</CNPJ>"), std::string::npos);
}

TEST(TNFeW, HomologacaoTrocaNomeDoDestinatarioEOPrimeiroProdutoDaNFCe) {
    TNFe nfe = test::NFCeComCPFCartao();
    const std::string xml = gerar(nfe);
    EXPECT_NE(
        xml.find("<dest><CPF>12345678909</CPF><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR "
                 "FISCAL</xNome>"),
        std::string::npos);
    const auto primeiro =
        xml.find("<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd>");
    EXPECT_NE(primeiro, std::string::npos);
    EXPECT_NE(xml.find("<xProd>Cafe torrado &amp; moido 500g</xProd>", primeiro), std::string::npos);
}

TEST(TNFeW, FormatosDeDataHoraQuantidadeEValores) {
    TNFe nfe = test::NFeEmpresaComTransporte();
    const std::string xml = gerar(nfe);
    EXPECT_NE(xml.find("<dhEmi>2026-03-10T14:30:05-03:00</dhEmi>"), std::string::npos);
    EXPECT_NE(xml.find("<dhSaiEnt>2026-03-10T16:00:00-03:00</dhSaiEnt>"), std::string::npos);
    EXPECT_NE(xml.find("<qCom>2.0000</qCom><vUnCom>12.5000000000</vUnCom><vProd>25.00</vProd>"),
              std::string::npos);
    EXPECT_NE(xml.find("<pICMS>18.0000</pICMS>"), std::string::npos);
    EXPECT_NE(xml.find("<IE>ISENTO</IE>"), std::string::npos);
    EXPECT_EQ(xml.find("<indPag>"), xml.find("<detPag><indPag>1</indPag>") + 8);
}

TEST(TNFeW, NFCeNaoTemDhSaiEntNemIPI) {
    TNFe nfe = test::NFCeComCPFCartao();
    nfe.Ide.dSaiEnt = nfe.Ide.dEmi;
    nfe.Det[0].Imposto.IPI.CST = TfisCstIpi::ipi53;
    const std::string xml = gerar(nfe);
    EXPECT_EQ(xml.find("<dhSaiEnt>"), std::string::npos);
    EXPECT_EQ(xml.find("<IPI>"), std::string::npos);
}

TEST(TNFeW, CamposObrigatoriosAusentesDaoAsLinhasDeAlerta) {
    TNFe nfe = test::NFCeConsumidorNaoIdentificado();
    nfe.Ide.natOp.clear();
    nfe.Emit.xNome.clear();
    nfe.Emit.IE.clear();
    nfe.Det[0].Prod.uCom.clear();
    bool ok = true;
    std::vector<std::string> alertas;
    gerar(nfe, TfisTagAssinatura::taSempre, &ok, &alertas);
    EXPECT_FALSE(ok);
    const std::vector<std::string> esperados{
        "TAG:<ide> ID:B04/natOp(Descrição da Natureza da Operação) - Nenhum valor informado.",
        "TAG:<emit> ID:C03/xNome(Razão social ou Nome) - Nenhum valor informado.",
        "TAG:<emit> ID:C17/IE(Inscrição Estadual) - Nenhum valor informado.",
        "TAG:<det nItem=\"1\"><prod> ID:I09/uCom(Unidade Comercial) - Nenhum valor informado.",
    };
    EXPECT_EQ(alertas, esperados);
}

TEST(TNFeW, QrCodeVaiEmCdataComTamanhoVerificado) {
    TNFe nfe = test::NFCeConsumidorNaoIdentificado();
    nfe.infNFeSupl.qrCode = "https://x/q?p=1&b=2";
    nfe.infNFeSupl.urlChave = "https://www.fazenda.sp.gov.br/nfce";
    std::vector<std::string> alertas;
    const std::string xml = gerar(nfe, TfisTagAssinatura::taSempre, nullptr, &alertas);
    EXPECT_NE(xml.find("<infNFeSupl><qrCode><![CDATA[https://x/q?p=1&b=2]]></qrCode><urlChave>"),
              std::string::npos);
    ASSERT_EQ(alertas.size(), 1u);
    EXPECT_EQ(alertas[0], "TAG:<infNFeSupl> ID:ZX02/qrCode(Texto com o QR-Code impresso no DANFE NFC-e.) - "
                          "Tamanho menor que o mínimo permitido [https://x/q?p=1&b=2].");
}

// The supplement written alone is the element of the whole document, with
// its alerts added to the document's; the document's text stays.
TEST(TNFeW, SuplementoSozinhoIgualAoDoDocumento) {
    TNFe nfe = test::NFCeConsumidorNaoIdentificado();
    TNFeW w(nfe);
    w.Gerador.Opcoes.IdentarXML = true;
    EXPECT_EQ(w.GerarXmlInfNFeSupl(), "");
    nfe.infNFeSupl.qrCode = "https://x/q?p=1&b=2";
    nfe.infNFeSupl.urlChave = "https://www.fazenda.sp.gov.br/nfce";
    w.Gerador.Opcoes.IdentarXML = false;
    w.GerarXml();
    const std::string documento = w.Gerador.ArquivoFormatoXML;
    const auto de = documento.find("<infNFeSupl>");
    const auto ate = documento.find("</infNFeSupl>");
    ASSERT_NE(ate, std::string::npos);
    w.Gerador.ListaDeAlertas.clear();
    w.Gerador.Opcoes.IdentarXML = true;
    EXPECT_EQ(w.GerarXmlInfNFeSupl(), documento.substr(de, ate + 13 - de));
    EXPECT_EQ(w.Gerador.ArquivoFormatoXML, documento);
    EXPECT_TRUE(w.Gerador.Opcoes.IdentarXML);
    ASSERT_EQ(w.Gerador.ListaDeAlertas.size(), 1u);
    EXPECT_TRUE(w.Gerador.ListaDeAlertas[0].starts_with("TAG:<infNFeSupl> ID:ZX02/qrCode"));
}

TEST(TNFeW, HashCSRTSoComIdentificadorECodigo) {
    TNFe nfe = test::NFeEmpresaComTransporte();
    TNFeW w(nfe);
    w.Opcoes.GerarTagAssinatura = TfisTagAssinatura::taSempre;
    w.GerarXml();
    EXPECT_EQ(w.Gerador.ArquivoFormatoXML.find("<hashCSRT>"), std::string::npos);
    w.IdCSRT = 1;
    w.CSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
    EXPECT_TRUE(w.GerarXml());
    const std::string& xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_NE(xml.find("<idCSRT>01</idCSRT><hashCSRT>" + nfe.infRespTec.hashCSRT + "</hashCSRT>"),
              std::string::npos);
    EXPECT_EQ(nfe.infRespTec.hashCSRT.size(), 28u);
    EXPECT_EQ(xml.find(w.CSRT), std::string::npos);
    EXPECT_EQ(ValidarContraEsquema(xml), "");
}

TEST(TNFeW, NomeDoArquivo) {
    TNFe nfe = test::NFCeConsumidorNaoIdentificado();
    TNFeW w(nfe);
    w.GerarXml();
    EXPECT_EQ(w.ObterNomeArquivo(), text::digitsOnly(nfe.infNFe.ID) + "-nfe.xml");
}

TEST(TProcNFeW, ModoTextoCortaONFeEAnexaOProtocolo) {
    TProcNFeW p;
    p.Versao = "4.00";
    p.XML_NFe = "<?xml version=\"1.0\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe/></NFe>";
    p.XML_prot = "<protNFe versao=\"4.00\"/>";
    EXPECT_TRUE(p.GerarXML());
    EXPECT_EQ(
        p.Gerador.ArquivoFormatoXML,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
        "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
        "<infNFe/></NFe><protNFe versao=\"4.00\"/></nfeProc>");
}

TEST(TProcNFeW, UmTextoSemOOutroFalhaEmVezDeFingirSucesso) {
    TProcNFeW p;
    p.Versao = "4.00";
    p.XML_NFe = "<NFe xmlns=\"x\"></NFe>";
    EXPECT_FALSE(p.GerarXML());
    EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.empty());
    ASSERT_EQ(p.Gerador.ListaDeAlertas.size(), 1u);
}

TEST(TProcNFeW, ProtocoloDasPropriedadesEscapaOsTextos) {
    TProcNFeW p;
    p.Versao = "4.00";
    p.nProt = "135260000012345";
    p.chNFe = "35260311222333000181650010000010011123456780";
    p.verAplic = "SP_NFE";
    p.xMotivo = "Autorizado <uso> & pronto";
    p.XML_NFe.clear();
    p.PathNFe = "/nao/existe.xml";
    EXPECT_FALSE(p.GerarXML());
    EXPECT_EQ(p.Gerador.ListaDeAlertas.front(), "TAG: ID:XR04/NFE(NFE) - Arquivo não encontrado.");
    EXPECT_NE(p.XML_prot.find("<infProt Id=\"ID135260000012345\">"), std::string::npos);
    EXPECT_NE(p.XML_prot.find("<xMotivo>Autorizado &lt;uso&gt; &amp; pronto</xMotivo>"), std::string::npos);
    EXPECT_EQ(p.XML_prot.find("<xMsg>"), std::string::npos);
}

} // namespace
} // namespace qv::nfe
