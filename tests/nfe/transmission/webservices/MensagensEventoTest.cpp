// Event and voiding messages read back from text, and the event batch's
// file names, titles and INI form.

#include "nfe/model/QvException.h"
#include "nfe/transmission/webservices/ConsSitNFe.h"
#include "nfe/transmission/webservices/EventoNFe.h"
#include "nfe/transmission/webservices/NFeInutilizacao.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qv {
namespace {

using nfe::TfisTpEvento;

const std::string Chave = "35240312345678000195650010000000011000000019";

const std::string Assinatura =
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#ID1101500001\">"
    "<DigestValue>ZGlnZXN0</DigestValue></Reference></SignedInfo><SignatureValue>c2lnbmF0dXJl</SignatureValue>"
    "<KeyInfo><X509Data><X509Certificate>Y2VydA==</X509Certificate></X509Data></KeyInfo></Signature>";

// An interested-party event stored with its result: two parties, a pending
// key and a recipient given by CPF.
std::string procAtorInteressado() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\" "
           "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento versao=\"1.00\"><infEvento Id=\"ID110150" +
           Chave +
           "01\"><cOrgao>91</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>" + Chave +
           "</chNFe><dhEvento>2024-03-05T10:15:00-03:00</dhEvento><tpEvento>110150</tpEvento>"
           "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
           "<descEvento>Ator interessado na NF-e</descEvento><cOrgaoAutor>35</cOrgaoAutor><tpAutor>1</tpAutor>"
           "<verAplic>Quorvel</verAplic><autXML><CNPJ>11222333000181</CNPJ></autXML><autXML><CPF>11144477735</CPF>"
           "</autXML><tpAutorizacao>1</tpAutorizacao></detEvento></infEvento>" +
           Assinatura +
           "</evento><retEvento versao=\"1.00\"><infEvento Id=\"ID891000000000001\"><tpAmb>2</tpAmb>"
           "<verAplic>AN_1.0</verAplic><cOrgao>91</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
           "<chNFe>" +
           Chave +
           "</chNFe><tpEvento>110150</tpEvento><xEvento>Ator interessado</xEvento><nSeqEvento>1</nSeqEvento>"
           "<cOrgaoAutor>35</cOrgaoAutor><CPFDest>11144477735</CPFDest><emailDest>a@b.com</emailDest>"
           "<dhRegEvento>2024-03-05T10:16:00-03:00</dhRegEvento><nProt>891000000000001</nProt>"
           "<chNFePend>35240312345678000195650010000000021000000028</chNFePend>"
           "<chNFePend>35240312345678000195650010000000031000000037</chNFePend></infEvento></retEvento>"
           "</procEventoNFe>";
}

TEST(TEventoNFeLeitura, StoredEventKeepsEveryPartyItsSignatureAndItsResult) {
    TEventoNFe lote;
    lote.idLote = 7;
    ASSERT_TRUE(lote.LerXMLFromString(procAtorInteressado()));
    ASSERT_EQ(lote.Evento.size(), 1u);
    const auto& item = lote.Evento[0];
    const TInfEvento& e = item.InfEvento;
    EXPECT_EQ(e.tpEvento, TfisTpEvento::teAtorInteressadoNFe);
    EXPECT_EQ(e.cOrgao(), 91);
    EXPECT_EQ(e.detEvento.cOrgaoAutor, 35);
    EXPECT_EQ(e.detEvento.verAplic, "Quorvel");
    EXPECT_TRUE(e.detEvento.tpAutorizacaoPermite);
    // Both parties stay: a reprint must not lose the second one.
    ASSERT_EQ(e.detEvento.autXML.size(), 2u);
    EXPECT_EQ(e.detEvento.autXML[0], "11222333000181");
    EXPECT_EQ(e.detEvento.autXML[1], "11144477735");
    EXPECT_EQ(e.dhEvento.format("dd/mm/yyyy hh:nn:ss"), "05/03/2024 10:15:00");
    EXPECT_EQ(item.signature.URI, "#ID1101500001");
    EXPECT_EQ(item.signature.DigestValue, "ZGlnZXN0");
    EXPECT_EQ(item.signature.SignatureValue, "c2lnbmF0dXJl");
    EXPECT_EQ(item.signature.X509Certificate, "Y2VydA==");

    const TRetInfEvento& r = item.RetInfEvento;
    EXPECT_EQ(r.cStat, 135);
    EXPECT_EQ(r.cOrgaoAutor, 35);
    EXPECT_EQ(r.CNPJDest, "11144477735");
    EXPECT_EQ(r.emailDest, "a@b.com");
    EXPECT_EQ(r.nProt, "891000000000001");
    EXPECT_EQ(r.chNFePend, (std::vector<std::string>{"35240312345678000195650010000000021000000028",
                                                     "35240312345678000195650010000000031000000037"}));
    EXPECT_EQ(r.XML.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><infEvento Id=\"ID891000000000001\">", 0), 0u);
    EXPECT_EQ(lote.idLote, 7); // the batch is not touched
    EXPECT_EQ(item.XML, procAtorInteressado());
}

TEST(TEventoNFeLeitura, CorrectionLetterWithoutConditionsHoldsTheLegalTextAndNothingIsNoEvent) {
    TEventoNFe lote;
    const std::string carta = "<evento versao=\"1.00\"><infEvento Id=\"ID110110" + Chave +
                              "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CPF>11144477735</CPF><chNFe>" + Chave +
                              "</chNFe><tpEvento>110110</tpEvento><nSeqEvento>3</nSeqEvento>"
                              "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><xCorrecao>Corrige o CEP"
                              "</xCorrecao></detEvento></infEvento></evento>";
    EXPECT_TRUE(lote.LerXMLFromString(carta));
    EXPECT_FALSE(lote.LerXMLFromString("<outra>coisa</outra>"));
    ASSERT_EQ(lote.Evento.size(), 2u); // the empty one is appended too
    const TInfEvento& e = lote.Evento[0].InfEvento;
    EXPECT_EQ(e.tpEvento, TfisTpEvento::teCCe);
    EXPECT_EQ(e.CNPJ, "11144477735");
    EXPECT_EQ(e.nSeqEvento, 3);
    EXPECT_EQ(e.detEvento.xCorrecao, "Corrige o CEP");
    EXPECT_EQ(e.detEvento.xCondUso(), CondicaoUsoCCe);
    EXPECT_EQ(lote.Evento[0].RetInfEvento.cStat, 0);
    EXPECT_TRUE(lote.Evento[0].XMLProc.empty());
    EXPECT_FALSE(lote.LerXML("/nao/existe/evento.xml"));
}

TEST(TEventoNFeLeitura, BatchAnswerGivesOneResultPerEventAndASecondReadAppends) {
    const std::string resposta =
        "<retEnvEvento versao=\"1.00\"><idLote>42</idLote><tpAmb>2</tpAmb><verAplic>SP</verAplic>"
        "<cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote processado</xMotivo>"
        "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><cOrgao>35</cOrgao><cStat>135</cStat>"
        "<chNFe>1</chNFe><nProt>1</nProt></infEvento></retEvento>"
        "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><cOrgao>35</cOrgao><cStat>573</cStat>"
        "<chNFe>2</chNFe></infEvento></retEvento></retEnvEvento>";
    TRetEventoNFe r;
    r.XmlRetorno = resposta;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.idLote, 42);
    EXPECT_EQ(r.cStat, 128);
    EXPECT_EQ(r.versao, "1.00");
    ASSERT_EQ(r.retEvento.size(), 2u);
    EXPECT_EQ(r.retEvento[1].cStat, 573);
    EXPECT_TRUE(r.InfEvento.id.empty());
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.retEvento.size(), 4u);
}

TEST(TEventoNFeNomes, FileNamesAndPrintedTitlesByType) {
    TEventoNFe lote;
    lote.idLote = 15;
    lote.New().InfEvento.chNFe = Chave;
    struct Caso {
        TfisTpEvento tipo;
        std::string nome, titulo;
    };
    const Caso casos[] = {
        {TfisTpEvento::teCCe, "15-cce.xml", "CARTA DE CORREÇÃO ELETRÔNICA"},
        {TfisTpEvento::teCancelamento, "15-can-eve.xml", "CANCELAMENTO DE NF-e"},
        {TfisTpEvento::teCancSubst, "15-can-eve.xml", "Cancelamento por substituicao"},
        {TfisTpEvento::teEPECNFe, Chave + "-ped-epec.xml", "EPEC"},
        {TfisTpEvento::tePedProrrog2, Chave + "-ped-prorr.xml", "Pedido de Prorrogacao"},
        {TfisTpEvento::teCanPedProrrog1, Chave + "-can-prorr.xml", "Cancelamento de Pedido de Prorrogacao"},
        {TfisTpEvento::teManifDestCiencia, "15-man-des.xml", "CIÊNCIA DA OPERAÇÃO"},
        {TfisTpEvento::teManifDestOperNaoRealizada, "15-man-des.xml", "OPERAÇÃO NÃO REALIZADA"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(lote.ObterNomeArquivo(c.tipo), c.nome);
        EXPECT_EQ(TInfEvento::DescricaoTipoEvento(c.tipo), c.titulo);
    }
    for (const auto tipo : {TfisTpEvento::teAtorInteressadoNFe, TfisTpEvento::teComprEntregaNFe,
                            TfisTpEvento::teNaoMapeado}) {
        try {
            lote.ObterNomeArquivo(tipo);
            ADD_FAILURE() << "a name for a type without one";
        } catch (const EventoException& e) {
            EXPECT_STREQ(e.what(), "Obter nome do arquivo de Evento não Implementado!");
        }
    }
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(TfisTpEvento::teAtorInteressadoNFe), "Ator interessado na NF-e");
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(TfisTpEvento::teRegPasNfeProMDFe), "Não Definido");
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(TfisTpEvento::teNaoMapeado), "Não Definido");
}

TEST(TEventoNFeEscrita, SignedEventCarriesItsSignatureBlockAfterInfEvento) {
    TEventoNFe lote;
    auto& item = lote.New();
    item.InfEvento.chNFe = Chave;
    item.InfEvento.tpEvento = TfisTpEvento::teCCe;
    item.InfEvento.detEvento.xCorrecao = "Corrige o endereco do destinatario";
    item.signature.URI = "#ID110110" + Chave + "01";
    item.signature.DigestValue = "ZGlnZXN0";
    item.signature.SignatureValue = "c2lnbmF0dXJl";
    item.signature.X509Certificate = "Y2VydA==";
    lote.GerarXML();
    const auto fimInf = lote.XML.find("</infEvento>");
    const auto sig = lote.XML.find("<Signature");
    ASSERT_NE(sig, std::string::npos);
    EXPECT_EQ(sig, fimInf + std::string("</infEvento>").size());
    EXPECT_NE(lote.XML.find("<DigestValue>ZGlnZXN0</DigestValue>"), std::string::npos);
    EXPECT_NE(lote.XML.find("</Signature></evento>"), std::string::npos);

    // Read back, the event is the same.
    TEventoNFe lido;
    ASSERT_TRUE(lido.LerXMLFromString(lote.XML));
    EXPECT_EQ(lido.Evento[0].signature.DigestValue, "ZGlnZXN0");
    EXPECT_EQ(lido.Evento[0].InfEvento.detEvento.xCorrecao, "Corrige o endereco do destinatario");
}

TEST(TEventoNFeIni, EventsFromIniTextOrFile) {
    TEventoNFe lote;
    lote.New();
    const std::string ini = "[CCE]\nidLote=9\n[EVENTO001]\nchNFe=" + Chave +
                            "\ncOrgao=35\nCNPJ=12345678000195\ndhEvento=05/03/2024 10:15:00\ntpEvento=110111\n"
                            "nSeqEvento=2\nxCorrecao=Corrige o CEP do destinatario\nnProt=135000000000001\n"
                            "[EVENTO002]\nchNFe=" +
                            Chave + "\ntpEvento=110150\ntpAutorizacao=1\n[autXML01]\nCNPJCPF=11.222.333/0001-81\n"
                                    "[autXML02]\nCNPJCPF=FIM\n[EVENTO003]\nchNFe=FIM\n";
    ASSERT_TRUE(lote.LerFromIni(ini));
    EXPECT_EQ(lote.idLote, 9);
    ASSERT_EQ(lote.Evento.size(), 2u);
    const TInfEvento& a = lote.Evento[0].InfEvento;
    EXPECT_EQ(a.tpEvento, TfisTpEvento::teCancelamento);
    EXPECT_EQ(a.nSeqEvento, 2);
    EXPECT_EQ(a.versaoEvento, "1.00");
    EXPECT_EQ(a.detEvento.verAplic, "1.0");
    EXPECT_EQ(a.dhEvento.format("dd/mm/yyyy hh:nn:ss"), "05/03/2024 10:15:00");
    EXPECT_EQ(a.detEvento.nProt, "135000000000001");
    const TInfEvento& b = lote.Evento[1].InfEvento;
    EXPECT_EQ(b.tpEvento, TfisTpEvento::teAtorInteressadoNFe);
    EXPECT_EQ(b.nSeqEvento, 1);
    EXPECT_TRUE(b.detEvento.tpAutorizacaoPermite);
    EXPECT_EQ(b.detEvento.autXML, std::vector<std::string>{"11222333000181"});

    // As correction letters, every event is one.
    ASSERT_TRUE(lote.LerFromIni(ini, true));
    EXPECT_EQ(lote.Evento[0].InfEvento.tpEvento, TfisTpEvento::teCCe);
    EXPECT_EQ(lote.Evento[1].InfEvento.tpEvento, TfisTpEvento::teCCe);

    ASSERT_TRUE(lote.LerFromIni("[EVENTO001]\ncOrgao=35\n"));
    EXPECT_TRUE(lote.Evento.empty());

    test::TempDir dir;
    const auto arquivo = dir.path() / "eventos.ini";
    std::ofstream(arquivo) << ini;
    ASSERT_TRUE(lote.LerFromIni(arquivo.string()));
    EXPECT_EQ(lote.Evento.size(), 2u);
    try {
        lote.LerFromIni((dir.path() / "falta.ini").string());
        ADD_FAILURE();
    } catch (const nfe::EQvException& e) {
        EXPECT_EQ(std::string(e.what()), "Arquivo: " + (dir.path() / "falta.ini").string() + " não encontrado.");
    }
}

// Each row: a voiding text, the state it is of, and the issuer read.
struct CasoInutilizacao {
    const char* nome;
    int cUF;
    const char* documento; // the issuer element of the answer
    const char* esperado;
};

TEST(TRetInutNFeLeitura, ACpfIsTheIssuerOnlyInState51) {
    const CasoInutilizacao casos[] = {
        {"CNPJ anywhere", 35, "<CNPJ>12345678000195</CNPJ>", "12345678000195"},
        {"CPF in state 51", 51, "<CPF>11144477735</CPF>", "11144477735"},
        {"CPF elsewhere", 35, "<CPF>11144477735</CPF>", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string uf = std::to_string(c.cUF);
        TRetInutNFe r;
        r.XmlRetorno = "<retInutNFe versao=\"4.00\"><infInut><tpAmb>2</tpAmb><verAplic>X</verAplic><cStat>102"
                       "</cStat><xMotivo>Inutilizacao homologada</xMotivo><cUF>" +
                       uf + "</cUF><ano>24</ano>" + c.documento +
                       "<mod>65</mod><serie>1</serie><nNFIni>5</nNFIni><nNFFin>6</nNFFin>"
                       "<dhRecbto>2024-03-05T10:15:00-03:00</dhRecbto><nProt>135240000000001</nProt></infInut>"
                       "</retInutNFe>";
        ASSERT_TRUE(r.LerXml());
        EXPECT_EQ(r.CNPJ, c.esperado);
        EXPECT_EQ(r.cStat, 102);

        TinutNFe pedido;
        ASSERT_TRUE(pedido.LerXMLFromString(
            "<inutNFe versao=\"4.00\"><infInut Id=\"ID" + uf + "24\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ><cUF>" +
            uf + "</cUF><ano>24</ano>" + c.documento +
            "<mod>65</mod><serie>1</serie><nNFIni>5</nNFIni><nNFFin>6</nNFFin><xJust>Numeracao pulada por falha"
            "</xJust></infInut></inutNFe>"));
        EXPECT_EQ(pedido.CNPJ, c.esperado);
        EXPECT_EQ(pedido.xJust, "Numeracao pulada por falha");
        EXPECT_EQ(pedido.RetInutNFe.xJust, "Numeracao pulada por falha");
        EXPECT_TRUE(pedido.signature.URI.empty());
    }
}

TEST(TinutNFeEscrita, SignedRequestCarriesItsBlockAndReadsBack) {
    TinutNFe inu;
    inu.cUF = 35;
    inu.ano = 2024;
    inu.CNPJ = "12.345.678/0001-95";
    inu.modelo = 65;
    inu.serie = 1;
    inu.nNFIni = 10;
    inu.nNFFin = 12;
    inu.xJust = "Numeracao pulada por falha";
    inu.Versao = "4.00";
    inu.GerarXML();
    inu.signature.URI = "#" + inu.ID;
    inu.signature.DigestValue = "ZGlnZXN0";
    inu.signature.SignatureValue = "c2ln";
    inu.signature.X509Certificate = "Y2VydA==";
    ASSERT_TRUE(inu.GerarXML());
    EXPECT_NE(inu.XML.find("</infInut><Signature"), std::string::npos);
    EXPECT_NE(inu.XML.find("</Signature></inutNFe>"), std::string::npos);

    TinutNFe lida;
    ASSERT_TRUE(lida.LerXMLFromString(inu.XML)); // a request alone is read as its own infInut
    EXPECT_EQ(lida.ID, inu.ID);
    EXPECT_EQ(lida.signature.DigestValue, "ZGlnZXN0");
    EXPECT_EQ(lida.nNFFin, 12);
}

// Every procEventoNFe of a situation answer is read whole.
TEST(TRetConsSitNFeLeitura, EveryEventOfTheAnswerKeepsItsFields) {
    std::string eventos;
    for (int i = 1; i <= 3; ++i)
        eventos += "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID110110" + Chave + "0" +
                   std::to_string(i) + "\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>" +
                   Chave +
                   "</chNFe><dhEvento>2024-03-05T10:15:00-03:00</dhEvento><tpEvento>110110</tpEvento><nSeqEvento>" +
                   std::to_string(i) +
                   "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Carta de "
                   "Correcao</descEvento><xCorrecao>Correcao " +
                   std::to_string(i) +
                   "</xCorrecao><xCondUso>Condicao</xCondUso></detEvento></infEvento></evento>"
                   "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><cOrgao>35</cOrgao><cStat>135</cStat>"
                   "<chNFe>" +
                   Chave + "</chNFe><tpEvento>110110</tpEvento><nProt>13500000000000" + std::to_string(i) +
                   "</nProt></infEvento></retEvento></procEventoNFe>";
    TRetConsSitNFe r;
    r.XmlRetorno = "<retConsSitNFe versao=\"4.00\"><tpAmb>2</tpAmb><cStat>100</cStat><xMotivo>Autorizado</xMotivo>"
                   "<cUF>35</cUF><chNFe>" +
                   Chave + "</chNFe>" + eventos + "</retConsSitNFe>";
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.procEventoNFe.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& p = r.procEventoNFe[i];
        const TInfEvento& e = p.RetEventoNFe.InfEvento;
        EXPECT_EQ(e.nSeqEvento, i + 1);
        EXPECT_EQ(e.id, "ID110110" + Chave + "0" + std::to_string(i + 1));
        EXPECT_EQ(e.CNPJ, "12345678000195");
        EXPECT_EQ(e.versaoEvento, "1");
        EXPECT_EQ(e.detEvento.xCorrecao, "Correcao " + std::to_string(i + 1));
        EXPECT_EQ(e.detEvento.xCondUso(), "Condicao");
        EXPECT_EQ(e.dhEvento.format("hh:nn"), "10:15");
        ASSERT_EQ(p.retEvento.size(), 1u);
        EXPECT_EQ(p.retEvento[0].nProt, "13500000000000" + std::to_string(i + 1));
        EXPECT_EQ(p.RetEventoNFe.cStat, 135);
        EXPECT_EQ(p.tpEvento, "110110");
    }
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.procEventoNFe.size(), 3u); // replaced, not appended
}

} // namespace
} // namespace qv
