#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/reader/TNFeR.h"

namespace qv::nfe {

void TNFeR::LerImposto(TImposto& imposto) {
    imposto.vTotTrib = valor("vTotTrib");
    if (extrai(3, "ICMS"))
        LerICMS(imposto.ICMS);
    if (extrai(3, "ICMSUFDest")) {
        TICMSUFDest& u = imposto.ICMSUFDest;
        u.vBCUFDest = valor("vBCUFDest");
        u.vBCFCPUFDest = valor("vBCFCPUFDest");
        u.pFCPUFDest = valor("pFCPUFDest");
        u.pICMSUFDest = valor("pICMSUFDest");
        u.pICMSInter = valor("pICMSInter");
        u.pICMSInterPart = valor("pICMSInterPart");
        u.vFCPUFDest = valor("vFCPUFDest");
        u.vICMSUFDest = valor("vICMSUFDest");
        u.vICMSUFRemet = valor("vICMSUFRemet");
    }
    if (extrai(3, "IPI")) {
        TIPI& ipi = imposto.IPI;
        ipi.clEnq = str("clEnq");
        ipi.CNPJProd = str("CNPJProd");
        ipi.cSelo = str("cSelo");
        ipi.qSelo = inteiro("qSelo");
        ipi.cEnq = str("cEnq");
        ipi.CST = NFe_.Ide.tpNF == TfisTipoNFe::tnEntrada ? TfisCstIpi::ipi03 : TfisCstIpi::ipi53;
        if (extrai(3, "IPITrib")) {
            enumerado(ipi.CST, StrToCstIpi, "CST");
            ipi.vBC = valor("vBC");
            ipi.qUnid = valor("qUnid");
            ipi.vUnid = valor("vUnid");
            ipi.pIPI = valor("pIPI");
            ipi.vIPI = valor("vIPI");
        }
        if (extrai(3, "IPINT"))
            enumerado(ipi.CST, StrToCstIpi, "CST");
    }
    if (extrai(3, "II")) {
        TII& ii = imposto.II;
        ii.vBc = valor("vBC");
        ii.vDespAdu = valor("vDespAdu");
        ii.vII = valor("vII");
        ii.vIOF = valor("vIOF");
    }
    LerImpostosContribuicao(imposto);
    if (extrai(3, "ISSQN")) {
        TISSQN& s = imposto.ISSQN;
        s.vBC = valor("vBC");
        s.vAliq = valor("vAliq");
        s.vISSQN = valor("vISSQN");
        s.cMunFG = inteiro("cMunFG");
        s.cListServ = str("cListServ");
        enumerado(s.cSitTrib, StrToISSQNcSitTrib, "cSitTrib");
        s.vDeducao = valor("vDeducao");
        s.vOutro = valor("vOutro");
        s.vDescIncond = valor("vDescIncond");
        s.vDescCond = valor("vDescCond");
        s.vISSRet = valor("vISSRet");
        enumerado(s.indISS, StrToindISS, "indISS");
        s.cServico = str("cServico");
        s.cMun = inteiro("cMun");
        s.cPais = inteiro("cPais");
        s.nProcesso = str("nProcesso");
        enumerado(s.indIncentivo, StrToindIncentivo, "indIncentivo");
    }
}

void TNFeR::LerImpostosContribuicao(TImposto& imposto) {
    if (extrai(3, "PIS")) {
        TPIS& p = imposto.PIS;
        enumerado(p.CST, StrToCstPis, "CST");
        p.vBC = valor("vBC");
        p.pPIS = valor("pPIS");
        p.vPIS = valor("vPIS");
        p.qBCProd = valor("qBCProd");
        p.vAliqProd = valor("vAliqProd");
    }
    if (extrai(3, "PISST")) {
        TPISST& p = imposto.PISST;
        p.vBc = valor("vBC");
        p.pPis = valor("pPIS");
        p.qBCProd = valor("qBCProd");
        p.vAliqProd = valor("vAliqProd");
        p.vPIS = valor("vPIS");
        enumerado(p.indSomaPISST, StrToIndSomaPISST, "indSomaPISST");
    }
    if (extrai(3, "COFINS")) {
        TCOFINS& c = imposto.COFINS;
        enumerado(c.CST, StrToCstCofins, "CST");
        c.vBC = valor("vBC");
        c.pCOFINS = valor("pCOFINS");
        c.qBCProd = valor("qBCProd");
        c.vAliqProd = valor("vAliqProd");
        c.vCOFINS = valor("vCOFINS");
    }
    if (extrai(3, "COFINSST")) {
        TCOFINSST& c = imposto.COFINSST;
        c.vBC = valor("vBC");
        c.pCOFINS = valor("pCOFINS");
        c.qBCProd = valor("qBCProd");
        c.vAliqProd = valor("vAliqProd");
        c.vCOFINS = valor("vCOFINS");
        enumerado(c.indSomaCOFINSST, StrToIndSomaCOFINSST, "indSomaCOFINSST");
    }
}

void TNFeR::LerICMS(TICMS& i) {
    enumerado(i.orig, StrToOrigemMercadoria, "orig");
    enumerado(i.CST, StrToCSTIcms, "CST");
    if (!Leitor.Conteudo("CSOSN").empty())
        enumeradoInteiro(i.CSOSN, StrToCSOSNIcms, "CSOSN");
    else
        i.CSOSN = TfisCSOSNIcms::csosnVazio;
    enumerado(i.modBC, StrToDeterminacaoBaseIcms, "modBC");
    i.pRedBC = valor("pRedBC");
    i.vBC = valor("vBC");
    i.pICMS = valor("pICMS");
    i.vICMSOp = valor("vICMSOp");
    i.pDif = valor("pDif");
    i.vICMSDif = valor("vICMSDif");
    i.vICMS = valor("vICMS");
    i.vBCFCP = valor("vBCFCP");
    i.pFCP = valor("pFCP");
    i.vFCP = valor("vFCP");
    enumerado(i.modBCST, StrToDeterminacaoBaseIcmsST, "modBCST");
    i.pMVAST = valor("pMVAST");
    i.pRedBCST = valor("pRedBCST");
    i.vBCST = valor("vBCST");
    i.pICMSST = valor("pICMSST");
    i.vICMSST = valor("vICMSST");
    i.vBCFCPST = valor("vBCFCPST");
    i.pFCPST = valor("pFCPST");
    i.vFCPST = valor("vFCPST");
    i.UFST = str("UFST");
    i.pBCOp = valor("pBCOp");
    i.vBCSTRet = valor("vBCSTRet");
    i.vICMSSTRet = valor("vICMSSTRet");
    i.vICMSDeson = valor("vICMSDeson");
    i.vBCFCPSTRet = valor("vBCFCPSTRet");
    i.pFCPSTRet = valor("pFCPSTRet");
    i.vFCPSTRet = valor("vFCPSTRet");
    i.pST = valor("pST");
    enumerado(i.motDesICMS, StrToMotivoDesoneracaoICMS, "motDesICMS");
    i.pCredSN = valor("pCredSN");
    i.vCredICMSSN = valor("vCredICMSSN");
    i.vBCSTDest = valor("vBCSTDest");
    i.vICMSSTDest = valor("vICMSSTDest");
    i.pRedBCEfet = valor("pRedBCEfet");
    i.vBCEfet = valor("vBCEfet");
    i.pICMSEfet = valor("pICMSEfet");
    i.vICMSEfet = valor("vICMSEfet");
    i.vICMSSTDeson = valor("vICMSSTDeson");
    enumerado(i.motDesICMSST, StrToMotivoDesoneracaoICMS, "motDesICMSST");
    i.pFCPDif = valor("pFCPDif");
    i.vFCPDif = valor("vFCPDif");
    i.vFCPEfet = valor("vFCPEfet");
    i.adRemICMS = valor("adRemICMS");
    i.vICMSMono = valor("vICMSMono");
    i.adRemICMSReten = valor("adRemICMSReten");
    i.vICMSMonoReten = valor("vICMSMonoReten");
    i.vICMSMonoDif = valor("vICMSMonoDif");
    i.adRemICMSRet = valor("adRemICMSRet");
    i.vICMSMonoRet = valor("vICMSMonoRet");
    i.qBCMono = valor("qBCMono");
    i.qBCMonoReten = valor("qBCMonoReten");
    i.pRedAdRem = valor("pRedAdRem");
    if (!i.pRedAdRem.isZero())
        enumerado(i.motRedAdRem, StrTomotRedAdRem, "motRedAdRem");
    i.qBCMonoRet = valor("qBCMonoRet");
    i.vICMSMonoOp = valor("vICMSMonoOp");
    i.vICMSSubstituto = valor("vICMSSubstituto");
    // Absent (the usual case) keeps "no": the converter's fallback would be "yes".
    enumerado(i.indDeduzDeson, StrToIndicador, "indDeduzDeson");

    if (extrai(4, "ICMSPart")) {
        if (i.CST == TfisCSTIcms::cst10)
            i.CST = TfisCSTIcms::cstPart10;
        else if (i.CST == TfisCSTIcms::cst90)
            i.CST = TfisCSTIcms::cstPart90;
    } else if (extrai(4, "ICMSST")) {
        if (i.CST == TfisCSTIcms::cst41)
            i.CST = TfisCSTIcms::cstRep41;
        else if (i.CST == TfisCSTIcms::cst60)
            i.CST = TfisCSTIcms::cstRep60;
    }
}

} // namespace qv::nfe
