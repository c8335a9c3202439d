#include "nfe/model/Conversao.h"
#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "nfe/transmission/webservices/WebServices.h"
#include "platform/Base64.h"
#include "platform/Gzip.h"
#include "platform/Text.h"
#include "tests/nfe/transmission/webservices/ConfigurarStandIn.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::ItemDistribuicao;
using test::SefazStandIn;
using test::TestPki;

const std::string Ns = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

std::string chave(int numero) {
    std::string n = std::to_string(numero);
    const std::string c43 = "3526121234567800019555001" + std::string(9 - n.size(), '0') + n + "1" + "12345678";
    return c43 + std::to_string(test::digitoChave(c43));
}

std::string resNFe(const std::string& ch) {
    return "<resNFe " + Ns + " versao=\"1.01\"><chNFe>" + ch +
           "</chNFe><CNPJ>98765432000198</CNPJ><xNome>FORNECEDOR &amp; FILHOS</xNome><IE>123456789</IE>"
           "<dhEmi>2026-12-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>150.25</vNF><digVal>abc=</digVal>"
           "<dhRecbto>2026-12-10T10:00:05-03:00</dhRecbto><nProt>135260000000001</nProt>"
           "<cSitNFe>3</cSitNFe></resNFe>";
}

std::string resEvento(const std::string& ch, const char* tipo, int seq) {
    return "<resEvento " + Ns + " versao=\"1.01\"><cOrgao>91</cOrgao><CNPJ>12345678000195</CNPJ><chNFe>" + ch +
           "</chNFe><dhEvento>2026-12-11T09:00:00-03:00</dhEvento><tpEvento>" + tipo + "</tpEvento><nSeqEvento>" +
           std::to_string(seq) +
           "</nSeqEvento><xEvento>Ciencia da Operacao</xEvento><dhRecbto>2026-12-11T09:00:01-03:00</dhRecbto>"
           "<nProt>891260000000002</nProt></resEvento>";
}

std::string nfeProc(const std::string& ch) {
    return "<nfeProc " + Ns + " versao=\"4.00\"><NFe " + Ns + "><infNFe Id=\"NFe" + ch +
           "\" versao=\"4.00\"><ide><tpNF>0</tpNF><dhEmi>2026-12-09T08:00:00-03:00</dhEmi></ide><emit><CNPJ>"
           "98765432000198</CNPJ><xNome>FORNECEDOR</xNome><IE>123456789</IE></emit><total><ICMSTot><vNF>99.90"
           "</vNF></ICMSTot></total></infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>" +
           ch + "</chNFe><dhRecbto>2026-12-09T08:00:02-03:00</dhRecbto><nProt>135260000000003</nProt><digVal>"
                "xyz=</digVal><cStat>101</cStat></infProt></protNFe></nfeProc>";
}

std::string procEvento(const std::string& ch) {
    const std::string id = "ID110111" + ch + "01";
    return "<procEventoNFe " + Ns + " versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"" + id +
           "\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>98765432000198</CNPJ><chNFe>" + ch +
           "</chNFe><dhEvento>2026-12-09T09:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1"
           "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento"
           "</descEvento><nProt>135260000000003</nProt><xJust>Erro na digitacao do pedido</xJust></detEvento>"
           "</infEvento></evento><retEvento versao=\"1.00\"><infEvento Id=\"ID135260000000004\"><tpAmb>2</tpAmb>"
           "<verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
           "<chNFe>" +
           ch + "</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>"
                "2026-12-09T09:00:01-03:00</dhRegEvento><nProt>135260000000004</nProt></infEvento></retEvento>"
                "</procEventoNFe>";
}

std::vector<ItemDistribuicao> sequencia() {
    return {
        {"1", "resNFe_v1.01.xsd", chave(1), resNFe(chave(1)), {}},
        {"2", "resEvento_v1.01.xsd", chave(1), resEvento(chave(1), "210210", 1), {}},
        {"3", "procNFe_v4.00.xsd", chave(2), nfeProc(chave(2)), {}},
        {"4", "procEventoNFe_v1.00.xsd", chave(2), procEvento(chave(2)), {}},
        {"5", "resNFe_v1.01.xsd", chave(3), resNFe(chave(3)), {}},
    };
}

std::set<std::string> arquivosEm(const fs::path& pasta) {
    std::set<std::string> r;
    if (fs::exists(pasta))
        for (const auto& e : fs::recursive_directory_iterator(pasta))
            if (e.is_regular_file())
                r.insert(e.path().filename().string());
    return r;
}

class DistribuicaoDFe : public test::SuiteComStandIn {
protected:
    void SetUp() override {
        sefaz_->limparFalhas();
        sefaz_->comEstado([](test::EstadoSefaz& e) {
            e.distribuicao = sequencia();
            e.itensPorPagina = 2;
            e.distribuicaoEsgotada = false;
        });
        test::configurarStandIn(owner, *sefaz_, salvar.path());
        auto& arq = owner.Configuracoes().Arquivos();
        arq.DownloadDFe.PathDownload = download.path().string();
        arq.Salvar = true;
        arq.SalvarEvento = true;
        auto& d = ws.DistribuicaoDFe();
        d.cUFAutor = 35;
        d.CNPJCPF = "12.345.678/0001-95";
    }

    std::string erroDe(TDistribuicaoDFe& d) {
        return SuiteComStandIn::erroDe([&] { d.Executar(); });
    }

    test::TempDir salvar, download;
    TDFeWebServiceOwner owner;
    TWebServices ws{owner};
};

TEST_F(DistribuicaoDFe, ByLastNsuWalksThePagesAndSavesEveryDocumentOnce) {
    auto& d = ws.DistribuicaoDFe();
    d.ultNSU = "0";
    std::vector<std::string> lista;
    int chamadas = 0;
    for (;;) {
        ASSERT_TRUE(d.Executar()) << d.Msg();
        ++chamadas;
        const auto& r = d.retDistDFeInt();
        EXPECT_EQ(r.cStat, 138);
        lista.insert(lista.end(), d.ListaArqs().begin(), d.ListaArqs().end());
        d.ultNSU = r.ultNSU;
        if (r.ultNSU == r.maxNSU)
            break;
        ASSERT_LT(chamadas, 10);
    }
    EXPECT_EQ(chamadas, 3);
    const std::string k1 = chave(1), k2 = chave(2), k3 = chave(3);
    const std::set<std::string> esperados = {k1 + "-resNFe.xml", "210210" + k1 + "01-resEventoNFe.xml",
                                             k2 + "-nfe.xml", "110111" + k2 + "01-procEventoNFe.xml",
                                             k3 + "-resNFe.xml"};
    EXPECT_EQ(arquivosEm(download.path()), esperados);
    ASSERT_EQ(lista.size(), 5u);
    for (const auto& arq : lista) {
        EXPECT_TRUE(fs::exists(arq)) << arq;
        EXPECT_EQ(fs::path(arq).parent_path().string().rfind(download.path().string(), 0), 0u) << arq;
    }
    // Each request was a valid distNSU query carrying the last NSU received.
    const auto rec = sefaz_->recebidas();
    ASSERT_GE(rec.size(), 3u);
    const auto& ultima = rec.back();
    EXPECT_TRUE(ultima.schemaValido) << ultima.erroSchema;
    EXPECT_NE(ultima.mensagem.find("<cUFAutor>35</cUFAutor><CNPJ>12345678000195</CNPJ><distNSU><ultNSU>"
                                   "000000000000004</ultNSU></distNSU>"),
              std::string::npos)
        << ultima.mensagem;
    EXPECT_EQ(ultima.soapAction,
              "\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe/nfeDistDFeInteresse\"");
    EXPECT_NE(ultima.corpo.find("<soap12:Body><nfeDistDFeInteresse "
                                "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe\"><nfeDadosMsg>"
                                "<distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">"),
              std::string::npos)
        << ultima.corpo;
    EXPECT_EQ(ultima.corpo.find("Header"), std::string::npos);

    // The saved texts are the documents themselves.
    const std::string salvo = [&] {
        for (const auto& arq : lista)
            if (arq.find("-resNFe.xml") != std::string::npos) {
                std::ifstream in(arq, std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            }
        return std::string();
    }();
    EXPECT_NE(salvo.find(resNFe(k1)), std::string::npos);

    // Past the end: 137 "nenhum documento", then 656 for asking again too soon.
    ASSERT_TRUE(d.Executar());
    EXPECT_EQ(d.retDistDFeInt().cStat, 137);
    EXPECT_TRUE(d.ListaArqs().empty());
    EXPECT_EQ(d.Msg(), "Nenhum documento localizado");
    EXPECT_FALSE(d.Executar());
    EXPECT_EQ(d.retDistDFeInt().cStat, 656);
    EXPECT_EQ(d.Msg().rfind("Rejeição: Consumo Indevido", 0), 0u);
}

TEST_F(DistribuicaoDFe, ByNsuAndByKeyReturnTheOneDocument) {
    auto& d = ws.DistribuicaoDFe();
    d.NSU = "3";
    ASSERT_TRUE(d.Executar()) << d.Msg();
    ASSERT_EQ(d.retDistDFeInt().docZip.size(), 1u);
    const auto& item = d.retDistDFeInt().docZip.front();
    EXPECT_EQ(item.NSU, "000000000000003");
    EXPECT_EQ(item.schema, nfe::TSchemaDFe::schprocNFe);
    EXPECT_EQ(item.resDFe.chDFe, chave(2));
    EXPECT_EQ(item.resDFe.cSitDFe, nfe::TSituacaoDFe::snCancelado);
    EXPECT_EQ(item.resDFe.vNF, *Currency::parsePoint("99.90"));
    EXPECT_EQ(d.ListaArqs().size(), 1u);
    EXPECT_NE(sefaz_->recebidas().back().mensagem.find("<consNSU><NSU>000000000000003</NSU></consNSU>"),
              std::string::npos);
    EXPECT_TRUE(sefaz_->recebidas().back().schemaValido) << sefaz_->recebidas().back().erroSchema;

    d.NSU.clear();
    d.chNFe = chave(2);
    ASSERT_TRUE(d.Executar()) << d.Msg();
    ASSERT_EQ(d.retDistDFeInt().docZip.size(), 1u);
    EXPECT_EQ(d.retDistDFeInt().docZip.front().resDFe.chDFe, chave(2));
    EXPECT_NE(sefaz_->recebidas().back().mensagem.find("<consChNFe><chNFe>" + chave(2) + "</chNFe></consChNFe>"),
              std::string::npos);
    EXPECT_TRUE(sefaz_->recebidas().back().schemaValido) << sefaz_->recebidas().back().erroSchema;
    EXPECT_EQ(arquivosEm(download.path()), (std::set<std::string>{chave(2) + "-nfe.xml"}));
}

TEST_F(DistribuicaoDFe, EventsAreListedButNotSavedWithoutSalvarEvento) {
    owner.Configuracoes().Arquivos().SalvarEvento = false;
    auto& d = ws.DistribuicaoDFe();
    d.ultNSU = "0";
    ASSERT_TRUE(d.Executar()) << d.Msg();
    ASSERT_EQ(d.ListaArqs().size(), 2u);
    EXPECT_EQ(arquivosEm(download.path()), (std::set<std::string>{chave(1) + "-resNFe.xml"}));
    const auto& ev = d.retDistDFeInt().docZip[1].resEvento;
    EXPECT_EQ(ev.tpEvento, nfe::TfisTpEvento::teManifDestCiencia);
    EXPECT_EQ(ev.nSeqEvento, 1);
    EXPECT_EQ(d.NomeArq(), d.ListaArqs().back());
}

TEST_F(DistribuicaoDFe, ACompressedBombIsRefusedAndNothingIsWritten) {
    const std::string bomba =
        base64::encode(ComprimirGzip("<resNFe>" + std::string(TRetDistDFeInt::LimitePadrao + 1, ' ') + "</resNFe>"));
    ASSERT_LT(bomba.size(), 100000u);
    sefaz_->comEstado([&](test::EstadoSefaz& e) { e.distribuicao[1].docZip = bomba; });
    auto& d = ws.DistribuicaoDFe();
    d.ultNSU = "0";
    const std::string erro = erroDe(d);
    EXPECT_NE(erro.find("WebService Distribuição de DFe:"), std::string::npos) << erro;
    EXPECT_NE(erro.find("Documento NSU 000000000000002: gzip: conteúdo descompactado excede o limite de 16777216 bytes"),
              std::string::npos)
        << erro;
    EXPECT_TRUE(arquivosEm(download.path()).empty());
    EXPECT_TRUE(d.ListaArqs().empty());
}

TEST_F(DistribuicaoDFe, DamagedDocZipIsRefusedWithItsReason) {
    const struct {
        const char* zip;
        const char* motivo;
    } casos[] = {
        {"@@@não é base64@@@", "conteúdo Base64 inválido"},
        {"AAAAAAAA", "gzip: conteúdo compactado inválido"},
    };
    for (const auto& c : casos) {
        sefaz_->comEstado([&](test::EstadoSefaz& e) { e.distribuicao[0].docZip = c.zip; });
        auto& d = ws.DistribuicaoDFe();
        d.ultNSU = "0";
        const std::string erro = erroDe(d);
        EXPECT_NE(erro.find(c.motivo), std::string::npos) << erro;
        EXPECT_TRUE(arquivosEm(download.path()).empty());
    }
}

std::string resposta(const std::vector<std::string>& documentos) {
    std::string r = "<retDistDFeInt " + Ns + " versao=\"1.01\"><tpAmb>2</tpAmb><verAplic>1</verAplic><cStat>138"
                    "</cStat><xMotivo>Documento localizado</xMotivo><ultNSU>000000000000001</ultNSU><maxNSU>"
                    "000000000000001</maxNSU><loteDistDFeInt>";
    for (const auto& d : documentos)
        r += "<docZip NSU=\"000000000000001\" schema=\"procEventoNFe_v1.00.xsd\">" +
             base64::encode(ComprimirGzip(d)) + "</docZip>";
    return r + "</loteDistDFeInt></retDistDFeInt>";
}

TEST(DistDFeIntMensagem, EventsRegisteredByTheAuthoritiesAreRead) {
    std::string averbacao = procEvento(chave(4));
    averbacao = text::replaceAll(averbacao, "110111", "790700");
    const std::string itens =
        "<itensAverbados><dhEmbarque>2026-12-01T10:00:00-03:00</dhEmbarque><dhAverbacao>2026-12-02T10:00:00-03:00"
        "</dhAverbacao><nDue>26BR0000000001</nDue><nItem>1</nItem><nItemDue>1</nItemDue><qItem>10</qItem>"
        "<motAlteracao>1</motAlteracao></itensAverbados>";
    averbacao = text::replaceAll(averbacao, "</xJust></detEvento>", "</xJust>" + itens + itens + "</detEvento>");
    std::string desconhecido = text::replaceAll(procEvento(chave(5)), "110111", "999999");

    TRetDistDFeInt r;
    r.XmlRetorno = resposta({averbacao, desconhecido});
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.docZip.size(), 2u);
    const auto& p = r.docZip[0].procEvento;
    EXPECT_EQ(p.tpEvento, nfe::TfisTpEvento::teAverbacaoExportacao);
    ASSERT_EQ(p.detEvento.itensAverbados.size(), 2u);
    EXPECT_EQ(p.detEvento.itensAverbados[1].nDue, "26BR0000000001");
    EXPECT_EQ(p.detEvento.itensAverbados[1].qItem, 10);
    EXPECT_EQ(p.RetinfEvento.cStat, 135);
    EXPECT_EQ(p.RetinfEvento.nProt, "135260000000004");
    EXPECT_EQ(r.docZip[1].procEvento.tpEvento, nfe::TfisTpEvento::teNaoMapeado);
    EXPECT_EQ(r.docZip[1].XML.rfind("<?xml", 0), 0u);
}

// A CT-e authorised for the NF-e: the authority's event names the CT-e.
TEST(DistDFeIntMensagem, CteNamedByAnEventOfTheNFeIsRead) {
    std::string registro = text::replaceAll(procEvento(chave(6)), "110111", "610600");
    registro = text::replaceAll(
        registro, "</xJust></detEvento>",
        "</xJust><CTe><chCTe>35261212345678000195570010000000011000000015</chCTe><modal>02</modal>"
        "<dhEmi>2026-12-10T08:30:00-03:00</dhEmi><nProt>135260000000099</nProt>"
        "<dhRecbto>2026-12-10T08:31:00-03:00</dhRecbto></CTe><emit><CNPJ>11222333000181</CNPJ>"
        "<IE>111111111111</IE><xNome>TRANSPORTES X</xNome></emit></detEvento>");
    TRetDistDFeInt r;
    r.XmlRetorno = resposta({registro});
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.docZip.size(), 1u);
    const auto& d = r.docZip[0].procEvento.detEvento;
    EXPECT_EQ(r.docZip[0].procEvento.tpEvento, nfe::TfisTpEvento::teRegistroCTe);
    EXPECT_EQ(d.CTe.chCTe, "35261212345678000195570010000000011000000015");
    EXPECT_EQ(d.CTe.modal, nfe::TpcteModal::mdAereo);
    EXPECT_EQ(d.CTe.dhEmi.format("dd/mm/yyyy hh:nn"), "10/12/2026 08:30");
    EXPECT_EQ(d.CTe.nProt, "135260000000099");
    EXPECT_EQ(d.CTe.dhRecbto.format("hh:nn"), "08:31");
    EXPECT_EQ(d.emitxNome, "TRANSPORTES X");
}

TEST(DistDFeIntMensagem, QueryFormAndAnswerWithoutDocuments) {
    TDistDFeInt d("1.01", Ns, "", "consChNFe", "chNFe", true);
    d.CNPJCPF = "12345678000195";
    d.NSU = "123";
    EXPECT_TRUE(d.GerarXML());
    EXPECT_NE(d.XML.find("<consNSU><NSU>000000000000123</NSU></consNSU>"), std::string::npos);
    EXPECT_EQ(d.XML.find("distNSU"), std::string::npos);
    EXPECT_EQ(d.XML.find("cUFAutor"), std::string::npos);
    d.NSU.clear();
    d.Chave = "123";
    EXPECT_FALSE(d.GerarXML());
    EXPECT_EQ(d.Alertas, (std::vector<std::string>{"A12-chNFe: Chave do DFe inválida"}));
    d.Chave.clear();
    d.ultNSU = "abc";
    d.CNPJCPF = "12345678909";
    EXPECT_TRUE(d.GerarXML());
    EXPECT_NE(d.XML.find("<CPF>12345678909</CPF><distNSU><ultNSU>000000000000000</ultNSU></distNSU>"),
              std::string::npos);

    TRetDistDFeInt r;
    r.XmlRetorno = "<retDistDFeInt " + Ns + " versao=\"1.01\"><tpAmb>2</tpAmb><verAplic>1</verAplic><cStat>137"
                   "</cStat><xMotivo>Nenhum documento localizado</xMotivo><ultNSU>000000000000005</ultNSU>"
                   "<maxNSU>000000000000005</maxNSU></retDistDFeInt>";
    EXPECT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 137);
    EXPECT_TRUE(r.docZip.empty());
    r.XmlRetorno = "<outro/>";
    EXPECT_FALSE(r.LerXml());
}

} // namespace
} // namespace qv
