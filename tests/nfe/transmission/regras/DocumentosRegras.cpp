#include "tests/nfe/transmission/regras/DocumentosRegras.h"

#include "nfe/model/ChaveAcesso.h"
#include "nfe/model/writer/TNFeW.h"
#include "nfe/transmission/config/ConfigEnums.h"
#include "tests/nfe/model/writer/FixturesNFe.h"
#include "tests/support/ValoresTeste.h"

namespace qv::test {

using namespace nfe;
using A = TAmbienteRegras;

namespace {

using qv::teste::m;
constexpr std::int64_t Minuto = 60'000;
constexpr std::int64_t Dia = DateTime::MsPerDay;

void escrever(TNFe& n) {
    n.Emit.IE = "110.042.490.114"; // the fixtures' IE breaks the SP check digits
    n.Ide.tpAmb = TfisTipoAmbiente::taHomologacao;
    n.Ide.cNF = 20240601;
    TNFeW w(n);
    w.GerarXml();
}

TDetCollectionItem& item2(TNFe& n) { return n.Det[1]; }
TICMSTot& tot(TNFe& n) { return n.Total.ICMSTot; }

// Totals and the card payment of the NFC-e made to agree with its items again.
void fecharTotais(TNFe& n) {
    auto& t = tot(n);
    t = TICMSTot{};
    for (const auto& d : n.Det) {
        if (d.Prod.IndTot != TfisIndicadorTotal::itSomaTotalNFe)
            continue;
        t.vProd += d.Prod.vProd;
        t.vBC += d.Imposto.ICMS.vBC;
        t.vICMS += d.Imposto.ICMS.vICMS;
        t.vPIS += d.Imposto.PIS.vPIS;
        t.vCOFINS += d.Imposto.COFINS.vCOFINS;
    }
    t.vNF = t.vProd;
    n.pag[0].vPag = t.vNF + n.pag.vTroco;
}

void glp(TNFe& n) {
    auto& p = item2(n).Prod;
    p.comb.cProdANP = 210203001;
    p.uTrib = "KG";
    p.comb.pGLP = m("100");
    p.comb.vPart = m("1");
}

void contingencia(TNFe& n) {
    n.Ide.tpEmis = TfisTipoEmissao::teFSDA;
    n.Ide.xJust = "Falha de comunicacao com a SEFAZ autorizadora";
}

void complementar(TNFe& n) { n.Ide.finNFe = TfisFinalidadeNFe::fnComplementar; }

void exterior(TNFe& n, int cMun) {
    n.Ide.idDest = TfisDestinoOperacao::doExterior;
    n.Dest.EnderDest.UF = "EX";
    n.Dest.EnderDest.cMun = cMun;
    n.Dest.indIEDest = TfisindIEDest::inNaoContribuinte;
}

// A pick-up or delivery place the writer writes out in full.
void local(TLocal& l, const char* uf, int cMun) {
    l.CNPJCPF = "11444777000161";
    l.xNome = "DEPOSITO CENTRAL";
    l.xLgr = "Rua do Porto";
    l.nro = "10";
    l.xBairro = "Centro";
    l.xMun = "Cidade";
    l.UF = uf;
    l.cMun = cMun;
}

void entregaDomicilio(TNFe& n) { n.Ide.indPres = TfisPresencaComprador::pcEntregaDomicilio; }

std::string chaveCom(const TNFe& n, int cNF) {
    return "NFe" + MontarChaveAcesso(n.Ide.cUF, n.Ide.dEmi, n.Emit.CNPJCPF, n.Ide.serie, n.Ide.nNF,
                                     conf::codigoTipoEmissao(n.Ide.tpEmis), cNF, n.Ide.modelo);
}

std::vector<CasoRegra> montarCasos() {
    using N = TNFe;
    std::vector<CasoRegra> c;
    const auto caso = [&c](std::string nome, int modelo, std::function<void(N&, A&)> f, std::vector<int> codigos,
                           int nItem = 0, bool manterChave = false) {
        c.push_back({std::move(nome), modelo, std::move(f), std::move(codigos), nItem, manterChave});
    };

    // header, every document
    caso("versao 3.00", 55, [](N& n, A&) { n.infNFe.SetVersao(3.0); n.pag.Clear(); }, {701});
    caso("chave de outro cNF", 55, [](N& n, A&) { n.infNFe.ID = chaveCom(n, 20240602); }, {502}, 0, true);
    caso("cNF igual ao nNF", 55, [](N& n, A&) { n.Ide.cNF = n.Ide.nNF; }, {897});
    caso("cNF zero de um XML lido", 55, [](N& n, A&) { n.Ide.cNF = -2; }, {897});
    caso("UF autorizadora RJ", 55, [](N&, A& a) { a.ufAutorizadora = 33; }, {226});
    caso("emissao no futuro", 55, [](N& n, A& a) { n.Ide.dEmi = a.recebimento.addMilliseconds(Minuto); }, {703});
    caso("emissao 31 dias antes", 55, [](N& n, A& a) { n.Ide.dEmi = a.recebimento.addMilliseconds(-31 * Dia); },
         {228});
    caso("digito da chave", 55,
         [](N& n, A&) { n.infNFe.ID.back() = n.infNFe.ID.back() == '0' ? '1' : '0'; }, {253}, 0, true);
    caso("cMunFG digito", 55, [](N& n, A&) { n.Ide.cMunFG = 3550309; }, {270});
    caso("cMunFG de RJ", 55, [](N& n, A&) { n.Ide.cMunFG = 3304557; }, {271});
    caso("SCAN sem contingencia", 55, [](N& n, A&) { n.Ide.tpEmis = TfisTipoEmissao::teSCAN; }, {570});
    caso("contingencia SCAN com normal", 55, [](N&, A& a) { a.formaEmissao = TfisTipoEmissao::teSCAN; }, {571});
    caso("contingencia SVC com normal", 55, [](N&, A& a) { a.formaEmissao = TfisTipoEmissao::teSVCAN; }, {713});
    caso("ambiente de producao", 55, [](N&, A& a) { a.ambiente = TfisTipoAmbiente::taProducao; }, {252});
    caso("avulsa em contingencia", 55,
         [](N& n, A&) {
             n.Ide.procEmi = TfisProcessoEmissao::peAvulsaFisco;
             n.Ide.tpEmis = TfisTipoEmissao::teContingencia;
             n.Ide.xJust = "Falha de comunicacao com a SEFAZ";
         },
         {370});
    caso("justificativa em emissao normal", 55, [](N& n, A&) { n.Ide.xJust = "Sem motivo nenhum aqui"; }, {556});
    caso("FS-DA sem justificativa", 55, [](N& n, A&) { n.Ide.tpEmis = TfisTipoEmissao::teFSDA; }, {557});
    caso("contingencia no futuro", 55,
         [](N& n, A& a) { contingencia(n); n.Ide.dhCont = a.recebimento.addMilliseconds(Minuto); }, {558});
    caso("contingencia 31 dias antes", 55,
         [](N& n, A& a) { contingencia(n); n.Ide.dhCont = a.recebimento.addMilliseconds(-31 * Dia); }, {569});
    // the key repeats the emitter's document, so it turns invalid with it
    caso("CNPJ do emitente", 55, [](N& n, A&) { n.Emit.CNPJCPF = "11222333000182"; }, {253, 207});
    caso("municipio do emitente digito", 55, [](N& n, A&) { n.Emit.EnderEmit.cMun = 3550309; }, {272});
    caso("municipio do emitente em RJ", 55,
         [](N& n, A& a) { n.Emit.EnderEmit.cMun = 3304557; a.ufAutorizadora = 33; }, {273});
    caso("IE do emitente vazia", 55, [](N& n, A&) { n.Emit.IE = ""; }, {229});
    caso("IE do emitente", 55, [](N& n, A&) { n.Emit.IE = "000000000"; }, {209});
    caso("CNPJ do destinatario", 55, [](N& n, A&) { n.Dest.CNPJCPF = "11444777000162"; }, {208});
    caso("retirada EX", 55, [](N& n, A&) { local(n.Retirada, "EX", 9999998); }, {513});
    caso("retirada digito", 55,
         [](N& n, A&) { local(n.Retirada, "SP", 3550309); }, {276});
    caso("retirada de outra UF", 55, [](N& n, A&) { local(n.Retirada, "RJ", 3550308); }, {277});
    caso("entrega EX", 55, [](N& n, A&) { local(n.Entrega, "EX", 9999998); }, {515});
    caso("entrega digito", 55,
         [](N& n, A&) { local(n.Entrega, "SP", 3550309); }, {278});
    caso("entrega de outra UF", 55, [](N& n, A&) { local(n.Entrega, "RJ", 3550308); }, {279});
    caso("CNPJ do transportador", 55, [](N& n, A&) { n.Transp.Transporta.CNPJCPF = "11222333000182"; }, {542});
    caso("CPF do transportador", 55, [](N& n, A&) { n.Transp.Transporta.CNPJCPF = "12345678901"; }, {543});
    caso("transportador sem UF", 55, [](N& n, A&) { n.Transp.Transporta.UF = ""; }, {559});
    caso("IE do transportador", 55, [](N& n, A&) { n.Transp.Transporta.IE = "000000000"; }, {544});

    // NFC-e block
    caso("NFC-e atrasada", 65, [](N& n, A& a) { n.Ide.dEmi = a.recebimento.addMilliseconds(-601'000); }, {704});
    caso("NFC-e com saida", 65, [](N& n, A&) { n.Ide.dSaiEnt = n.Ide.dEmi; }, {705});
    caso("NFC-e de entrada", 65, [](N& n, A&) { n.Ide.tpNF = TfisTipoNFe::tnEntrada; }, {706});
    caso("NFC-e interestadual", 65, [](N& n, A&) { n.Ide.idDest = TfisDestinoOperacao::doInterestadual; }, {707});
    caso("NFC-e DANFE retrato", 65, [](N& n, A&) { n.Ide.tpImp = TfisTipoImpressao::tiRetrato; }, {709});
    caso("NFC-e off-line em SP", 65,
         [](N& n, A&) { n.Ide.tpEmis = TfisTipoEmissao::teOffLine; n.Ide.xJust = "Sem comunicacao com a SEFAZ"; },
         {712});
    caso("NFC-e SCAN", 65,
         [](N& n, A& a) { n.Ide.tpEmis = TfisTipoEmissao::teSCAN; a.formaEmissao = TfisTipoEmissao::teSCAN; }, {782});
    caso("NFC-e SVC", 65,
         [](N& n, A& a) { n.Ide.tpEmis = TfisTipoEmissao::teSVCAN; a.formaEmissao = TfisTipoEmissao::teSVCAN; },
         {783});
    caso("NFC-e complementar", 65, [](N& n, A&) { complementar(n); }, {715});
    caso("NFC-e nao consumidor final", 65, [](N& n, A&) { n.Ide.indFinal = TfisConsumidorFinal::cfNao; }, {716});
    caso("NFC-e pela internet", 65, [](N& n, A&) { n.Ide.indPres = TfisPresencaComprador::pcInternet; }, {717});
    caso("NFC-e referenciando", 65,
         [](N& n, A&) { n.Ide.NFref.New().refNFe = "35260311222333000181550010000010011202406010"; }, {708});
    caso("NFC-e com IEST", 65, [](N& n, A&) { n.Emit.IEST = "123456789"; }, {718});
    caso("entrega sem endereco", 65,
         [](N& n, A&) {
             entregaDomicilio(n);
             n.Transp.Transporta.CNPJCPF = "11222333000181";
             n.Transp.Transporta.xNome = "ENTREGAS LTDA";
         },
         {787});
    caso("NFC-e contribuinte", 65, [](N& n, A&) { n.Dest.indIEDest = TfisindIEDest::inContribuinte; }, {789});
    caso("NFC-e IE do destinatario", 65, [](N& n, A&) { n.Dest.IE = "123456"; }, {729});
    caso("NFC-e SUFRAMA", 65, [](N& n, A&) { n.Dest.ISUF = "123456789"; }, {730});
    caso("NFC-e com frete", 65, [](N& n, A&) { n.Transp.modFrete = TfisModalidadeFrete::mfContaEmitente; }, {753});
    caso("NFC-e com transportador", 65, [](N& n, A&) { n.Transp.Transporta.xNome = "TRANSPORTES"; }, {754});
    caso("entrega sem transportador", 65,
         [](N& n, A&) { entregaDomicilio(n); n.Dest.EnderDest.xLgr = "Rua A"; }, {786});
    caso("NFC-e retencao no transporte", 65, [](N& n, A&) { n.Transp.retTransp.CFOP = "5353"; }, {755});
    caso("NFC-e veiculo", 65, [](N& n, A&) { n.Transp.veicTransp.placa = "ABC1234"; }, {756});
    caso("NFC-e reboque", 65, [](N& n, A&) { n.Transp.Reboque.New().placa = "ABC1234"; }, {757});
    caso("NFC-e vagao", 65, [](N& n, A&) { n.Transp.vagao = "V1"; }, {758});
    caso("NFC-e balsa", 65, [](N& n, A&) { n.Transp.balsa = "B1"; }, {759});
    caso("NFC-e fatura", 65, [](N& n, A&) { n.Cobr.Fat.nFat = "1"; }, {760});
    // without payments the total is not paid either
    caso("NFC-e sem pagamento", 65, [](N& n, A&) { n.pag.Clear(); n.pag.vTroco = Currency(); }, {769, 865});
    caso("NFC-e pedido", 65, [](N& n, A&) { n.compra.xPed = "P1"; }, {762});
    caso("NFC-e cana", 65, [](N& n, A&) { n.cana.safra = "2026"; }, {763});

    // NF-e block
    caso("saida 31 dias depois", 55, [](N& n, A& a) { n.Ide.dSaiEnt = a.recebimento.addMilliseconds(31 * Dia); },
         {504});
    // a date that old is necessarily before the emission, which is recent
    caso("saida 31 dias antes", 55, [](N& n, A& a) { n.Ide.dSaiEnt = a.recebimento.addMilliseconds(-31 * Dia); },
         {505, 506});
    caso("saida antes da emissao", 55, [](N& n, A&) { n.Ide.dSaiEnt = n.Ide.dEmi.addMilliseconds(-Minuto); }, {506});
    caso("NF-e DANFE NFC-e", 55, [](N& n, A&) { n.Ide.tpImp = TfisTipoImpressao::tiNFCe; }, {710});
    caso("NF-e off-line", 55,
         [](N& n, A&) { n.Ide.tpEmis = TfisTipoEmissao::teOffLine; n.Ide.xJust = "Sem comunicacao com a SEFAZ"; },
         {711});
    caso("complementar sem referencia", 55, [](N& n, A&) { complementar(n); }, {254});
    caso("complementar com duas", 55,
         [](N& n, A&) {
             complementar(n);
             n.Ide.NFref.New().refNFe = "35260311222333000181550010000010011202406010";
             n.Ide.NFref.New().refNFe = "35260311222333000181550010000010021202406010";
         },
         {255});
    caso("complementar de outro CNPJ", 55,
         [](N& n, A&) {
             complementar(n);
             auto& r = n.Ide.NFref.New().RefNF;
             r.cUF = 35;
             r.AAMM = "2603";
             r.CNPJ = "11444777000161";
             r.modelo = 1;
             r.serie = 1;
             r.nNF = 10;
         },
         {269});
    caso("complementar de outra UF", 55,
         [](N& n, A&) {
             complementar(n);
             auto& r = n.Ide.NFref.New().RefNF;
             r.cUF = 33;
             r.AAMM = "2603";
             r.CNPJ = n.Emit.CNPJCPF;
             r.modelo = 1;
             r.serie = 1;
             r.nNF = 10;
         },
         {678});
    caso("devolucao sem referencia", 55,
         [](N& n, A&) {
             n.Ide.finNFe = TfisFinalidadeNFe::fnDevolucao;
             n.pag[0].tPag = TfisFormaPagamento::fpSemPagamento;
         },
         {321});
    caso("NF-e entrega a domicilio", 55, [](N& n, A&) { entregaDomicilio(n); }, {794});
    caso("CPF do destinatario", 55, [](N& n, A&) { n.Dest.CNPJCPF = "12345678901"; }, {237});
    caso("interestadual sem documento", 55, [](N& n, A&) { n.Dest.CNPJCPF = ""; }, {721});
    caso("estrangeiro interno", 55,
         [](N& n, A&) { n.Ide.idDest = TfisDestinoOperacao::doInterna; n.Dest.idEstrangeiro = "P123"; }, {723});
    caso("sem nome do destinatario", 55, [](N& n, A&) { n.Dest.xNome = ""; }, {724});
    caso("sem endereco do destinatario", 55, [](N& n, A&) { n.Dest.EnderDest.xLgr = ""; }, {726});
    caso("exterior com municipio", 55, [](N& n, A&) { exterior(n, 3304557); }, {509});
    caso("exterior com UF", 55, [](N& n, A&) { exterior(n, 9999999); n.Dest.EnderDest.UF = "RJ"; }, {727});
    caso("interestadual para EX", 55, [](N& n, A&) { n.Dest.EnderDest.UF = "EX"; n.Dest.EnderDest.cMun = 9999999; },
         {771});
    caso("interna nao presencial para RJ", 55,
         [](N& n, A&) {
             n.Ide.idDest = TfisDestinoOperacao::doInterna;
             n.Ide.indPres = TfisPresencaComprador::pcInternet;
         },
         {773});
    caso("exterior contribuinte", 55,
         [](N& n, A&) { exterior(n, 9999999); n.Dest.indIEDest = TfisindIEDest::inContribuinte; }, {790});
    caso("3.10 com pagamento", 55, [](N& n, A&) { n.infNFe.SetVersao(3.10); }, {768});
    caso("NF-e sem pagamento", 55, [](N& n, A&) { n.pag.Clear(); }, {769});
    caso("fora do estabelecimento", 55,
         [](N& n, A&) { n.Ide.indPres = TfisPresencaComprador::pcPresencialForaEstabelecimento; }, {864});
    caso("veiculo interestadual", 55, [](N& n, A&) { n.Transp.veicTransp.placa = "ABC1D23"; }, {868});
    caso("desconto da fatura", 55, [](N& n, A&) { n.Cobr.Fat.vDesc = m("80"); n.Cobr.Fat.vLiq = m("-5"); }, {895});
    caso("liquido da fatura", 55, [](N& n, A&) { n.Cobr.Fat.vLiq = m("70"); }, {896});
    caso("parcela sem numero", 55, [](N& n, A&) { n.Cobr.Dup[0].nDup = ""; }, {857});
    // the first instalment is compared with the emission date by both rules
    caso("parcela antes da emissao", 55,
         [](N& n, A&) { n.Cobr.Dup[0].dVenc = n.Ide.dEmi.datePart().addDays(-1); }, {894, 867});
    caso("parcela antes da anterior", 55,
         [](N& n, A&) { n.Cobr.Dup[1].dVenc = n.Cobr.Dup[0].dVenc.addDays(-1); }, {867});
    caso("soma das parcelas", 55, [](N& n, A&) { n.Cobr.Dup[1].vDup = m("30"); }, {872});

    // authorised downloaders
    caso("CPF autorizado", 55, [](N& n, A&) { n.autXML.New().CNPJCPF = "12345678901"; }, {325});
    caso("CNPJ autorizado", 55, [](N& n, A&) { n.autXML.New().CNPJCPF = "11222333000182"; }, {323});

    // items: item 2 is broken, its number in the message
    caso("NCM curto", 55, [](N& n, A&) { item2(n).Prod.NCM = "0901"; }, {777}, 2);
    caso("NFC-e CSOSN 101", 65,
         [](N& n, A&) {
             n.Emit.CRT = TfisCRT::crtSimplesNacional;
             item2(n).Imposto.ICMS.CSOSN = TfisCSOSNIcms::csosn101;
         },
         {383}, 2);
    caso("NFC-e CST 10", 65, [](N& n, A&) { item2(n).Imposto.ICMS.CST = TfisCSTIcms::cst10; }, {766}, 2);
    caso("NFC-e CFOP 5201", 65, [](N& n, A&) { item2(n).Prod.CFOP = "5201"; }, {725}, 2);
    caso("NFC-e item fora do total", 65,
         [](N& n, A&) { item2(n).Prod.IndTot = TfisIndicadorTotal::itNaoSomaTotalNFe; fecharTotais(n); }, {774}, 2);
    caso("NFC-e veiculo novo", 65, [](N& n, A&) { item2(n).Prod.veicProd.chassi = "9BWZZZ377VT004251"; }, {736}, 2);
    caso("NFC-e medicamento", 65,
         [](N& n, A&) {
             item2(n).Prod.med.New().cProdANVISA = "1234567890123";
             auto& r = item2(n).Prod.rastro.New();
             r.nLote = "L1";
             r.dFab = n.Ide.dEmi.addDays(-10);
             r.dVal = n.Ide.dEmi.addDays(300);
         },
         {737}, 2);
    caso("NFC-e arma", 65, [](N& n, A&) { item2(n).Prod.arma.New().nSerie = "1"; }, {738}, 2);
    caso("NFC-e RECOPI", 65, [](N& n, A&) { item2(n).Prod.nRECOPI = "20130000000000000000"; }, {348}, 2);
    // CST 51 is also one of the CSTs an NFC-e may not carry
    caso("NFC-e CST 51", 65, [](N& n, A&) { item2(n).Imposto.ICMS.CST = TfisCSTIcms::cst51; }, {766, 740}, 2);
    caso("NFC-e partilha", 65, [](N& n, A&) { item2(n).Imposto.ICMS.CST = TfisCSTIcms::cstPart10; }, {741}, 2);
    caso("NFC-e IPI", 65, [](N& n, A&) { item2(n).Imposto.IPI.cEnq = "999"; }, {742}, 2);
    caso("NFC-e II", 65, [](N& n, A&) { item2(n).Imposto.II.vBc = m("1"); }, {743}, 2);
    caso("NFC-e PIS-ST", 65, [](N& n, A&) { item2(n).Imposto.PISST.vBc = m("1"); }, {746}, 2);
    caso("NFC-e COFINS-ST", 65, [](N& n, A&) { item2(n).Imposto.COFINSST.vBC = m("1"); }, {749}, 2);
    caso("GLP sem partida", 55, [](N& n, A&) { glp(n); item2(n).Prod.comb.vPart = Currency(); }, {856}, 2);
    caso("vUnCom x qCom", 55, [](N& n, A&) { item2(n).Prod.vUnCom = 12.52; }, {629}, 2);
    caso("vUnTrib x qTrib", 55, [](N& n, A&) { item2(n).Prod.vUnTrib = 12.52; }, {630}, 2);
    caso("ICMS x aliquota", 55, [](N& n, A&) { item2(n).Imposto.ICMS.pICMS = m("18.1"); }, {528}, 2);
    caso("SUFRAMA", 55,
         [](N& n, A&) { item2(n).Imposto.ICMS.motDesICMS = TfisMotivoDesoneracaoICMS::mdiSuframa; }, {625}, 2);
    caso("ISSQN sem IM", 55, [](N& n, A&) { item2(n).Imposto.ISSQN.vAliq = m("2"); }, {530}, 2);
    caso("ISSQN municipio", 55,
         [](N& n, A&) { n.Emit.IM = "12345"; item2(n).Imposto.ISSQN.cMunFG = 3550309; }, {287}, 2);
    caso("cEAN digito", 55, [](N& n, A&) { item2(n).Prod.cEAN = "7891000315508"; }, {611}, 2);
    caso("cEAN prefixo", 55, [](N& n, A&) { item2(n).Prod.cEAN = "2000000000008"; }, {882}, 2);
    caso("cEAN sem cEANTrib", 55, [](N& n, A&) { item2(n).Prod.cEANTrib = "SEM GTIN"; }, {885}, 2);
    caso("cEANTrib digito", 55, [](N& n, A&) { item2(n).Prod.cEANTrib = "7891000315508"; }, {612}, 2);
    caso("cEANTrib prefixo", 55, [](N& n, A&) { item2(n).Prod.cEANTrib = "2000000000008"; }, {884}, 2);
    caso("cEANTrib sem cEAN", 55, [](N& n, A&) { item2(n).Prod.cEAN = "SEM GTIN"; }, {886}, 2);
    caso("cEAN vazio", 55, [](N& n, A&) { item2(n).Prod.cEAN = ""; item2(n).Prod.cEANTrib = "SEM GTIN"; }, {889}, 2);
    caso("escala sem fabricante", 55,
         [](N& n, A&) { item2(n).Prod.indEscala = TfisIndEscala::ieNaoRelevante; }, {879}, 2);
    caso("CNPJ do fabricante", 55, [](N& n, A&) { item2(n).Prod.CNPJFab = "11222333000182"; }, {489}, 2);
    caso("GLP em unidade", 55, [](N& n, A&) { glp(n); item2(n).Prod.uTrib = "UN"; }, {854}, 2);
    caso("fabricacao futura", 55,
         [](N& n, A&) {
             auto& r = item2(n).Prod.rastro.New();
             r.nLote = "L1";
             r.dFab = n.Ide.dEmi.addDays(1);
             r.dVal = r.dFab.addDays(365);
         },
         {877}, 2);
    caso("validade antes da fabricacao", 55,
         [](N& n, A&) {
             auto& r = item2(n).Prod.rastro.New();
             r.nLote = "L1";
             r.dFab = n.Ide.dEmi.addDays(-10);
             r.dVal = r.dFab.addDays(-1);
         },
         {870}, 2);
    caso("medicamento sem rastro", 55, [](N& n, A&) { item2(n).Prod.med.New().cProdANVISA = "1234567890123"; },
         {873}, 2);
    caso("percentual GLP sem GLP", 55, [](N& n, A&) { item2(n).Prod.comb.pGLP = m("50"); }, {461}, 2);
    caso("GLP abaixo de 100", 55, [](N& n, A&) { glp(n); item2(n).Prod.comb.pGLP = m("50"); }, {855}, 2);

    // after the items
    caso("interestadual para SP", 55,
         [](N& n, A&) {
             n.Dest.EnderDest.UF = "SP";
             n.Dest.EnderDest.cMun = 3550308;
             local(n.Entrega, "SP", 3550308);
         },
         {772});

    // totals
    const auto soma = [&caso](int codigo, Currency TICMSTot::*campo) {
        caso("total " + std::to_string(codigo), 55, [campo](N& n, A&) { tot(n).*campo += m("0.01"); }, {codigo});
    };
    soma(531, &TICMSTot::vBC);
    soma(532, &TICMSTot::vICMS);
    soma(795, &TICMSTot::vICMSDeson);
    soma(533, &TICMSTot::vBCST);
    soma(534, &TICMSTot::vST);
    soma(564, &TICMSTot::vProd);
    soma(535, &TICMSTot::vFrete);
    soma(536, &TICMSTot::vSeg);
    soma(537, &TICMSTot::vDesc);
    soma(601, &TICMSTot::vII);
    soma(538, &TICMSTot::vIPI);
    soma(602, &TICMSTot::vPIS);
    soma(603, &TICMSTot::vCOFINS);
    soma(604, &TICMSTot::vOutro);
    caso("total 608", 55, [](N& n, A&) { n.Total.ISSQNtot.vPIS = m("0.01"); }, {608});
    caso("total 609", 55, [](N& n, A&) { n.Total.ISSQNtot.vCOFINS = m("0.01"); }, {609});
    soma(861, &TICMSTot::vFCP);
    soma(862, &TICMSTot::vFCPST);
    soma(859, &TICMSTot::vFCPSTRet);
    soma(863, &TICMSTot::vIPIDevol);
    soma(610, &TICMSTot::vNF);
    soma(685, &TICMSTot::vTotTrib);

    // payments
    caso("NFC-e 3.10 com troco", 65, [](N& n, A&) { n.infNFe.SetVersao(3.10); }, {767});
    caso("NFC-e sem pagamento informado", 65,
         [](N& n, A&) { n.pag.New().tPag = TfisFormaPagamento::fpSemPagamento; }, {899});
    caso("pagamento menor", 65, [](N& n, A&) { n.pag[0].vPag = m("40"); n.pag.vTroco = Currency(); }, {865});
    caso("sem troco", 65, [](N& n, A&) { n.pag.vTroco = Currency(); }, {866});
    caso("troco errado", 65, [](N& n, A&) { n.pag.vTroco = m("5"); }, {869});
    caso("devolucao paga duas vezes", 55,
         [](N& n, A&) {
             n.Ide.finNFe = TfisFinalidadeNFe::fnDevolucao;
             n.Ide.NFref.New().refNFe = "35260311222333000181550010000010011202406010";
             auto& p = n.pag.New();
             p.tPag = TfisFormaPagamento::fpDinheiro;
             p.vPag = m("1");
         },
         {871, 871});
    return c;
}

} // namespace

TNFe NFeLimpa() {
    TNFe n = NFeEmpresaComTransporte();
    n.Transp.veicTransp = TveicTransp{};
    escrever(n);
    return n;
}

TNFe NFCeLimpa() {
    TNFe n = NFCeComCPFCartao();
    escrever(n);
    return n;
}

TAmbienteRegras AmbienteDe(const TNFe& n) {
    TAmbienteRegras a;
    a.recebimento = n.Ide.dEmi.addMilliseconds(5 * Minuto);
    a.ufAutorizadora = 35;
    a.ambiente = TfisTipoAmbiente::taHomologacao;
    a.formaEmissao = TfisTipoEmissao::teNormal;
    return a;
}

void RefazerChave(TNFe& n) { n.infNFe.ID = chaveCom(n, n.Ide.cNF); }

const std::vector<CasoRegra>& CasosRegras() {
    static const std::vector<CasoRegra> casos = montarCasos();
    return casos;
}

void Preparar(const CasoRegra& caso, TNFe& n, TAmbienteRegras& amb) {
    static const TNFe nfe = NFeLimpa();
    static const TNFe nfce = NFCeLimpa();
    n = caso.modelo == 65 ? nfce : nfe;
    amb = AmbienteDe(n);
    caso.quebrar(n, amb);
    if (!caso.manterChave)
        RefazerChave(n);
}

} // namespace qv::test
