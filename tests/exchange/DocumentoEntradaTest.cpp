#include "exchange/DocumentoEntrada.h"

#include "nfe/model/writer/TNFeW.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "tests/exchange/XmlCompraTeste.h"
#include "tests/nfe/model/writer/FixturesNFe.h"
#include "tests/nfe/transmission/NFeFixture.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/support/TempDir.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qv {
namespace {

using qv::teste::m;

std::string assinar(const std::string& xml) {
    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    ssl.setSSLXmlSignLib(xsLibXml2);
    ssl.setArquivoPFX(test::TestPki::get().empresaPfx.string());
    ssl.setSenha(test::TestPki::get().senha);
    return ssl.Assinar(xml, "NFe", "infNFe");
}

std::string escrever(nfe::TNFe nota) {
    nfe::TNFeW w(nota);
    w.Opcoes.GerarTagAssinatura = nfe::TfisTagAssinatura::taNunca;
    w.GerarXml(); // alerts of the rich fixture do not keep its text from being written
    return w.Gerador.ArquivoFormatoXML;
}

TEST(DocumentoEntrada, ReadsTheHeaderItemsTaxesAndDuplicatesOfAnNfeProc) {
    auto n = test::nfeCincoItens();
    n.vNF = "1100.00";
    n.vFrete = "50.00";
    n.dups = {{"2025-04-10", "550.00"}, {"2025-05-10", "550.00"}};
    const auto d = LerDocumentoEntrada(test::xmlNFe(n));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->tipo, DocumentoEntrada::Tipo::NFe);
    EXPECT_EQ(d->Id, "NFe" + n.chave);
    EXPECT_EQ(d->Numero, 1234);
    EXPECT_EQ(d->Modelo, "55");
    EXPECT_EQ(d->Serie, "1");
    EXPECT_EQ(d->Emissao.format("dd/mm/yyyy hh:nn"), "10/03/2025 09:30");
    EXPECT_EQ(d->Valor, m("1100"));
    EXPECT_EQ(d->vFrete, m("50"));
    EXPECT_EQ(d->Cnpj, "11222333000181");
    EXPECT_EQ(d->Endereco.Estado, "SP");
    EXPECT_EQ(d->Protocolo, "135250000123456");
    EXPECT_EQ(d->modFrete, "1");
    EXPECT_EQ(d->indPres, "9");
    EXPECT_TRUE(d->TemVolume);
    EXPECT_EQ(d->qVol, 3);
    ASSERT_EQ(d->Itens.size(), 5u);
    EXPECT_EQ(d->Itens[1].cProd, "B/2");
    EXPECT_EQ(d->Itens[2].CFOP, "5405");
    EXPECT_EQ(d->Itens[2].qCom, m("3"));
    EXPECT_EQ(d->Itens[2].vBCSTRet, m("30"));
    EXPECT_EQ(d->Itens[2].CstIcms, "60");
    EXPECT_EQ(d->Itens[0].CstPis, "01");
    EXPECT_EQ(d->Itens[0].vPIS, m("0.17"));
    ASSERT_EQ(d->Duplicatas.size(), 2u);
    EXPECT_EQ(d->Duplicatas[1].dVenc.toBrazilianDate(), "10/05/2025");
    EXPECT_EQ(d->AvisoAssinatura, "O XML não tem assinatura digital.");
}

TEST(DocumentoEntrada, ReadsACteFromItsProc) {
    const auto d = LerDocumentoEntrada(test::xmlCTe());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->tipo, DocumentoEntrada::Tipo::CTe);
    EXPECT_EQ(d->Id, "CTe35250311222333000181570010000004561000004567");
    EXPECT_EQ(d->Numero, 456);
    EXPECT_EQ(d->Modelo, "57");
    EXPECT_EQ(d->Valor, m("250"));
    EXPECT_EQ(d->Nome, "TRANSPORTES RAPIDO");
    EXPECT_EQ(d->Endereco.Cidade, "SANTOS");
    EXPECT_EQ(d->Protocolo, "135250000999999");
    EXPECT_EQ(d->Emissao.format("dd/mm/yyyy hh:nn"), "11/03/2025 14:00");
    EXPECT_TRUE(d->Itens.empty());
}

TEST(DocumentoEntrada, RefusesFilesThatAreNotSafeNfeOrCte) {
    const std::string nfe = test::xmlNFe(test::nfeCincoItens());
    const std::string xxe = "<?xml version=\"1.0\"?><!DOCTYPE nfeProc [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
                            nfe.substr(nfe.find("<nfeProc"));
    const std::string bomba = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                              "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\">&b;</infNFe></NFe>";
    const struct {
        const char* nome;
        std::string bytes;
    } casos[] = {
        {"empty", ""},
        {"truncated", nfe.substr(0, nfe.size() / 2)},
        {"not xml", "Nota fiscal 1234"},
        {"external entity", xxe},
        {"entity bomb", bomba},
        {"other document", "<?xml version=\"1.0\"?><retConsSitNFe versao=\"4.00\"><cStat>100</cStat></retConsSitNFe>"},
        {"NFe without infNFe", "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><x/></NFe>"},
        {"too large", "<NFe>" + std::string(TamanhoMaximoXmlEntrada, ' ') + "</NFe>"},
    };
    for (const auto& c : casos)
        EXPECT_FALSE(LerDocumentoEntrada(c.bytes)) << c.nome;
}

TEST(DocumentoEntrada, OurOwnSignedNfeVerifiesAndAnAlteredOneIsFlagged) {
    const std::string assinado = assinar(escrever(test::NFeEmpresaComTransporte()));
    const auto d = LerDocumentoEntrada(assinado);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->AvisoAssinatura, "");
    EXPECT_FALSE(d->Itens.empty());

    std::string alterado = assinado;
    const auto p = alterado.find("<vNF>");
    ASSERT_NE(p, std::string::npos);
    alterado.replace(p + 5, 1, alterado[p + 5] == '9' ? "8" : "9");
    const auto a = LerDocumentoEntrada(alterado);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->AvisoAssinatura.starts_with("A assinatura digital do XML não confere")) << a->AvisoAssinatura;
}

TEST(DocumentoEntrada, TheProjectsFixturesAreRead) {
    const auto rica = LerDocumentoEntrada(escrever(test::NFeRica(4.00)));
    ASSERT_TRUE(rica);
    EXPECT_GT(rica->Itens.size(), 3u);
    const auto pequena = LerDocumentoEntrada(assinar(test::nfeFixture(3)));
    ASSERT_TRUE(pequena);
    EXPECT_EQ(pequena->Itens.size(), 3u);
    EXPECT_EQ(pequena->Id, std::string("NFe") + test::ChaveFixture);
    EXPECT_EQ(pequena->AvisoAssinatura, "");
}

TEST(DocumentoEntrada, ReadsFromAFile) {
    test::TempDir dir;
    const auto caminho = dir.path() / "35250311222333000181550010000012341000012346-nfe.xml";
    std::ofstream(caminho, std::ios::binary) << test::xmlNFe(test::nfeCincoItens());
    EXPECT_TRUE(LerArquivoEntrada(caminho.string()));
    EXPECT_FALSE(LerArquivoEntrada((dir.path() / "nao-existe.xml").string()));
}

} // namespace
} // namespace qv
