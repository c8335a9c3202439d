// infIntermed, infAdic, exporta, compra, cana and infRespTec.
#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/writer/CamposAdicionais.h"
#include "nfe/model/writer/EscapeXML.h"
#include "nfe/model/writer/TNFeW.h"
#include "nfe/model/validation/ValidadoresDFe.h"
#include "platform/Text.h"

namespace qv::nfe {

namespace a = campos::adicionais;

namespace {
bool preenchido(const std::string& s) {
    return !text::trim(s).empty();
}
} // namespace

void TNFeW::GerarGrupoInfIntermed() {
    const TinfIntermed& i = NFe.infIntermed;
    if (text::trim(i.CNPJ).empty() && text::trim(i.idCadIntTran).empty())
        return;
    grupo("infIntermed", "YB01");
    campo(a::intermedCNPJ, i.CNPJ);
    campo(a::idCadIntTran, i.idCadIntTran);
    grupo("/infIntermed");
}

void TNFeW::GerarGrupoInfAdic() {
    const TInfAdic& i = NFe.InfAdic;
    if (!preenchido(i.infAdFisco) && !preenchido(i.infCpl) && i.obsCont.Count() == 0 &&
        i.obsFisco.Count() == 0 && i.procRef.Count() == 0)
        return;
    grupo("infAdic", "Z01");
    campo(a::infAdFisco, i.infAdFisco);
    campo(a::infCpl, i.infCpl);
    GerarGrupoObsCont();
    GerarGrupoObsFisco();
    GerarGrupoProcRef();
    grupo("/infAdic");
}

void TNFeW::GerarGrupoObsCont() {
    const TobsContCollection& lista = NFe.InfAdic.obsCont;
    if (lista.Count() > 10)
        alertaOcorrencias("Z04", "obsCont", "Observações de interesse do Contribuite", 10);
    for (const auto& o : lista) {
        grupo("obsCont xCampo=\"" + EscaparXML(o.xCampo) + "\"", "Z04");
        const std::size_t tamanho = text::length(text::trim(o.xCampo));
        if (tamanho > 20)
            alerta("ZO5", "xCampo", "Identificação do Campo", "Tamanho maior que o máximo permitido");
        if (tamanho == 0)
            alerta("ZO5", "xCampo", "Identificação do Campo", "Nenhum valor informado");
        campo(a::obsContTexto, o.xTexto);
        grupo("/obsCont");
    }
}

void TNFeW::GerarGrupoObsFisco() {
    const TobsFiscoCollection& lista = NFe.InfAdic.obsFisco;
    if (lista.Count() > 10)
        alertaOcorrencias("Z07", "obsFisco", "Observações de interesse do Fisco", 10);
    for (const auto& o : lista) {
        grupo("obsFisco xCampo=\"" + EscaparXML(text::trim(o.xCampo)) + "\"", "Z07");
        const std::size_t tamanho = text::length(text::trim(o.xCampo));
        if (tamanho > 20)
            alerta("ZO8", "xCampo", "Identificação do Campo", "Tamanho maior que o máximo permitido");
        if (tamanho == 0)
            alerta("ZO8", "xCampo", "Identificação do Campo", "Nenhum valor informado");
        campo(a::obsFiscoTexto, o.xTexto);
        grupo("/obsFisco");
    }
}

void TNFeW::GerarGrupoProcRef() {
    const TprocRefCollection& lista = NFe.InfAdic.procRef;
    for (const auto& p : lista) {
        grupo("procRef", "Z10");
        campo(a::nProc, p.nProc);
        campo(a::indProc, IndicadorProcessoToStr(p.indProc));
        if (p.indProc == TfisIndicadorProcesso::ipSEFAZ)
            campo(a::tpAto, tpAtoToStr(p.tpAto));
        grupo("/procRef");
    }
    if (lista.Count() > 100)
        alertaOcorrencias("Z10", "procRef", "", 100);
}

void TNFeW::GerarGrupoExporta() {
    const TExporta& e = NFe.exporta;
    if (versao() < 3.10) {
        if (text::trim(e.UFembarq).empty() && text::trim(e.xLocEmbarq).empty())
            return;
        grupo("exporta", "ZA01");
        campo(a::UFEmbarq, e.UFembarq);
        if (!ValidarUF(e.UFembarq))
            invalido(a::UFEmbarq);
        campo(a::xLocEmbarq, e.xLocEmbarq);
    } else {
        if (text::trim(e.UFSaidaPais).empty() && text::trim(e.xLocExporta).empty())
            return;
        grupo("exporta", "ZA01");
        campo(a::UFSaidaPais, e.UFSaidaPais);
        if (!ValidarUF(e.UFSaidaPais))
            invalido(a::UFSaidaPais);
        campo(a::xLocExporta, e.xLocExporta);
        campo(a::xLocDespacho, e.xLocDespacho);
    }
    grupo("/exporta");
}

void TNFeW::GerarGrupoCompra() {
    const TCompra& c = NFe.compra;
    if (!preenchido(c.xNEmp) && !preenchido(c.xPed) && !preenchido(c.xCont))
        return;
    grupo("compra", "ZB01");
    campo(a::xNEmp, c.xNEmp);
    campo(a::xPed, c.xPed);
    campo(a::xCont, c.xCont);
    grupo("/compra");
}

void TNFeW::GerarGrupoCana() {
    const TCana& c = NFe.cana;
    if (!preenchido(c.safra) && !preenchido(c.ref) && c.fordia.Count() == 0 && c.deduc.Count() == 0)
        return;
    grupo("cana", "ZC01");
    campo(a::safra, c.safra);
    campo(a::ref, c.ref);
    GerarGrupoForDia();
    campo(a::qTotMes, c.qTotMes);
    campo(a::qTotAnt, c.qTotAnt);
    campo(a::qTotGer, c.qTotGer);
    GerarGrupoDeduc();
    campo(a::vFor, c.vFor);
    campo(a::vTotDed, c.vTotDed);
    campo(a::vLiqFor, c.vLiqFor);
    grupo("/cana");
}

void TNFeW::GerarGrupoForDia() {
    const TForDiaCollection& lista = NFe.cana.fordia;
    if (lista.Count() >= 32)
        alertaOcorrencias("ZC04", "forDia", "Grupo de Fornecimento diário de cana", 31);
    for (const auto& f : lista) {
        grupo("forDia dia=\"" + std::to_string(f.dia) + "\"", "ZC04");
        campo(a::qtde, f.qtde);
        grupo("/forDia");
    }
}

void TNFeW::GerarGrupoDeduc() {
    const TDeducCollection& lista = NFe.cana.deduc;
    if (lista.Count() > 10)
        alertaOcorrencias("ZC10", "deduc", "Grupo de Deduções – Taxas e Contribuições", 10);
    for (const auto& d : lista) {
        grupo("deduc", "ZC10");
        campo(a::xDed, d.xDed);
        campo(a::vDed, d.vDed);
        grupo("/deduc");
    }
}

void TNFeW::GerarGrupoInfRespTec() {
    TinfRespTec& r = NFe.infRespTec;
    if (r.CNPJ.empty())
        return;
    grupo("infRespTec", "#081");
    Gerador.wCampoCNPJ("#82", r.CNPJ, 1058, true);
    campo(a::xContato, r.xContato);
    campo(a::email, r.email);
    campo(a::fone, r.fone);
    if (IdCSRT != 0 && !CSRT.empty()) {
        // Only the identifier and the hash of the CSRT reach the document.
        r.idCSRT = IdCSRT;
        r.hashCSRT = GerarHashCSRT(CSRT, chaveNFe_);
        campo(a::idCSRT, IdCSRT);
        campo(a::hashCSRT, r.hashCSRT);
    }
    grupo("/infRespTec");
}

} // namespace qv::nfe
