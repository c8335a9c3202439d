// imposto (apart from ICMS), impostoDevol and obsItem of an item.
#include "nfe/model/Conversao.h"
#include "nfe/model/writer/CamposImpostos.h"
#include "nfe/model/writer/EscapeXML.h"
#include "nfe/model/writer/TNFeW.h"
#include "nfe/model/validation/ValidadoresDFe.h"
#include "platform/Text.h"

namespace qv::nfe {

namespace c = campos;

namespace {
// Zero and negative amounts both count as "not informed": the groups in this file that use it to
// detect content ignore a value of 0 or below.
bool positivoNFeWImpostos(Currency v) {
    return v > Currency();
}
} // namespace

// The order of the calls is the order of the tags in the XML, and the NF-e schema expects the
// children of imposto in sequence, so the calls can't be rearranged freely.
void TNFeW::GerarGrupoImposto(int i) {
    const TImposto& imp = NFe.Det[i].Imposto;
    grupo("imposto", "M01");
    campo(c::imposto::vTotTrib, imp.vTotTrib);
    // An item counts as a service when its ISSQN situation is filled or, in layouts above 3.0,
    // when a service list code is given. At exactly 3.0 the code alone isn't enough and the item
    // takes the ICMS path.
    const bool servico = imp.ISSQN.cSitTrib != TfisISSQNcSitTrib::ISSQNcSitTribVazio ||
                         (versao() > 3.0 && !imp.ISSQN.cListServ.empty());
    if (servico) {
        // Service items carry IPI only from layout 3.0 on, and it has to come before ISSQN. ICMS
        // and II are never written on this path.
        if (versao() >= 3.0)
            GerarGrupoIPI(i);
        GerarGrupoISSQN(i);
    } else {
        GerarGrupoICMS(i);
        GerarGrupoIPI(i);
        GerarGrupoII(i);
    }
    GerarGrupoPIS(i);
    GerarGrupoPISST(i);
    GerarGrupoCOFINS(i);
    GerarGrupoCOFINSST(i);
    // The interstate share percentage alone decides. With pICMSInterPart at zero the group is left
    // out even if its other values are filled.
    if (positivoNFeWImpostos(imp.ICMSUFDest.pICMSInterPart))
        GerarGrupoICMSUFDest(i);
    grupo("/imposto");
}

void TNFeW::GerarGrupoIPI(int i) {
    // IPI belongs to model 55 only; an item of model 65 leaves here with its data untouched.
    if (NFe.Ide.modelo != 55)
        return;
    // Not const, because an empty cEnq is filled in below and that value stays in the item after
    // writing.
    TIPI& ipi = NFe.Det[i].Imposto.IPI;
    using C = TfisCstIpi;
    // These four codes lead to IPITrib with its values; the others lead to IPINT, which holds
    // nothing but the CST.
    const bool tributado =
        ipi.CST == C::ipi00 || ipi.CST == C::ipi49 || ipi.CST == C::ipi50 || ipi.CST == C::ipi99;
    const bool semValores = ipi.vBC.isZero() && ipi.qUnid.isZero() && ipi.vUnid.isZero() &&
                            ipi.pIPI.isZero() && ipi.vIPI.isZero();
    // ipi00 is a taxed code, so an item with no IPI data at all would otherwise produce a group
    // full of zeros. This test has to come before cEnq receives its default, since it relies on
    // cEnq still being empty.
    if (ipi.cEnq.empty() && ipi.CST == C::ipi00 && semValores)
        return;
    if (!tributado && !Opcoes.GerarTagIPIparaNaoTributado())
        return;
    // Done only once the group is certain to be written, so skipped items don't get the default
    // code.
    if (ipi.cEnq.empty())
        ipi.cEnq = "999";
    grupo("IPI", "O01");
    if (versao() < 4.0)
        campo(c::ipi::clEnq, ipi.clEnq);
    campo(c::ipi::CNPJProd, ipi.CNPJProd);
    campo(c::ipi::cSelo, ipi.cSelo);
    campo(c::ipi::qSelo, ipi.qSelo);
    campo(c::ipi::cEnq, ipi.cEnq);
    if (!tributado) {
        grupo("IPINT", "O08");
        campo(c::ipi::CST, CstIpiToStr(ipi.CST));
        grupo("/IPINT");
    } else {
        // The sums ask whether either member of the pair is filled: a base of 100.00 with a zero
        // rate still selects the value form.
        const bool porValor = positivoNFeWImpostos(ipi.pIPI + ipi.vBC);
        const bool porUnidade = positivoNFeWImpostos(ipi.vUnid + ipi.qUnid);
        if (porValor && porUnidade)
            alerta("O07", "IPITrib", "IPI Tributável",
                   "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>");
        grupo("IPITrib", "O07");
        campo(c::ipi::CST, CstIpiToStr(ipi.CST));
        // The unit form wins when both are filled. With vBC 100, pIPI 5, qUnid 2 and vUnid 1, the
        // alert above is raised and only qUnid and vUnid are written, followed by vIPI.
        if (!porUnidade) {
            campo(c::ipi::vBC, ipi.vBC);
            campo(c::ipi::pIPI, ipi.pIPI);
        } else {
            campo(c::ipi::qUnid, ipi.qUnid);
            campo(c::ipi::vUnid, ipi.vUnid);
        }
        campo(c::ipi::vIPI, ipi.vIPI);
        grupo("/IPITrib");
    }
    grupo("/IPI");
}

void TNFeW::GerarGrupoII(int i) {
    const TII& ii = NFe.Det[i].Imposto.II;
    // Searching backwards from position 0 can match only the first character, so this tests for a
    // CFOP starting with 3. Such an import item gets the II group even when its four amounts are
    // zero.
    const bool importacao = text::trim(NFe.Det[i].Prod.CFOP).rfind('3', 0) == 0;
    if (!importacao && !positivoNFeWImpostos(ii.vBc) && !positivoNFeWImpostos(ii.vDespAdu) && !positivoNFeWImpostos(ii.vII) && !positivoNFeWImpostos(ii.vIOF))
        return;
    grupo("II", "P01");
    campo(c::ii::vBC, ii.vBc);
    campo(c::ii::vDespAdu, ii.vDespAdu);
    campo(c::ii::vII, ii.vII);
    campo(c::ii::vIOF, ii.vIOF);
    grupo("/II");
}

// Serves both PIS and COFINS: tag names, ids and messages come from the field table t, the amounts
// from v. A change here affects both taxes.
void TNFeW::GerarGrupoContribuicao(const c::CamposContribuicao& t, const ValoresContribuicao& v) {
    // Turns the code text into a number so that ranges can be compared: "01" gives 1, empty text
    // gives 0. The XML still receives the original text, with its leading zero.
    const int cst = v.CST.empty() ? 0 : std::atoi(v.CST.c_str());
    const bool naoTributado = (cst >= 4 && cst <= 9);
    // On model 65 the group is dropped when all amounts are zero, unless the CST is 04 to 09, 49
    // or 99. So CST 01 with zeros disappears there, while on model 55 it is written with zeros.
    if (NFe.Ide.modelo == 65 && v.vBC.isZero() && v.aliquota.isZero() && v.valor.isZero() &&
        v.qBCProd.isZero() && v.vAliqProd.isZero() && !naoTributado && cst != 49 && cst != 99)
        return;
    grupo(t.grupo, t.idGrupo);
    // Codes 01 and 02 are charged by percentage on a base, 03 by quantity, and 04 to 09 carry the
    // CST alone.
    if (cst == 1 || cst == 2) {
        grupo(t.aliq, t.idAliq);
        campo(t.CST, v.CST);
        campo(t.vBC, v.vBC);
        campo(t.pAliq, v.aliquota);
        campo(t.vValor, v.valor);
        grupo(std::string("/") + t.aliq);
    } else if (cst == 3) {
        grupo(t.qtde, t.idQtde);
        campo(t.CST, v.CST);
        campo(t.qBCProd, v.qBCProd);
        campo(t.vAliqProd, v.vAliqProd);
        campo(t.vValor, v.valor);
        grupo(std::string("/") + t.qtde);
    } else if (naoTributado) {
        grupo(t.nt, t.idNT);
        campo(t.CST, v.CST);
        grupo(std::string("/") + t.nt);
    } else if (cst >= 49) {
        // From 49 up either form is allowed, and quantity takes precedence: with vBC 50 and
        // qBCProd 3 the alert is raised and the quantity pair is written.
        const bool porQuantidade = positivoNFeWImpostos(v.qBCProd + v.vAliqProd);
        if (positivoNFeWImpostos(v.vBC + v.aliquota) && porQuantidade)
            alerta(t.idOutr, t.outr, t.descOutr, t.msgConjunto);
        grupo(t.outr, t.idOutr);
        campo(t.CST, v.CST);
        if (!porQuantidade) {
            campo(t.vBC, v.vBC);
            campo(t.pAliq, v.aliquota);
        } else {
            campo(t.qBCProd, v.qBCProd);
            campo(t.vAliqProd, v.vAliqProd);
        }
        campo(t.vValor, v.valor);
        grupo(std::string("/") + t.outr);
    }
    grupo(std::string("/") + t.grupo);
}

// The counterpart for tax substitution, also shared by PIS and COFINS. It has no CST, so the
// filled amounts alone choose the form.
void TNFeW::GerarGrupoContribuicaoST(const c::CamposContribuicao& t, const ValoresContribuicaoST& v) {
    if (!positivoNFeWImpostos(v.vBC) && !positivoNFeWImpostos(v.aliquota) && !positivoNFeWImpostos(v.qBCProd) && !positivoNFeWImpostos(v.vAliqProd) &&
        !positivoNFeWImpostos(v.valor))
        return;
    const bool porValor = positivoNFeWImpostos(v.aliquota + v.vBC);
    const bool porQuantidade = positivoNFeWImpostos(v.vAliqProd + v.qBCProd);
    if (porValor && porQuantidade)
        alerta(t.idST, t.grupoST, t.descST, t.msgConjunto);
    // Both forms end the same way. indSoma must follow the amount as the last child, and exists
    // only from layout 4.0.
    const auto fecha = [&] {
        if (versao() >= 4.0 && !v.indSoma.empty())
            campo(t.indSoma, v.indSoma);
        grupo(std::string("/") + t.grupoST);
    };
    // The layout admits one substitution group: with both forms given the
    // quantity form is written, as in the "Outr" groups.
    if (porValor && !porQuantidade) {
        grupo(t.grupoST, t.idST);
        campo(t.vBCST, v.vBC);
        campo(t.pAliqST, v.aliquota);
        campo(t.vValorST, v.valor);
        fecha();
    }
    if (porQuantidade) {
        grupo(t.grupoST, t.idST);
        campo(t.qBCProdST, v.qBCProd);
        campo(t.vAliqProdST, v.vAliqProd);
        campo(t.vValorST, v.valor);
        fecha();
    }
}

void TNFeW::GerarGrupoPIS(int i) {
    const TPIS& p = NFe.Det[i].Imposto.PIS;
    // The braces fill the values by position, so the order matters: here the tax amount comes
    // fourth, before the quantity pair.
    GerarGrupoContribuicao(c::pis, {CstPisToStr(p.CST), p.vBC, p.pPIS, p.vPIS, p.qBCProd, p.vAliqProd});
}

void TNFeW::GerarGrupoPISST(int i) {
    const TPISST& p = NFe.Det[i].Imposto.PISST;
    // In the substitution values the tax amount comes fifth, after the quantity pair, unlike in
    // the ordinary PIS group. Swapped amounts could still compile and end up under the wrong tags.
    GerarGrupoContribuicaoST(
        c::pis, {p.vBc, p.pPis, p.qBCProd, p.vAliqProd, p.vPIS, IndSomaPISSTToStr(p.indSomaPISST)});
}

void TNFeW::GerarGrupoCOFINS(int i) {
    const TCOFINS& p = NFe.Det[i].Imposto.COFINS;
    GerarGrupoContribuicao(c::cofins,
                           {CstCofinsToStr(p.CST), p.vBC, p.pCOFINS, p.vCOFINS, p.qBCProd, p.vAliqProd});
}

void TNFeW::GerarGrupoCOFINSST(int i) {
    const TCOFINSST& p = NFe.Det[i].Imposto.COFINSST;
    GerarGrupoContribuicaoST(c::cofins, {p.vBC, p.pCOFINS, p.qBCProd, p.vAliqProd, p.vCOFINS,
                                         IndSomaCOFINSSTToStr(p.indSomaCOFINSST)});
}

void TNFeW::GerarGrupoISSQN(int i) {
    const TISSQN& s = NFe.Det[i].Imposto.ISSQN;
    // The situation code isn't among these conditions: an item treated as a service only because
    // of cSitTrib gets no ISSQN group.
    if (!positivoNFeWImpostos(s.vBC) && !positivoNFeWImpostos(s.vAliq) && !positivoNFeWImpostos(s.vISSQN) && s.cMunFG <= 0 && s.cListServ.empty())
        return;
    grupo("ISSQN", "U01");
    campo(c::issqn::vBC, s.vBC);
    campo(c::issqn::vAliq, s.vAliq);
    campo(c::issqn::vISSQN, s.vISSQN);
    campo(c::issqn::cMunFG, s.cMunFG);
    if (!ValidarCodigoMunicipio(s.cMunFG))
        alerta("U05", "cMunFG", "Código do Município FG", "Conteúdo inválido");
    // Layouts before 3.10 take the same field with its size set to 3 and 4 instead of the table's
    // own.
    campo(versao() < 3.10 ? c::issqn::cListServ.comTamanho(3, 4) : c::issqn::cListServ, s.cListServ);
    // cSitTrib exists only in the 2.x layouts; 3.10 replaces it with the detailed fields below.
    if (versao() >= 2.0 && versao() < 3.0)
        campo(c::issqn::cSitTrib, ISSQNcSitTribToStr(s.cSitTrib));
    if (versao() >= 3.10) {
        campo(c::issqn::vDeducao, s.vDeducao);
        campo(c::issqn::vOutro, s.vOutro);
        campo(c::issqn::vDescIncond, s.vDescIncond);
        campo(c::issqn::vDescCond, s.vDescCond);
        campo(c::issqn::vISSRet, s.vISSRet);
        campo(c::issqn::indISS, indISSToStr(s.indISS));
        campo(c::issqn::cServico, s.cServico);
        campo(c::issqn::cMun, s.cMun);
        campo(c::issqn::cPais, s.cPais);
        campo(c::issqn::nProcesso, s.nProcesso);
        campo(c::issqn::indIncentivo, indIncentivoToStr(s.indIncentivo));
    }
    grupo("/ISSQN");
}

void TNFeW::GerarGrupoICMSUFDest(int i) {
    const TICMSUFDest& u = NFe.Det[i].Imposto.ICMSUFDest;
    namespace d = c::icmsUFDest;
    grupo("ICMSUFDest", "NA01");
    campo(d::vBCUFDest, u.vBCUFDest);
    // The separate FCP base came with layout 4.0 and sits right after the ICMS base.
    if (versao() >= 4.0)
        campo(d::vBCFCPUFDest, u.vBCFCPUFDest);
    campo(d::pFCPUFDest, u.pFCPUFDest);
    campo(d::pICMSUFDest, u.pICMSUFDest);
    campo(d::pICMSInter, u.pICMSInter);
    campo(d::pICMSInterPart, u.pICMSInterPart);
    campo(d::vFCPUFDest, u.vFCPUFDest);
    campo(d::vICMSUFDest, u.vICMSUFDest);
    campo(d::vICMSUFRemet, u.vICMSUFRemet);
    grupo("/ICMSUFDest");
}

// Has no test of its own: the caller writes it only when pDevol is above zero. The IPI tag inside
// is the returned amount, unrelated to the item's IPI group.
void TNFeW::GerarGrupoImpostoDevol(int i) {
    const TDetCollectionItem& item = NFe.Det[i];
    grupo("impostoDevol", "U50");
    campo(c::devol::pDevol, item.pDevol);
    grupo("IPI", "U60");
    campo(c::devol::vIPIDevol, item.vIPIDevol);
    grupo("/IPI");
    grupo("/impostoDevol");
}

void TNFeW::GerarGrupoObsItem(int i) {
    const TDetCollectionItem& item = NFe.Det[i];
    // The outer group needs at least one text, and obs then skips whichever of the two is empty.
    if (item.obsCont.xTexto.empty() && item.obsFisco.xTexto.empty())
        return;
    grupo("obsItem", "VA01");
    const auto obs = [this](const TobsItem& o, const char* tag, const char* idGrupo, const char* idCampo,
                            const char* idTexto) {
        if (o.xTexto.empty())
            return;
        // The attribute travels inside the group name, so xCampo has to be escaped here before it
        // is joined in. The closing call passes the bare tag.
        grupo(std::string(tag) + " xCampo=\"" + EscaparXML(o.xCampo) + "\"", idGrupo);
        // The limit applies to the trimmed text before escaping: "A & B" counts as 5, however long
        // its escaped form is.
        const std::size_t tamanho = text::length(text::trim(o.xCampo));
        if (tamanho > 20)
            alerta(idCampo, "xCampo", "Identificação do Campo", "Tamanho maior que o máximo permitido");
        else if (tamanho == 0)
            alerta(idCampo, "xCampo", "Identificação do Campo", "Nenhum valor informado");
        // Built on the spot because the same xTexto field has a different id under each of the two
        // tags.
        campo(Campo{"xTexto", idTexto, TfisTipoCampo::tcStr, 1, 60, 1, "Conteúdo do Campo"}, o.xTexto);
        grupo(std::string("/") + tag);
    };
    obs(item.obsCont, "obsCont", "VA02", "VA03", "VA04");
    obs(item.obsFisco, "obsFisco", "VA05", "VA06", "VA07");
    grupo("/obsItem");
}

} // namespace qv::nfe
