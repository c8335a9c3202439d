#include "nfe/model/writer/TNFeW.h"
#include "tests/nfe/model/writer/EsquemaNFe.h"
#include "tests/nfe/model/writer/FixturesNFe.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv::nfe {
namespace {

Currency v(const char* t) {
    return *Currency::parsePoint(t);
}

struct Resultado {
    std::string xml;
    std::vector<std::string> alertas;
};

Resultado gerar(TNFe& nfe, const std::function<void(TNFeW&)>& opcoes = {}) {
    TNFeW w(nfe);
    w.Opcoes.GerarTagAssinatura = TfisTagAssinatura::taSempre;
    if (opcoes)
        opcoes(w);
    w.GerarXml();
    return {w.Gerador.ArquivoFormatoXML, w.Gerador.ListaDeAlertas};
}

// A case changes a fixture and expects fragments present or absent, the
// alerts raised (exactly) and, when valida is set, a schema-valid document.
struct Caso {
    const char* nome;
    std::function<TNFe()> base;
    std::function<void(TNFe&)> mudar;
    std::vector<std::string> presentes;
    std::vector<std::string> ausentes;
    std::vector<std::string> alertas;
    bool valida = true;
    std::function<void(TNFeW&)> opcoes = {};
};

const auto NFe55 = test::NFeEmpresaComTransporte;
const auto NFCe = test::NFCeComCPFCartao;

std::vector<Caso> casos() {
    return {
        {"IPINaoTributadoGravaEnquadramento",
         NFe55,
         [](TNFe& n) { n.Det[0].Imposto.IPI.CST = TfisCstIpi::ipi53; },
         {"<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"},
         {},
         {}},
        {"IPI00SemValoresNaoEscreve", NFe55, [](TNFe&) {}, {}, {"<IPI>"}, {}},
        {"IPITributado",
         NFe55,
         [](TNFe& n) {
             auto& ipi = n.Det[0].Imposto.IPI;
             ipi.CST = TfisCstIpi::ipi50;
             ipi.vBC = v("25");
             ipi.pIPI = v("10");
             ipi.vIPI = v("2.5");
         },
         {"<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>25.00</vBC><pIPI>10.0000</pIPI><vIPI>2.50</vIPI></"
          "IPITrib>"
          "</IPI>"},
         {},
         {}},
        {"IPIComAsDuasFormas",
         NFe55,
         [](TNFe& n) {
             auto& ipi = n.Det[0].Imposto.IPI;
             ipi.CST = TfisCstIpi::ipi50;
             ipi.vBC = v("25");
             ipi.qUnid = v("2");
             ipi.vUnid = v("1.5");
             ipi.vIPI = v("3");
         },
         {"<IPITrib><CST>50</CST><qUnid>2.0000</qUnid><vUnid>1.5000</vUnid><vIPI>3.00</vIPI></IPITrib>"},
         {},
         {"TAG:<det nItem=\"1\"><imposto><IPI> ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não "
          "podem ser "
          "informadas em conjunto com as TAG <qUnid> e <vUnid>."}},
        {"ImportacaoSempreTemII",
         NFe55,
         [](TNFe& n) { n.Det[0].Prod.CFOP = "3102"; },
         {"<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II>"},
         {},
         {}},
        {"NFCePISNaoTributadoEscreveNT",
         NFCe,
         [](TNFe& n) {
             n.Det[0].Imposto.PIS = TPIS{};
             n.Det[0].Imposto.PIS.CST = TfisCstPis::pis07;
         },
         {"<PIS><PISNT><CST>07</CST></PISNT></PIS>"},
         {},
         {}},
        {"NFCePIS01SemValoresOmitido",
         NFCe,
         [](TNFe& n) {
             for (auto& d : n.Det)
                 d.Imposto.PIS = TPIS{};
         },
         {},
         {"<PIS>"},
         {}},
        {"NFePIS01SemValoresEscreveZeros",
         NFe55,
         [](TNFe& n) { n.Det[0].Imposto.PIS = TPIS{}; },
         {"<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISAliq></PIS>"},
         {},
         {}},
        {"PISOutrComAsDuasFormas",
         NFe55,
         [](TNFe& n) {
             auto& p = n.Det[0].Imposto.PIS;
             p.CST = TfisCstPis::pis99;
             p.qBCProd = v("10");
             p.vAliqProd = v("0.5");
             p.vPIS = v("5");
         },
         {"<PISOutr><CST>99</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vPIS>5.00</vPIS></"
          "PISOutr>"},
         {},
         {"TAG:<det nItem=\"1\"><imposto><PIS> ID:Q05/PISOutr(Grupo PIS outras operações) - As TAG <vBC> e "
          "<pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>."}},
        {"PISSTEIndicadorDeSoma",
         NFe55,
         [](TNFe& n) {
             auto& p = n.Det[0].Imposto.PISST;
             p.vBc = v("25");
             p.pPis = v("1.65");
             p.vPIS = v("0.41");
             p.indSomaPISST = TIndSomaPISST::ispPISSTCompoe;
         },
         {"<PISST><vBC>25.00</vBC><pPIS>1.6500</pPIS><vPIS>0.41</vPIS><indSomaPISST>1</indSomaPISST></"
          "PISST>"},
         {},
         {}},
        {"COFINSSTSoComValor",
         NFe55,
         [](TNFe& n) { n.Det[0].Imposto.COFINSST.vCOFINS = v("3"); },
         {},
         {"<COFINSST>"},
         {}},
        {"PartilhaParaConsumidorFinal",
         NFe55,
         [](TNFe& n) {
             auto& u = n.Det[0].Imposto.ICMSUFDest;
             u.vBCUFDest = v("25");
             u.vBCFCPUFDest = v("25");
             u.pFCPUFDest = v("2");
             u.pICMSUFDest = v("20");
             u.pICMSInter = v("12");
             u.pICMSInterPart = v("100");
             u.vFCPUFDest = v("0.5");
             u.vICMSUFDest = v("2");
         },
         {"<ICMSUFDest><vBCUFDest>25.00</vBCUFDest><vBCFCPUFDest>25.00</vBCFCPUFDest><pFCPUFDest>2.0000"
          "</pFCPUFDest><pICMSUFDest>20.0000</pICMSUFDest><pICMSInter>12.00</"
          "pICMSInter><pICMSInterPart>100.0000"
          "</pICMSInterPart><vFCPUFDest>0.50</vFCPUFDest><vICMSUFDest>2.00</vICMSUFDest><vICMSUFRemet>0.00"
          "</vICMSUFRemet></ICMSUFDest>"},
         {},
         {}},
        {"DevolucaoEObservacoesDoItem",
         NFe55,
         [](TNFe& n) {
             auto& d = n.Det[0];
             d.pDevol = v("50");
             d.vIPIDevol = v("1.25");
             d.infAdProd = "Lote 7";
             d.obsCont.xCampo = "Cor";
             d.obsCont.xTexto = "Azul";
             d.obsFisco.xCampo = "Ignorado";
         },
         {"<impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>1.25</vIPIDevol></IPI></"
          "impostoDevol><infAdProd>Lote 7"
          "</infAdProd><obsItem><obsCont xCampo=\"Cor\"><xTexto>Azul</xTexto></obsCont></obsItem></det>"},
         {"<obsFisco"},
         {}},
        {"ObservacaoDoItemSemCampo",
         NFe55,
         [](TNFe& n) { n.Det[0].obsCont.xTexto = "Azul"; },
         {"<obsCont xCampo=\"\"><xTexto>Azul</xTexto></obsCont>"},
         {},
         {"TAG:<det nItem=\"1\"><obsItem> ID:VA03/xCampo(Identificação do Campo) - Nenhum valor "
          "informado."},
         false},
        {"ServicoComISSQN",
         NFe55,
         [](TNFe& n) {
             auto& s = n.Det[0].Imposto.ISSQN;
             s.vBC = v("25");
             s.vAliq = v("5");
             s.vISSQN = v("1.25");
             s.cMunFG = 3550308;
             s.cListServ = "14.01";
             s.indISS = TfisindISS::iiExigivel;
             s.indIncentivo = TfisindIncentivo::iiNao;
         },
         {"<imposto><ISSQN><vBC>25.00</vBC><vAliq>5.0000</vAliq><vISSQN>1.25</vISSQN><cMunFG>3550308</cMunFG>"
          "<cListServ>14.01</cListServ><indISS>1</indISS><indIncentivo>2</indIncentivo></ISSQN><PIS>"},
         {},
         {}},
        {"DuasFormasDePagamentoSemTroco",
         NFCe,
         [](TNFe& n) {
             n.pag.vTroco = Currency();
             n.pag[0].vPag = v("30");
             auto& p = n.pag.New();
             p.tPag = TfisFormaPagamento::fpPagamentoInstantaneo;
             p.vPag = v("20");
         },
         {"</detPag><detPag><tPag>17</tPag><vPag>20.00</vPag></detPag></pag>"},
         {"<vTroco>"},
         {}},
        {"PagamentoNaoIntegradoSemCartao",
         NFCe,
         [](TNFe& n) { n.pag[0].tpIntegra = TtpIntegra::tiNaoInformado; },
         {},
         {"<card>"},
         {}},
        {"TransportadoraSoComUF",
         NFe55,
         [](TNFe& n) {
             n.Transp.Transporta = TTransporta{};
             n.Transp.Transporta.UF = "SP";
         },
         {"<transporta><UF>SP</UF></transporta>"},
         {},
         {}},
        {"SeisReboquesUmAlerta",
         NFe55,
         [](TNFe& n) {
             n.Transp.veicTransp = TveicTransp{};
             for (int k = 0; k < 6; ++k)
                 n.Transp.Reboque.New().placa = "XYZ1A2" + std::to_string(k);
         },
         {},
         {},
         {"TAG:<transp> ID:X22/reboque(Reboque) - Número de ocorrências maior que o máximo permitido - "
          "Máximo 5."},
         false},
        {"FaturaSemNumeroComCamposObrigatorios",
         NFe55,
         [](TNFe& n) { n.Cobr.Fat.nFat.clear(); },
         {"<fat><nFat/><vOrig>75.00</vOrig><vDesc>0.00</vDesc><vLiq>75.00</vLiq></fat>"},
         {},
         {"TAG:<cobr><fat> ID:Y03/nFat(Número da fatura) - Nenhum valor informado."},
         false},
        {"FaturaSemCamposObrigatorios",
         NFe55,
         [](TNFe& n) { n.Cobr.Fat.nFat.clear(); },
         {"<fat><vOrig>75.00</vOrig><vLiq>75.00</vLiq></fat>"},
         {},
         {},
         true,
         [](TNFeW& w) { w.Opcoes.CamposFatObrigatorios = false; }},
        {"InformacoesAdicionaisEmBrancoOmitidas",
         NFe55,
         [](TNFe& n) { n.InfAdic.infCpl = "   "; },
         {},
         {"<infAdic>"},
         {}},
        {"OnzeObservacoesDoContribuinte",
         NFe55,
         [](TNFe& n) {
             for (int k = 0; k < 11; ++k) {
                 auto& o = n.InfAdic.obsCont.New();
                 o.xCampo = "Campo" + std::to_string(k);
                 o.xTexto = "Texto";
             }
         },
         {"<obsCont xCampo=\"Campo10\"><xTexto>Texto</xTexto></obsCont></infAdic>"},
         {},
         {"TAG:<infAdic> ID:Z04/obsCont(Observações de interesse do Contribuite) - Número de ocorrências "
          "maior que o "
          "máximo permitido - Máximo 10."},
         false},
        {"ProcessoReferenciadoForaDaSefazSemTipoDeAto",
         NFe55,
         [](TNFe& n) {
             auto& p = n.InfAdic.procRef.New();
             p.nProc = "123";
             p.indProc = TfisIndicadorProcesso::ipJusticaFederal;
             p.tpAto = TtpAto::taTermoAcordo;
         },
         {"<procRef><nProc>123</nProc><indProc>1</indProc></procRef>"},
         {"<tpAto>"},
         {}},
        {"ExportacaoSoComLocalDeDespachoNaoEscreve",
         NFe55,
         [](TNFe& n) { n.exporta.xLocDespacho = "Santos"; },
         {},
         {"<exporta>"},
         {}},
        {"CompraEIntermediador",
         NFe55,
         [](TNFe& n) {
             n.compra.xPed = "PED-77";
             n.Ide.indIntermed = TindIntermed::iiOperacaoComIntermediador;
             n.infIntermed.CNPJ = "11444777000161";
             n.infIntermed.idCadIntTran = "loja-boa";
         },
         {"<infIntermed><CNPJ>11444777000161</CNPJ><idCadIntTran>loja-boa</idCadIntTran></infIntermed>",
          "<compra><xPed>PED-77</xPed></compra>"},
         {},
         {}},
    };
}

class Grupos : public ::testing::TestWithParam<Caso> {};

TEST_P(Grupos, FragmentosAlertasEEsquema) {
    const Caso& c = GetParam();
    TNFe nfe = c.base();
    c.mudar(nfe);
    const Resultado r = gerar(nfe, c.opcoes);
    for (const auto& f : c.presentes)
        EXPECT_NE(r.xml.find(f), std::string::npos) << f << "\n" << r.xml;
    for (const auto& f : c.ausentes)
        EXPECT_EQ(r.xml.find(f), std::string::npos) << f;
    EXPECT_EQ(r.alertas, c.alertas);
    if (c.valida)
        EXPECT_EQ(test::ValidarContraEsquema(r.xml), "");
}

INSTANTIATE_TEST_SUITE_P(NFe, Grupos, ::testing::ValuesIn(casos()),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(TNFeWImpostos, EnquadramentoPadraoFicaNoDocumento) {
    TNFe nfe = test::NFeEmpresaComTransporte();
    nfe.Det[0].Imposto.IPI.CST = TfisCstIpi::ipi53;
    gerar(nfe);
    EXPECT_EQ(nfe.Det[0].Imposto.IPI.cEnq, "999");
}

TEST(TNFeWPagamento, Layout310NFeSemPagENFCeUmPagPorPagamento) {
    TNFe nfe = test::NFCeComCPFCartao();
    nfe.infNFe.SetVersao(3.10);
    nfe.pag.New().vPag = v("1");
    std::string xml = gerar(nfe).xml;
    EXPECT_NE(xml.find("</pag><pag><tPag>01</tPag><vPag>1.00</vPag></pag>"), std::string::npos);
    EXPECT_EQ(xml.find("<vTroco>"), std::string::npos);
    nfe.Ide.modelo = 55;
    xml = gerar(nfe).xml;
    EXPECT_EQ(xml.find("<pag>"), std::string::npos);
}

} // namespace
} // namespace qv::nfe
