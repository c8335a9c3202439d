#include "nfe/transmission/webservices/ConsSitNFe.h"

#include "nfe/transmission/webservices/LeituraRetorno.h"
#include "nfe/transmission/webservices/ConsReciDFe.h"
#include "platform/Text.h"

namespace qv {

namespace {

using retorno::ambiente;
using retorno::dataHora;
using retorno::inteiro;

bool comProtocolo(int c) {
    switch (c) {
    case 100: case 101: case 104: case 110: case 150: case 151: case 155: case 301: case 302: case 303:
        return true;
    default:
        return false;
    }
}

} // namespace

bool TConsSitNFe::GerarXML() {
    Alertas.clear();
    const std::string chave = text::trim(chNFe);
    if (chave.empty())
        Alertas = "EP05-chNFe: Nenhum valor informado";
    else if (text::digitsOnly(chave) != chave)
        Alertas = "EP05-chNFe: Conteúdo inválido";
    else if (chave.size() != 44)
        Alertas = std::string("EP05-chNFe: Tamanho ") + (chave.size() < 44 ? "menor que o mínimo" : "maior que o máximo") +
                  " permitido";
    XML = "<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"" + Versao + "\"><tpAmb>" +
          std::to_string(conf::codigoAmbiente(tpAmb)) + "</tpAmb><xServ>CONSULTAR</xServ><chNFe>" + chave +
          "</chNFe></consSitNFe>";
    return Alertas.empty();
}

std::string TConsSitNFe::ObterNomeArquivo() const {
    return text::digitsOnly(chNFe) + "-ped-sit.xml";
}

TProcEventoNFeItem LerProcEventoNFe(const std::string& xml) {
    TProcEventoNFeItem p;
    p.XML = xml;
    const std::string evento = ElementoXml(xml, "evento");
    nfe::TLeitor l;
    l.SetArquivo(evento);
    if (l.Extrair(1, "infEvento")) {
        p.tpEvento = l.Conteudo("tpEvento");
        p.chNFe = l.Conteudo("chNFe");
        p.nSeqEvento = inteiro(l, "nSeqEvento");
        p.xJust = l.Conteudo("xJust");
    }
    p.RetEventoNFe.XmlRetorno = xml;
    p.RetEventoNFe.XML = xml;
    p.RetEventoNFe.LerXml();
    p.retEvento = p.RetEventoNFe.retEvento;
    return p;
}

bool TRetConsSitNFe::LerXml() {
    try {
        nfe::TLeitor l;
        l.SetArquivo(XmlRetorno);
        if (!l.Extrair(1, "retConsSitNFe"))
            return false;
        const std::string_view parada = "protNFe";
        versao = l.rAtributo("versao", "retConsSitNFe");
        tpAmb = ambiente(l.Conteudo("tpAmb", parada));
        verAplic = l.Conteudo("verAplic", parada);
        nRec = l.Conteudo("nRec", parada);
        cStat = inteiro(l, "cStat", parada);
        xMotivo = l.Conteudo("xMotivo", parada);
        cUF = inteiro(l, "cUF", parada);
        dhRecbto = dataHora(l, "dhRecbto", parada);
        chNfe = l.Conteudo("chNFe", parada);
        if (comProtocolo(cStat)) {
            const std::string prot = ElementoXml(XmlRetorno, "protNFe");
            if (!prot.empty()) {
                XMLprotNFe = prot;
                const TProtDFe p = LerProtDFe(prot);
                protNFe.tpAmb = p.tpAmb;
                protNFe.verAplic = p.verAplic;
                protNFe.chNFe = p.chDFe;
                protNFe.dhRecbto = p.dhRecbto;
                protNFe.nProt = p.nProt;
                protNFe.digVal = p.digVal;
                protNFe.cStat = p.cStat;
                protNFe.xMotivo = p.xMotivo;
                protNFe.cMsg = p.cMSg;
                protNFe.xMsg = p.xMsg;
                protNFe.Versao = l.rAtributo("versao", "protNFe");
            }
        }
        retCancNFe.cStat = 0;
        if (cStat == 101 || cStat == 151 || cStat == 155) {
            const std::string canc = ElementoXml(XmlRetorno, "infCanc");
            if (!canc.empty()) {
                nfe::TLeitor c;
                c.SetArquivo(canc);
                c.Extrair(1, "infCanc");
                retCancNFe.tpAmb = ambiente(c.Conteudo("tpAmb"));
                retCancNFe.verAplic = c.Conteudo("verAplic");
                retCancNFe.cStat = inteiro(c, "cStat");
                retCancNFe.xMotivo = c.Conteudo("xMotivo");
                retCancNFe.cUF = inteiro(c, "cUF");
                retCancNFe.chNFE = c.Conteudo("chNFe");
                retCancNFe.dhRecbto = dataHora(c, "dhRecbto");
                retCancNFe.nProt = c.Conteudo("nProt");
            }
        }
        procEventoNFe.clear();
        for (int n = 1;; ++n) {
            const std::string ev = ElementoXml(XmlRetorno, "procEventoNFe", n);
            if (ev.empty())
                break;
            procEventoNFe.push_back(LerProcEventoNFe(ev));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qv
