/*
 * Fills the parts of NFe_ that lie outside the items: totals, transport, billing, payments,
 * additional information, closing groups, signature and protocol. Each method selects its own
 * level 1 group in Leitor through extrai, then reads fields or goes down a level, so the selection
 * left by one method does not matter to the next. A missing group leaves its destination as it
 * was. LerTotal and LerPag also depend on versao(), which decides which fields or tags are read.
 */
#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/reader/TNFeR.h"

#include <charconv>

namespace qv::nfe {

// The level 2 groups reuse tag names: vBC, vPIS, vCOFINS and vOutro occur in both ICMSTot and
// ISSQNtot. Each group is therefore selected right before its fields are read, and moving a read
// out of its block would change which total it takes.
void TNFeR::LerTotal() {
    if (!extrai(1, "total"))
        return;
    if (extrai(2, "ICMSTot")) {
        TICMSTot& t = NFe_.Total.ICMSTot;
        t.vBC = valor("vBC");
        t.vICMS = valor("vICMS");
        t.vICMSDeson = valor("vICMSDeson");
        t.vFCPUFDest = valor("vFCPUFDest");
        t.vICMSUFDest = valor("vICMSUFDest");
        t.vICMSUFRemet = valor("vICMSUFRemet");
        t.vFCP = valor("vFCP");
        t.vBCST = valor("vBCST");
        t.vST = valor("vST");
        t.vFCPST = valor("vFCPST");
        t.vFCPSTRet = valor("vFCPSTRet");
        t.qBCMono = valor("qBCMono");
        t.vICMSMono = valor("vICMSMono");
        t.qBCMonoReten = valor("qBCMonoReten");
        t.vICMSMonoReten = valor("vICMSMonoReten");
        t.qBCMonoRet = valor("qBCMonoRet");
        t.vICMSMonoRet = valor("vICMSMonoRet");
        t.vProd = valor("vProd");
        t.vFrete = valor("vFrete");
        t.vSeg = valor("vSeg");
        t.vDesc = valor("vDesc");
        t.vII = valor("vII");
        t.vIPI = valor("vIPI");
        t.vIPIDevol = valor("vIPIDevol");
        t.vPIS = valor("vPIS");
        t.vCOFINS = valor("vCOFINS");
        t.vOutro = valor("vOutro");
        t.vNF = valor("vNF");
        t.vTotTrib = valor("vTotTrib");
    }
    if (extrai(2, "ISSQNtot")) {
        TISSQNtot& t = NFe_.Total.ISSQNtot;
        t.vServ = valor("vServ");
        t.vBC = valor("vBC");
        t.vISS = valor("vISS");
        t.vPIS = valor("vPIS");
        t.vCOFINS = valor("vCOFINS");
        // These fields are read from version 3 on. For a lower version they keep their earlier
        // values, while the five above are still filled.
        if (versao() >= 3) {
            t.dCompet = data("dCompet");
            t.vDeducao = valor("vDeducao");
            t.vOutro = valor("vOutro");
            t.vDescIncond = valor("vDescIncond");
            t.vDescCond = valor("vDescCond");
            t.vISSRet = valor("vISSRet");
            enumerado(t.cRegTrib, StrToRegTribISSQN, "cRegTrib");
        }
    }
    // Independent of the two blocks above: it is selected from total again, whether or not they
    // were found.
    if (extrai(2, "retTrib")) {
        TretTrib& t = NFe_.Total.retTrib;
        t.vRetPIS = valor("vRetPIS");
        t.vRetCOFINS = valor("vRetCOFINS");
        t.vRetCSLL = valor("vRetCSLL");
        t.vBCIRRF = valor("vBCIRRF");
        t.vIRRF = valor("vIRRF");
        t.vBCRetPrev = valor("vBCRetPrev");
        t.vRetPrev = valor("vRetPrev");
    }
}

// Returns before touching NFe_.Transp when the group is absent, so Reboque and Vol are not cleared
// in that case.
void TNFeR::LerTransp() {
    if (!extrai(1, "transp"))
        return;
    TTransp& t = NFe_.Transp;
    // modFrete, vagao and balsa are children of transp itself and are read before a level 2 group
    // is selected.
    enumerado(t.modFrete, StrToModalidadeFrete, "modFrete");
    t.vagao = str("vagao");
    t.balsa = str("balsa");
    if (extrai(2, "transporta")) {
        t.Transporta.CNPJCPF = Leitor.rCampoCNPJCPF();
        t.Transporta.xNome = str("xNome");
        t.Transporta.IE = str("IE");
        t.Transporta.xEnder = str("xEnder");
        t.Transporta.xMun = str("xMun");
        t.Transporta.UF = str("UF");
    }
    if (extrai(2, "retTransp")) {
        t.retTransp.vServ = valor("vServ");
        t.retTransp.vBCRet = valor("vBCRet");
        t.retTransp.pICMSRet = valor("pICMSRet");
        t.retTransp.vICMSRet = valor("vICMSRet");
        t.retTransp.CFOP = esp("CFOP");
        t.retTransp.cMunFG = inteiro("cMunFG");
    }
    // placa, UF and RNTC are also the tags of reboque, and UF is a tag of transporta too; the
    // selected group is what keeps them apart.
    if (extrai(2, "veicTransp")) {
        t.veicTransp.placa = str("placa");
        t.veicTransp.UF = str("UF");
        t.veicTransp.RNTC = str("RNTC");
    }
    // Starts empty and takes one entry per reboque, with n counting from 1 until extrai finds no
    // further one.
    t.Reboque.Clear();
    for (int n = 1; extrai(2, "reboque", n); ++n) {
        auto& r = t.Reboque.New();
        r.placa = str("placa");
        r.UF = str("UF");
        r.RNTC = str("RNTC");
    }
    t.Vol.Clear();
    for (int n = 1; extrai(2, "vol", n); ++n) {
        auto& v = t.Vol.New();
        v.qVol = inteiro("qVol");
        v.esp = str("esp");
        v.marca = str("marca");
        v.nVol = str("nVol");
        v.pesoL = valor("pesoL");
        v.pesoB = valor("pesoB");
        // Seals are a second list inside each volume, at level 3 with their own counter m. The
        // volume's own fields are read above because selecting lacres moves the selection away
        // from vol.
        v.Lacres.Clear();
        for (int m = 1; extrai(3, "lacres", m); ++m)
            v.Lacres.New().nLacre = str("nLacre");
    }
}

// The cobr group decides whether billing is read at all. Without it neither Fat nor Dup is
// touched, and Dup is not cleared.
void TNFeR::LerCobr() {
    if (!extrai(1, "cobr"))
        return;
    TCobr& c = NFe_.Cobr;
    // fat and dup are requested at level 1, like cobr itself, and not at level 2 as children are
    // in the other methods.
    if (extrai(1, "fat")) {
        c.Fat.nFat = str("nFat");
        c.Fat.vOrig = valor("vOrig");
        c.Fat.vDesc = valor("vDesc");
        c.Fat.vLiq = valor("vLiq");
    }
    c.Dup.Clear();
    for (int n = 1; extrai(1, "dup", n); ++n) {
        auto& d = c.Dup.New();
        d.nDup = str("nDup");
        d.dVenc = data("dVenc");
        d.vDup = valor("vDup");
    }
}

// Handles two layouts. From version 4 on, pag is a wrapper that holds vTroco and one detPag per
// payment; in version 3 each pag is itself a payment. Below version 3 the method returns and
// leaves NFe_.pag untouched.
void TNFeR::LerPag() {
    if (versao() < 3)
        return;
    TpagCollection& pag = NFe_.pag;
    pag.Clear();
    const bool v4 = versao() >= 4;
    // vTroco belongs to the wrapper, so it is read before the loop selects the first detPag. In
    // version 3 it is not read.
    if (v4 && extrai(1, "pag"))
        pag.vTroco = valor("vTroco");
    // The loop is the same for both layouts and just the tag changes: two detPag in version 4, or
    // two pag in version 3, both give two entries.
    const char* tag = v4 ? "detPag" : "pag";
    for (int n = 1; extrai(1, tag, n); ++n) {
        auto& p = pag.New();
        enumerado(p.indPag, StrToIndicadorPagamento, "indPag");
        enumerado(p.tPag, StrToFormaPagamento, "tPag");
        p.xPag = str("xPag");
        p.vPag = valor("vPag");
        p.dPag = data("dPag");
        p.CNPJPag = str("CNPJPag");
        p.UFPag = str("UFPag");
        // Optional per payment. CNPJ here comes from the card group and is a different field from
        // CNPJPag, which is read from the payment itself. A payment without card keeps the initial
        // values of these six fields.
        if (extrai(2, "card")) {
            enumerado(p.tpIntegra, StrTotpIntegra, "tpIntegra");
            p.CNPJ = str("CNPJ");
            enumerado(p.tBand, StrToBandeiraCartao, "tBand");
            p.cAut = str("cAut");
            p.CNPJReceb = str("CNPJReceb");
            p.idTermPag = str("idTermPag");
        }
    }
}

// The two texts are read while infAdic is selected; the three lists then select its level 2
// children one by one. Lists are cleared after the check, so an absent infAdic leaves them alone.
void TNFeR::LerInfAdic() {
    if (!extrai(1, "infAdic"))
        return;
    TInfAdic& a = NFe_.InfAdic;
    a.infAdFisco = str("infAdFisco");
    a.infCpl = str("infCpl");
    a.obsCont.Clear();
    for (int n = 1; extrai(2, "obsCont", n); ++n) {
        auto& o = a.obsCont.New();
        // xCampo is an attribute of the obsCont tag, hence rAtributo, whereas xTexto is a child
        // element and goes through str.
        o.xCampo = Leitor.rAtributo("xCampo");
        o.xTexto = str("xTexto");
    }
    a.obsFisco.Clear();
    for (int n = 1; extrai(2, "obsFisco", n); ++n) {
        auto& o = a.obsFisco.New();
        o.xCampo = Leitor.rAtributo("xCampo");
        o.xTexto = str("xTexto");
    }
    a.procRef.Clear();
    for (int n = 1; extrai(2, "procRef", n); ++n) {
        auto& r = a.procRef.New();
        r.nProc = str("nProc");
        enumerado(r.indProc, StrToIndicadorProcesso, "indProc");
        enumerado(r.tpAto, StrTotpAto, "tpAto");
    }
}

// Reads five independent groups. Each has its own if in place of an early return, so a missing
// group does not keep the later ones from being read.
void TNFeR::LerGruposFinais() {
    if (extrai(1, "infIntermed")) {
        NFe_.infIntermed.CNPJ = str("CNPJ");
        NFe_.infIntermed.idCadIntTran = str("idCadIntTran");
    }
    if (extrai(1, "exporta")) {
        TExporta& e = NFe_.exporta;
        e.UFembarq = str("UFEmbarq");
        e.xLocEmbarq = str("xLocEmbarq");
        e.UFSaidaPais = str("UFSaidaPais");
        e.xLocExporta = str("xLocExporta");
        e.xLocDespacho = str("xLocDespacho");
    }
    if (extrai(1, "compra")) {
        NFe_.compra.xNEmp = str("xNEmp");
        NFe_.compra.xPed = str("xPed");
        NFe_.compra.xCont = str("xCont");
    }
    if (extrai(1, "cana")) {
        TCana& c = NFe_.cana;
        c.safra = str("safra");
        c.ref = str("ref");
        c.qTotMes = decimal("qTotMes");
        c.qTotAnt = decimal("qTotAnt");
        c.qTotGer = decimal("qTotGer");
        c.vFor = valor("vFor");
        c.vTotDed = valor("vTotDed");
        c.vLiqFor = valor("vLiqFor");
        c.fordia.Clear();
        // The day is an attribute of forDia and the quantity a child element, so they are read in
        // different ways.
        for (int n = 1; extrai(2, "forDia", n); ++n) {
            auto& f = c.fordia.New();
            const std::string dia = Leitor.rAtributo("dia");
            const auto r = std::from_chars(dia.data(), dia.data() + dia.size(), f.dia);
            // Accepts a whole integer and nothing else: "5" gives 5, while "", "5a" and, unlike
            // numeroItem, "+5" throw. dia has to be a named variable, because r.ptr points into
            // its characters.
            if (dia.empty() || r.ec != std::errc() || r.ptr != dia.data() + dia.size())
                throw EConversaoLeitor("'" + dia + "' não é um número inteiro válido");
            f.qtde = valor("qtde");
        }
        c.deduc.Clear();
        for (int n = 1; extrai(2, "deduc", n); ++n) {
            auto& d = c.deduc.New();
            d.xDed = str("xDed");
            d.vDed = valor("vDed");
        }
    }
    // Selecting this group again at level 1 matters for CNPJ, a tag that infIntermed has as well.
    if (extrai(1, "infRespTec")) {
        TinfRespTec& r = NFe_.infRespTec;
        r.CNPJ = str("CNPJ");
        r.xContato = str("xContato");
        r.email = str("email");
        r.fone = str("fone");
        r.idCSRT = inteiro("idCSRT");
        r.hashCSRT = str("hashCSRT");
    }
}

// Signature and infNFeSupl are both level 1 groups, and the second is read even if the first is
// missing.
void TNFeR::LerSignature() {
    // The values are taken from the Signature element only: text elsewhere
    // holding "Reference URI=" must not stand for them.
    if (extrai(1, "Signature")) {
        // The argument names the element as well as the attribute, unlike the bare xCampo or dia
        // elsewhere, because URI sits on Reference, nested inside Signature, and not on the
        // selected group's own tag.
        NFe_.signature.URI = Leitor.rAtributo("Reference URI=");
        NFe_.signature.DigestValue = str("DigestValue");
        NFe_.signature.SignatureValue = str("SignatureValue");
        NFe_.signature.X509Certificate = str("X509Certificate");
    }

    // CDATA sections were turned into escaped text before reading, so the QR
    // text arrives without a wrapper.
    if (extrai(1, "infNFeSupl")) {
        NFe_.infNFeSupl.qrCode = str("qrCode");
        NFe_.infNFeSupl.urlChave = str("urlChave");
    }
}

// A document without protNFe leaves NFe_.procNFe as it was. The protocol carries its own tpAmb,
// chNFe and digVal, which are stored in procNFe apart from the DigestValue that LerSignature
// keeps. dhRecbto goes through dataHora, where the other dates in these readers use data.
void TNFeR::LerProtNFe() {
    if (!extrai(1, "protNFe"))
        return;
    TProcNFe& p = NFe_.procNFe;
    enumerado(p.tpAmb, StrToTipoAmbiente, "tpAmb");
    p.verAplic = str("verAplic");
    p.chNFe = str("chNFe");
    p.dhRecbto = dataHora("dhRecbto");
    p.nProt = str("nProt");
    p.digVal = str("digVal");
    p.cStat = inteiro("cStat");
    p.xMotivo = str("xMotivo");
    p.cMsg = inteiro("cMsg");
    p.xMsg = str("xMsg");
}

} // namespace qv::nfe
