#include "nfe/model/writer/TNFeW.h"
#include "tests/nfe/model/writer/EsquemaNFe.h"
#include "tests/nfe/model/writer/FixturesNFe.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace qv::nfe {
namespace {

using qv::teste::m;

using C = TfisCSTIcms;
using S = TfisCSOSNIcms;

void proprio(TICMS& i) {
    i.modBC = TfisDeterminacaoBaseIcms::dbiValorOperacao;
    i.vBC = m("100");
    i.pICMS = m("18");
    i.vICMS = m("18");
}
void st(TICMS& i) {
    i.modBCST = TfisDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
    i.pMVAST = m("40");
    i.vBCST = m("140");
    i.pICMSST = m("18");
    i.vICMSST = m("7.2");
}
void reduzido(TICMS& i) {
    proprio(i);
    i.pRedBC = m("10");
    i.vBC = m("90");
    i.vICMS = m("16.2");
}
void monofasico(TICMS& i) {
    i.qBCMono = m("10");
    i.adRemICMS = m("1.2345");
    i.vICMSMono = m("12.35");
}

// One case: which document it belongs to (regime and options), how the
// item's ICMS is filled and the exact ICMS fragment expected.
struct CasoIcms {
    const char* nome;
    TfisCRT crt;
    TForcarGeracaoTag opcao938;
    std::function<void(TICMS&)> preencher;
    const char* fragmento;
};

constexpr auto RN = TfisCRT::crtRegimeNormal;
constexpr auto SN = TfisCRT::crtSimplesNacional;
constexpr auto Nunca = TForcarGeracaoTag::fgtNunca;

const std::string STEsperado =
    "<modBCST>4</modBCST><pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST>"
    "<vICMSST>7.20</vICMSST>";
const std::string Proprio = "<modBC>3</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS><vICMS>18.00</vICMS>";
const std::string Reduzido =
    "<modBC>3</modBC><pRedBC>10.0000</pRedBC><vBC>90.00</vBC><pICMS>18.0000</pICMS><vICMS>16.20</vICMS>";
const std::string Mono =
    "<qBCMono>10.0000</qBCMono><adRemICMS>1.2345</adRemICMS><vICMSMono>12.35</vICMSMono>";

std::vector<CasoIcms> casosIcms() {
    static const std::vector<std::string> textos{
        "<ICMS00><orig>0</orig><CST>00</CST>" + Proprio + "</ICMS00>",
        "<ICMS00><orig>0</orig><CST>00</CST>" + Proprio + "<pFCP>2.0000</pFCP><vFCP>2.00</vFCP></ICMS00>",
        "<ICMS10><orig>0</orig><CST>10</CST>" + Proprio +
            "<vBCFCP>0.00</vBCFCP><pFCP>2.0000</pFCP><vFCP>0.00</vFCP>" + STEsperado + "</ICMS10>",
        "<ICMS20><orig>0</orig><CST>20</CST>" + Reduzido +
            "<vICMSDeson>1.80</vICMSDeson><motDesICMS>9</motDesICMS><indDeduzDeson>1</indDeduzDeson></"
            "ICMS20>",
        "<ICMS30><orig>0</orig><CST>30</CST>" + STEsperado + "</ICMS30>",
        "<ICMS40><orig>0</orig><CST>40</CST></ICMS40>",
        "<ICMS40><orig>0</orig><CST>41</CST><vICMSDeson>5.00</vICMSDeson><motDesICMS>9</motDesICMS></ICMS40>",
        "<ICMS40><orig>0</orig><CST>50</CST></ICMS40>",
        "<ICMS51><orig>0</orig><CST>51</CST><modBC>3</modBC><pRedBC>0.0000</pRedBC><vBC>100.00</vBC>"
        "<pICMS>18.0000</pICMS><vICMSOp>18.00</vICMSOp><pDif>33.3333</pDif><vICMSDif>6.00</vICMSDif>"
        "<vICMS>12.00</vICMS></ICMS51>",
        "<ICMS60><orig>0</orig><CST>60</CST></ICMS60>",
        "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST>"
        "<vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet></ICMS60>",
        "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>50.00</vBCSTRet><pST>18.0000</pST>"
        "<vICMSSubstituto>9.00</vICMSSubstituto><vICMSSTRet>9.00</vICMSSTRet><vBCFCPSTRet>50.00</vBCFCPSTRet>"
        "<pFCPSTRet>2.0000</pFCPSTRet><vFCPSTRet>1.00</vFCPSTRet></ICMS60>",
        "<ICMS70><orig>0</orig><CST>70</CST>" + Reduzido + STEsperado + "</ICMS70>",
        "<ICMS90><orig>0</orig><CST>90</CST>" + Proprio +
            "<modBCST>4</modBCST><pMVAST>40.00</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST>"
            "<vICMSST>7.20</vICMSST></ICMS90>",
        "<ICMS90><orig>0</orig><CST>90</CST></ICMS90>",
        "<ICMSPart><orig>0</orig><CST>10</CST>" + Proprio + STEsperado +
            "<pBCOp>100.0000</pBCOp><UFST>SP</UFST></ICMSPart>",
        "<ICMSPart><orig>0</orig><CST>90</CST>" + Proprio +
            "<modBCST>4</modBCST><pMVAST>40.00</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST>"
            "<vICMSST>7.20</vICMSST><pBCOp>50.0000</pBCOp><UFST>RJ</UFST></ICMSPart>",
        "<ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>50.00</vBCSTRet><vICMSSTRet>9.00</vICMSSTRet>"
        "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMSST>",
        "<ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>50.00</vBCSTRet><vICMSSTRet>9.00</vICMSSTRet>"
        "<vBCSTDest>50.00</vBCSTDest><vICMSSTDest>9.00</vICMSSTDest></ICMSST>",
        "<ICMS02><orig>0</orig><CST>02</CST>" + Mono + "</ICMS02>",
        "<ICMS15><orig>0</orig><CST>15</CST>" + Mono +
            "<qBCMonoReten>5.0000</qBCMonoReten><adRemICMSReten>1.0000</adRemICMSReten>"
            "<vICMSMonoReten>5.00</vICMSMonoReten></ICMS15>",
        "<ICMS53><orig>0</orig><CST>53</CST>" + Mono + "</ICMS53>",
        "<ICMS61><orig>0</orig><CST>61</CST><qBCMonoRet>10.0000</qBCMonoRet><adRemICMSRet>1.2345</"
        "adRemICMSRet>"
        "<vICMSMonoRet>12.35</vICMSMonoRet></ICMS61>",
        "<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>1.2500</pCredSN><vCredICMSSN>1.25</vCredICMSSN>"
        "</ICMSSN101>",
        "<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>",
        "<ICMSSN102><orig>2</orig><CSOSN>103</CSOSN></ICMSSN102>",
        "<ICMSSN102><orig>0</orig><CSOSN>300</CSOSN></ICMSSN102>",
        "<ICMSSN102><orig>0</orig><CSOSN>400</CSOSN></ICMSSN102>",
        "<ICMSSN201><orig>0</orig><CSOSN>201</CSOSN>" + STEsperado +
            "<pCredSN>1.2500</pCredSN><vCredICMSSN>1.25</vCredICMSSN></ICMSSN201>",
        "<ICMSSN202><orig>0</orig><CSOSN>202</CSOSN>" + STEsperado +
            "<vBCFCPST>140.00</vBCFCPST><pFCPST>2.0000</pFCPST><vFCPST>2.80</vFCPST></ICMSSN202>",
        "<ICMSSN202><orig>0</orig><CSOSN>203</CSOSN>" + STEsperado + "</ICMSSN202>",
        "<ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>50.00</vBCSTRet><pST>18.0000</pST>"
        "<vICMSSubstituto>9.00</vICMSSubstituto><vICMSSTRet>9.00</vICMSSTRet></ICMSSN500>",
        "<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN>" + Proprio + "</ICMSSN900>",
        "<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN></ICMSSN900>",
    };
    std::size_t k = 0;
    const auto t = [&] { return textos.at(k++).c_str(); };
    const auto retido = [](TICMS& i) {
        i.vBCSTRet = m("50");
        i.pST = m("18");
        i.vICMSSubstituto = m("9");
        i.vICMSSTRet = m("9");
    };
    std::vector<CasoIcms> r;
    r.push_back({"cst00", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cst00;
                     proprio(i);
                 },
                 t()});
    r.push_back({"cst00FCP", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cst00;
                     proprio(i);
                     i.pFCP = m("2");
                     i.vFCP = m("2");
                     i.vBCFCP = m("100");
                 },
                 t()});
    r.push_back({"cst10SoPFCP", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cst10;
                     proprio(i);
                     st(i);
                     i.pFCP = m("2");
                 },
                 t()});
    r.push_back({"cst20Deson", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cst20;
                     reduzido(i);
                     i.vICMSDeson = m("1.8");
                     i.motDesICMS = TfisMotivoDesoneracaoICMS::mdiOutros;
                     i.indDeduzDeson = TIndicador::tiSim;
                 },
                 t()});
    r.push_back({"cst30", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cst30;
                     st(i);
                 },
                 t()});
    r.push_back({"cst40", RN, Nunca, [](TICMS& i) { i.CST = C::cst40; }, t()});
    r.push_back({"cst41Deson", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cst41;
                     i.vICMSDeson = m("5");
                     i.motDesICMS = TfisMotivoDesoneracaoICMS::mdiOutros;
                 },
                 t()});
    r.push_back({"cst50", RN, Nunca, [](TICMS& i) { i.CST = C::cst50; }, t()});
    r.push_back({"cst51", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cst51;
                     proprio(i);
                     i.vICMSOp = m("18");
                     i.pDif = m("33.3333");
                     i.vICMSDif = m("6");
                     i.vICMS = m("12");
                 },
                 t()});
    r.push_back({"cst60Zeros", RN, Nunca, [](TICMS& i) { i.CST = C::cst60; }, t()});
    r.push_back({"cst60Com938", RN, TForcarGeracaoTag::fgtSempre, [](TICMS& i) { i.CST = C::cst60; }, t()});
    r.push_back({"cst60Retido", RN, Nunca,
                 [&](TICMS& i) {
                     i.CST = C::cst60;
                     retido(i);
                     i.vBCFCPSTRet = m("50");
                     i.pFCPSTRet = m("2");
                     i.vFCPSTRet = m("1");
                 },
                 t()});
    r.push_back({"cst70", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cst70;
                     reduzido(i);
                     st(i);
                 },
                 t()});
    r.push_back({"cst90", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cst90;
                     proprio(i);
                     st(i);
                 },
                 t()});
    // An FCP without the own-tax values has no place in the layout.
    r.push_back({"cst90FCPSemBase", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cst90;
                     i.pFCP = m("2");
                 },
                 t()});
    r.push_back({"part10", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cstPart10;
                     proprio(i);
                     st(i);
                     i.pBCOp = m("100");
                     i.UFST = "SP";
                 },
                 t()});
    r.push_back({"part90", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cstPart90;
                     proprio(i);
                     st(i);
                     i.pBCOp = m("50");
                     i.UFST = "RJ";
                 },
                 t()});
    r.push_back({"rep41", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cstRep41;
                     i.vBCSTRet = m("50");
                     i.vICMSSTRet = m("9");
                 },
                 t()});
    r.push_back({"rep60", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cstRep60;
                     i.vBCSTRet = m("50");
                     i.vICMSSTRet = m("9");
                     i.vBCSTDest = m("50");
                     i.vICMSSTDest = m("9");
                 },
                 t()});
    r.push_back({"cst02", SN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cst02;
                     monofasico(i);
                 },
                 t()});
    r.push_back({"cst15SemReducao", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cst15;
                     monofasico(i);
                     i.qBCMonoReten = m("5");
                     i.adRemICMSReten = m("1");
                     i.vICMSMonoReten = m("5");
                 },
                 t()});
    r.push_back({"cst53", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cst53;
                     monofasico(i);
                 },
                 t()});
    r.push_back({"cst61", RN, Nunca,
                 [](TICMS& i) {
                     i.CST = C::cst61;
                     i.qBCMonoRet = m("10");
                     i.adRemICMSRet = m("1.2345");
                     i.vICMSMonoRet = m("12.35");
                 },
                 t()});
    r.push_back({"sn101", SN, Nunca,
                 [](TICMS& i) {
                     i.CSOSN = S::csosn101;
                     i.pCredSN = m("1.25");
                     i.vCredICMSSN = m("1.25");
                 },
                 t()});
    r.push_back({"sn102", SN, Nunca, [](TICMS& i) { i.CSOSN = S::csosn102; }, t()});
    r.push_back({"sn103", SN, Nunca,
                 [](TICMS& i) {
                     i.CSOSN = S::csosn103;
                     i.orig = TfisOrigemMercadoria::oeEstrangeiraAdquiridaBrasil;
                 },
                 t()});
    r.push_back({"sn300", SN, Nunca, [](TICMS& i) { i.CSOSN = S::csosn300; }, t()});
    r.push_back({"sn400", SN, Nunca, [](TICMS& i) { i.CSOSN = S::csosn400; }, t()});
    r.push_back({"sn201", SN, Nunca,
                 [](TICMS& i) {
                     i.CSOSN = S::csosn201;
                     st(i);
                     i.pCredSN = m("1.25");
                     i.vCredICMSSN = m("1.25");
                 },
                 t()});
    r.push_back({"sn202FCPST", SN, Nunca,
                 [](TICMS& i) {
                     i.CSOSN = S::csosn202;
                     st(i);
                     i.vBCFCPST = m("140");
                     i.pFCPST = m("2");
                     i.vFCPST = m("2.8");
                 },
                 t()});
    r.push_back({"sn203", SN, Nunca,
                 [](TICMS& i) {
                     i.CSOSN = S::csosn203;
                     st(i);
                 },
                 t()});
    r.push_back({"sn500", SN, Nunca,
                 [&](TICMS& i) {
                     i.CSOSN = S::csosn500;
                     retido(i);
                 },
                 t()});
    r.push_back({"sn900", SN, Nunca,
                 [](TICMS& i) {
                     i.CSOSN = S::csosn900;
                     proprio(i);
                 },
                 t()});
    // FCP-ST without ST values would sit outside its sequence: not written.
    r.push_back({"sn900FCPSTSemST", SN, Nunca,
                 [](TICMS& i) {
                     i.CSOSN = S::csosn900;
                     i.pFCPST = m("2");
                 },
                 t()});
    return r;
}

std::string fragmentoIcms(const std::string& xml, std::size_t desde) {
    const auto ini = xml.find("<ICMS>", desde);
    const auto fim = xml.find("</ICMS>", ini);
    if (ini == std::string::npos || fim == std::string::npos)
        return {};
    return xml.substr(ini + 6, fim - ini - 6);
}

TEST(TNFeWIcms, CadaGrupoDaOFragmentoExatoEValidaNoEsquema) {
    // Cases that share regime and options go into one document, one item each.
    std::map<std::pair<int, int>, std::vector<CasoIcms>> documentos;
    for (auto& c : casosIcms())
        documentos[{static_cast<int>(c.crt), static_cast<int>(c.opcao938)}].push_back(c);
    for (auto& [chave, lista] : documentos) {
        TNFe nfe = test::NFeEmpresaComTransporte();
        nfe.Det.Clear();
        nfe.Emit.CRT = lista.front().crt;
        for (std::size_t k = 0; k < lista.size(); ++k) {
            test::AdicionarItem(nfe, static_cast<int>(k + 1));
            TICMS& icms = nfe.Det[static_cast<int>(k)].Imposto.ICMS;
            icms = TICMS{};
            lista[k].preencher(icms);
        }
        TNFeW w(nfe);
        w.Opcoes.GerarTagAssinatura = TfisTagAssinatura::taSempre;
        w.Opcoes.ForcarGerarTagRejeicao938 = lista.front().opcao938;
        w.GerarXml();
        const std::string& xml = w.Gerador.ArquivoFormatoXML;
        std::size_t pos = 0;
        for (std::size_t k = 0; k < lista.size(); ++k) {
            pos = xml.find("<det nItem=\"" + std::to_string(k + 1) + "\">", pos);
            ASSERT_NE(pos, std::string::npos);
            EXPECT_EQ(fragmentoIcms(xml, pos), lista[k].fragmento) << lista[k].nome;
        }
        EXPECT_EQ(test::ValidarContraEsquema(xml), "") << lista.front().nome;
    }
}

TEST(TNFeWIcms, VersoesAnterioresMudamFormatoESufixo) {
    TNFe nfe = test::NFeEmpresaComTransporte();
    nfe.infNFe.SetVersao(2.0);
    TICMS& icms = nfe.Det[0].Imposto.ICMS;
    TNFeW w(nfe);
    w.GerarXml();
    EXPECT_NE(w.Gerador.ArquivoFormatoXML.find("<pICMS>18.00</pICMS>"), std::string::npos);
    icms.CST = C::cstRep60;
    nfe.infNFe.SetVersao(3.10);
    w.GerarXml();
    EXPECT_NE(w.Gerador.ArquivoFormatoXML.find("<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>"),
              std::string::npos);
}

TEST(TNFeWIcms, Opcao906SoParaConsumidorFinal) {
    TNFe nfe = test::NFCeConsumidorNaoIdentificado();
    nfe.Emit.CRT = RN;
    nfe.Det[0].Imposto.ICMS.CST = C::cst60;
    TNFeW w(nfe);
    w.Opcoes.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSomenteProducao;
    w.GerarXml();
    EXPECT_NE(
        w.Gerador.ArquivoFormatoXML.find("<CST>60</CST><pRedBCEfet>0.0000</pRedBCEfet><vBCEfet>0.00</vBCEfet>"
                                         "<pICMSEfet>0.0000</pICMSEfet><vICMSEfet>0.00</vICMSEfet></ICMS60>"),
        std::string::npos);
    nfe.Ide.indFinal = TfisConsumidorFinal::cfNao;
    w.GerarXml();
    EXPECT_NE(w.Gerador.ArquivoFormatoXML.find("<CST>60</CST></ICMS60>"), std::string::npos);
}

} // namespace
} // namespace qv::nfe
