#include "nfce/MontagemNFCe.h"

#include "nfe/transmission/util/DataHoraFuso.h"

#include "nfce/ConfiguracaoQV.h"
#include "nfce/ImpostosVenda.h"

#include "data/common/BrazilianNumber.h"
#include "nfe/model/ChaveAcesso.h"
#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/NFe.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/component/QvNFe.h"
#include "platform/Text.h"
#include "records/model/TClassRegistroCompleto.h"

#include <stdexcept>

namespace qv::nfce {

using namespace nfe;

namespace {

std::string maiusculas(std::string_view s) { return text::asciiUpper(s); }
std::string aparado(std::string_view s) { return text::trim(s); }

// Tolerant text-to-integer: 0 for empty or invalid text.
int inteiro(std::string_view s) { return brazilian::parseInteger(s).value_or(0); }

bool naLista(std::string_view lista, const std::string& valor) {
    return !valor.empty() && lista.find(valor) != std::string_view::npos;
}

Currency round2(Currency v) { return v.roundHalfAwayFromZero(2); }

// base × rate / 100, at 2 decimals.
Currency percentual(Currency base, Currency aliquota) {
    return round2(Currency::mulDivHalfAwayFromZero(Currency::multiplyHalfAwayFromZero(base, aliquota), 1, 100));
}

Currency percentual4(Currency base, Currency aliquota) {
    return Currency::mulDivHalfAwayFromZero(Currency::multiplyHalfAwayFromZero(base, aliquota), 1, 100);
}

bool depoisDe1900(DateTime d) {
    static const DateTime limite = *DateTime::fromDate(1900, 1, 1);
    return d > limite;
}

void anexar(std::string& texto, const std::string& parte) {
    if (!aparado(texto).empty())
        texto += " | ";
    texto += parte;
}

template <class T, class F> T converter(F f, std::string_view codigo) {
    bool ok = true;
    return f(ok, codigo);
}

void preencherIde(TNFe& n, TClassRNotaFiscal& nf, const TClassRegistroCompleto& venda, const TDadosMinhaEmpresa& emp,
                  const TParametrosMontagem& p, TfisTipoAmbiente ambiente, TQvNFe& qv) {
    TIde& ide = n.Ide;
    ide.natOp = nf.Cfop_Desc.substr(0, 60);
    ide.modelo = inteiro(nf.Modelo);
    ide.serie = inteiro(nf.Serie);
    ide.nNF = nf.Numero;
    if (nf.cNF < 1)
        nf.cNF = SortearCodigoNumerico(nf.Numero, 8);
    ide.cNF = nf.cNF;
    const std::string uf = maiusculas(emp.Uf);
    const DateTime relogio = naLista(";AC;RR;AM;RO;MT;MS;", uf) ? p.Agora : nf.DataSaida;
    const auto& ws = qv.Configuracoes().WebServices();
    ide.dEmi = ParaFusoConfigurado(nf.DataCadastro.datePart().addMilliseconds(relogio.timeOfDayMs() / 1000 * 1000), ws);
    ide.dSaiEnt = ParaFusoConfigurado(nf.DataSaida, ws);
    ide.tpNF = maiusculas(nf.TipoRegistro) == "D" ? TfisTipoNFe::tnEntrada : TfisTipoNFe::tnSaida;
    ide.tpEmis = TfisTipoEmissao::teNormal;
    // The consumer receipt's offline form is set at emission; an NF-e whose
    // state service is down goes to the state's SVC.
    if (ide.modelo != 65 && ContigenciaAtiva(qv)) {
        ide.tpEmis = AutorizadorContingencia(uf) == "SVC-AN" ? TfisTipoEmissao::teSVCAN : TfisTipoEmissao::teSVCRS;
        ide.dhCont = ParaFusoConfigurado(p.Agora, ws);
        ide.xJust = "Entrada em contingencia por fata de acesso ao servidor da sefaz";
    }
    ide.tpAmb = ambiente;
    ide.verProc = p.VersaoSistema;
    ide.cUF = UFToCodigoUF(uf);
    ide.cMunFG = inteiro(emp.Cod_Munic);
    ide.finNFe = maiusculas(nf.ModeloRegistro) == "DV" ? TfisFinalidadeNFe::fnDevolucao : TfisFinalidadeNFe::fnNormal;
    ide.indFinal = nf.TipoConsumidor.starts_with('1') ? TfisConsumidorFinal::cfConsumidorFinal
                                                      : TfisConsumidorFinal::cfNao;
    static const TfisPresencaComprador presenca[] = {
        TfisPresencaComprador::pcNao,          TfisPresencaComprador::pcPresencial,
        TfisPresencaComprador::pcInternet,     TfisPresencaComprador::pcTeleatendimento,
        TfisPresencaComprador::pcEntregaDomicilio, TfisPresencaComprador::pcPresencialForaEstabelecimento};
    const char c = nf.PresencaConsumidor.empty() ? ' ' : nf.PresencaConsumidor[0];
    ide.indPres = c >= '0' && c <= '5' ? presenca[c - '0'] : TfisPresencaComprador::pcOutros;
    ide.tpImp = ide.modelo == 65 ? TfisTipoImpressao::tiNFCe : TfisTipoImpressao::tiRetrato;
    ide.indIntermed = nf.Intermediador_Ref < 1 ? TindIntermed::iiSemOperacao : TindIntermed::iiOperacaoComIntermediador;
    ide.procEmi = TfisProcessoEmissao::peAplicativoContribuinte;
    if (ide.modelo == 65)
        ide.idDest = TfisDestinoOperacao::doInterna;
    else if (maiusculas(nf.Estado) == "EX")
        ide.idDest = TfisDestinoOperacao::doExterior;
    else
        ide.idDest = maiusculas(nf.Estado) == uf ? TfisDestinoOperacao::doInterna
                                                 : TfisDestinoOperacao::doInterestadual;
    (void)venda;
}

void preencherEmitDest(TNFe& n, const TClassRNotaFiscal& nf, const TDadosMinhaEmpresa& emp) {
    TEmit& e = n.Emit;
    e.CNPJCPF = text::digitsOnly(emp.CnpjCpf);
    e.IE = text::digitsOnly(emp.InscEstadual);
    e.xNome = emp.RazaoSocial;
    e.xFant = emp.NomeFantasia;
    e.EnderEmit.fone = emp.Telefone;
    e.EnderEmit.CEP = inteiro(text::digitsOnly(emp.Cep));
    e.EnderEmit.xLgr = emp.Logradouro;
    e.EnderEmit.nro = emp.Numero;
    e.EnderEmit.xCpl = emp.Complemento;
    e.EnderEmit.xBairro = emp.Bairro;
    e.EnderEmit.cMun = inteiro(emp.Cod_Munic);
    e.EnderEmit.xMun = emp.Cidade;
    e.EnderEmit.UF = maiusculas(emp.Uf);
    e.EnderEmit.cPais = 1058;
    e.EnderEmit.xPais = "Brasil";
    const std::string regime = maiusculas(emp.Regime.substr(0, 7));
    e.CRT = regime == "SIMPLES"   ? TfisCRT::crtSimplesNacional
            : regime == "EXCESSO" ? TfisCRT::crtSimplesExcessoReceita
                                  : TfisCRT::crtRegimeNormal;

    const std::string contCnpj = aparado(text::digitsOnly(emp.Contador_Cnpj));
    if (!contCnpj.empty() && contCnpj != aparado(text::digitsOnly(nf.Cnpj)))
        n.autXML.New().CNPJCPF = contCnpj;
    const std::string contCpf = aparado(text::digitsOnly(emp.Contador_Cpf));
    if (!contCpf.empty() && contCpf != aparado(text::digitsOnly(nf.Cpf)))
        n.autXML.New().CNPJCPF = contCpf;

    TDest& d = n.Dest;
    const std::string cpf = aparado(text::digitsOnly(nf.Cpf));
    d.CNPJCPF = !cpf.empty() ? cpf : text::digitsOnly(nf.Cnpj);
    d.indIEDest = TfisindIEDest::inNaoContribuinte;
    if (d.CNPJCPF.empty())
        return; // an unidentified consumer: no dest group
    d.xNome = nf.Empresa_Desc;
    d.Email = nf.Email;
    // An NF-e names the recipient's registration: a taxpayer by its IE.
    if (nf.Modelo != "65") {
        const std::string ie = text::digitsOnly(nf.InscEstadual);
        if (maiusculas(aparado(nf.InscEstadual)) == "ISENTO")
            d.indIEDest = TfisindIEDest::inIsento;
        else if (!ie.empty() && !nf.TipoConsumidor.starts_with('1')) {
            d.indIEDest = TfisindIEDest::inContribuinte;
            d.IE = ie;
        }
    }
    if (aparado(nf.Logradouro).empty())
        return;
    d.EnderDest.fone = nf.Telefone;
    d.EnderDest.CEP = inteiro(text::digitsOnly(nf.Cep));
    d.EnderDest.xLgr = nf.Logradouro;
    d.EnderDest.nro = nf.EndNumero;
    d.EnderDest.xCpl = nf.Complemento;
    d.EnderDest.xBairro = nf.Bairro;
    d.EnderDest.cMun = inteiro(nf.Cod_Munic);
    d.EnderDest.xMun = nf.Cidade;
    d.EnderDest.UF = maiusculas(nf.Estado);
    d.EnderDest.cPais = 1058;
    d.EnderDest.xPais = "BRASIL";
}

void preencherIcms(TICMS& icms, const TClassRegistroItem& it, TfisCRT crt, Currency liquido) {
    const std::string cst = it.Cst_Icms;
    icms.orig = converter<TfisOrigemMercadoria>(StrToOrigemMercadoria, cst.substr(0, 1));
    const std::string codigo = cst.size() > 1 ? cst.substr(1) : std::string{};
    const bool pelaCst = crt != TfisCRT::crtSimplesNacional || naLista(";02;15;53;61;", codigo);
    icms.modBC = TfisDeterminacaoBaseIcms::dbiValorOperacao;
    icms.vBC = it.BaseCalculo_Icms;
    icms.pICMS = it.Icms;
    icms.vICMS = it.Valor_Icms;
    if (pelaCst) {
        icms.CST = converter<TfisCSTIcms>(StrToCSTIcms, codigo);
        icms.pRedBC = it.ReducaoBase;
    } else {
        icms.CSOSN = converter<TfisCSOSNIcms>(StrToCSOSNIcms, codigo);
        icms.pCredSN = it.AliqAproveitamento;
        icms.vCredICMSSN = percentual4(liquido, it.AliqAproveitamento);
    }
    const Currency zero;
    if (it.Mva == zero && it.Valor_Icms_St > zero)
        icms.modBCST = it.PrecoSugerido > zero ? TfisDeterminacaoBaseIcmsST::dbisPrecoTabelado
                                               : TfisDeterminacaoBaseIcmsST::dbisPauta;
    else
        icms.modBCST = TfisDeterminacaoBaseIcmsST::dbisMargemValorAgregado;
    icms.pMVAST = it.Mva;
    icms.pRedBCST = it.ReducaoBase;
    icms.vBCST = it.BaseCalculo_Icms_St;
    icms.pICMSST = it.Icms_St;
    icms.vICMSST = it.Valor_Icms_St;
    if (it.Diferimento > zero) {
        icms.pDif = it.Diferimento;
        const Currency op = percentual(it.BaseCalculo_Icms, it.Icms);
        const Currency f = round2(Currency::mulDivHalfAwayFromZero(it.Diferimento, 1, 100));
        icms.vICMSDif = round2(Currency::multiplyHalfAwayFromZero(op, f));
        icms.vICMSOp = op;
    }
    icms.vBCFCP = it.BaseCalculo_Fcp;
    icms.pFCP = it.Fcp;
    icms.vFCP = it.Valor_Fcp;
    icms.vBCFCPST = it.BaseCalculo_Fcp_St;
    icms.pFCPST = it.Fcp_St;
    icms.vFCPST = it.Valor_Fcp_St;
    icms.vBCSTRet = it.BC_ST_Ret;
    icms.pST = it.Aliq_ST_Ret;
    icms.vICMSSubstituto = it.ICMS_Substituto;
    icms.vICMSSTRet = it.ICMS_ST_Ret;
    icms.vBCFCPSTRet = it.BC_FCP_ST_Ret;
    icms.pFCPSTRet = it.Aliq_FCP_ST_Ret;
    icms.vFCPSTRet = it.FCP_ST_Ret;
    icms.vBCEfet = liquido;
    icms.pICMSEfet = it.ICMS_Efetivo;
    icms.vICMSEfet = percentual4(liquido, it.ICMS_Efetivo);
    if (naLista(";61;", codigo)) {
        icms.qBCMonoRet = it.BC_ST_Ret;
        icms.adRemICMSRet = it.ICMS_Substituto;
        icms.vICMSMonoRet = it.ICMS_ST_Ret;
    }
    icms.motDesICMSST = TfisMotivoDesoneracaoICMS::mdiOutros;
}

void preencherItens(TNFe& n, const TClassRegistroCompleto& venda, const TDadosMinhaEmpresa& emp) {
    TICMSTot& t = n.Total.ICMSTot;
    std::string pedido;
    int contador = 0;
    for (const auto& ptrItem : venda.ListaRegistroItem) {
        const TClassRegistroItem& it = *ptrItem;
        auto& det = n.Det.New();
        TProd& p = det.Prod;
        p.nItem = ++contador;
        p.cProd = std::to_string(it.Produto_Ref);
        p.cEAN = it.Ean;
        p.xProd = it.Produto_Desc;
        p.NCM = it.Ncm;
        p.EXTIPI = it.Ex_TIpi;
        p.CFOP = text::digitsOnly(it.Operacao).substr(0, 4);
        p.uCom = it.Unidade;
        p.qCom = it.Quantidade;
        p.vUnCom = it.ValorUnitario;
        const Currency unitario = Currency::fromDoubleHalfAwayFromZero(it.ValorUnitario);
        p.vProd = round2(Currency::multiplyHalfAwayFromZero(it.Quantidade, unitario));
        p.cEANTrib = aparado(it.Ean_Tributado).empty() ? it.Ean : it.Ean_Tributado;
        p.uTrib = it.Unidade;
        p.qTrib = it.Quantidade;
        p.vUnTrib = it.ValorUnitario;
        p.vOutro = it.Rateio_Despesa;
        p.vFrete = it.Rateio_Frete;
        p.vDesc = it.Desconto;
        p.CEST = it.Cest;
        p.cBenef = it.CBenef;
        p.xPed = it.NumeroPedido;
        p.nItemPed = it.NumeroItemPedido;
        p.IndTot = TfisIndicadorTotal::itSomaTotalNFe;
        if (!aparado(p.xPed).empty())
            pedido = p.xPed;

        std::string& inf = det.infAdProd;
        inf = it.Obs;
        if (!aparado(it.NumeroPedido).empty())
            anexar(inf, "Num. Pedido: " + aparado(it.NumeroPedido));
        if (!aparado(it.NumeroItemPedido).empty())
            anexar(inf, "Num. Item Pedido: " + aparado(it.NumeroItemPedido));
        if (!aparado(it.RegistroMapa).empty())
            anexar(inf, "Registro MAPA: " + aparado(it.RegistroMapa));
        if (depoisDe1900(it.DataEngarrafamento))
            anexar(inf, "Engarrafamento: " + it.DataEngarrafamento.toBrazilianDate());
        if (!aparado(it.Serie).empty() && depoisDe1900(it.DataFabricacao) && depoisDe1900(it.DataValidade)) {
            auto& r = p.rastro.New();
            r.nLote = aparado(it.Serie);
            r.qLote = it.Quantidade;
            r.dFab = it.DataFabricacao;
            r.dVal = it.DataValidade;
        } else {
            if (!aparado(it.Serie).empty())
                anexar(inf, "Serie/Lote: " + aparado(it.Serie));
            if (depoisDe1900(it.DataFabricacao))
                anexar(inf, "Fabricação: " + it.DataFabricacao.toBrazilianDate());
            if (depoisDe1900(it.DataValidade))
                anexar(inf, "Validade: " + it.DataValidade.toBrazilianDate());
        }

        p.comb.cProdANP = inteiro(it.codigo_ANP);
        if (p.comb.cProdANP > 0) {
            p.comb.descANP = "GLP";
            p.comb.pGLP = it.percentual_GLP_Petroleo;
            p.comb.pGNn = it.percentual_GLP_GN_Nacional;
            p.comb.pGNi = it.percentual_GLP_GN_Importado;
            p.comb.vPart = it.valor_KG_GLP;
            p.comb.UFcons = maiusculas(emp.Uf);
            p.comb.ICMSCons.UFcons = maiusculas(emp.Uf);
        }

        const Currency liquido = Currency::multiplyHalfAwayFromZero(it.Quantidade, unitario) - it.Desconto;
        TImposto& imp = det.Imposto;
        preencherIcms(imp.ICMS, it, n.Emit.CRT, liquido);
        if (maiusculas(it.isICMSPartilhaItem) == "SIM") {
            auto& u = imp.ICMSUFDest;
            u.vBCUFDest = it.BC_UF_DESTINO;
            u.pFCPUFDest = it.FCP_UF_DESTINO;
            u.pICMSUFDest = it.ICMS_UF_DESTINO;
            u.pICMSInter = it.ICMS_INTERESTADUAL;
            u.pICMSInterPart = it.PERCENTUAL_PARTILHA;
            u.vFCPUFDest = it.VALOR_FCP_UF_DESTINO;
            u.vICMSUFDest = it.VALOR_ICMS_UF_DESTINO;
            u.vICMSUFRemet = it.VALOR_ICMS_UF_REMETENTE;
        }
        // IPI is not a group of the consumer receipt.
        if (n.Ide.modelo != 65 && !aparado(it.Cst_Ipi).empty()) {
            imp.IPI.CST = converter<TfisCstIpi>(StrToCstIpi, it.Cst_Ipi);
            imp.IPI.vBC = liquido;
            imp.IPI.pIPI = it.Ipi;
            imp.IPI.vIPI = percentual(liquido, it.Ipi);
        }
        imp.PIS.CST = converter<TfisCstPis>(StrToCstPis, it.Cst_Pis);
        imp.PIS.vBC = it.Valor_Base_PIS_COFINS;
        imp.PIS.pPIS = it.Pis;
        imp.PIS.vPIS = percentual(it.Valor_Base_PIS_COFINS, it.Pis);
        imp.COFINS.CST = converter<TfisCstCofins>(StrToCstCofins, it.Cst_Cofins);
        imp.COFINS.vBC = it.Valor_Base_PIS_COFINS;
        imp.COFINS.pCOFINS = it.Cofins;
        imp.COFINS.vCOFINS = percentual(it.Valor_Base_PIS_COFINS, it.Cofins);

        t.vProd += p.vProd;
        t.vFrete += p.vFrete;
        t.vSeg += p.vSeg;
        t.vDesc += p.vDesc;
        t.vOutro += p.vOutro;
        t.vBC += imp.ICMS.vBC;
        t.vICMS += imp.ICMS.vICMS;
        t.vBCST += imp.ICMS.vBCST;
        t.vST += imp.ICMS.vICMSST;
        t.vFCP += imp.ICMS.vFCP;
        t.vFCPST += imp.ICMS.vFCPST;
        t.vFCPSTRet += imp.ICMS.vFCPSTRet;
        t.qBCMonoRet += imp.ICMS.qBCMonoRet;
        t.vICMSMonoRet += imp.ICMS.vICMSMonoRet;
        t.vFCPUFDest += imp.ICMSUFDest.vFCPUFDest;
        t.vICMSUFDest += imp.ICMSUFDest.vICMSUFDest;
        t.vICMSUFRemet += imp.ICMSUFDest.vICMSUFRemet;
        t.vIPI += imp.IPI.vIPI;
        t.vPIS += imp.PIS.vPIS;
        t.vCOFINS += imp.COFINS.vCOFINS;
    }
    t.vII = Currency{};
    t.vNF = t.vProd + t.vST + t.vFCPST + t.vFrete + t.vSeg + t.vII + t.vIPI + t.vOutro - t.vDesc;
    n.compra.xPed = pedido;
}

void preencherPagamentos(TNFe& n, const TClassRegistroCompleto& venda, const TClassRNotaFiscal& nf,
                         const TParametrosMontagem& p) {
    if (maiusculas(nf.ModeloRegistro) != "IT") {
        auto& pg = n.pag.New();
        pg.tPag = TfisFormaPagamento::fpSemPagamento;
        return;
    }
    const DateTime dia = nf.DataCadastro.datePart();
    for (const auto& ptrParcela : venda.ListaRegistro) {
        const TClassRegistro& r = *ptrParcela;
        auto& pg = n.pag.New();
        // Each payment by its own due date, compared as dates.
        pg.indPag = r.Vencimento.datePart() <= dia ? TfisIndicadorPagamento::ipVista : TfisIndicadorPagamento::ipPrazo;
        const TTipoDocumentoNFCe tipo = p.BuscarTipoDocumento(r.TipoDocumento_Ref);
        pg.tPag = converter<TfisFormaPagamento>(StrToFormaPagamento, tipo.forma_Pgto_NFe);
        pg.vPag = r.ValorTotal + r.Troco;
        if (pg.tPag == TfisFormaPagamento::fpOutro)
            pg.xPag = r.TipoDocumento_Desc;
        if (pg.tPag == TfisFormaPagamento::fpCartaoCredito || pg.tPag == TfisFormaPagamento::fpCartaoDebito) {
            pg.tpIntegra = converter<TtpIntegra>(StrTotpIntegra, tipo.Tipo_Integracao_Cartao);
            pg.CNPJ = text::digitsOnly(aparado(r.TEF_RedeCNPJ).empty() ? tipo.cnpj_Credenciadora : r.TEF_RedeCNPJ);
            pg.tBand = converter<TfisBandeiraCartao>(StrToBandeiraCartao, tipo.bandeira_Operadora);
            pg.cAut = r.TEF_NSU;
        }
        if (r.Troco > Currency{})
            n.pag.vTroco = r.Troco;
    }
}

} // namespace

int UFToCodigoUF(std::string_view uf) {
    for (int codigo = 11; codigo <= 53; ++codigo)
        if (const std::string s = CodigoUFToUF(codigo); !s.empty() && s == uf)
            return codigo;
    return -1;
}

std::string AutorizadorContingencia(std::string_view uf) {
    const int codigo = UFToCodigoUF(uf);
    return codigo > 0 && naLista(";12;27;16;31;25;33;43;11;14;42;28;35;17;53;", std::to_string(codigo)) ? "SVC-AN"
                                                                                                        : "SVC-RS";
}

bool ContigenciaAtiva(TQvNFe& qv) {
    try {
        qv.StatusServico();
        return qv.WebServices().StatusServico().cStat != 107;
    } catch (...) {
        return true;
    }
}

std::unique_ptr<TQvNFe> CarregarNotaFiscalQV(TClassRegistroCompleto& venda, const TDadosMinhaEmpresa& empresa,
                                             const TConfiguracaoNFCe& configuracao,
                                             const TParametrosMontagem& parametros,
                                             TDFeOnTransmitError aoErroTransmissao) {
    auto qv = std::make_unique<TQvNFe>();
    qv->OnTransmitError = std::move(aoErroTransmissao);
    ConfigurarQV(*qv, empresa, configuracao);
    CarregarDadosQV(*qv, venda, empresa, parametros);
    return qv;
}

std::string CarregarDadosQV(TQvNFe& qv, TClassRegistroCompleto& venda, const TDadosMinhaEmpresa& empresa,
                            const TParametrosMontagem& parametros) {
    if (venda.ListaRNotaFiscal.empty())
        throw std::runtime_error("Registro sem nota fiscal");
    TClassRNotaFiscal& nf = venda.ListaRNotaFiscal[0];
    qv.NotasFiscais().Clear();
    NotaFiscal& doc = qv.NotasFiscais().Add();
    TNFe& n = doc.NFe();
    n.infNFe.SetVersao(4.0);

    if (qv.Configuracoes().WebServices().UF() == "PR") {
        n.infRespTec.CNPJ = parametros.RespTec.CNPJ;
        n.infRespTec.xContato = parametros.RespTec.xContato;
        n.infRespTec.email = parametros.RespTec.email;
        n.infRespTec.fone = parametros.RespTec.fone;
        n.infRespTec.idCSRT = 0;
    }
    preencherIde(n, nf, venda, empresa, parametros, qv.Configuracoes().WebServices().Ambiente, qv);
    preencherEmitDest(n, nf, empresa);
    // The document's taxes are always the calculated ones, whatever the sale carried.
    CalcularImpostosVenda(venda, empresa);
    preencherItens(n, venda, empresa);
    n.Transp.modFrete = TfisModalidadeFrete::mfSemFrete;
    if (n.Ide.modelo != 65 && !aparado(nf.FretePorConta).empty()) {
        bool ok = true;
        const auto modo = StrToModalidadeFrete(ok, nf.FretePorConta.substr(0, 1));
        if (ok)
            n.Transp.modFrete = modo;
    }
    n.InfAdic.infCpl = nf.Obs;
    preencherPagamentos(n, venda, nf, parametros);
    if (nf.Intermediador_Ref >= 1) {
        n.infIntermed.CNPJ = text::digitsOnly(nf.Intermediador_Cnpj);
        n.infIntermed.idCadIntTran = nf.Intermediador_Identificador;
    }
    qv.NotasFiscais().GerarNFe();
    return text::digitsOnly(n.infNFe.ID);
}

} // namespace qv::nfce
