// total, transp, cobr and pag.
#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/writer/CamposTotais.h"
#include "nfe/model/writer/TNFeW.h"
#include "nfe/model/validation/ValidadoresDFe.h"
#include "platform/Text.h"

namespace qv::nfe {

namespace c = campos;

namespace {
bool positivoNFeWTotais(Currency v) {
    return v > Currency();
}
bool preenchidoNFeWTotais(const std::string& s) {
    return !text::trim(s).empty();
}
} // namespace

void TNFeW::GerarGrupoTotal() {
    grupo("total", "W01");
    GerarGrupoICMSTot();
    GerarGrupoISSQNtot();
    GerarGrupoRetTrib();
    grupo("/total");
}

void TNFeW::GerarGrupoICMSTot() {
    const TICMSTot& t = NFe.Total.ICMSTot;
    namespace w = c::icmsTot;
    grupo("ICMSTot", "W02");
    campo(w::vBC, t.vBC);
    campo(w::vICMS, t.vICMS);
    if (versao() >= 3.10) {
        campo(w::vICMSDeson, t.vICMSDeson);
        campo(w::vFCPUFDest, t.vFCPUFDest);
        campo(w::vICMSUFDest, t.vICMSUFDest);
        campo(w::vICMSUFRemet, t.vICMSUFRemet);
    }
    if (versao() >= 4.0)
        campo(w::vFCP, t.vFCP);
    campo(w::vBCST, t.vBCST);
    campo(w::vST, t.vST);
    if (versao() >= 4.0) {
        campo(w::vFCPST, t.vFCPST);
        campo(w::vFCPSTRet, t.vFCPSTRet);
        campo(w::qBCMono, t.qBCMono);
        campo(w::vICMSMono, t.vICMSMono);
        campo(w::qBCMonoReten, t.qBCMonoReten);
        campo(w::vICMSMonoReten, t.vICMSMonoReten);
        campo(w::qBCMonoRet, t.qBCMonoRet);
        campo(w::vICMSMonoRet, t.vICMSMonoRet);
    }
    campo(w::vProd, t.vProd);
    campo(w::vFrete, t.vFrete);
    campo(w::vSeg, t.vSeg);
    campo(w::vDesc, t.vDesc);
    campo(w::vII, t.vII);
    campo(w::vIPI, t.vIPI);
    if (versao() >= 4.0)
        campo(w::vIPIDevol, t.vIPIDevol);
    campo(w::vPIS, t.vPIS);
    campo(w::vCOFINS, t.vCOFINS);
    campo(w::vOutro, t.vOutro);
    campo(w::vNF, t.vNF);
    campo(w::vTotTrib, t.vTotTrib);
    grupo("/ICMSTot");
}

void TNFeW::GerarGrupoISSQNtot() {
    const TISSQNtot& t = NFe.Total.ISSQNtot;
    namespace w = c::issqnTot;
    if (!positivoNFeWTotais(t.vServ) && !positivoNFeWTotais(t.vBC) && !positivoNFeWTotais(t.vISS) && !positivoNFeWTotais(t.vPIS) &&
        !positivoNFeWTotais(t.vCOFINS))
        return;
    grupo("ISSQNtot", "W17");
    campo(w::vServ, t.vServ);
    campo(w::vBC, t.vBC);
    campo(w::vISS, t.vISS);
    campo(w::vPIS, t.vPIS);
    campo(w::vCOFINS, t.vCOFINS);
    if (versao() >= 3.10) {
        campo(w::dCompet, t.dCompet);
        campo(w::vDeducao, t.vDeducao);
        campo(w::vOutro, t.vOutro);
        campo(w::vDescIncond, t.vDescIncond);
        campo(w::vDescCond, t.vDescCond);
        campo(w::vISSRet, t.vISSRet);
        if (t.cRegTrib != TfisRegTribISSQN::RTISSNenhum)
            campo(w::cRegTrib, RegTribISSQNToStr(t.cRegTrib));
    }
    grupo("/ISSQNtot");
}

void TNFeW::GerarGrupoRetTrib() {
    const TretTrib& t = NFe.Total.retTrib;
    namespace w = c::retTrib;
    if (!positivoNFeWTotais(t.vRetPIS) && !positivoNFeWTotais(t.vRetCOFINS) && !positivoNFeWTotais(t.vRetCSLL) && !positivoNFeWTotais(t.vBCIRRF) &&
        !positivoNFeWTotais(t.vIRRF) && !positivoNFeWTotais(t.vBCRetPrev) && !positivoNFeWTotais(t.vRetPrev))
        return;
    grupo("retTrib", "W23");
    campo(w::vRetPIS, t.vRetPIS);
    campo(w::vRetCOFINS, t.vRetCOFINS);
    campo(w::vRetCSLL, t.vRetCSLL);
    campo(w::vBCIRRF, t.vBCIRRF);
    campo(w::vIRRF, t.vIRRF);
    campo(w::vBCRetPrev, t.vBCRetPrev);
    campo(w::vRetPrev, t.vRetPrev);
    grupo("/retTrib");
}

void TNFeW::GerarGrupoTransp() {
    const TTransp& t = NFe.Transp;
    grupo("transp", "X01");
    campo(c::transp::modFrete, ModalidadeFreteToStr(t.modFrete));
    GerarGrupoTransporta();
    GerarGrupoRetTransp();
    GerarGrupoVeicTransp();
    GerarGrupoReboque();
    campo(c::transp::vagao, t.vagao);
    campo(c::transp::balsa, t.balsa);
    GerarGrupoVol();
    grupo("/transp");
}

void TNFeW::GerarGrupoTransporta() {
    const TTransporta& t = NFe.Transp.Transporta;
    if (!preenchidoNFeWTotais(t.CNPJCPF) && !preenchidoNFeWTotais(t.xNome) && !preenchidoNFeWTotais(t.IE) && !preenchidoNFeWTotais(t.xEnder) &&
        !preenchidoNFeWTotais(t.xMun) && !preenchidoNFeWTotais(t.UF))
        return;
    grupo("transporta", "X03");
    const std::string doc = text::trim(t.CNPJCPF);
    if (!doc.empty())
        cnpjCpf("X04", "X05", doc, true, true);
    campo(c::transp::xNome, t.xNome);
    const std::string ie = text::trim(t.IE);
    campo(c::transp::IE, ie == "ISENTO" ? ie : text::digitsOnly(ie));
    campo(c::transp::xEnder, t.xEnder);
    campo(c::transp::xMun, t.xMun);
    const std::string uf = text::trim(t.UF);
    if (!uf.empty()) {
        campo(c::transp::UF, uf);
        if (!ValidarUF(uf))
            invalido(c::transp::UF);
    }
    grupo("/transporta");
}

void TNFeW::GerarGrupoRetTransp() {
    const TretTransp& r = NFe.Transp.retTransp;
    if (!positivoNFeWTotais(r.vServ) && !positivoNFeWTotais(r.vBCRet) && !positivoNFeWTotais(r.pICMSRet) && !positivoNFeWTotais(r.vICMSRet) &&
        !preenchidoNFeWTotais(r.CFOP) && r.cMunFG <= 0)
        return;
    grupo("retTransp", "X11");
    campo(c::transp::vServ, r.vServ);
    campo(c::transp::vBCRet, r.vBCRet);
    campo(c::transp::pICMSRet, r.pICMSRet);
    campo(c::transp::vICMSRet, r.vICMSRet);
    campo(c::transp::CFOP, text::digitsOnly(r.CFOP));
    campo(c::transp::cMunFG, r.cMunFG > 0 ? std::to_string(r.cMunFG) : std::string());
    if (!ValidarCodigoMunicipio(r.cMunFG))
        invalido(c::transp::cMunFG);
    grupo("/retTransp");
}

namespace {
bool veiculoPreenchido(const TVeiculo& v) {
    return preenchidoNFeWTotais(v.placa) || preenchidoNFeWTotais(v.UF) || preenchidoNFeWTotais(v.RNTC);
}
} // namespace

void TNFeW::GerarGrupoVeicTransp() {
    const TveicTransp& v = NFe.Transp.veicTransp;
    if (!veiculoPreenchido(v))
        return;
    grupo("veicTransp", "X18");
    campo(c::transp::placa, v.placa);
    campo(c::transp::UFVeic, v.UF);
    if (!v.UF.empty() && !ValidarUF(v.UF))
        invalido(c::transp::UFVeic);
    campo(c::transp::RNTC, v.RNTC);
    grupo("/veicTransp");
}

void TNFeW::GerarGrupoReboque() {
    const TreboqueCollection& lista = NFe.Transp.Reboque;
    if (lista.Count() > 5)
        alertaOcorrencias("X22", "reboque", "Reboque", 5);
    for (const auto& r : lista) {
        grupo("reboque", "X22");
        campo(c::transp::placa.comId("X23"), r.placa);
        campo(c::transp::UFVeic.comId("X24"), r.UF);
        if (!r.UF.empty() && !ValidarUF(r.UF))
            invalido(c::transp::UFVeic.comId("X24"));
        campo(c::transp::RNTC.comId("X25"), r.RNTC);
        grupo("/reboque");
    }
}

void TNFeW::GerarGrupoVol() {
    const TVolCollection& lista = NFe.Transp.Vol;
    for (int i = 0; i < lista.Count(); ++i) {
        const TVolCollectionItem& v = lista[i];
        grupo("vol", "X26");
        campo(c::transp::qVol, v.qVol);
        campo(c::transp::esp, v.esp);
        campo(c::transp::marca, v.marca);
        campo(c::transp::nVol, v.nVol);
        campo(c::transp::pesoL, v.pesoL);
        campo(c::transp::pesoB, v.pesoB);
        GerarGrupoLacres(i);
        grupo("/vol");
    }
}

void TNFeW::GerarGrupoLacres(int i) {
    for (const auto& l : NFe.Transp.Vol[i].Lacres) {
        grupo("lacres", "X33");
        campo(c::transp::nLacre, l.nLacre);
        grupo("/lacres");
    }
}

void TNFeW::GerarGrupoCobr() {
    const TCobr& cb = NFe.Cobr;
    const TFat& f = cb.Fat;
    if (!preenchidoNFeWTotais(f.nFat) && !positivoNFeWTotais(f.vOrig) && !positivoNFeWTotais(f.vDesc) && !positivoNFeWTotais(f.vLiq) &&
        cb.Dup.Count() == 0)
        return;
    grupo("cobr", "Y01");
    GerarGrupoFat();
    GerarGrupoDup();
    grupo("/cobr");
}

void TNFeW::GerarGrupoFat() {
    const TFat& f = NFe.Cobr.Fat;
    if (!preenchidoNFeWTotais(f.nFat) && !positivoNFeWTotais(f.vOrig) && !positivoNFeWTotais(f.vDesc) && !positivoNFeWTotais(f.vLiq))
        return;
    const bool obrig = Opcoes.CamposFatObrigatorios && versao() >= 4.0;
    grupo("fat", "Y02");
    campo(c::cobr::nFat.obrigatorio(obrig), f.nFat);
    campo(c::cobr::vOrig.obrigatorio(obrig), f.vOrig);
    campo(c::cobr::vDesc.obrigatorio(obrig), f.vDesc);
    campo(c::cobr::vLiq.obrigatorio(obrig), f.vLiq);
    grupo("/fat");
}

void TNFeW::GerarGrupoDup() {
    const TDupCollection& lista = NFe.Cobr.Dup;
    const bool obrig = versao() >= 4.0;
    for (const auto& d : lista) {
        grupo("dup", "Y07");
        campo(c::cobr::nDup.obrigatorio(obrig), d.nDup);
        campo(c::cobr::dVenc.obrigatorio(obrig), d.dVenc);
        campo(c::cobr::vDup, d.vDup);
        grupo("/dup");
    }
    if (lista.Count() > 120)
        alertaOcorrencias("Y07", "dup", "Numero do item", 120);
}

void TNFeW::GerarGrupoPag() {
    const TpagCollection& lista = NFe.pag;
    const bool v4 = versao() >= 4.0;
    if (v4)
        grupo("pag", "YA01");
    for (const auto& p : lista) {
        grupo(v4 ? "detPag" : "pag", v4 ? "YA01a" : "YA01");
        if (v4)
            campo(c::pag::indPag, IndicadorPagamentoToStr(p.indPag));
        campo(c::pag::tPag, FormaPagamentoToStr(p.tPag));
        campo(c::pag::xPag, p.xPag);
        campo(c::pag::vPag, p.vPag);
        campo(c::pag::dPag, p.dPag);
        if (!p.CNPJPag.empty() || !p.UFPag.empty()) {
            campo(c::pag::CNPJPag, p.CNPJPag);
            campo(c::pag::UFPag, p.UFPag);
        }
        if (p.tpIntegra != TtpIntegra::tiNaoInformado) {
            grupo("card", "YA04");
            campo(c::pag::tpIntegra, tpIntegraToStr(p.tpIntegra));
            campo(c::pag::CNPJ, p.CNPJ);
            campo(c::pag::tBand, BandeiraCartaoToStr(p.tBand));
            campo(c::pag::cAut, p.cAut);
            campo(c::pag::CNPJReceb, p.CNPJReceb);
            campo(c::pag::idTermPag, p.idTermPag);
            grupo("/card");
        }
        grupo(v4 ? "/detPag" : "/pag");
    }
    if (v4) {
        campo(c::pag::vTroco, lista.vTroco);
        grupo("/pag");
    }
    if (lista.Count() > 100)
        alertaOcorrencias("YA01", "pag", "", 100);
}

} // namespace qv::nfe
