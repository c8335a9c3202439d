/*
 * Fills NFe_.Det from the item section of the invoice XML held by Leitor. LerDet cuts that section
 * out, gives Leitor one item at a time and calls LerItem, which goes down through LerProd into the
 * nested groups. These methods share the group currently selected in Leitor: extrai selects one at
 * a given level and the reads after it draw on it, so a parent's own fields are read before its
 * children are selected. Once items are found, Leitor is left with the text from the total group
 * on, so groups placed before the items have to be read before LerDet runs.
 */
#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/reader/TNFeR.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace qv::nfe {

namespace {

constexpr auto nposNFeRItens = std::string::npos;

// The item number between the first two quotes after nItem=, as a whole integer.
int numeroItem(std::string_view item, char aspas) {
    // Stays empty when the attribute or one of its quotes is missing. Empty text is refused below,
    // so a missing number ends in the same exception as a malformed one.
    std::string_view texto;
    if (const auto p = item.find("nItem="); p != nposNFeRItens) {
        // For nItem="12", a and b are the two quotes and the text between them has b - a - 1 = 2
        // characters. The second search is skipped when a is npos, because a + 1 would wrap to 0
        // and search from the start of the item.
        const auto a = item.find(aspas, p);
        const auto b = a == nposNFeRItens ? nposNFeRItens : item.find(aspas, a + 1);
        if (b != nposNFeRItens)
            texto = item.substr(a + 1, b - a - 1);
    }
    // std::from_chars does not accept a leading plus, so it is dropped from this copy: "+3" gives
    // 3. The exception still quotes texto as it was written.
    std::string_view digitos = texto;
    if (!digitos.empty() && digitos.front() == '+')
        digitos.remove_prefix(1);
    int n = 0;
    const auto r = std::from_chars(digitos.data(), digitos.data() + digitos.size(), n);
    // Checking the end pointer makes the whole text count: "1a" stops after the 1 and throws. A
    // number too large for int, such as 2147483648, throws through r.ec.
    if (digitos.empty() || r.ec != std::errc() || r.ptr != digitos.data() + digitos.size())
        throw EConversaoLeitor("'" + std::string(texto) + "' não é um número inteiro válido");
    return n;
}

std::size_t procurarTexto(std::string_view texto, std::string_view padrao, std::size_t de) {
    return TLeitor::Procurar(texto, padrao, de);
}

// Copies the stretches between CRLF pairs and leaves a lone CR or LF in place. The result is not
// scanned again, so CR CR LF LF becomes CR LF.
std::string removerQuebras(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    std::size_t i = 0;
    for (std::size_t p = s.find("\r\n"); p != nposNFeRItens; p = s.find("\r\n", i)) {
        r.append(s.substr(i, p - i));
        i = p + 2;
    }
    r.append(s.substr(i));
    return r;
}

// A decimal's text form as the integer it is when whole ("1"), else its digits.
std::string textoDecimal(double v) {
    if (v == static_cast<double>(static_cast<long long>(v)) && v > -1e15 && v < 1e15)
        return std::to_string(static_cast<long long>(v));
    // Without a precision argument, to_chars writes the shortest text that reads back as the same
    // double, so 1.5 gives "1.5". It adds no terminator, hence the string is built up to r.ptr.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

// Works on its own copy of the document, because Leitor's text is replaced on each pass of the
// loop. An item that cannot be converted throws out of the method.
void TNFeR::LerDet() {
    std::string documento = Leitor.Arquivo();
    std::string itens;
    const auto primeiro = TLeitor::Procurar(documento, "<det nItem=");
    const auto total = TLeitor::Procurar(documento, "<total");
    // Both marks have to be present and in this order. Otherwise itens stays empty, the loop ends
    // on its first search and NFe_.Det is left empty.
    if (primeiro != nposNFeRItens && total != nposNFeRItens && primeiro < total)
        itens = removerQuebras(std::string_view(documento).substr(primeiro, total - primeiro));

    NFe_.Det.Clear();
    // Each item is cut off the front of what is left, so a cursor does it.
    std::size_t cursor = 0;
    while (true) {
        const auto inicio = procurarTexto(itens, "<det nItem=", cursor);
        if (inicio == nposNFeRItens)
            break;
        const auto fim = procurarTexto(itens, "</det>", inicio);
        // The 6 is the length of the closing det tag, so the cut includes it. An item without a
        // closing tag runs to the end of the section, which makes it the last one.
        const std::size_t depois = fim == nposNFeRItens ? itens.size() : fim + 6;
        // With just this item as its text, Leitor cannot find a group that belongs to a
        // neighbouring item.
        Leitor.SetArquivo(itens.substr(inicio, depois - inicio));
        cursor = depois;

        // Runs before Det.New(), so a bad item number throws without adding an entry for that
        // item.
        const int n = numeroItem(Leitor.Arquivo(), aspas_);
        const std::string q(1, aspas_);
        // The tag to look for is rebuilt from the parsed number, with the same quote character
        // that numeroItem searched for.
        const bool achou = Leitor.Extrair(1, "det nItem=" + q + std::to_string(n) + q, "det");
        auto& det = NFe_.Det.New();
        det.Prod.nItem = n;
        // A det not found under its own number (nItem="01") reads empty rather
        // than from the previous item's groups.
        if (achou)
            LerItem(det);
    }
    // The groups after the items are read from the text after them: they
    // follow the items in the layout, and an item's text must not stand in
    // for them. The whole text is put back when reading ends.
    documentoInteiro_ = std::move(documento);
    // The same test as for cutting the items. With the first item at 500 and the total at 9000,
    // Leitor's text now starts at 9000; when no item section was found, the offset is 0 and the
    // full text stays.
    const std::size_t fimDosItens = primeiro != nposNFeRItens && total != nposNFeRItens && primeiro < total ? total : 0;
    Leitor.SetArquivo(documentoInteiro_.substr(fimDosItens));
}

// Expects the det group to be selected at level 1, as LerDet has just done. A group missing from
// the item is skipped, and its fields keep what Det.New() gave them.
void TNFeR::LerItem(TDetCollectionItem& det) {
    // Read first, while det is still the selected group; the calls below move the selection to its
    // children.
    det.infAdProd = str("infAdProd");
    if (extrai(2, "prod"))
        LerProd(det.Prod);
    if (extrai(2, "imposto"))
        LerImposto(det.Imposto);
    // pDevol belongs to impostoDevol itself and is read before IPI, one level deeper, is selected
    // for vIPIDevol.
    if (extrai(2, "impostoDevol")) {
        det.pDevol = valor("pDevol");
        if (extrai(3, "IPI"))
            det.vIPIDevol = valor("vIPIDevol");
    }
    // An item holds one obsCont and one obsFisco, so they are selected without a counter, unlike
    // the lists of the same names in LerInfAdic.
    if (extrai(2, "obsItem")) {
        if (extrai(3, "obsCont")) {
            det.obsCont.xCampo = Leitor.rAtributo("xCampo");
            det.obsCont.xTexto = str("xTexto");
        }
        if (extrai(3, "obsFisco")) {
            det.obsFisco.xCampo = Leitor.rAtributo("xCampo");
            det.obsFisco.xTexto = str("xTexto");
        }
    }
}

// Expects prod to be the selected group. LerListasProd has to stay last, since it selects level 3
// groups and the plain fields above it would then be read from the wrong place.
void TNFeR::LerProd(TProd& p) {
    p.cProd = str("cProd");
    p.cEAN = str("cEAN");
    p.cBarra = str("cBarra");
    p.xProd = str("xProd");
    p.NCM = str("NCM");
    p.CEST = str("CEST");
    // Below version 4 these three fields are not read and keep their earlier values.
    if (versao() >= 4) {
        enumerado(p.indEscala, StrToIndEscala, "indEscala");
        p.CNPJFab = str("CNPJFab");
        p.cBenef = str("cBenef");
    }
    p.EXTIPI = str("EXTIPI");
    p.CFOP = esp("CFOP");
    p.uCom = str("uCom");
    p.qCom = valor("qCom");
    p.vUnCom = decimal("vUnCom");
    p.vProd = valor("vProd");
    p.cEANTrib = str("cEANTrib");
    p.cBarraTrib = str("cBarraTrib");
    p.uTrib = str("uTrib");
    p.qTrib = valor("qTrib");
    p.vUnTrib = decimal("vUnTrib");
    p.vFrete = valor("vFrete");
    p.vSeg = valor("vSeg");
    p.vDesc = valor("vDesc");
    p.vOutro = valor("vOutro");
    // The indicator goes through a number and back to text, so that a value of 1.0 reaches
    // StrToIndicadorTotal as "1".
    codigo(p.IndTot, StrToIndicadorTotal, textoDecimal(decimal("indTot")));
    p.xPed = str("xPed");
    p.nItemPed = str("nItemPed");
    p.nRECOPI = str("nRECOPI");
    p.nFCI = str("nFCI");
    LerListasProd(p);
}

// Repeated groups share one pattern: clear the list, then ask for occurrence 1, 2, 3 and so on
// until extrai fails. Clearing first keeps a second reading from adding to the first. Groups that
// occur once, veicProd and comb, are selected without a counter and not cleared.
void TNFeR::LerListasProd(TProd& p) {
    p.NVE.Clear();
    for (int n = 1; extrai(3, "NVE", n); ++n)
        p.NVE.New().NVE = str("NVE");

    p.DI.Clear();
    for (int n = 1; extrai(3, "DI", n); ++n) {
        auto& di = p.DI.New();
        di.nDi = str("nDI");
        di.dDi = data("dDI");
        di.xLocDesemb = str("xLocDesemb");
        di.UFDesemb = str("UFDesemb");
        di.dDesemb = data("dDesemb");
        enumeradoInteiro(di.tpViaTransp, StrToTipoViaTransp, "tpViaTransp");
        di.vAFRMM = valor("vAFRMM");
        enumeradoInteiro(di.tpIntermedio, StrToTipoIntermedio, "tpIntermedio");
        di.CNPJ = Leitor.rCampoCNPJCPF();
        di.UFTerceiro = str("UFTerceiro");
        di.cExportador = str("cExportador");
        di.adi.Clear();
        // The inner list is one level below DI and has its own counter. DI's own fields are read
        // above, before adi becomes the selected group.
        for (int m = 1; extrai(4, "adi", m); ++m) {
            auto& adi = di.adi.New();
            adi.nAdicao = inteiro("nAdicao");
            adi.nSeqAdi = inteiro("nSeqAdic");
            adi.cFabricante = str("cFabricante");
            adi.vDescDI = valor("vDescDI");
            adi.nDraw = str("nDraw");
        }
    }

    p.detExport.Clear();
    for (int n = 1; extrai(3, "detExport", n); ++n) {
        auto& d = p.detExport.New();
        d.nDraw = str("nDraw");
        // nDraw comes from detExport itself, the three fields below from its exportInd child;
        // without that child they keep their initial values.
        if (extrai(4, "exportInd")) {
            d.nRE = str("nRE");
            d.chNFe = str("chNFe");
            d.qExport = valor("qExport");
        }
    }

    p.rastro.Clear();
    for (int n = 1; extrai(3, "rastro", n); ++n) {
        auto& r = p.rastro.New();
        r.nLote = str("nLote");
        r.qLote = valor("qLote");
        r.dFab = data("dFab");
        r.dVal = data("dVal");
        r.cAgreg = str("cAgreg");
    }

    if (extrai(3, "veicProd"))
        LerVeicProd(p.veicProd);

    p.med.Clear();
    for (int n = 1; extrai(3, "med", n); ++n) {
        auto& m = p.med.New();
        m.cProdANVISA = str("cProdANVISA");
        m.xMotivoIsencao = str("xMotivoIsencao");
        m.nLote = str("nLote");
        m.qLote = valor("qLote");
        m.dFab = data("dFab");
        m.dVal = data("dVal");
        m.vPMC = valor("vPMC");
    }

    p.arma.Clear();
    for (int n = 1; extrai(3, "arma", n); ++n) {
        auto& a = p.arma.New();
        enumerado(a.tpArma, StrToTipoArma, "tpArma");
        a.nSerie = str("nSerie");
        a.nCano = str("nCano");
        a.descr = str("descr");
    }

    if (extrai(3, "comb"))
        LerComb(p.comb);
}

// Fills v from the selected veicProd group. Weights are kept as text here, while LerTransp reads
// the tags of the same names through valor. The tags tpOp and cilin differ in case from the fields
// tpOP and Cilin.
void TNFeR::LerVeicProd(TveicProd& v) {
    enumerado(v.tpOP, StrToTipoOperacao, "tpOp");
    v.chassi = str("chassi");
    v.cCor = str("cCor");
    v.xCor = str("xCor");
    v.pot = str("pot");
    v.Cilin = str("cilin");
    v.pesoL = str("pesoL");
    v.pesoB = str("pesoB");
    v.nSerie = str("nSerie");
    v.tpComb = str("tpComb");
    v.nMotor = str("nMotor");
    v.CMT = str("CMT");
    v.dist = str("dist");
    v.anoMod = inteiro("anoMod");
    v.anoFab = inteiro("anoFab");
    v.tpPint = str("tpPint");
    v.tpVeic = inteiro("tpVeic");
    v.espVeic = inteiro("espVeic");
    v.VIN = str("VIN");
    enumerado(v.condVeic, StrToCondicaoVeiculo, "condVeic");
    v.cMod = str("cMod");
    v.cCorDENATRAN = str("cCorDENATRAN");
    v.lota = inteiro("lota");
    v.tpRest = inteiro("tpRest");
}

// Reads comb's own fields first, then its level 4 children. The children are independent of one
// another, so a missing one does not stop the rest.
void TNFeR::LerComb(TComb& c) {
    c.cProdANP = inteiro("cProdANP");
    c.pMixGN = valor("pMixGN");
    c.descANP = str("descANP");
    c.pGLP = valor("pGLP");
    c.pGNn = valor("pGNn");
    c.pGNi = valor("pGNi");
    c.vPart = valor("vPart");
    c.CODIF = esp("CODIF");
    c.qTemp = valor("qTemp");
    c.UFcons = str("UFCons");
    // Gives ICMSCons.UFcons a value even when the ICMSCons group is absent. If the group is
    // present, its own UFCons replaces this one at the end of the method.
    c.ICMSCons.UFcons = c.UFcons;
    c.pBio = valor("pBio");
    c.origComb.Clear();
    for (int n = 1; extrai(4, "origComb", n); ++n) {
        auto& o = c.origComb.New();
        enumerado(o.indImport, StrToindImport, "indImport");
        o.cUFOrig = inteiro("cUFOrig");
        o.pOrig = valor("pOrig");
    }
    if (extrai(4, "CIDE")) {
        c.CIDE.qBCProd = valor("qBCProd");
        c.CIDE.vAliqProd = valor("vAliqProd");
        c.CIDE.vCIDE = valor("vCIDE");
    }
    if (extrai(4, "encerrante")) {
        c.encerrante.nBico = inteiro("nBico");
        c.encerrante.nBomba = inteiro("nBomba");
        c.encerrante.nTanque = inteiro("nTanque");
        c.encerrante.vEncIni = valor("vEncIni");
        c.encerrante.vEncFin = valor("vEncFin");
    }
    if (extrai(4, "ICMSComb")) {
        c.ICMS.vBCICMS = valor("vBCICMS");
        c.ICMS.vICMS = valor("vICMS");
        c.ICMS.vBCICMSST = valor("vBCICMSST");
        c.ICMS.vICMSST = valor("vICMSST");
    }
    if (extrai(4, "ICMSInter")) {
        c.ICMSInter.vBCICMSSTDest = valor("vBCICMSSTDest");
        c.ICMSInter.vICMSSTDest = valor("vICMSSTDest");
    }
    if (extrai(4, "ICMSCons")) {
        c.ICMSCons.vBCICMSSTCons = valor("vBCICMSSTCons");
        c.ICMSCons.vICMSSTCons = valor("vICMSSTCons");
        c.ICMSCons.UFcons = str("UFCons");
    }
}

} // namespace qv::nfe
