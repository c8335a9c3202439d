#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/component/DFeDANFeReport.h"
#include "nfe/transmission/component/QRCodeNFCe.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/mail/QvMailSmtp.h"
#include "platform/Base64.h"
#include "platform/Text.h"
#include "tests/nfe/transmission/NFeFixture.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/nfe/transmission/component/SmtpSink.h"
#include "nfe/transmission/transport/DFeHttpCurl.h"
#include "tests/nfe/transmission/webservices/ConfigurarStandIn.h"
#include "tests/standins/sefaz/SefazStandIn.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <sstream>
#include "QuorvelCaminhos.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::TestPki;

const std::string CSC = "0123456789ABCDEF0123456789ABCDEF";
const std::string BaseQR = "https://qr.exemplo/consulta";

// The NFC-e of the tests: the signer fixture turned into model 65.
std::string nfceFixture(int itens) {
    std::string x = test::nfeFixture(itens);
    x = text::replaceAll(x, "<mod>55</mod>", "<mod>65</mod>");
    x = text::replaceAll(x, "<tpImp>1</tpImp>", "<tpImp>4</tpImp>");
    return x;
}

// Independent of our code: OpenSSL's SHA-1 and a hand-made hex writer.
std::string sha1(const std::string& s) { return test::sha1Hex(s); }

std::string hex(const std::string& s, bool minusculo) {
    static const char* H = "0123456789ABCDEF";
    static const char* L = "0123456789abcdef";
    const char* h = minusculo ? L : H;
    std::string r;
    for (unsigned char c : s) {
        r += h[c >> 4];
        r += h[c & 15];
    }
    return r;
}

class QvNFeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& cfg = nfe.Configuracoes();
        test::configurarEmissor(cfg, dir.path(), conf::TfisModeloDF::moNFCe, CSC);
        const fs::path ini = dir.path() / "servicos.ini";
        std::ofstream(ini, std::ios::binary) << "[NFCe_SP_H]\r\nURL-QRCode=" << BaseQR
                                             << "\r\nURL-QRCode_2.00=" << BaseQR << "2"
                                             << "\r\nURL-ConsultaNFCe=https://consulta.exemplo/nfce\r\n"
                                             << "[NFCe_RJ_H]\r\nURL-QRCode=" << BaseQR << "?x=1"
                                             << "\r\nURL-QRCode_2.00=" << BaseQR << "2?p="
                                             << "\r\nURL-ConsultaNFCe=https://consulta.exemplo/rj\r\n";
        cfg.Arquivos().setIniServicos(ini.string());
    }

    NotaFiscal& carregarNFCe(int itens = 3) {
        EXPECT_TRUE(nfe.NotasFiscais().LoadFromString(nfceFixture(itens)));
        return nfe.NotasFiscais().Items(nfe.NotasFiscais().Count() - 1);
    }

    fs::path gravar(const std::string& nome, const std::string& conteudo) {
        const fs::path p = dir.path() / nome;
        std::ofstream(p, std::ios::binary) << conteudo;
        return p;
    }

    int xmlsec1(const fs::path& arquivo) {
        int rc = -1;
        test::executar("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem " + TestPki::get().caPem.string() + " " +
                           arquivo.string() + " 2>/dev/null",
                       &rc);
        return rc;
    }

    // A sender pointed at the sink; verify: trust the sink's certificate.
    static void apontar(TQvMailSmtp& mail, const test::SmtpSink& sink, bool verificar = true) {
        mail.Host = "127.0.0.1";
        mail.Port = sink.porta();
        mail.UsarSSL = true;
        if (verificar)
            mail.ArquivoCA = sink.caPem().string();
        mail.From = "loja@exemplo.com.br";
    }

    test::TempDir dir;
    TQvNFe nfe;
};

TEST_F(QvNFeTest, SignedNFCeKeepsAValidSignatureAfterTheQrCodeAndPassesTheSchema) {
    NotaFiscal& n = carregarNFCe();
    n.Assinar();
    const std::string assinado = n.XMLAssinado();

    EXPECT_NE(assinado.find("<infNFeSupl><qrCode><![CDATA[" + BaseQR + "2?p=" + n.NumID() + "|2|2|1|"),
              std::string::npos);
    EXPECT_NE(assinado.find("<urlChave>https://consulta.exemplo/nfce</urlChave></infNFeSupl><Signature"),
              std::string::npos);
    EXPECT_EQ(assinado.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(xmlsec1(gravar("nfce.xml", assinado)), 0);
    EXPECT_TRUE(n.VerificarAssinatura()) << n.ErroValidacao();
    EXPECT_NO_THROW(n.Validar());

    int rc = -1;
    test::executar("xmllint --noout --schema " + std::string(QUORVEL_SCHEMA_DIR) + "/nfe_v4.00.xsd " +
                       gravar("nfce2.xml", assinado).string() + " 2>/dev/null",
                   &rc);
    EXPECT_EQ(rc, 0);
}

// The QR code needs the signature, yet the document is written once per
// signing: the supplement is added to the signed text.
TEST_F(QvNFeTest, SigningAnNFCeWritesItsXmlOnce) {
    NotaFiscal& n = carregarNFCe();
    for (int vez = 1; vez <= 2; ++vez) {
        const std::size_t antes = n.GeracoesXml();
        n.Assinar();
        EXPECT_EQ(n.GeracoesXml() - antes, 1u) << vez;
        EXPECT_NE(n.XMLAssinado().find("</infNFe><infNFeSupl><qrCode>"), std::string::npos) << vez;
        EXPECT_EQ(xmlsec1(gravar("uma.xml", n.XMLAssinado())), 0) << vez;
    }
}

// Read back from its file and signed again, twice: one supplement, with the
// QR code of the last signature, and the document still valid. The quote in
// the description is written escaped by us and bare by the signer, so the
// signed text is not the regenerated one.
TEST_F(QvNFeTest, SigningALoadedNFCeAgainReplacesItsSupplement) {
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(text::replaceAll(nfceFixture(2), "<xProd>", "<xProd>D'Água ")));
    nfe.NotasFiscais().Items(0).Assinar();
    const fs::path arquivo = gravar("lida.xml", nfe.NotasFiscais().Items(0).XMLAssinado());
    nfe.NotasFiscais().Clear();
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(arquivo.string()));
    NotaFiscal& n = nfe.NotasFiscais().Items(0);
    const auto contar = [](const std::string& x, const std::string& t) {
        int k = 0;
        for (auto p = x.find(t); p != std::string::npos; p = x.find(t, p + 1)) ++k;
        return k;
    };
    for (int vez = 1; vez <= 2; ++vez) {
        n.Assinar();
        const std::string assinado = n.XMLAssinado();
        EXPECT_EQ(contar(assinado, "<infNFeSupl>"), 1) << vez;
        EXPECT_EQ(contar(assinado, "</Signature>"), 1) << vez;
        EXPECT_NE(assinado.find(n.NFe().signature.DigestValue), std::string::npos) << vez;
        EXPECT_EQ(xmlsec1(gravar("assinada.xml", assinado)), 0) << vez;
        EXPECT_NO_THROW(n.Validar()) << vez;
    }
}

TEST_F(QvNFeTest, IndentationIsNeverAppliedToASignedDocument) {
    nfe.Configuracoes().Geral().IdentarXML = true;
    NotaFiscal& n = carregarNFCe();
    n.Assinar();
    EXPECT_EQ(n.XMLAssinado().find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(xmlsec1(gravar("nfce.xml", n.XMLAssinado())), 0);
    EXPECT_TRUE(nfe.Configuracoes().Geral().IdentarXML);
}

TEST_F(QvNFeTest, SignedDocumentIsSavedInTheDocumentFolder) {
    NotaFiscal& n = carregarNFCe();
    n.Assinar();
    const fs::path esperado = dir.path() / "nfe" / (n.NumID() + "-nfe.xml");
    ASSERT_TRUE(fs::exists(esperado));
    EXPECT_EQ(test::lerArquivo(esperado), n.XMLAssinado());

    nfe.Configuracoes().Arquivos().SalvarApenasNFeProcessadas = true;
    NotaFiscal& m = carregarNFCe();
    m.NFe().Ide.nNF = 2;
    fs::remove_all(dir.path() / "nfe");
    m.Assinar();
    EXPECT_FALSE(fs::exists(dir.path() / "nfe" / (m.NumID() + "-nfe.xml")));

    ASSERT_TRUE(m.GravarXML());
    EXPECT_EQ(m.NomeArq(), (dir.path() / "nfe" / (m.NumID() + "-nfe.xml")).string());
    EXPECT_TRUE(fs::exists(m.NomeArq()));
}

TEST_F(QvNFeTest, NFCeWithoutCscOrItsIdIsNotSigned) {
    for (const auto& [id, csc] : {std::pair<std::string, std::string>{"", CSC}, {"1", ""}, {"abc", CSC}}) {
        nfe.Configuracoes().Geral().setIdCSC(id);
        nfe.Configuracoes().Geral().setCSC(csc);
        NotaFiscal& n = carregarNFCe();
        try {
            n.Assinar();
            ADD_FAILURE() << "signed with id '" << id << "'";
        } catch (const EQvNFeException& e) {
            EXPECT_EQ(std::string(e.what()),
                      "CSC e Id do CSC não informados na configuração: a NFC-e não pode ser assinada sem eles.");
        }
        EXPECT_EQ(n.XMLOriginal().find("<Signature"), std::string::npos) << "nothing may be signed";
    }
    EXPECT_FALSE(fs::exists(dir.path() / "nfe"));
}

TEST_F(QvNFeTest, BrokenDocumentFailsTheSchemaWithTheDocumentNumber) {
    NotaFiscal& n = carregarNFCe();
    n.Assinar();
    std::string quebrado = text::replaceAll(n.XMLAssinado(), "<natOp>VENDA DE MERCADORIA</natOp>", "");
    n.setXMLOriginal(quebrado);
    try {
        n.Validar();
        FAIL() << "a document without natOp passed";
    } catch (const EQvNFeException& e) {
        const std::string inicio = "Falha na validação dos dados da nota: 1\r\n";
        EXPECT_TRUE(n.ErroValidacao().starts_with(inicio)) << n.ErroValidacao();
        EXPECT_TRUE(n.ErroValidacaoCompleto().starts_with(n.ErroValidacao() + "\r\n"));
        EXPECT_NE(n.ErroValidacaoCompleto().find("natOp"), std::string::npos) << n.ErroValidacaoCompleto();
        EXPECT_EQ(std::string(e.what()), n.ErroValidacaoCompleto());
    }
    nfe.Configuracoes().Geral().ExibirErroSchema = false;
    try {
        n.Validar();
        FAIL();
    } catch (const EQvNFeException& e) {
        EXPECT_EQ(std::string(e.what()), n.ErroValidacao());
    }
    n.setXMLOriginal("<outro/>");
    EXPECT_THROW(n.Validar(), EQvNFeException);
    EXPECT_NE(n.ErroValidacaoCompleto().find("NFe não encontrada no XML"), std::string::npos);
}

TEST_F(QvNFeTest, LoadingSplitsDocumentsAndKeepsNfeProcWhole) {
    auto& lista = nfe.NotasFiscais();
    const std::string um = nfceFixture(1);
    const std::string dois = um + "\r\n  " + text::replaceAll(um, "<nNF>1</nNF>", "<nNF>2</nNF>").substr(38);
    ASSERT_TRUE(lista.LoadFromString(dois));
    ASSERT_EQ(lista.Count(), 2);
    EXPECT_TRUE(lista.Items(0).XMLOriginal().ends_with("</NFe>"));
    EXPECT_TRUE(lista.Items(1).XMLOriginal().ends_with("</NFe>"));
    EXPECT_EQ(lista.Items(0).NFe().Ide.nNF, 1);
    EXPECT_EQ(lista.Items(1).NFe().Ide.nNF, 2);

    lista.Clear();
    const std::string proc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                             "xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
                             um.substr(38) +
                             "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>" +
                             test::ChaveFixture +
                             "</chNFe><dhRecbto>2024-03-05T10:16:00-03:00</dhRecbto><nProt>135240000000001</nProt>"
                             "<digVal>x</digVal><cStat>110</cStat><xMotivo>Uso Denegado</xMotivo></infProt>"
                             "</protNFe></nfeProc>";
    ASSERT_TRUE(lista.LoadFromString(proc));
    ASSERT_EQ(lista.Count(), 1);
    EXPECT_TRUE(lista.Items(0).XMLOriginal().ends_with("</nfeProc>"));
    EXPECT_EQ(lista.Items(0).cStat(), 110);
    EXPECT_TRUE(lista.Items(0).Processada());
    EXPECT_TRUE(lista.Items(0).Denegada());
    EXPECT_FALSE(lista.Items(0).Confirmada()) << "a denied use is never an authorised document";

    lista.Clear();
    EXPECT_FALSE(lista.LoadFromString("<nada/>"));
    lista.Add();
    EXPECT_TRUE(lista.LoadFromString("<nada/>"));
    EXPECT_EQ(lista.Count(), 1);
}

TEST_F(QvNFeTest, LoadFromFileWithoutDeclarationNamesEveryDocument) {
    const fs::path p = gravar("duas.xml", nfceFixture(1).substr(38) + nfceFixture(2).substr(38));
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromFile(p.string()));
    ASSERT_EQ(nfe.NotasFiscais().Count(), 2);
    EXPECT_EQ(nfe.NotasFiscais().Items(1).NomeArq(), p.string());
    EXPECT_EQ(nfe.NotasFiscais().Items(1).NFe().Det.Count(), 2);
}

TEST_F(QvNFeTest, SetXMLStringFillsTheDocument) {
    nfe::TNFe doc;
    doc.SetXMLString(nfceFixture(2));
    EXPECT_EQ(doc.Ide.modelo, 65);
    EXPECT_EQ(doc.Det.Count(), 2);
    EXPECT_EQ(doc.Emit.CNPJCPF, "12345678000195");
    EXPECT_THROW(doc.SetXMLString("<NFe><infNFe></infNFe></NFe>"), std::exception);
}

struct CasoQR {
    const char* nome;
    nfe::TfisVersaoQrCode versao;
    int cUF;
    nfe::TfisTipoEmissao tpEmis;
};

TEST_F(QvNFeTest, QrCodeTextEqualsAnIndependentComputation) {
    using V = nfe::TfisVersaoQrCode;
    using E = nfe::TfisTipoEmissao;
    const CasoQR casos[] = {
        {"v2 online SP", V::veqr200, 35, E::teNormal},   {"v2 offline SP", V::veqr200, 35, E::teOffLine},
        {"v2 offline RJ", V::veqr200, 33, E::teOffLine}, {"v1 SP", V::veqr100, 35, E::teNormal},
        {"v1 RJ", V::veqr000, 33, E::teNormal},
    };
    const std::string digest = "Zm9vYmFyYmF6cXV1eDEyMzQ1Ng==";
    const DateTime dh = *DateTime::fromParts({2024, 3, 5, 10, 15, 0, 0});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        nfe.Configuracoes().Geral().VersaoQRCode = c.versao;
        std::string chave = std::to_string(c.cUF) + "2403123456780001956500100000000110000000";
        chave[34] = c.tpEmis == E::teOffLine ? '9' : '1';
        chave += "19";
        const bool minusculo = c.cUF == 35;
        const std::string qr = nfe.GetURLQRCode(c.cUF, conf::TfisTipoAmbiente::taHomologacao, chave, "11144477735",
                                                dh, Currency::fromRaw(105000), Currency::fromRaw(18900), digest, 4.0);
        std::string esperado;
        if (c.versao == V::veqr200) {
            std::string p = chave + "|2|2|";
            if (c.tpEmis == E::teOffLine)
                p += "05|10.50|" + hex(digest, minusculo) + "|";
            const std::string base = c.cUF == 35 ? BaseQR + "2?p=" : BaseQR + "2?p=";
            esperado = base + p + "1|" + sha1(p + "1" + CSC);
        } else {
            const std::string p = "chNFe=" + chave + "&nVersao=100&tpAmb=2&cDest=11144477735&dhEmi=" +
                                  hex("2024-03-05T10:15:00-03:00", minusculo) + "&vNF=10.50&vICMS=1.89&digVal=" +
                                  hex(digest, minusculo) + "&cIdToken=";
            const std::string base = c.cUF == 35 ? BaseQR + "?" : BaseQR + "?x=1&";
            esperado = base + p + "000001&cHashQRCode=" + sha1(p + "000001" + CSC);
        }
        EXPECT_EQ(qr, esperado);
    }
}

TEST_F(QvNFeTest, QrCodeVersionFollowsTheLayout) {
    using V = nfe::TfisVersaoQrCode;
    EXPECT_EQ(AjustarVersaoQRCode(V::veqr200, 3.10), V::veqr000);
    EXPECT_EQ(AjustarVersaoQRCode(V::veqr000, 4.00), V::veqr100);
    EXPECT_EQ(AjustarVersaoQRCode(V::veqr200, 4.00), V::veqr200);
    EXPECT_THROW(nfe.GetURLConsultaNFCe(99, conf::TfisTipoAmbiente::taHomologacao, 4.0), EQvDFeException);
    try {
        nfe.GetURLConsultaNFCe(35, conf::TfisTipoAmbiente::taHomologacao, 4.1);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Valor string inválido para TfisVersaoDF: 4,10");
    }
}

TEST(QvNFeStatusSets, DeniedIsProcessedButNeverConfirmed) {
    struct Caso {
        int cStat;
        bool confirmada, processada, cancelada;
    };
    const Caso casos[] = {{100, true, true, false},  {150, true, true, false},   {110, false, true, false},
                          {301, false, true, false}, {302, false, true, false},  {303, false, true, false},
                          {101, false, false, true}, {135, false, false, true},  {155, false, false, true},
                          {204, false, false, false}};
    for (const auto& c : casos) {
        EXPECT_EQ(TQvNFe::CstatConfirmada(c.cStat), c.confirmada) << c.cStat;
        EXPECT_EQ(TQvNFe::CstatProcessado(c.cStat), c.processada) << c.cStat;
        EXPECT_EQ(TQvNFe::CstatCancelada(c.cStat), c.cancelada) << c.cStat;
    }
    using V = conf::TfisVersaoDF;
    using M = conf::TfisModeloDF;
    EXPECT_FALSE(TQvNFe::EhAutorizacao(V::ve310, M::moNFCe, 13));
    EXPECT_TRUE(TQvNFe::EhAutorizacao(V::ve310, M::moNFCe, 35));
    EXPECT_TRUE(TQvNFe::EhAutorizacao(V::ve400, M::moNFe, 13));
    EXPECT_FALSE(TQvNFe::EhAutorizacao(V::ve200, M::moNFe, 35));
}

class DanfeFalso : public TQvDFeDANFeReport {
public:
    std::vector<std::string> chamadas;
    void ImprimirDANFE(const nfe::TNFe* n) override { chamadas.push_back(n ? "DANFE" : "DANFE*"); }
    void ImprimirDANFECancelado(const nfe::TNFe*) override { chamadas.push_back("Cancelado"); }
    void ImprimirDANFEResumido(const nfe::TNFe*) override { chamadas.push_back("Resumido"); }
    void ImprimirDANFEPDF(const nfe::TNFe*) override {
        chamadas.push_back("PDF");
        ArquivoPDF = pdf;
    }
    void ImprimirDANFEPDF(std::ostream& s, const nfe::TNFe*) override { s << "%PDF"; }
    void ImprimirDANFEResumidoPDF(const nfe::TNFe*) override {}
    void ImprimirDANFEResumidoPDF(std::ostream&, const nfe::TNFe*) override {}
    void ImprimirEVENTO(const nfe::TNFe*) override { chamadas.push_back("EVENTO"); }
    void ImprimirEVENTOPDF(const nfe::TNFe*) override {}
    void ImprimirEVENTOPDF(std::ostream&, const nfe::TNFe*) override {}
    void ImprimirINUTILIZACAO(const nfe::TNFe*) override {}
    void ImprimirINUTILIZACAOPDF(const nfe::TNFe*) override {}
    void ImprimirINUTILIZACAOPDF(std::ostream&, const nfe::TNFe*) override {}
    std::string pdf;
};

TEST_F(QvNFeTest, PrintingNeedsALinkedDanfeAndTheLinkEndsWithIt) {
    NotaFiscal& n = carregarNFCe();
    try {
        n.Imprimir();
        FAIL();
    } catch (const EQvNFeException& e) {
        EXPECT_EQ(std::string(e.what()), "Componente DANFCe não associado.");
    }
    try {
        nfe.NotasFiscais().Imprimir();
        FAIL();
    } catch (const EQvNFeException& e) {
        EXPECT_EQ(std::string(e.what()), "Componente DANFE não associado.");
    }
    std::vector<std::string> log;
    nfe.OnGerarLog = [&log](const std::string& l, bool& tratado) {
        log.push_back(l);
        tratado = true;
    };
    EXPECT_NO_THROW(nfe.ImprimirEvento());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "ERRO: Componente DANFE não associado.");

    {
        DanfeFalso danfe;
        nfe.setDANFE(&danfe);
        EXPECT_EQ(danfe.QvNFe(), &nfe);
        n.Imprimir();
        nfe.NotasFiscais().Imprimir();
        nfe.ImprimirEvento();
        EXPECT_EQ(danfe.chamadas, (std::vector<std::string>{"DANFE", "DANFE*", "EVENTO"}));
    }
    EXPECT_EQ(nfe.DANFE(), nullptr);
}

TEST_F(QvNFeTest, TransmissionChecksTheBatchBeforeSigning) {
    std::vector<std::string> log;
    nfe.OnGerarLog = [&log](const std::string& l, bool&) { log.push_back(l); };
    try {
        nfe.Enviar(1);
        FAIL();
    } catch (const EQvDFeException& e) {
        EXPECT_EQ(std::string(e.what()), "ERRO: Nenhuma NF-e adicionada ao Lote");
    }
    for (int i = 0; i < 51; ++i)
        nfe.NotasFiscais().Add();
    try {
        nfe.Enviar(1);
        FAIL();
    } catch (const EQvDFeException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51");
    }
    EXPECT_TRUE(nfe.NotasFiscais().Items(0).XMLOriginal().empty()) << "nothing signed";

    nfe.NotasFiscais().Clear();
    NotaFiscal& n = carregarNFCe();
    try {
        nfe.Enviar(1);
        FAIL();
    } catch (const EQvDFeException& e) {
        // No address for the service in this test's services text.
        EXPECT_NE(std::string(e.what()).find("\"NfeAutorizacao\" não encontrada"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(n.XMLAssinado().empty()) << "signed and validated before the service";
    EXPECT_THROW(nfe.Consultar(), EQvDFeException);
    nfe.NotasFiscais().Clear();
    try {
        nfe.Consultar();
        FAIL();
    } catch (const EQvDFeException& e) {
        EXPECT_EQ(std::string(e.what()), "ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
    }
}

TEST_F(QvNFeTest, DocumentXmlReachesTheSmtpSinkAsAnAttachment) {
    test::SmtpSink sink;
    TQvMailSmtp mail;
    apontar(mail, sink);
    mail.Username = "loja@exemplo.com.br";
    mail.setPassword("segredo-smtp");
    mail.FromName = "Loja Exemplo";

    NotaFiscal& n = carregarNFCe();
    try {
        n.EnviarEmail("cliente@exemplo.com.br", "NFC-e", {"x"});
        FAIL();
    } catch (const EQvNFeException& e) {
        EXPECT_EQ(std::string(e.what()), "Componente QvMail não associado");
    }
    nfe.setMAIL(&mail);
    n.Assinar();
    std::vector<nfe::TStatusQvNFe> estados;
    nfe.OnStatusChange = [&estados](nfe::TStatusQvNFe s) { estados.push_back(s); };
    n.EnviarEmail("cliente@exemplo.com.br", "Sua NFC-e nº 1", {"<p>Obrigado pela <b>compra</b>!</p>"}, true,
                  {"copia@exemplo.com.br"});
    EXPECT_EQ(estados, (std::vector{nfe::TStatusQvNFe::stNFeEmail, nfe::TStatusQvNFe::stIdle}));

    const auto msgs = sink.recebidas();
    ASSERT_EQ(msgs.size(), 1u);
    const auto& m = msgs[0];
    EXPECT_EQ(m.autenticacao, std::string("\0loja@exemplo.com.br\0segredo-smtp", 33));
    EXPECT_EQ(m.para, (std::vector<std::string>{"RCPT TO:<cliente@exemplo.com.br>", "RCPT TO:<copia@exemplo.com.br>"}));
    EXPECT_NE(m.dados.find("Subject: =?UTF-8?B?" + base64::encode("Sua NFC-e nº 1") + "?="), std::string::npos);
    EXPECT_NE(m.dados.find("Cc: <copia@exemplo.com.br>"), std::string::npos);
    EXPECT_NE(m.dados.find("Obrigado pela compra!"), std::string::npos) << "plain-text body without tags";
    EXPECT_NE(m.dados.find("<b>compra</b>"), std::string::npos);
    const std::string nome = "filename=\"" + n.NumID() + "-nfe.xml\"";
    const auto a = m.dados.find(nome);
    ASSERT_NE(a, std::string::npos) << m.dados;
    const auto ini = m.dados.find("\r\n\r\n", a) + 4;
    const auto fim = m.dados.find("\r\n--", ini);
    EXPECT_EQ(base64::decode(m.dados.substr(ini, fim - ini)).value_or(""), n.XMLAssinado());
}

TEST_F(QvNFeTest, SmtpRefusesAServerItCannotVerify) {
    test::SmtpSink sink;
    TQvMailSmtp mail;
    apontar(mail, sink, false);
    mail.setPassword("segredo-smtp");
    mail.Username = "loja";
    mail.TimeOutMs = 3000;
    nfe.setMAIL(&mail);
    try {
        nfe.EnviarEmail("cliente@exemplo.com.br", "x", {});
        FAIL();
    } catch (const EQvDFeException& e) {
        EXPECT_EQ(std::string(e.what()).find("segredo-smtp"), std::string::npos);
    }
    EXPECT_EQ(nfe.Status(), nfe::TStatusQvNFe::stIdle);
}

TEST(QvNFeServicosNacionais, DistributionAndCscRunThroughTheComponentAndRaiseTheirRefusal) {
    test::SefazStandIn sefaz(TestPki::get().caPem);
    test::TempDir dir;
    TQvNFe nfe;
    test::configurarStandIn(nfe, sefaz, dir.path());
    sefaz.comEstado([](test::EstadoSefaz& e) {
        e.distribuicao = {{"7", "resEvento_v1.01.xsd", {},
                           "<resEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><cOrgao>91"
                           "</cOrgao><CNPJ>12345678000195</CNPJ><chNFe>" +
                               std::string(44, '1') +
                               "</chNFe><dhEvento>2026-12-11T09:00:00-03:00</dhEvento><tpEvento>210210</tpEvento>"
                               "<nSeqEvento>1</nSeqEvento><xEvento>Ciencia</xEvento><dhRecbto>"
                               "2026-12-11T09:00:01-03:00</dhRecbto><nProt>891260000000002</nProt></resEvento>",
                           {}}};
    });
    ASSERT_TRUE(nfe.DistribuicaoDFePorUltNSU(35, "12345678000195", "0"));
    EXPECT_EQ(nfe.WebServices().DistribuicaoDFe().ListaArqs().size(), 1u);
    EXPECT_TRUE(nfe.DistribuicaoDFePorNSU(35, "12345678000195", "7"));
    EXPECT_EQ(nfe.WebServices().DistribuicaoDFe().NSU, "7");
    ASSERT_TRUE(nfe.DistribuicaoDFePorUltNSU(35, "12345678000195", "7"));
    EXPECT_EQ(nfe.WebServices().DistribuicaoDFe().retDistDFeInt().cStat, 137);
    try {
        nfe.DistribuicaoDFePorUltNSU(35, "12345678000195", "7");
        ADD_FAILURE() << "656 sem erro";
    } catch (const EQvDFeException& e) {
        EXPECT_NE(std::string(e.what()).find("Consumo Indevido"), std::string::npos) << e.what();
    }

    nfe.Configuracoes().Geral().setModeloDF(conf::TfisModeloDF::moNFCe);
    ASSERT_TRUE(nfe.AdministrarCSC("12345678", nfe::TfisIndOperacao::ioNovoCSC, 0, {}));
    EXPECT_EQ(nfe.WebServices().AdministrarCSCNFCe().retAdmCSCNFCe().cStat, 151);
    EXPECT_THROW(nfe.AdministrarCSC("12345678", nfe::TfisIndOperacao::ioRevogaCSC, 9, "XXXXXXXXXXXXXXXX"),
                 EQvDFeException);
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// The compiled schema is shared: documents validated on several threads at
// once, each with its own component, all get the right answer.
TEST_F(QvNFeTest, SchemaValidationIsRightOnSeveralThreadsAtOnce) {
    NotaFiscal& n = carregarNFCe();
    n.Assinar();
    const std::string bom = n.XMLAssinado();
    const std::string ruim = text::replaceAll(bom, "<natOp>VENDA DE MERCADORIA</natOp>", "");
    std::atomic<int> certos{0};
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&, t] {
            TQvNFe c;
            c.Configuracoes().Arquivos().setPathSchemas(QUORVEL_SCHEMA_DIR);
            c.Configuracoes().Geral().setSSLXmlSignLib(xsLibXml2);
            NotaFiscal& d = c.NotasFiscais().Add();
            for (int i = 0; i < 5; ++i) {
                const bool valido = (t + i) % 2 == 0;
                d.LerXML(valido ? bom : ruim);
                bool passou = true;
                try {
                    d.Validar();
                } catch (const EQvNFeException&) {
                    passou = false;
                } catch (const std::exception&) {
                    continue;
                }
                if (passou == valido)
                    ++certos;
            }
        });
    for (auto& t : ts)
        t.join();
    EXPECT_EQ(certos.load(), 20);
}

TEST(QvNFeStatusServico, ComponentAsksTheStandInThroughItsServiceObjects) {
    test::SefazStandIn sefaz(TestPki::get().caPem);
    test::TempDir dir;
    TQvNFe nfe;
    test::configurarStandIn(nfe, sefaz, dir.path());
    nfe.Configuracoes().WebServices().setTimeOut(3000);
    EXPECT_TRUE(nfe.StatusServico());
    EXPECT_EQ(nfe.WebServices().StatusServico().cStat, 107);
    EXPECT_EQ(nfe.Status(), nfe::TStatusQvNFe::stIdle);
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST_F(QvNFeTest, PointOfSaleFoldersSeparateByCompanyModelAndMonth) {
    auto& a = nfe.Configuracoes().Arquivos();
    a.PathNFe.clear();
    a.setPathSalvar((dir.path() / "Docs").string());
    a.SepararPorCNPJ = true;
    a.SepararPorModelo = true;
    a.setSepararPorMes(true);
    a.EmissaoPathNFe = true;
    NotaFiscal& n = carregarNFCe();
    n.Assinar();
    const fs::path esperado = dir.path() / "Docs" / "12345678000195" / "NFCe" / "202403" / (n.NumID() + "-nfe.xml");
    EXPECT_TRUE(fs::exists(esperado)) << esperado;
}

TEST_F(QvNFeTest, NewKeyOnRegenerationRenamesTheFileInTheSameFolder) {
    NotaFiscal& n = carregarNFCe();
    n.GerarXML();
    const fs::path pasta = dir.path() / "outra";
    n.setNomeArq((pasta / "qualquer.xml").string());
    n.GerarXML();
    EXPECT_EQ(n.NomeArq(), (pasta / "qualquer.xml").string()) << "same key, same name";
    n.NFe().Ide.nNF = 7;
    n.GerarXML();
    EXPECT_EQ(n.NomeArq(), (pasta / (n.NumID() + "-nfe.xml")).string());
}

TEST_F(QvNFeTest, CertificateOfAnotherCompanyStopsSigningUnlessAHookSigns) {
    nfe.Configuracoes().Certificados().setArquivoPFX(TestPki::get().outraPfx.string());
    NotaFiscal& n = carregarNFCe();
    EXPECT_THROW(n.Assinar(), EQvDFeException);
    EXPECT_FALSE(fs::exists(dir.path() / "nfe"));
    nfe.SSL().AntesDeAssinar = [](std::string&, const std::string&, const std::string&, const std::string&,
                                  const std::string&, const std::string&) {};
    EXPECT_NO_THROW(n.Assinar());
    EXPECT_NE(n.XMLAssinado().find("<qrCode>"), std::string::npos);
}

TEST_F(QvNFeTest, Layout310NFCeGetsAVersionOneQrCodeAndNoConsultationAddress) {
    NotaFiscal& n = carregarNFCe();
    n.NFe().infNFe.SetVersao(3.10);
    n.Assinar();
    EXPECT_TRUE(n.NFe().infNFeSupl.qrCode.starts_with(BaseQR + "?chNFe=" + n.NumID() + "&nVersao=100&tpAmb=2"))
        << n.NFe().infNFeSupl.qrCode;
    EXPECT_TRUE(n.NFe().infNFeSupl.urlChave.empty());
    EXPECT_EQ(xmlsec1(gravar("nfce310.xml", n.XMLAssinado())), 0);
}

TEST_F(QvNFeTest, HandledErrorsAreLoggedAndNothingGoesOn) {
    std::vector<std::string> log;
    nfe.OnGerarLog = [&log](const std::string& l, bool& tratado) {
        log.push_back(l);
        tratado = true;
    };
    EXPECT_FALSE(nfe.Enviar(1));
    EXPECT_FALSE(nfe.Gravar(dir.path().string() + "/", "<a/>"));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "ERRO: ERRO: Nenhuma NF-e adicionada ao Lote");
    EXPECT_EQ(log[1], "ERRO: Erro ao salvar.\r\nNome de arquivo não informado");
}

TEST_F(QvNFeTest, EmailWithPdfAsksTheDanfeOnlyWhenOneIsLinked) {
    test::SmtpSink sink;
    TQvMailSmtp mail;
    apontar(mail, sink);
    nfe.setMAIL(&mail);
    NotaFiscal& n = carregarNFCe();
    n.EnviarEmail("cliente@exemplo.com.br", "NFC-e", {}, true);

    DanfeFalso danfe;
    danfe.pdf = gravar("danfe.pdf", "%PDF-1.4 falso").string();
    nfe.setDANFE(&danfe);
    n.EnviarEmail("cliente@exemplo.com.br", "NFC-e", {}, true);
    const auto msgs = sink.recebidas();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_NE(msgs[0].dados.find(n.NumID() + "-nfe.xml"), std::string::npos);
    EXPECT_EQ(msgs[0].dados.find("danfe.pdf"), std::string::npos);
    EXPECT_NE(msgs[1].dados.find("filename=\"danfe.pdf\""), std::string::npos);
    EXPECT_EQ(danfe.chamadas, std::vector<std::string>{"PDF"});
    nfe.setDANFE(nullptr);
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST_F(QvNFeTest, TextInAnotherEncodingIsKeptAsUtf8WithOneDeclaration) {
    std::string x = text::replaceAll(nfceFixture(1), "EMPRESA TESTE LTDA", "EMPRESA S\xC3O LTDA");
    x = text::replaceAll(x, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(x));
    const NotaFiscal& n = nfe.NotasFiscais().Items(0);
    EXPECT_TRUE(n.XMLOriginal().starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe"));
    EXPECT_EQ(n.XMLOriginal().find("<?xml", 5), std::string::npos);
    EXPECT_EQ(n.NFe().Emit.xNome, "EMPRESA S\xC3\x83O LTDA");
}

// A schema file changed on disk is compiled again, not served from the cache.
TEST_F(QvNFeTest, ChangedSchemaFileIsCompiledAgain) {
    const fs::path pasta = dir.path() / "schemas";
    fs::copy(QUORVEL_SCHEMA_DIR, pasta, fs::copy_options::recursive);
    nfe.Configuracoes().Arquivos().setPathSchemas(pasta.string());
    NotaFiscal& n = carregarNFCe();
    n.Assinar();
    EXPECT_NO_THROW(n.Validar());
    std::ofstream(pasta / "nfe_v4.00.xsd", std::ios::binary | std::ios::trunc) << "<nada/>";
    EXPECT_THROW(n.Validar(), EQvNFeException);
    EXPECT_NE(n.ErroValidacaoCompleto().find("Schema"), std::string::npos) << n.ErroValidacaoCompleto();
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST_F(QvNFeTest, TxtFileOfTheListIsHeadedWithTheCountAndHasNoEmptyLine) {
    EXPECT_FALSE(nfe.NotasFiscais().GravarTXT((dir.path() / "vazio.txt").string()));
    EXPECT_FALSE(fs::exists(dir.path() / "vazio.txt"));
    carregarNFCe(1);
    carregarNFCe(2);
    const fs::path arquivo = dir.path() / "lote.txt";
    ASSERT_TRUE(nfe.NotasFiscais().GravarTXT(arquivo.string()));
    const std::string texto = test::lerArquivo(arquivo);
    EXPECT_EQ(texto.rfind("NOTA FISCAL|2\r\n", 0), 0u) << texto.substr(0, 40);
    EXPECT_EQ(texto.find("\r\n\r\n"), std::string::npos);
    EXPECT_EQ(texto.substr(texto.size() - 2), "\r\n");
    // One document's TXT beside its XML name, with the extension changed.
    NotaFiscal& n = nfe.NotasFiscais().Items(0);
    ASSERT_TRUE(n.GravarTXT("nota.xml", dir.path().string()));
    EXPECT_EQ(n.NomeArq(), (dir.path() / "nota.xml").string());
    EXPECT_TRUE(fs::exists(dir.path() / "nota.txt"));
    EXPECT_NE(test::lerArquivo(dir.path() / "nota.txt").find(n.NFe().Emit.xNome), std::string::npos);
    // Without a name: NFe.TXT in the saving folder.
    ASSERT_TRUE(nfe.NotasFiscais().GravarTXT());
    EXPECT_TRUE(fs::exists(fs::path(nfe.Configuracoes().Arquivos().PathSalvar()) / "NFe.TXT"));
}

TEST_F(QvNFeTest, SavingTakesTextNotMarkedAsUtf8AsLatin1) {
    struct Caso {
        const char* nome;
        std::string conteudo;
        bool utf8;
        std::string gravado;
    };
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const Caso casos[] = {
        {"latin1", "<a>A\xE7\xFA" "car</a>", false, decl + "<a>A\xC3\xA7\xC3\xBA" "car</a>"},
        {"already utf8", "<a>A\xC3\xA7\xC3\xBA" "car</a>", false, decl + "<a>A\xC3\xA7\xC3\xBA" "car</a>"},
        {"utf8 said", "<a>A\xC3\xA7</a>", true, decl + "<a>A\xC3\xA7</a>"},
        {"declared", decl + "<a>x</a>", false, decl + "<a>x</a>"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(nfe.Gravar(std::string(c.nome) + ".xml", c.conteudo, dir.path().string(), c.utf8));
        EXPECT_EQ(test::lerArquivo(dir.path() / (std::string(c.nome) + ".xml")), c.gravado);
    }
}

TEST_F(QvNFeTest, EventXmlGoesToAStreamAndByEmailWithItsPdf) {
    auto& e = nfe.EventoNFe().New().InfEvento;
    e.chNFe = test::ChaveFixture;
    e.tpEvento = nfe::TfisTpEvento::teCCe;
    e.detEvento.xCorrecao = "Corrige o endereco do destinatario";
    std::ostringstream fluxo;
    ASSERT_TRUE(nfe.GravarStream(fluxo));
    EXPECT_EQ(fluxo.str().rfind("<envEvento", 0), 0u);
    EXPECT_NE(fluxo.str().find("<xCorrecao>Corrige o endereco do destinatario</xCorrecao>"), std::string::npos);

    test::SmtpSink sink;
    TQvMailSmtp mail;
    apontar(mail, sink);
    nfe.setMAIL(&mail);
    // No DANFE component: nothing leaves.
    EXPECT_THROW(nfe.EnviarEmailEvento("cliente@exemplo.com.br", "Carta de correção", {"Segue"}), EQvDFeException);
    EXPECT_TRUE(sink.recebidas().empty());

    DanfeFalso danfe;
    danfe.pdf = gravar("evento.pdf", "%PDF-1.4 falso").string();
    struct DanfeEvento : DanfeFalso {
        using DanfeFalso::ImprimirEVENTOPDF;
        void ImprimirEVENTOPDF(const nfe::TNFe*) override { ArquivoPDF = pdf; }
    } comEvento;
    comEvento.pdf = danfe.pdf;
    nfe.setDANFE(&comEvento);
    nfe.EnviarEmailEvento("cliente@exemplo.com.br", "Carta de correção", {"Segue"});
    const auto msgs = sink.recebidas();
    ASSERT_EQ(msgs.size(), 1u);
    const std::string nome = "filename=\"110110" + std::string(test::ChaveFixture) + "01-procEventoNFe.xml\"";
    EXPECT_NE(msgs[0].dados.find(nome), std::string::npos) << msgs[0].dados.substr(0, 2000);
    EXPECT_NE(msgs[0].dados.find("filename=\"evento.pdf\""), std::string::npos);
    nfe.setDANFE(nullptr);
}

} // namespace
} // namespace qv
