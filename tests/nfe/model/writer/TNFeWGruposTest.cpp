#include "nfe/model/validation/ValidadoresDFe.h"
#include "nfe/model/writer/TNFeW.h"
#include "tests/nfe/model/writer/EsquemaNFe.h"
#include "tests/nfe/model/writer/FixturesNFe.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv::nfe {
namespace {

using qv::teste::m;

struct Resultado {
    std::string xml;
    std::vector<std::string> alertas;
};

Resultado gerarGrupos(TNFe& nfe, const std::function<void(TNFeW&)>& opcoes = {}) {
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

// A recipient abroad, identified by a foreign document.
std::function<void(TNFe&)> estrangeiro(std::string id, int cPais, std::string xPais) {
    return [=](TNFe& n) {
        n.Dest.CNPJCPF.clear();
        n.Dest.idEstrangeiro = id;
        n.Dest.EnderDest.cPais = cPais;
        n.Dest.EnderDest.xPais = xPais;
        n.Dest.indIEDest = TfisindIEDest::inNaoContribuinte;
        n.Dest.IE.clear();
        n.Ide.idDest = TfisDestinoOperacao::doExterior;
    };
}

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
             ipi.vBC = m("25");
             ipi.pIPI = m("10");
             ipi.vIPI = m("2.5");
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
             ipi.vBC = m("25");
             ipi.qUnid = m("2");
             ipi.vUnid = m("1.5");
             ipi.vIPI = m("3");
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
             p.qBCProd = m("10");
             p.vAliqProd = m("0.5");
             p.vPIS = m("5");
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
             p.vBc = m("25");
             p.pPis = m("1.65");
             p.vPIS = m("0.41");
             p.indSomaPISST = TIndSomaPISST::ispPISSTCompoe;
         },
         {"<PISST><vBC>25.00</vBC><pPIS>1.6500</pPIS><vPIS>0.41</vPIS><indSomaPISST>1</indSomaPISST></"
          "PISST>"},
         {},
         {}},
        {"COFINSSTSoComValor",
         NFe55,
         [](TNFe& n) { n.Det[0].Imposto.COFINSST.vCOFINS = m("3"); },
         {},
         {"<COFINSST>"},
         {}},
        {"PartilhaParaConsumidorFinal",
         NFe55,
         [](TNFe& n) {
             auto& u = n.Det[0].Imposto.ICMSUFDest;
             u.vBCUFDest = m("25");
             u.vBCFCPUFDest = m("25");
             u.pFCPUFDest = m("2");
             u.pICMSUFDest = m("20");
             u.pICMSInter = m("12");
             u.pICMSInterPart = m("100");
             u.vFCPUFDest = m("0.5");
             u.vICMSUFDest = m("2");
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
             d.pDevol = m("50");
             d.vIPIDevol = m("1.25");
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
             s.vBC = m("25");
             s.vAliq = m("5");
             s.vISSQN = m("1.25");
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
             n.pag[0].vPag = m("30");
             auto& p = n.pag.New();
             p.tPag = TfisFormaPagamento::fpPagamentoInstantaneo;
             p.vPag = m("20");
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
        {"DestinatarioEstrangeiro",
         NFe55,
         estrangeiro("P1234567", 1600, "CHINA"),
         {"<dest><idEstrangeiro>P1234567</idEstrangeiro>",
          "<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF><CEP>20040002</CEP><cPais>1600</cPais>"},
         {"<dest><CNPJ>"},
         {}},
        // The shipped BACEN table knows Argentina: no false alert.
        {"DestinatarioNaArgentina",
         NFe55,
         estrangeiro("30500010912", 639, "ARGENTINA"),
         {"<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF><CEP>20040002</CEP><cPais>639</cPais>"
          "<xPais>ARGENTINA</xPais>"},
         {},
         {}},
        // NormatizarMunicipios fills a missing code from the IBGE table.
        {"MunicipioNormatizadoPelaTabela",
         NFe55,
         [](TNFe& n) {
             n.Dest.EnderDest.cMun = 0;
             n.Dest.EnderDest.xMun = "Rio de Janeiro";
             n.Dest.EnderDest.UF = "RJ";
         },
         {"<cMun>3304557</cMun><xMun>Rio de Janeiro</xMun><UF>RJ</UF>"},
         {},
         {},
         true,
         [](TNFeW& w) { w.Opcoes.NormatizarMunicipios = true; }},
        {"EmitenteIsentoESemCNAESemIM",
         NFe55,
         [](TNFe& n) {
             n.Emit.IE = "ISENTO";
             n.Emit.CNAE = "4711302";
         },
         {"<IE>ISENTO</IE><CRT>3</CRT></emit>"},
         {"<CNAE>", "</natOp><indPag>", "<dEmi>"},
         {}},
        {"DestinatarioISENTONaoCabeNoLayout",
         NFe55,
         [](TNFe& n) { n.Dest.IE = "ISENTO"; },
         {"<IE>ISENTO</IE>"},
         {},
         {"TAG:<dest> ID:E17/IE(Inscrição Estadual) - Conteúdo inválido."},
         false},
        {"ReferenciasNumaSoEntrada",
         NFe55,
         [](TNFe& n) {
             auto& r = n.Ide.NFref.New();
             r.refNFe = "35260311222333000181550010000010011123456786";
             r.refNFeSig = "35260311222333000181550010000010021123456780";
             r.RefNF.cUF = 35;
             r.RefNF.AAMM = "2602";
             r.RefNF.CNPJ = "11222333000181";
             r.RefNF.modelo = 1;
             r.RefNF.serie = 1;
             r.RefNF.nNF = 77;
         },
         {"<NFref><refNFe>35260311222333000181550010000010011123456786</refNFe><refNF><cUF>35</"
          "cUF><AAMM>2602</AAMM>"
          "<CNPJ>11222333000181</CNPJ><mod>01</mod><serie>1</serie><nNF>77</nNF></refNF></NFref></ide>"},
         {"<refNFeSig>"},
         {"TAG:<ide><NFref> ID:B13/refNFe(Chave de acesso das NF-e referenciadas) - Conteúdo inválido."},
         false},
        {"OnzeAutorizadosUmAlerta",
         NFe55,
         [](TNFe& n) {
             for (int k = 0; k < 11; ++k)
                 n.autXML.New().CNPJCPF = "11444777000161";
         },
         {"<autXML><CNPJ>11444777000161</CNPJ></autXML><det"},
         {},
         {"TAG: ID:G50/autXML() - Número de ocorrências maior que o máximo permitido - Máximo 10."},
         false},
        {"LocalDeEntrega",
         NFe55,
         [](TNFe& n) {
             auto& e = n.Entrega;
             e.CNPJCPF = "12345678909";
             e.xLgr = "Rua do Porto";
             e.nro = "5";
             e.xBairro = "Cais";
             e.cMun = 3304557;
             e.xMun = "Rio de Janeiro";
             e.UF = "RJ";
             e.IE = "ISENTO";
         },
         {"<entrega><CPF>12345678909</CPF><xLgr>Rua do Porto</xLgr><nro>5</nro><xBairro>Cais</xBairro>"
          "<cMun>3304557</cMun><xMun>Rio de Janeiro</xMun><UF>RJ</UF><IE>ISENTO</IE></entrega>"},
         {"<retirada>"},
         {}},
        {"ProdutoSemGTINENCMInvalido",
         NFe55,
         [](TNFe& n) {
             n.Det[0].Prod.cEAN.clear();
             n.Det[0].Prod.cEANTrib = "7891000315508";
             n.Det[0].Prod.NCM = "1234567";
         },
         {"<cEAN>SEM GTIN</cEAN>", "<NCM>1234567</NCM>", "<cEANTrib>7891000315508</cEANTrib>"},
         {},
         {"TAG:<det nItem=\"1\"><prod> ID:I05/NCM(Código NCM) - Conteúdo inválido.",
          "TAG:<det nItem=\"1\"><prod> ID:I12/cEANTrib(Código de Barra do Item Tributação) - GTIN inválido."},
         false},
        {"DIMaritimaComAFRMMZerado",
         NFe55,
         [](TNFe& n) {
             auto& di = n.Det[0].Prod.DI.New();
             di.nDi = "2601234567";
             di.dDi = *DateTime::fromDate(2026, 2, 1);
             di.xLocDesemb = "Santos";
             di.UFDesemb = "SP";
             di.dDesemb = *DateTime::fromDate(2026, 2, 3);
             di.tpViaTransp = TfisTipoViaTransp::tvMaritima;
             di.tpIntermedio = TfisTipoIntermedio::tiContaPropria;
             di.cExportador = "EXP01";
             auto& a = di.adi.New();
             a.nAdicao = 1;
             a.nSeqAdi = 1;
             a.cFabricante = "FAB01";
         },
         {"<DI><nDI>2601234567</nDI><dDI>2026-02-01</dDI><xLocDesemb>Santos</xLocDesemb><UFDesemb>SP</"
          "UFDesemb>"
          "<dDesemb>2026-02-03</dDesemb><tpViaTransp>1</tpViaTransp><vAFRMM>0.00</vAFRMM><tpIntermedio>1"
          "</tpIntermedio><cExportador>EXP01</cExportador><adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic>"
          "<cFabricante>FAB01</cFabricante></adi></DI>"},
         {},
         {}},
        {"CombustivelGLP",
         NFe55,
         [](TNFe& n) {
             auto& c = n.Det[0].Prod.comb;
             c.cProdANP = 210203001;
             c.descANP = "GLP";
             c.pGLP = m("100");
             c.pGNn = m("55.5");
             c.vPart = m("10");
             c.UFcons = "SP";
         },
         {"<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP><pGLP>100.00</pGLP><pGNn>55.5000</pGNn>"
          "<pGNi>0.0000</pGNi><vPart>10.00</vPart><UFCons>SP</UFCons></comb>"},
         {},
         {}},
        {"CombustivelSemCodigoANP",
         NFe55,
         [](TNFe& n) { n.Det[0].Prod.comb.descANP = "GLP"; },
         {},
         {"<comb>"},
         {}},
        {"DoisMedicamentosUmAlerta",
         NFe55,
         [](TNFe& n) {
             for (int k = 0; k < 2; ++k) {
                 auto& med = n.Det[0].Prod.med.New();
                 med.cProdANVISA = "1234567890123";
                 med.vPMC = m("9.9");
             }
         },
         {"<med><cProdANVISA>1234567890123</cProdANVISA><vPMC>9.90</vPMC></med><med>"},
         {},
         {"TAG:<det nItem=\"1\"><prod> ID:K01/med(Numero do item) - Número de ocorrências maior que o máximo "
          "permitido - Máximo 1."},
         false},
        {"RastroDoLote",
         NFe55,
         [](TNFe& n) {
             auto& r = n.Det[0].Prod.rastro.New();
             r.nLote = "L77";
             r.qLote = m("2");
             r.dFab = *DateTime::fromDate(2026, 1, 2);
             r.dVal = *DateTime::fromDate(2027, 1, 2);
         },
         {"<rastro><nLote>L77</nLote><qLote>2.000</qLote><dFab>2026-01-02</dFab><dVal>2027-01-02</dVal></"
          "rastro>"},
         {},
         {}},
    };
}

class Grupos : public ::testing::TestWithParam<Caso> {
protected:
    // The cases run on the shipped country table.
    void SetUp() override { DefinirTabelaPaises(CodigosPaisesPadrao()); }
};

TEST_P(Grupos, FragmentosAlertasEEsquema) {
    const Caso& c = GetParam();
    TNFe nfe = c.base();
    c.mudar(nfe);
    const Resultado r = gerarGrupos(nfe, c.opcoes);
    for (const auto& f : c.presentes)
        EXPECT_NE(r.xml.find(f), std::string::npos) << f << "\n" << r.xml;
    for (const auto& f : c.ausentes)
        EXPECT_EQ(r.xml.find(f), std::string::npos) << f;
    EXPECT_EQ(r.alertas, c.alertas);
    if (c.valida) {
        EXPECT_EQ(test::ValidarContraEsquema(r.xml), "");
    }
}

INSTANTIATE_TEST_SUITE_P(NFe, Grupos, ::testing::ValuesIn(casos()),
                         [](const auto& caso) { return std::string(caso.param.nome); });

TEST(TNFeWImpostos, EnquadramentoPadraoFicaNoDocumento) {
    TNFe nfe = test::NFeEmpresaComTransporte();
    nfe.Det[0].Imposto.IPI.CST = TfisCstIpi::ipi53;
    gerarGrupos(nfe);
    EXPECT_EQ(nfe.Det[0].Imposto.IPI.cEnq, "999");
}

TEST(TNFeWPagamento, Layout310NFeSemPagENFCeUmPagPorPagamento) {
    TNFe nfe = test::NFCeComCPFCartao();
    nfe.infNFe.SetVersao(3.10);
    nfe.pag.New().vPag = m("1");
    std::string xml = gerarGrupos(nfe).xml;
    EXPECT_NE(xml.find("</pag><pag><tPag>01</tPag><vPag>1.00</vPag></pag>"), std::string::npos);
    EXPECT_EQ(xml.find("<vTroco>"), std::string::npos);
    nfe.Ide.modelo = 55;
    xml = gerarGrupos(nfe).xml;
    EXPECT_EQ(xml.find("<pag>"), std::string::npos);
}

} // namespace
} // namespace qv::nfe
