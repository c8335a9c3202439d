#include "nfce/MontagemNFCe.h"

#include "nfe/model/NFe.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/services/ServicosNFeTexto.h"
#include "platform/IniFile.h"
#include "records/model/TClassRegistroCompleto.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/nfce/VendaTeste.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include "QuorvelCaminhos.h"

namespace qv::nfce {
namespace {

namespace fs = std::filesystem;
using namespace qv::nfe;
using test::TestPki;

using namespace teste;

class MontagemNFCeTest : public ::testing::Test {
protected:
    void SetUp() override {
        configurar(qv, dir.path());
        parametros = teste::parametros();
    }

    TNFe& montar(TClassRegistroCompleto& r, const TDadosMinhaEmpresa& e = empresa()) {
        chave = CarregarDadosQV(qv, r, e, parametros);
        return qv.NotasFiscais().Items(0).NFe();
    }

    int rodar(const std::string& comando) {
        int rc = -1;
        test::executar(comando + " 2>/dev/null", &rc);
        return rc;
    }

    test::TempDir dir;
    TQvNFe qv;
    TParametrosMontagem parametros;
    std::string chave;
};

TEST_F(MontagemNFCeTest, SaleBecomesASignedNFCeThatPassesXmlsecTheSchemaAndAnIndependentQrCheck) {
    TClassRegistroCompleto r = venda();
    montar(r);
    ASSERT_EQ(chave.size(), 44u);
    NotaFiscal& n = qv.NotasFiscais().Items(0);
    n.Assinar();
    EXPECT_NO_THROW(n.Validar());
    const fs::path arquivo = dir.path() / "nfce.xml";
    std::ofstream(arquivo, std::ios::binary) << n.XMLAssinado();

    EXPECT_EQ(rodar("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem " + TestPki::get().caPem.string() + " " +
                    arquivo.string()),
              0);
    EXPECT_EQ(rodar("xmllint --noout --schema " + std::string(QUORVEL_SCHEMA_DIR) + "/nfe_v4.00.xsd " +
                    arquivo.string()),
              0);
    // QR 2.00 online: key|2|tpAmb|CSC id|SHA-1 of those and the CSC.
    const std::string p = chave + "|2|2|1";
    EXPECT_NE(n.XMLAssinado().find("<qrCode><![CDATA[" + BaseQR + "2?p=" + p + "|" + sha1(p + CSC) + "]]></qrCode>"),
              std::string::npos);
    // The key: state, yymm, CNPJ, model, series, number, tpEmis, cNF, mod-11 digit.
    EXPECT_EQ(chave.substr(0, 22), "3526121234567800019565");
    EXPECT_EQ(chave.substr(22, 12), "001000000042");
    EXPECT_EQ(chave[34], '1');
    int soma = 0, peso = 2;
    for (int i = 42; i >= 0; --i) {
        soma += (chave[i] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    EXPECT_EQ(chave[43] - '0', resto < 2 ? 0 : 11 - resto);
}

// The stored per-line taxes are stale (one wrong, one empty, one with no
// base): the document carries the calculated ICMS and its totals.
TEST_F(MontagemNFCeTest, TaxesAreCalculatedNotTakenFromTheStoredLines) {
    TClassRegistroCompleto r = venda();
    for (int i = 0; i < 3; ++i) {
        r.ListaRegistroItem[i].Cst_Icms = "000";
        r.ListaRegistroItem[i].Icms = v("18.00");
    }
    r.ListaRegistroItem[0].BaseCalculo_Icms = v("5.00");
    r.ListaRegistroItem[0].Valor_Icms = v("99.99");
    r.ListaRegistroItem[2].Valor_Icms = v("1.00");
    TDadosMinhaEmpresa normal = empresa();
    normal.Regime = "Normal";
    TNFe& n = montar(r, normal);

    ASSERT_EQ(n.Det.Count(), 3);
    Currency somaProd, somaIcms;
    for (int i = 0; i < n.Det.Count(); ++i) {
        const TICMS& icms = n.Det[i].Imposto.ICMS;
        const Currency vProd = n.Det[i].Prod.vProd;
        EXPECT_EQ(icms.CST, TfisCSTIcms::cst00);
        EXPECT_EQ(icms.vBC, vProd);
        EXPECT_EQ(vProd, v("20.00"));
        EXPECT_EQ(icms.vICMS, v("3.60")); // 18 % of 20.00
        somaProd += vProd;
        somaIcms += icms.vICMS;
    }
    const TICMSTot& t = n.Total.ICMSTot;
    EXPECT_EQ(somaIcms, v("10.80"));
    EXPECT_EQ(t.vICMS, somaIcms);
    EXPECT_EQ(t.vBC, v("60.00"));
    EXPECT_EQ(t.vNF, somaProd);
    // The sale lines now hold what the document says.
    EXPECT_EQ(r.ListaRegistroItem[0].Valor_Icms, v("3.60"));
    EXPECT_EQ(r.ListaRegistroItem[0].BaseCalculo_Icms, v("20.00"));

    NotaFiscal& doc = qv.NotasFiscais().Items(0);
    doc.Assinar();
    const fs::path arquivo = dir.path() / "calculada.xml";
    std::ofstream(arquivo, std::ios::binary) << doc.XMLAssinado();
    EXPECT_EQ(rodar("xmllint --noout --schema " + std::string(QUORVEL_SCHEMA_DIR) + "/nfe_v4.00.xsd " +
                    arquivo.string()),
              0);
    const std::string xml = doc.XMLAssinado();
    EXPECT_NE(xml.find("<vICMS>10.80</vICMS>"), std::string::npos);
    EXPECT_NE(xml.find("<vNF>60.00</vNF>"), std::string::npos);
}

TEST_F(MontagemNFCeTest, PaymentsFollowThePublishedRules) {
    TClassRegistroCompleto r = venda();
    TNFe& n = montar(r);
    ASSERT_EQ(n.pag.Count(), 2);
    // Cash + card both paid now: "a vista", not "a prazo".
    EXPECT_EQ(n.pag[0].indPag, TfisIndicadorPagamento::ipVista);
    EXPECT_EQ(n.pag[1].indPag, TfisIndicadorPagamento::ipVista);
    EXPECT_EQ(n.pag[0].tPag, TfisFormaPagamento::fpDinheiro);
    EXPECT_EQ(n.pag[0].vPag, v("70.00"));
    EXPECT_EQ(n.pag.vTroco, v("20.00"));
    // A card row without the network's CNPJ takes the payment type's acquirer.
    EXPECT_EQ(n.pag[1].tPag, TfisFormaPagamento::fpCartaoCredito);
    EXPECT_EQ(n.pag[1].CNPJ, "11222333000181");
    EXPECT_EQ(n.pag[1].cAut, "123456");
    EXPECT_EQ(n.pag[1].tpIntegra, TtpIntegra::tiPagIntegrado);
    EXPECT_EQ(n.Total.ICMSTot.vNF, v("60.00"));

    TClassRegistroCompleto prazo = venda();
    prazo.ListaRegistro[1].Vencimento = quando(2027, 1, 14);
    prazo.ListaRegistro[1].TEF_RedeCNPJ = "99.888.777/0001-66";
    TNFe& m = montar(prazo);
    EXPECT_EQ(m.pag[0].indPag, TfisIndicadorPagamento::ipVista);
    EXPECT_EQ(m.pag[1].indPag, TfisIndicadorPagamento::ipPrazo);
    EXPECT_EQ(m.pag[1].CNPJ, "99888777000166");
}

TEST_F(MontagemNFCeTest, HeaderEdgeCases) {
    TClassRegistroCompleto r = venda();
    TNFe& sp = montar(r);
    // SP takes the time of DataSaida; tpAmb follows the service, not the header's text.
    EXPECT_EQ(sp.Ide.dEmi, quando(2026, 12, 14, 9, 5, 3));
    EXPECT_EQ(sp.Ide.tpAmb, TfisTipoAmbiente::taHomologacao);
    EXPECT_EQ(sp.Ide.indFinal, TfisConsumidorFinal::cfConsumidorFinal);
    EXPECT_TRUE(sp.Dest.CNPJCPF.empty());
    EXPECT_EQ(sp.Dest.indIEDest, TfisindIEDest::inNaoContribuinte);
    EXPECT_TRUE(sp.infRespTec.CNPJ.empty());
    const int cnf = r.ListaRNotaFiscal[0].cNF;
    EXPECT_GT(cnf, 0);
    const std::string primeira = chave;
    montar(r);
    EXPECT_EQ(r.ListaRNotaFiscal[0].cNF, cnf);
    EXPECT_EQ(chave, primeira);

    TClassRegistroCompleto mt = venda();
    TNFe& n = montar(mt, empresa("MT"));
    EXPECT_EQ(n.Ide.dEmi, quando(2026, 12, 14, 9, 5, 10));
    EXPECT_EQ(n.Ide.cUF, 51);

    qv.Configuracoes().WebServices().setUF("PR");
    TClassRegistroCompleto pr = venda();
    TNFe& p = montar(pr, empresa("PR"));
    EXPECT_EQ(p.infRespTec.CNPJ, "11222333000181");
}

TEST_F(MontagemNFCeTest, ItemEdgeCases) {
    TClassRegistroCompleto r = venda();
    r.ListaRegistroItem[0].Cst_Icms = "061";
    r.ListaRegistroItem[1].Cst_Icms = "0102";
    r.ListaRegistroItem[0].BC_ST_Ret = v("5.00");
    r.ListaRegistroItem[1].Serie = "L1";
    r.ListaRegistroItem[1].DataFabricacao = quando(2024, 1, 10);
    r.ListaRegistroItem[2].Serie = "L2";
    r.ListaRegistroItem[2].DataFabricacao = quando(2024, 1, 10);
    r.ListaRegistroItem[2].DataValidade = quando(2025, 1, 10);
    r.ListaRegistroItem[2].codigo_ANP = "210203001";
    TDadosMinhaEmpresa e = empresa();
    e.Contador_Cnpj = "33.444.555/0001-00";
    r.ListaRNotaFiscal[0].Cnpj = "33444555000100";
    e.Contador_Cpf = "111.444.777-35";
    TNFe& n = montar(r, e);
    EXPECT_EQ(n.Det[0].Imposto.ICMS.CST, TfisCSTIcms::cst61);
    EXPECT_EQ(n.Det[0].Imposto.ICMS.qBCMonoRet, v("5.00"));
    EXPECT_EQ(n.Det[1].Imposto.ICMS.CSOSN, TfisCSOSNIcms::csosn102);
    EXPECT_EQ(n.Det[1].Prod.rastro.Count(), 0);
    EXPECT_EQ(n.Det[1].infAdProd, "Serie/Lote: L1 | Fabricação: 10/01/2024");
    EXPECT_EQ(n.Det[2].Prod.rastro.Count(), 1);
    EXPECT_EQ(n.Det[0].Prod.comb.cProdANP, 0);
    EXPECT_EQ(n.Det[2].Prod.comb.cProdANP, 210203001);
    ASSERT_EQ(n.autXML.Count(), 1); // the accountant's CNPJ is the consumer's: left out
    EXPECT_EQ(n.autXML[0].CNPJCPF, "11144477735");
}

TEST(UFToCodigoUF, ExactAbbreviationsOnly) {
    EXPECT_EQ(UFToCodigoUF("MG"), 31);
    EXPECT_EQ(UFToCodigoUF("SP"), 35);
    EXPECT_EQ(UFToCodigoUF("DF"), 53);
    EXPECT_EQ(UFToCodigoUF("AC"), 12);
    EXPECT_EQ(UFToCodigoUF("TO"), 17);
    EXPECT_EQ(UFToCodigoUF("mg"), -1);
    EXPECT_EQ(UFToCodigoUF(" MG"), -1);
    EXPECT_EQ(UFToCodigoUF(""), -1);
}

} // namespace
} // namespace qv::nfce

namespace qv::nfce {
namespace {

using namespace qv::nfe;
using namespace teste;

// The official schema would take an IPI group in any model, but the
// authority refuses it in an NFC-e (rule 742): the consumer receipt carries
// none, whatever the product's IPI; an NF-e keeps it.
TEST_F(MontagemNFCeTest, IpiStaysOutOfTheConsumerReceipt) {
    for (const char* modelo : {"65", "55"}) {
        SCOPED_TRACE(modelo);
        TClassRegistroCompleto r = venda();
        r.ListaRNotaFiscal[0].Modelo = modelo;
        for (auto& it : r.ListaRegistroItem) {
            it->Cst_Ipi = "50";
            it->Ipi = v("10.00");
        }
        if (std::string(modelo) == "55")
            parametros.Agora = quando(2026, 12, 14, 9, 5, 3);
        TNFe& n = montar(r);
        const std::string xml = qv.NotasFiscais().Items(0).XMLOriginal();
        if (std::string(modelo) == "65") {
            EXPECT_EQ(n.Total.ICMSTot.vIPI, Currency());
            EXPECT_EQ(xml.find("<IPI>"), std::string::npos);
            EXPECT_TRUE(qv.NotasFiscais().Items(0).ValidarRegrasdeNegocios() ||
                        qv.NotasFiscais().Items(0).ErroRegrasdeNegocios().find("742-") == std::string::npos);
        } else {
            EXPECT_GT(n.Total.ICMSTot.vIPI, Currency());
            EXPECT_NE(xml.find("<IPI>"), std::string::npos);
        }
    }
}

TEST(AutorizadorContingencia, StatesTheDataFileNamesAgreeWithTheBuiltInList) {
    const IniFile ini = IniFile::parse(TextoServicosNFe());
    const auto estados = ini.keys("Contingencia");
    ASSERT_FALSE(estados.empty());
    for (const auto& uf : estados)
        EXPECT_EQ(AutorizadorContingencia(uf), ini.readString("Contingencia", uf)) << uf;
    EXPECT_EQ(AutorizadorContingencia("SP"), "SVC-AN");
    EXPECT_EQ(AutorizadorContingencia("BA"), "SVC-RS");
}

} // namespace
} // namespace qv::nfce
