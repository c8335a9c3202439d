#include "printing/danfe/DanfeComposicao.h"

#include "nfe/model/ChaveAcesso.h"
#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/NFe.h"
#include "platform/Text.h"
#include "printing/danfe/DanfeTextos.h"
#include "printing/report/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qv::danfe {

namespace {

bool itemValido(const nfe::TNFe& nfe, int item) {
    return item >= 0 && item < nfe.Det.Count();
}

std::string mascaraCasas(int casas) {
    return casas <= 0 ? std::string("0") : ",0." + std::string(static_cast<std::size_t>(casas), '0');
}

// A mask that opens with "," groups thousands over the whole integer part.
std::string formatar(std::string_view mascara, double valor) {
    const std::string m = text::startsWith(mascara, ",") ? "#" + std::string(mascara) : std::string(mascara);
    return report::formatFloat(m, report::Value(valor));
}

// Label-and-value entries of a group: "Label:(a), (b)" or ", Other:(c)".
void adicionarRotulo(std::string& texto, std::string_view rotulo, std::string_view valor,
                     bool parenteses = true) {
    if (texto.empty())
        texto = rotulo;
    else if (text::contains(texto, rotulo))
        texto += ", ";
    else
        texto += ", " + std::string(rotulo);
    texto += parenteses ? "(" + std::string(valor) + ")" : std::string(valor);
}

} // namespace

namespace {

// Decimals the value really carries, up to `maximo`: a weighed 0,512 kg must
// not print as 0,51 because the layout asks for two.
int casasDoValor(double valor, int maximo) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", maximo, std::fabs(valor));
    std::string s(buf);
    const auto ponto = s.find('.');
    if (ponto == std::string::npos)
        return 0;
    std::size_t fim = s.size();
    while (fim > ponto + 1 && s[fim - 1] == '0')
        --fim;
    return static_cast<int>(fim - ponto - 1);
}

} // namespace

std::string FormatarQuantidade(const DanfeOpcoes& o, double valor, bool forcarDecimais) {
    double inteira = 0;
    if (!forcarDecimais && std::modf(valor, &inteira) <= 0)
        return report::toText(report::Value(valor));
    if (o.CasasDecimais.Formato == TDetFormato::tdetMascara)
        return formatar(o.CasasDecimais.MaskqCom, valor);
    return formatar(mascaraCasas(std::max(o.CasasDecimais.qCom(), casasDoValor(valor, 4))), valor);
}

std::string FormatarValorUnitario(const DanfeOpcoes& o, double valor) {
    if (o.CasasDecimais.Formato == TDetFormato::tdetMascara)
        return formatar(o.CasasDecimais.MaskvUnCom, valor);
    return formatar(mascaraCasas(std::max(o.CasasDecimais.vUnCom(), casasDoValor(valor, 10))), valor);
}

std::string FormatarAliquota(const DanfeOpcoes& o, double valor) {
    if (o.CasasDecimais.Formato == TDetFormato::tdetMascara)
        return formatar(o.CasasDecimais.MaskAliquota, valor);
    return formatar(mascaraCasas(o.CasasDecimais.Aliquota()), valor);
}

std::string ManterCodigo(const DanfeOpcoes& o, std::string_view ean, std::string_view codigo) {
    const std::string e = text::trim(ean);
    if (o.ImprimeCodigoEan && !e.empty() && e != "SEM GTIN")
        return e;
    return text::trim(codigo);
}

std::string ManterNomeImpresso(const DanfeOpcoes& o, std::string_view nome, std::string_view fantasia) {
    return o.ImprimeNomeFantasia && !fantasia.empty() ? std::string(fantasia) : std::string(nome);
}

std::string ManterUnidades(std::string_view uCom, std::string_view uTrib) {
    std::string r = text::trim(uCom);
    if (!text::trim(uTrib).empty())
        r += CRLF + text::trim(uTrib);
    return r;
}

std::string ManterQuantidades(const DanfeOpcoes& o, double qCom, double qTrib) {
    std::string r = FormatarQuantidade(o, qCom, true);
    if (qTrib > 0)
        r += CRLF + FormatarQuantidade(o, qTrib, true);
    return r;
}

std::string ManterValoresUnitarios(const DanfeOpcoes& o, double vUnCom, double vUnTrib) {
    std::string r = FormatarValorUnitario(o, vUnCom);
    if (vUnTrib > 0)
        r += CRLF + FormatarValorUnitario(o, vUnTrib);
    return r;
}

std::string ManterVprod(const DanfeOpcoes& o, Currency vProd, Currency vDesc) {
    return TextoMoeda(o.ImprimeTotalLiquido ? vProd - vDesc : vProd);
}

std::string ManterdvTotTrib(const DanfeOpcoes& o, Currency vTotTrib) {
    return TextoMoeda(o.ExibeTotalTributosItem ? vTotTrib : Currency());
}

std::string ManterCst(const nfe::TNFe& nfe, int item) {
    if (!itemValido(nfe, item))
        return {};
    const auto& icms = nfe.Det[item].Imposto.ICMS;
    using nfe::TfisCSTIcms;
    if (nfe.Emit.CRT != nfe::TfisCRT::crtSimplesNacional || icms.CST == TfisCSTIcms::cst02 ||
        icms.CST == TfisCSTIcms::cst15 || icms.CST == TfisCSTIcms::cst53 || icms.CST == TfisCSTIcms::cst61)
        return nfe::CSTIcmsToStr(icms.CST);
    return nfe::CSOSNIcmsToStr(icms.CSOSN);
}

namespace {

std::string valAprox(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item) {
    const auto& det = nfe.Det[item];
    if (!o.ExibeTotalTributosItem || det.Imposto.vTotTrib.isZero())
        return {};
    Currency base = det.Prod.vProd;
    if (o.TributosPercentual == TfisPercentualTributos::ptValorNF)
        base = base + det.Prod.vFrete + det.Prod.vOutro + det.Prod.vSeg + det.Imposto.IPI.vIPI +
               det.Imposto.ICMS.vICMSST;
    std::string r = o.SeparadorDetalhamentos() + "Val Aprox Tributos: " + TextoMoeda(det.Imposto.vTotTrib);
    if (!base.isZero())
        r += " (" + TextoMoeda(Currency::ratio(det.Imposto.vTotTrib, base) * 100) + "%)";
    return r;
}

std::string veiculos(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item) {
    const auto& v = nfe.Det[item].Prod.veicProd;
    if (v.chassi.empty())
        return {};
    const std::string s = o.SeparadorDetalhamentos();
    // The default detail set: chassis, colour, serial, fuel, engine, model and build years.
    return s + "CHASSI: " + v.chassi + s + "NOME DA COR: " + v.xCor + s + "NÚMERO DE SÉRIE: " + v.nSerie + s +
           "COMBUSTÍVEL: " + v.CombDescricao() + s + "NÚMERO DO MOTOR: " + v.nMotor + s +
           "ANO DO MODELO: " + std::to_string(v.anoMod) + s +
           "ANO DE FABRICAÇÃO: " + std::to_string(v.anoFab) + s;
}

std::string medicamentos(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item) {
    const auto& meds = nfe.Det[item].Prod.med;
    if (meds.Count() == 0)
        return {};
    const std::string s = o.SeparadorDetalhamentos();
    std::string r = s;
    for (int i = 0; i < meds.Count(); ++i) {
        const auto& m = meds[i];
        if (nfe.infNFe.Versao() < 4.0)
            r += "LOTE: " + m.nLote + s + "QTD: " + m.qLote.toDisplayString(3) + s +
                 "FAB: " + TextoData(m.dFab) + s + "VAL: " + TextoData(m.dVal) + s;
        else
            r += "C.P. ANVISA " + m.cProdANVISA + s;
        if (m.vPMC > Currency())
            r += "PMC: R$" + TextoMoeda(m.vPMC) + s;
    }
    return r;
}

std::string rastros(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item) {
    const auto& rs = nfe.Det[item].Prod.rastro;
    if (rs.Count() == 0)
        return {};
    const std::string s = o.SeparadorDetalhamentos();
    std::string r = s;
    for (int i = 0; i < rs.Count(); ++i) {
        const auto& x = rs[i];
        r += "LOTE: " + x.nLote + s + "QTD: " + TextoMoeda(x.qLote) + s + "FAB: " + TextoData(x.dFab) + s +
             "VAL: " + TextoData(x.dVal) + s;
        if (!x.cAgreg.empty())
            r += "C.AGREGAÇÃO: " + x.cAgreg + s;
    }
    return r;
}

std::string armas(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item) {
    const auto& as = nfe.Det[item].Prod.arma;
    if (as.Count() == 0)
        return {};
    const std::string s = o.SeparadorDetalhamentos();
    std::string r = s;
    for (int i = 0; i < as.Count(); ++i)
        r += "TIPO DE ARMA: " + nfe::ArmaTipoToDescricao(as[i].tpArma) + s +
             "No. SÉRIE ARMA: " + as[i].nSerie + s + "No. SÉRIE CANO: " + as[i].nCano + s +
             "DESCRIÇÃO ARMA: " + as[i].descr + s;
    return r;
}

std::string combustivel(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item) {
    const auto& c = nfe.Det[item].Prod.comb;
    if (c.cProdANP <= 0)
        return {};
    const std::string s = o.SeparadorDetalhamentos();
    std::string r = s + "CÓD. PRODUTO ANP: " + std::to_string(c.cProdANP) + s;
    if (!c.CODIF.empty())
        r += "AUTORIZAÇÃO/CODIF: " + c.CODIF + s;
    if (c.qTemp > Currency())
        r += "QTD. FATURADA TEMP. AMBIENTE: " + c.qTemp.toDisplayString(4) + s;
    r += "UF DE CONSUMO: " + c.UFcons + s;
    if (c.CIDE.qBCProd > Currency())
        r += "BASE DE CÁLCULO CIDE: " + c.CIDE.qBCProd.toDisplayString(4) + s +
             "ALÍQUOTA CIDE: " + c.CIDE.vAliqProd.toDisplayString(4) + s +
             "VALOR CIDE: " + TextoMoeda(c.CIDE.vCIDE) + s;
    const auto& e = c.encerrante;
    if (e.nBico > 0) {
        r += "ENCERRANTE" + s + "BICO: " + std::to_string(e.nBico) + s;
        if (e.nBomba > 0)
            r += "BOMBA: " + std::to_string(e.nBomba) + s;
        r += "TANQUE: " + std::to_string(e.nTanque) + s + "NO INÍCIO: " + e.vEncIni.toDisplayString(3) + s +
             "NO FINAL: " + e.vEncFin.toDisplayString(3) + s;
    }
    return r;
}

} // namespace

std::string ManterinfAdProd(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item) {
    if (!itemValido(nfe, item))
        return {};
    std::string r;
    if (o.ExibeInforAdicProduto == TinfAdcProd::infDescricao) {
        r = text::replaceAll(text::trim(nfe.Det[item].infAdProd), ";", o.SeparadorDetalhamentos());
        if (!r.empty())
            r = o.SeparadorDetalhamentos() + r;
    }
    if (o.recibo())
        return r;
    r += valAprox(o, nfe, item);
    if (o.ImprimeDetalhamentoEspecifico)
        r += veiculos(o, nfe, item) + medicamentos(o, nfe, item) + rastros(o, nfe, item) +
             armas(o, nfe, item) + combustivel(o, nfe, item);
    return r;
}

std::string ManterXPedNItemPed(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item) {
    if (!itemValido(nfe, item) || !o.ImprimeXPedNItemPed)
        return {};
    const auto& p = nfe.Det[item].Prod;
    if (p.xPed.empty() && p.nItemPed.empty())
        return {};
    return text::replaceAll(";N.Pedido = " + p.xPed + "  N.Item = " + p.nItemPed, ";",
                            o.SeparadorDetalhamentos());
}

std::string ManterXProd(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item) {
    if (!itemValido(nfe, item))
        return {};
    return nfe.Det[item].Prod.xProd + ManterinfAdProd(o, nfe, item) + ManterXPedNItemPed(o, nfe, item);
}

double ManterVDesc(const DanfeOpcoes& o, Currency vDesc, double vUnCom, Currency qCom) {
    if (!o.ImprimeDescPorPercentual)
        return vDesc.toDouble();
    if (vDesc <= Currency())
        return 0;
    const double base = vUnCom * qCom.toDouble();
    return vUnCom > 0 && qCom > Currency() && base > 0 ? vDesc.toDouble() * 100 / base : 0;
}

double ManterVTribPerc(const DanfeOpcoes& o, Currency vTotTrib, Currency vProd, Currency vNF) {
    switch (o.TributosPercentual) {
    case TfisPercentualTributos::ptValorProdutos:
        return vProd > Currency() ? Currency::ratio(vTotTrib, vProd) * 100 : 0;
    case TfisPercentualTributos::ptValorNF:
        return vNF > Currency() ? Currency::ratio(vTotTrib, vNF) * 100 : 0;
    case TfisPercentualTributos::ptPersonalizado:
        return o.TributosPercentualPersonalizado;
    }
    return 0;
}

Currency CalcularValorDescontoItem(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item) {
    if (!itemValido(nfe, item))
        return {};
    const auto& det = nfe.Det[item];
    return det.Prod.vDesc + (o.ExibeICMSDesoneradoComoDesconto ? det.Imposto.ICMS.vICMSDeson : Currency());
}

Currency CalcularValorLiquidoItem(const DanfeOpcoes& o, const nfe::TNFe& nfe, int item) {
    if (!itemValido(nfe, item))
        return {};
    const auto& p = nfe.Det[item].Prod;
    return p.vProd - CalcularValorDescontoItem(o, nfe, item) + p.vOutro + p.vFrete + p.vSeg;
}

std::string ManterInfAdFisco(const nfe::TNFe& nfe) {
    std::string r = nfe.InfAdic.infAdFisco;
    if (!r.empty() && !nfe.InfAdic.infCpl.empty() && !text::endsWith(r, ";"))
        r += "; ";
    return r;
}

std::string ManterInfCompl(const nfe::TNFe& nfe) {
    return nfe.InfAdic.infCpl;
}

namespace {
template <typename Lista> std::string observacoes(const Lista& lista) {
    std::vector<std::string> partes;
    for (int i = 0; i < lista.Count(); ++i)
        partes.push_back(lista[i].xCampo + ": " + lista[i].xTexto);
    return partes.empty() ? std::string() : text::join(partes, ";") + "; ";
}
} // namespace

std::string ManterInfContr(const DanfeOpcoes& o, const nfe::TNFe& nfe) {
    return o.ImprimeInfContr ? observacoes(nfe.InfAdic.obsCont) : std::string();
}

std::string ManterObsFisco(const nfe::TNFe& nfe) {
    return observacoes(nfe.InfAdic.obsFisco);
}

std::string ManterProcreferenciado(const nfe::TNFe& nfe) {
    std::vector<std::string> partes;
    const auto& procs = nfe.InfAdic.procRef;
    for (int i = 0; i < procs.Count(); ++i)
        partes.push_back("PROCESSO OU ATO CONCESSÓRIO Nº: " + procs[i].nProc +
                         " - ORIGEM: " + nfe::IndicadorProcessoToDescricao(procs[i].indProc));
    return partes.empty() ? std::string() : text::join(partes, ";") + "; ";
}

std::string ManterDocreferenciados(const DanfeOpcoes& o, const nfe::TNFe& nfe) {
    if (!o.ExibeDadosDocReferenciados)
        return {};
    std::string r;
    const auto& refs = nfe.Ide.NFref;
    for (int i = 0; i < refs.Count(); ++i) {
        const auto& ref = refs[i];
        if (!ref.refNFe.empty()) {
            const std::string mod = text::copy(ref.refNFe, 21, 2);
            adicionarRotulo(r,
                            mod == "59"   ? "CFe-SAT Ref.:"
                            : mod == "65" ? "NFCe Ref.:"
                                          : "NFe Ref.:",
                            nfe::FormatarChaveEmGrupos(ref.refNFe));
        }
        if (!ref.refCTe.empty())
            adicionarRotulo(r, "CTe Ref.:", nfe::FormatarChaveEmGrupos(ref.refCTe));
        if (ref.RefECF.modelo != nfe::TfisECFModRef::ECFModRefVazio)
            adicionarRotulo(r, "ECF Ref.:",
                            "modelo: " + nfe::ECFModRefToStr(ref.RefECF.modelo) + " ECF: " + ref.RefECF.nECF +
                                " COO: " + ref.RefECF.nCOO);
        if (!ref.RefNF.CNPJ.empty())
            adicionarRotulo(r, "NF Ref.:",
                            "série: " + std::to_string(ref.RefNF.serie) + " número: " +
                                std::to_string(ref.RefNF.nNF) + " emit: " + TextoCNPJCPF(ref.RefNF.CNPJ) +
                                " modelo: " + std::to_string(ref.RefNF.modelo));
        if (ref.RefNFP.nNF > 0)
            adicionarRotulo(
                r, "NFP Ref.:",
                "série: " + std::to_string(ref.RefNFP.serie) + " número: " + std::to_string(ref.RefNFP.nNF) +
                    " modelo: " + ref.RefNFP.modelo + " emit: " + TextoCNPJCPF(ref.RefNFP.CNPJCPF) +
                    " IE: " + ref.RefNFP.IE + " UF: " + nfe::CodigoUFToUF(ref.RefNFP.cUF));
    }
    if (!r.empty())
        r += o.SeparadorDetalhamentos();
    return r;
}

std::string ManterContingencia(const nfe::TNFe& nfe) {
    using nfe::TfisTipoEmissao;
    switch (nfe.Ide.tpEmis) {
    case TfisTipoEmissao::teNormal:
        return {};
    case TfisTipoEmissao::teDPEC:
        return "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;"
               "DATA/HORA INÍCIO: " +
               (nfe.Ide.dhCont.isZero() ? std::string(" ") : nfe.Ide.dhCont.toBrazilianDateTime()) +
               ";MOTIVO CONTINGÊNCIA: " + (nfe.Ide.xJust.empty() ? std::string(" ") : nfe.Ide.xJust) + ";";
    default:
        return "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;";
    }
}

std::string ManterProtocolo(const nfe::TNFe& nfe) {
    using nfe::TfisTipoEmissao;
    if ((nfe.Ide.tpEmis != TfisTipoEmissao::teContingencia && nfe.Ide.tpEmis != TfisTipoEmissao::teFSDA) ||
        nfe.procNFe.cStat != 100)
        return {};
    return "PROTOCOLO DE AUTORIZAÇÃO DE USO: " + nfe.procNFe.nProt + " " +
           TextoDataHora(nfe.procNFe.dhRecbto) + ";";
}

std::string ManterSuframa(const DanfeOpcoes& o, const nfe::TNFe& nfe) {
    if (nfe.Dest.ISUF.empty() || !o.ExibeDadosInscricaoSuframa)
        return {};
    return "INSCRIÇÃO SUFRAMA: " + nfe.Dest.ISUF + ";";
}

std::string ManterPagamentos(const DanfeOpcoes& o, const nfe::TNFe& nfe) {
    if (o.ExibeCampoDePagamento != TfisInformacoesDePagamento::eipAdicionais || nfe.pag.Count() == 0)
        return {};
    std::string r;
    for (int i = 0; i < nfe.pag.Count(); ++i)
        adicionarRotulo(r, "Pagamento(s): (",
                        nfe::FormaPagamentoToDescricao(nfe.pag[i].tPag, nfe.pag[i].xPag) + " R$" +
                            TextoMoeda(nfe.pag[i].vPag),
                        false);
    return r + ")" + o.SeparadorDetalhamentos();
}

std::string ManterDescricaoPagamentos(const DanfeOpcoes& o, const nfe::TpagCollectionItem& pag) {
    std::string r;
    if (o.DescricaoTipo)
        r += nfe::FormaPagamentoToDescricao(pag.tPag, pag.xPag) + " ";
    if (o.DescricaoBandeira)
        r += nfe::BandeiraCartaoToDescricao(pag.tBand) + " ";
    if (o.DescricaoAutorizacao && !pag.cAut.empty())
        r += "- Aut: " + pag.cAut;
    return r;
}

} // namespace qv::danfe
