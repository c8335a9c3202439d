// The ICMS group of an item: one sub-group chosen by CST or CSOSN, the
// issuer's regime and the layout version.
#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/writer/CamposIcms.h"
#include "nfe/model/writer/TNFeW.h"

namespace qv::nfe {

namespace ic = campos::icms;

namespace {

bool positivo(Currency v) {
    return v > Currency();
}
template <typename... C> bool algumPositivo(C... v) {
    return (positivo(v) || ...);
}

bool forcar(TForcarGeracaoTag opcao, TfisTipoAmbiente ambiente) {
    switch (opcao) {
    case TForcarGeracaoTag::fgtSempre:
        return true;
    case TForcarGeracaoTag::fgtSomenteProducao:
        return ambiente == TfisTipoAmbiente::taProducao;
    case TForcarGeracaoTag::fgtSomenteHomologacao:
        return ambiente == TfisTipoAmbiente::taHomologacao;
    case TForcarGeracaoTag::fgtNunca:
        break;
    }
    return false;
}

} // namespace

bool TNFeW::GerarTag938() const {
    return forcar(Opcoes.ForcarGerarTagRejeicao938, NFe.Ide.tpAmb);
}

bool TNFeW::GerarTag906() const {
    return forcar(Opcoes.ForcarGerarTagRejeicao906, NFe.Ide.tpAmb) &&
           NFe.Ide.indFinal == TfisConsumidorFinal::cfConsumidorFinal;
}

std::string TNFeW::SufixoGrupoICMS(TfisCSTIcms cst) const {
    using C = TfisCSTIcms;
    switch (cst) {
    case C::cst00:
        return "00";
    case C::cst10:
        return "10";
    case C::cst20:
        return "20";
    case C::cst30:
        return "30";
    case C::cst40:
    case C::cst41:
    case C::cst50:
        return "40";
    case C::cst51:
        return "51";
    case C::cst60:
        return "60";
    case C::cst70:
        return "70";
    case C::cst80:
        return "80";
    case C::cst81:
        return "81";
    case C::cst90:
        return "90";
    case C::cstPart10:
    case C::cstPart90:
        return "Part";
    case C::cstRep41:
        return "ST";
    case C::cstRep60:
        return versao() >= 4.0 ? "ST" : "60";
    case C::cst02:
        return "02";
    case C::cst15:
        return "15";
    case C::cst53:
        return "53";
    case C::cst61:
        return "61";
    default:
        return "";
    }
}

void TNFeW::GerarGrupoICMS(int i) {
    using C = TfisCSTIcms;
    const TICMS& t = NFe.Det[i].Imposto.ICMS;
    const bool v4 = versao() >= 4.0;
    const bool v310 = versao() >= 3.10;
    const auto req = [this](const Campo& c, Currency v) { campo(c, v); };
    const auto opt = [this](const Campo& c, Currency v) { campo(c.opcional(), v); };

    // Field blocks shared by several sub-groups.
    const auto blocoFCP = [&] {
        if (v4 && algumPositivo(t.vBCFCP, t.pFCP, t.vFCP)) {
            req(ic::vBCFCP, t.vBCFCP);
            req(ic::pFCP, t.pFCP);
            req(ic::vFCP, t.vFCP);
        }
    };
    const auto blocoST = [&](const Campo& campoMVA) {
        campo(ic::modBCST, DeterminacaoBaseIcmsSTToStr(t.modBCST));
        opt(campoMVA, t.pMVAST);
        opt(ic::pRedBCST, t.pRedBCST);
        req(ic::vBCST, t.vBCST);
        req(ic::pICMSST, t.pICMSST);
        req(ic::vICMSST, t.vICMSST);
    };
    const auto blocoFCPST = [&] {
        if (v4 && algumPositivo(t.vBCFCPST, t.pFCPST, t.vFCPST)) {
            req(ic::vBCFCPST, t.vBCFCPST);
            req(ic::pFCPST, t.pFCPST);
            req(ic::vFCPST, t.vFCPST);
        }
    };
    const auto deduzDeson = [&] {
        if (v4 && t.indDeduzDeson == TIndicador::tiSim)
            campo(ic::indDeduzDeson, "1");
    };
    const auto blocoDeson = [&](const Campo& cValor, const Campo& cMotivo) {
        if (v310 && positivo(t.vICMSDeson)) {
            req(cValor, t.vICMSDeson);
            campo(cMotivo, MotivoDesoneracaoICMSToStr(t.motDesICMS));
            deduzDeson();
        }
    };
    const auto blocoSTDeson = [&] {
        if (v4 && positivo(t.vICMSSTDeson)) {
            req(ic::vICMSSTDeson, t.vICMSSTDeson);
            campo(ic::motDesICMSST, MotivoDesoneracaoICMSToStr(t.motDesICMSST));
        }
    };
    const auto blocoRetido = [&](const Campo& campoPST) {
        if (algumPositivo(t.vBCSTRet, t.pST, t.vICMSSubstituto, t.vICMSSTRet) || GerarTag938()) {
            req(ic::vBCSTRet, t.vBCSTRet);
            if (v4) {
                req(campoPST, t.pST);
                campo(ic::vICMSSubstituto.obrigatorio(GerarTag938()), t.vICMSSubstituto);
            }
            req(ic::vICMSSTRet, t.vICMSSTRet);
        }
    };
    const auto blocoFCPSTRet = [&] {
        if (algumPositivo(t.vBCFCPSTRet, t.pFCPSTRet, t.vFCPSTRet)) {
            req(ic::vBCFCPSTRet, t.vBCFCPSTRet);
            req(ic::pFCPSTRet, t.pFCPSTRet);
            req(ic::vFCPSTRet, t.vFCPSTRet);
        }
    };
    const auto blocoEfetivo = [&] {
        if (algumPositivo(t.pRedBCEfet, t.vBCEfet, t.pICMSEfet, t.vICMSEfet) || GerarTag906()) {
            req(ic::pRedBCEfet, t.pRedBCEfet);
            req(ic::vBCEfet, t.vBCEfet);
            req(ic::pICMSEfet, t.pICMSEfet);
            req(ic::vICMSEfet, t.vICMSEfet);
        }
    };
    const auto proprio = [&](bool reducaoAntes, bool reducaoObrigatoria, const Campo& campoReducao) {
        campo(ic::modBC, DeterminacaoBaseIcmsToStr(t.modBC));
        if (reducaoAntes)
            campo(campoReducao.obrigatorio(reducaoObrigatoria), t.pRedBC);
        req(ic::vBC, t.vBC);
        if (!reducaoAntes)
            campo(campoReducao.obrigatorio(reducaoObrigatoria), t.pRedBC);
        req(ic::pICMS, t.pICMS);
        req(ic::vICMS, t.vICMS);
    };
    // The layout makes pBCOp and UFST mandatory in ICMSPart.
    const auto partilha = [&] {
        req(ic::pBCOp, t.pBCOp);
        campo(ic::UFST, t.UFST);
    };

    grupo("ICMS", "N01");
    const auto abre = [&](const std::string& nome, const std::string& id) {
        grupo(nome, id);
        campo(ic::orig, OrigemMercadoriaToStr(t.orig));
    };
    const bool monofasico = t.CST == C::cst02 || t.CST == C::cst15 || t.CST == C::cst53 || t.CST == C::cst61;
    if (monofasico || NFe.Emit.CRT != TfisCRT::crtSimplesNacional) {
        const std::string nome = "ICMS" + SufixoGrupoICMS(t.CST);
        abre(nome, "N" + CSTIcmsToIDGrupo(t.CST));
        campo(ic::CST, CSTIcmsToStr(t.CST));
        switch (t.CST) {
        case C::cst02:
            opt(ic::qBCMono, t.qBCMono);
            req(ic::adRemICMS, t.adRemICMS);
            req(ic::vICMSMono, t.vICMSMono);
            break;
        case C::cst15:
            opt(ic::qBCMono, t.qBCMono);
            req(ic::adRemICMS, t.adRemICMS);
            req(ic::vICMSMono, t.vICMSMono);
            opt(ic::qBCMonoReten, t.qBCMonoReten);
            req(ic::adRemICMSReten, t.adRemICMSReten);
            req(ic::vICMSMonoReten, t.vICMSMonoReten);
            if (!t.pRedAdRem.isZero()) {
                req(ic::pRedAdRem, t.pRedAdRem);
                campo(ic::motRedAdRem, motRedAdRemToStr(t.motRedAdRem));
            }
            break;
        case C::cst53:
            opt(ic::qBCMono, t.qBCMono);
            opt(ic::adRemICMS, t.adRemICMS);
            opt(ic::vICMSMonoOp, t.vICMSMonoOp);
            opt(ic::pDifMono, t.pDif);
            opt(ic::vICMSMonoDif, t.vICMSMonoDif);
            opt(ic::vICMSMono, t.vICMSMono);
            break;
        case C::cst61:
            opt(ic::qBCMonoRet, t.qBCMonoRet);
            req(ic::adRemICMSRet, t.adRemICMSRet);
            req(ic::vICMSMonoRet, t.vICMSMonoRet);
            break;
        case C::cst00:
            campo(ic::modBC, DeterminacaoBaseIcmsToStr(t.modBC));
            req(ic::vBC, t.vBC);
            req(ic::pICMS, t.pICMS);
            req(ic::vICMS, t.vICMS);
            if (v4 && algumPositivo(t.pFCP, t.vFCP)) {
                req(ic::pFCP, t.pFCP);
                req(ic::vFCP, t.vFCP);
            }
            break;
        case C::cst10:
            campo(ic::modBC, DeterminacaoBaseIcmsToStr(t.modBC));
            req(ic::vBC, t.vBC);
            req(ic::pICMS, t.pICMS);
            req(ic::vICMS, t.vICMS);
            blocoFCP();
            blocoST(ic::pMVAST);
            blocoFCPST();
            blocoSTDeson();
            break;
        case C::cstPart10:
            proprio(false, false, ic::pRedBC.comTipo(TfisTipoCampo::tcDe2).comTamanho(1, 5));
            blocoST(ic::pMVAST);
            blocoFCPST();
            partilha();
            break;
        case C::cst20:
            proprio(true, true, ic::pRedBC);
            blocoFCP();
            blocoDeson(ic::vICMSDeson, ic::motDesICMS);
            break;
        case C::cst30:
            blocoST(ic::pMVAST);
            blocoFCPST();
            blocoDeson(ic::vICMSDeson, ic::motDesICMS);
            break;
        case C::cst40:
        case C::cst41:
        case C::cst50:
            if (!v310) {
                opt(ic::vICMS, t.vICMS);
                if (positivo(t.vICMS))
                    campo(ic::motDesICMS.comTamanho(1, 1).opcional(),
                          MotivoDesoneracaoICMSToStr(t.motDesICMS));
            } else {
                blocoDeson(ic::vICMSDeson.comId("N13a"), ic::motDesICMS.comId("N13b"));
            }
            break;
        case C::cst51:
            if (t.modBC != TfisDeterminacaoBaseIcms::dbiNenhum)
                campo(ic::modBC, DeterminacaoBaseIcmsToStr(t.modBC));
            req(ic::pRedBC, t.pRedBC);
            req(ic::vBC, t.vBC);
            req(ic::pICMS, t.pICMS);
            req(ic::vICMSOp, t.vICMSOp);
            req(ic::pDif, t.pDif);
            req(ic::vICMSDif, t.vICMSDif);
            req(ic::vICMS, t.vICMS);
            blocoFCP();
            // The layout has pFCPDif and vFCPDif together, vFCPEfet optional.
            if (v4 && algumPositivo(t.pFCPDif, t.vFCPDif, t.vFCPEfet)) {
                req(ic::pFCPDif, t.pFCPDif);
                req(ic::vFCPDif, t.vFCPDif);
                opt(ic::vFCPEfet, t.vFCPEfet);
            }
            break;
        case C::cst60:
            if (versao() < 2.0) {
                req(ic::vBCST, t.vBCST);
                req(ic::vICMSST, t.vICMSST);
            } else {
                blocoRetido(ic::pST);
                if (v4) {
                    blocoFCPSTRet();
                    blocoEfetivo();
                }
            }
            break;
        case C::cst70:
            proprio(true, true, ic::pRedBC);
            blocoFCP();
            blocoST(ic::pMVAST);
            blocoFCPST();
            if (versao() >= 3.0 && versao() != 3.10 && positivo(t.vICMSDeson)) {
                req(ic::vICMSDeson, t.vICMSDeson);
                campo(ic::motDesICMS, MotivoDesoneracaoICMSToStr(t.motDesICMS));
                deduzDeson();
            }
            blocoSTDeson();
            break;
        case C::cst90:
        case C::cstPart90: {
            const bool part = t.CST == C::cstPart90;
            // The FCP blocks belong inside their own parent sequences; in
            // ICMSPart the layout requires the own tax and the ST block.
            if (part || algumPositivo(t.vBC, t.vICMS)) {
                proprio(false, false, ic::pRedBC);
                if (!part && v4 && algumPositivo(t.vBCFCP, t.pFCP, t.vFCP)) {
                    req(ic::vBCFCP, t.vBCFCP);
                    req(ic::pFCP, t.pFCP);
                    req(ic::vFCP, t.vFCP);
                }
            }
            if (part || algumPositivo(t.vBCST, t.vICMSST)) {
                blocoST(ic::pMVAST.comTipo(TfisTipoCampo::tcDe2).comTamanho(1, 5));
                blocoFCPST();
            }
            if (part) {
                partilha();
            } else {
                blocoDeson(ic::vICMSDeson, ic::motDesICMS);
                blocoSTDeson();
            }
            break;
        }
        case C::cstRep41:
        case C::cstRep60:
            req(ic::vBCSTRet.comDescricao("BC do ICMS ST retido"), t.vBCSTRet);
            if (v4) {
                campo(ic::pST.obrigatorio(GerarTag938()), t.pST);
                campo(ic::vICMSSubstituto.obrigatorio(GerarTag938()), t.vICMSSubstituto);
            }
            req(ic::vICMSSTRet, t.vICMSSTRet);
            if (algumPositivo(t.vBCFCPSTRet, t.pFCPSTRet, t.vFCPSTRet)) {
                req(ic::vBCFCPSTRet.comDescricao("Valor da Base de Cálculo do FCP"), t.vBCFCPSTRet);
                req(ic::pFCPSTRet.comDescricao(
                        "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"),
                    t.pFCPSTRet);
                req(ic::vFCPSTRet.comId("N27c").comDescricao(
                        "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"),
                    t.vFCPSTRet);
            }
            req(ic::vBCSTDest, t.vBCSTDest);
            req(ic::vICMSSTDest, t.vICMSSTDest);
            blocoEfetivo();
            break;
        default:
            break;
        }
        grupo("/" + nome);
    } else {
        using S = TfisCSOSNIcms;
        const std::string nome = "ICMSSN" + CSOSNIcmsToGrupo(t.CSOSN);
        abre(nome, "N" + CSOSNIcmsToIDGrupo(t.CSOSN));
        campo(ic::CSOSN, CSOSNIcmsToStr(t.CSOSN));
        const auto credito = [&] {
            req(ic::pCredSN, t.pCredSN);
            req(ic::vCredICMSSN, t.vCredICMSSN);
        };
        switch (t.CSOSN) {
        case S::csosn101:
            credito();
            break;
        case S::csosn201:
            blocoST(ic::pMVAST);
            blocoFCPST();
            credito();
            break;
        case S::csosn202:
        case S::csosn203:
            blocoST(ic::pMVAST);
            blocoFCPST();
            break;
        case S::csosn500:
            blocoRetido(ic::pST.comId("N26.1"));
            if (v4) {
                blocoFCPSTRet();
                blocoEfetivo();
            }
            break;
        case S::csosn900:
            if (algumPositivo(t.vBC, t.vICMS))
                proprio(false, false, ic::pRedBC);
            // FCP-ST belongs to the ST sequence.
            if (algumPositivo(t.vBCST, t.vICMSST)) {
                blocoST(ic::pMVAST);
                blocoFCPST();
            }
            if (positivo(t.pCredSN))
                credito();
            break;
        default:
            break;
        }
        grupo("/" + nome);
    }
    grupo("/ICMS");
}

} // namespace qv::nfe
