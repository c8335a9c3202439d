#include "tests/nfe/model/writer/FixturesNFe.h"

namespace qv::test {

using namespace nfe;

namespace {

Currency valor(const char* texto) {
    return *Currency::parsePoint(texto);
}
DateTime quando(int a, int m, int d, int h, int mi, int s) {
    DateParts p;
    p.year = a;
    p.month = m;
    p.day = d;
    p.hour = h;
    p.minute = mi;
    p.second = s;
    return *DateTime::fromParts(p);
}

void cabecalho(TNFe& n, int modelo) {
    n.infNFe.SetVersao(4.0);
    TIde& ide = n.Ide;
    ide.cUF = 35;
    ide.cNF = 12345678;
    ide.natOp = "VENDA DE MERCADORIA";
    ide.modelo = modelo;
    ide.serie = 1;
    ide.nNF = 1001;
    ide.dEmi = quando(2026, 3, 10, 14, 30, 5);
    ide.tpNF = TfisTipoNFe::tnSaida;
    ide.idDest = TfisDestinoOperacao::doInterna;
    ide.cMunFG = 3550308;
    ide.tpImp = modelo == 65 ? TfisTipoImpressao::tiNFCe : TfisTipoImpressao::tiRetrato;
    ide.tpEmis = TfisTipoEmissao::teNormal;
    ide.tpAmb = TfisTipoAmbiente::taProducao;
    ide.finNFe = TfisFinalidadeNFe::fnNormal;
    ide.indFinal = modelo == 65 ? TfisConsumidorFinal::cfConsumidorFinal : TfisConsumidorFinal::cfNao;
    ide.indPres = TfisPresencaComprador::pcPresencial;
    ide.procEmi = TfisProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = "Quorvel 1.0";

    TEmit& e = n.Emit;
    e.CNPJCPF = "11.222.333/0001-81";
    e.xNome = "MERCADO BOA VIZINHANCA LTDA";
    e.xFant = "Boa Vizinhança";
    e.EnderEmit.xLgr = "Rua das Flores";
    e.EnderEmit.nro = "120";
    e.EnderEmit.xBairro = "Centro";
    e.EnderEmit.cMun = 3550308;
    e.EnderEmit.xMun = "São Paulo";
    e.EnderEmit.UF = "SP";
    e.EnderEmit.CEP = 1001000;
    e.EnderEmit.fone = "(11) 3333-4444";
    e.IE = "111.222.333.444";
    e.CRT = TfisCRT::crtRegimeNormal;
}

void pagamento(TNFe& n, TfisFormaPagamento forma, const char* v) {
    auto& p = n.pag.New();
    p.tPag = forma;
    p.vPag = valor(v);
}

void totais(TNFe& n) {
    Currency vProd, vICMS, vBC, vPIS, vCOFINS;
    for (const auto& d : n.Det) {
        vProd += d.Prod.vProd;
        vBC += d.Imposto.ICMS.vBC;
        vICMS += d.Imposto.ICMS.vICMS;
        vPIS += d.Imposto.PIS.vPIS;
        vCOFINS += d.Imposto.COFINS.vCOFINS;
    }
    auto& t = n.Total.ICMSTot;
    t.vProd = vProd;
    t.vBC = vBC;
    t.vICMS = vICMS;
    t.vPIS = vPIS;
    t.vCOFINS = vCOFINS;
    t.vNF = vProd;
}

} // namespace

void AdicionarItem(TNFe& n, int nItem) {
    auto& d = n.Det.New();
    TProd& p = d.Prod;
    p.nItem = nItem;
    p.cProd = "P" + std::to_string(nItem);
    p.cEAN = "7891000315507";
    p.cEANTrib = "7891000315507";
    p.xProd = "Café torrado & moído 500g";
    p.NCM = "09012100";
    p.CFOP = "5102";
    p.uCom = "UN";
    p.qCom = valor("2");
    p.vUnCom = 12.5;
    p.vProd = valor("25.00");
    p.uTrib = "UN";
    p.qTrib = valor("2");
    p.vUnTrib = 12.5;
    p.IndTot = TfisIndicadorTotal::itSomaTotalNFe;
    TICMS& icms = d.Imposto.ICMS;
    icms.orig = TfisOrigemMercadoria::oeNacional;
    icms.CST = TfisCSTIcms::cst00;
    icms.modBC = TfisDeterminacaoBaseIcms::dbiValorOperacao;
    icms.vBC = valor("25.00");
    icms.pICMS = valor("18");
    icms.vICMS = valor("4.50");
    d.Imposto.PIS.CST = TfisCstPis::pis01;
    d.Imposto.PIS.vBC = valor("25.00");
    d.Imposto.PIS.pPIS = valor("1.65");
    d.Imposto.PIS.vPIS = valor("0.41");
    d.Imposto.COFINS.CST = TfisCstCofins::cof01;
    d.Imposto.COFINS.vBC = valor("25.00");
    d.Imposto.COFINS.pCOFINS = valor("7.6");
    d.Imposto.COFINS.vCOFINS = valor("1.90");
}

TNFe NFCeConsumidorNaoIdentificado() {
    TNFe n;
    cabecalho(n, 65);
    n.Emit.CRT = TfisCRT::crtSimplesNacional;
    auto& d = n.Det.New();
    TProd& p = d.Prod;
    p.nItem = 1;
    p.cProd = "0001";
    p.xProd = "PAO FRANCES KG";
    p.NCM = "19059090";
    p.CFOP = "5102";
    p.uCom = "KG";
    p.qCom = valor("0.512");
    p.vUnCom = 14.9;
    p.vProd = valor("7.63");
    p.uTrib = "KG";
    p.qTrib = valor("0.512");
    p.vUnTrib = 14.9;
    d.Imposto.ICMS.CSOSN = TfisCSOSNIcms::csosn102;
    d.Imposto.PIS.CST = TfisCstPis::pis49;
    d.Imposto.COFINS.CST = TfisCstCofins::cof49;
    totais(n);
    n.Transp.modFrete = TfisModalidadeFrete::mfSemFrete;
    pagamento(n, TfisFormaPagamento::fpDinheiro, "7.63");
    n.infRespTec.CNPJ = "11222333000181";
    n.infRespTec.xContato = "Suporte Quorvel";
    n.infRespTec.email = "suporte@quorvel.com.br";
    n.infRespTec.fone = "1133334444";
    return n;
}

TNFe NFCeComCPFCartao() {
    TNFe n;
    cabecalho(n, 65);
    n.Ide.tpAmb = TfisTipoAmbiente::taHomologacao;
    n.Dest.CNPJCPF = "123.456.789-09";
    n.Dest.xNome = "JOAO DA SILVA";
    n.Dest.indIEDest = TfisindIEDest::inNaoContribuinte;
    AdicionarItem(n, 1);
    AdicionarItem(n, 2);
    totais(n);
    n.Transp.modFrete = TfisModalidadeFrete::mfSemFrete;
    auto& p = n.pag.New();
    p.tPag = TfisFormaPagamento::fpCartaoCredito;
    p.vPag = valor("60.00");
    p.tpIntegra = TtpIntegra::tiPagIntegrado;
    p.CNPJ = "11222333000181";
    p.tBand = TfisBandeiraCartao::bcVisa;
    p.cAut = "A1B2C3";
    n.pag.vTroco = valor("10.00");
    return n;
}

TNFe NFeEmpresaComTransporte() {
    TNFe n;
    cabecalho(n, 55);
    n.Ide.dSaiEnt = quando(2026, 3, 10, 16, 0, 0);
    TDest& d = n.Dest;
    d.CNPJCPF = "11444777000161";
    d.xNome = "COMERCIAL DESTINO S/A";
    d.EnderDest.xLgr = "Avenida Brasil";
    d.EnderDest.nro = "1500";
    d.EnderDest.xBairro = "Jardim América";
    d.EnderDest.cMun = 3304557;
    d.EnderDest.xMun = "Rio de Janeiro";
    d.EnderDest.UF = "RJ";
    d.EnderDest.CEP = 20040002;
    d.indIEDest = TfisindIEDest::inContribuinte;
    d.IE = "12.345.678";
    d.Email = "compras@destino.com.br";
    n.Ide.idDest = TfisDestinoOperacao::doInterestadual;
    AdicionarItem(n, 1);
    AdicionarItem(n, 2);
    AdicionarItem(n, 3);
    for (auto& item : n.Det)
        item.Prod.CFOP = "6102";
    totais(n);
    TTransp& t = n.Transp;
    t.modFrete = TfisModalidadeFrete::mfContaEmitente;
    t.Transporta.CNPJCPF = "11222333000181";
    t.Transporta.xNome = "TRANSPORTES RAPIDOS LTDA";
    t.Transporta.IE = "ISENTO";
    t.Transporta.xEnder = "Rodovia SP 330, km 20";
    t.Transporta.xMun = "Jundiai";
    t.Transporta.UF = "SP";
    t.veicTransp.placa = "ABC1D23";
    t.veicTransp.UF = "SP";
    auto& vol = t.Vol.New();
    vol.qVol = 3;
    vol.esp = "CAIXA";
    vol.marca = "BOA";
    vol.pesoL = valor("12.5");
    vol.pesoB = valor("13.25");
    vol.Lacres.New().nLacre = "L0001";
    TCobr& c = n.Cobr;
    c.Fat.nFat = "1001";
    c.Fat.vOrig = n.Total.ICMSTot.vNF;
    c.Fat.vLiq = n.Total.ICMSTot.vNF;
    auto& d1 = c.Dup.New();
    d1.nDup = "001";
    d1.dVenc = quando(2026, 4, 10, 0, 0, 0);
    d1.vDup = valor("37.50");
    auto& d2 = c.Dup.New();
    d2.nDup = "002";
    d2.dVenc = quando(2026, 5, 10, 0, 0, 0);
    d2.vDup = valor("37.50");
    auto& p = n.pag.New();
    p.indPag = TfisIndicadorPagamento::ipPrazo;
    p.tPag = TfisFormaPagamento::fpBoletoBancario;
    p.vPag = valor("75.00");
    n.InfAdic.infCpl = "Pedido 4471; entrega em horário comercial";
    n.infRespTec.CNPJ = "11222333000181";
    n.infRespTec.xContato = "Suporte Quorvel";
    n.infRespTec.email = "suporte@quorvel.com.br";
    n.infRespTec.fone = "1133334444";
    return n;
}

std::string QrCodeV2(const std::string& chave) {
    return "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/"
           "ConsultaQRCode.aspx?p=" +
           chave + "|2|2|1|0123456789abcdef0123456789abcdef01234567";
}

} // namespace qv::test
