#include "nfe/transmission/webservices/DistDFeInt.h"

#include "nfe/model/Auxiliar.h"
#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/writer/EscapeXML.h"
#include "nfe/transmission/webservices/ConsReciDFe.h"
#include "nfe/transmission/webservices/ConsStatServ.h"
#include "nfe/transmission/xml/LibXml2Doc.h"
#include "platform/Base64.h"
#include "platform/Clock.h"
#include "platform/Gzip.h"
#include "platform/Text.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qv {

namespace {

// An NSU as fifteen digits; a text that is no number counts as 0.
std::string nsu15(const std::string& v) {
    const std::string t = text::trim(v);
    unsigned long long n = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || t.size() > 15)
        n = 0;
    return text::padLeft(std::to_string(n), 15, '0');
}

xmlNode* no(xmlNode* inicio, const char* nome) {
    return inicio ? libxml::localizarNo(inicio, nome) : nullptr;
}

std::string txt(xmlNode* inicio, const char* nome) {
    xmlNode* n = no(inicio, nome);
    return n ? libxml::conteudo(n) : std::string();
}

int inteiroDistDFeInt(xmlNode* inicio, const char* nome) {
    const std::string t = text::trim(txt(inicio, nome));
    int v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

DateTime dataHoraDistDFeInt(xmlNode* inicio, const char* nome) {
    const auto d = LerDataHoraXml(txt(inicio, nome));
    return d ? *d : DateTime{};
}

nfe::TfisTipoAmbiente ambienteDistDFeInt(xmlNode* inicio) {
    return txt(inicio, "tpAmb") == "1" ? nfe::TfisTipoAmbiente::taProducao : nfe::TfisTipoAmbiente::taHomologacao;
}

nfe::TfisTpEvento tipoEvento(xmlNode* inicio, const std::string& tag) {
    bool ok = true;
    const auto t = nfe::StrToTpEvento(ok, text::trim(txt(inicio, "tpEvento")), tag);
    return ok ? t : nfe::TfisTpEvento::teNaoMapeado;
}

std::string cnpjOuCpf(xmlNode* inicio) {
    const std::string c = txt(inicio, "CNPJ");
    return c.empty() ? txt(inicio, "CPF") : c;
}

// The element as it stands in the text (the bytes a signature covers),
// the declaration in front.
std::string elementoComDeclaracao(const std::string& texto, const std::string& nome) {
    const std::string el = ElementoXml(texto, nome);
    return el.empty() ? el : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + el;
}

} // namespace

TDistDFeInt::TDistDFeInt(std::string AVersao, std::string ANameSpace, std::string ATagGrupoMsg,
                         std::string ATagconsChDFe, std::string AtagchDFe, bool AGerarcUFAutor)
    : versao_(std::move(AVersao)), ns_(std::move(ANameSpace)), grupoMsg_(std::move(ATagGrupoMsg)),
      grupoChave_(std::move(ATagconsChDFe)), tagChave_(std::move(AtagchDFe)), gerarcUFAutor_(AGerarcUFAutor) {}

bool TDistDFeInt::GerarXML() {
    Alertas.clear();
    XML.clear();
    if (!grupoMsg_.empty())
        XML += "<" + grupoMsg_ + ">";
    XML += "<distDFeInt " + ns_ + " versao=\"" + versao_ + "\">";
    XML += std::string("<tpAmb>") + (tpAmb == nfe::TfisTipoAmbiente::taProducao ? "1" : "2") + "</tpAmb>";
    if (gerarcUFAutor_ && cUFAutor != 0)
        XML += "<cUFAutor>" + text::padLeft(std::to_string(cUFAutor), 2, '0') + "</cUFAutor>";
    const std::string doc = text::digitsOnly(CNPJCPF);
    if (doc.size() > 11)
        XML += "<CNPJ>" + text::padLeft(doc, 14, '0') + "</CNPJ>";
    else
        XML += "<CPF>" + text::padLeft(doc, 11, '0') + "</CPF>";
    if (!text::trim(NSU).empty()) {
        XML += "<consNSU><NSU>" + nsu15(NSU) + "</NSU></consNSU>";
    } else if (!text::trim(Chave).empty()) {
        const std::string ch = text::trim(Chave);
        if (!nfe::ValidarChave(ch))
            Alertas.push_back("A12-" + tagChave_ + ": Chave do DFe inválida");
        XML += "<" + grupoChave_ + "><" + tagChave_ + ">" + nfe::EscaparXML(ch) + "</" + tagChave_ + "></" +
               grupoChave_ + ">";
    } else {
        XML += "<distNSU><ultNSU>" + nsu15(ultNSU) + "</ultNSU></distNSU>";
    }
    XML += "</distDFeInt>";
    if (!grupoMsg_.empty())
        XML += "</" + grupoMsg_ + ">";
    return Alertas.empty();
}

std::string TDistDFeInt::ObterNomeArquivo() {
    return currentClock().now().format("yyyymmddhhnnss") + "-con-dist-dfe.xml";
}

bool TRetDistDFeInt::LerXMLFromFile(const std::string& CaminhoArquivo) {
    std::ifstream f(CaminhoArquivo, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    XmlRetorno = s.str();
    return LerXml();
}

bool TRetDistDFeInt::LerXml() {
    XML = XmlRetorno;
    docZip.clear();
    libxml::iniciar();
    auto doc = libxml::parse(XmlRetorno);
    xmlNode* raiz = doc ? no(xmlDocGetRootElement(doc.get()), "retDistDFeInt") : nullptr;
    if (!raiz)
        return false;
    versao = libxml::atributo(raiz, "versao");
    tpAmb = ambienteDistDFeInt(raiz);
    verAplic = txt(raiz, "verAplic");
    cStat = inteiroDistDFeInt(raiz, "cStat");
    xMotivo = txt(raiz, "xMotivo");
    dhResp = dataHoraDistDFeInt(raiz, "dhResp");
    ultNSU = txt(raiz, "ultNSU");
    maxNSU = txt(raiz, "maxNSU");
    xmlNode* lote = no(raiz, "loteDistDFeInt");
    for (xmlNode* n = lote ? lote->children : nullptr; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE || xmlStrcmp(n->name, BAD_CAST "docZip") != 0)
            continue;
        auto& item = docZip.emplace_back();
        item.NSU = libxml::atributo(n, "NSU");
        const std::string rotulo = "Documento NSU " + item.NSU + ": ";
        try {
            item.schema = nfe::StrToSchemaDFe(libxml::atributo(n, "schema"));
            item.InfZip = text::trim(libxml::conteudo(n));
            const auto compactado = base64::decode(item.InfZip);
            if (!compactado)
                throw std::runtime_error("conteúdo Base64 inválido");
            lerDocumento(item, DescomprimirGzip(*compactado, LimiteDescompactado));
        } catch (const std::exception& e) {
            throw std::runtime_error(rotulo + e.what());
        }
    }
    return true;
}

void TRetDistDFeInt::lerDocumento(TdocZipCollectionItem& item, const std::string& xml) const {
    auto doc = libxml::parse(xml);
    xmlNode* raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!raiz)
        return;
    const std::string chave = "ch" + tag_;
    if (xmlNode* r = no(raiz, ("res" + tag_).c_str())) {
        item.XML = elementoComDeclaracao(xml, "res" + tag_);
        auto& d = item.resDFe;
        d.chDFe = txt(r, chave.c_str());
        d.CNPJCPF = cnpjOuCpf(r);
        d.xNome = txt(r, "xNome");
        d.IE = txt(r, "IE");
        d.dhEmi = dataHoraDistDFeInt(r, "dhEmi");
        bool ok = true;
        d.tpNF = nfe::StrToTipoNFe(ok, txt(r, "tpNF"));
        d.vNF = Currency::parsePoint(text::trim(txt(r, "vNF"))).value_or(Currency{});
        d.digVal = txt(r, "digVal");
        d.dhRecbto = dataHoraDistDFeInt(r, "dhRecbto");
        d.nProt = txt(r, "nProt");
        ok = true;
        const auto sit = nfe::StrToSituacaoDFe(ok, txt(r, "cSitNFe"));
        if (ok)
            d.cSitDFe = sit;
    }
    if (xmlNode* r = no(raiz, "resEvento")) {
        item.XML = elementoComDeclaracao(xml, "resEvento");
        auto& e = item.resEvento;
        e.cOrgao = inteiroDistDFeInt(r, "cOrgao");
        e.CNPJCPF = cnpjOuCpf(r);
        e.chDFe = txt(r, chave.c_str());
        e.dhEvento = dataHoraDistDFeInt(r, "dhEvento");
        e.tpEvento = tipoEvento(r, tag_);
        e.nSeqEvento = inteiroDistDFeInt(r, "nSeqEvento");
        e.xEvento = txt(r, "xEvento");
        e.dhRecbto = dataHoraDistDFeInt(r, "dhRecbto");
        e.nProt = txt(r, "nProt");
    }
    const std::string proc = text::lower(tag_) + "Proc";
    if (xmlNode* r = no(raiz, proc.c_str())) {
        item.XML = elementoComDeclaracao(xml, proc);
        auto& d = item.resDFe;
        if (xmlNode* inf = no(r, ("inf" + tag_).c_str())) {
            const std::string id = libxml::atributo(inf, "Id");
            d.chDFe = id.rfind(tag_, 0) == 0 ? id.substr(tag_.size(), 44) : id;
        }
        xmlNode* emit = no(r, "emit");
        d.CNPJCPF = cnpjOuCpf(emit);
        d.xNome = txt(emit, "xNome");
        d.IE = txt(emit, "IE");
        xmlNode* ide = no(r, "ide");
        d.dhEmi = dataHoraDistDFeInt(ide, "dhEmi");
        if (d.dhEmi.isZero())
            d.dhEmi = dataHoraDistDFeInt(ide, "dEmi");
        bool ok = true;
        d.tpNF = nfe::StrToTipoNFe(ok, txt(ide, "tpNF"));
        d.vNF = Currency::parsePoint(text::trim(txt(no(r, "total"), "vNF"))).value_or(Currency{});
        xmlNode* prot = no(r, "infProt");
        d.digVal = txt(prot, "digVal");
        d.dhRecbto = dataHoraDistDFeInt(prot, "dhRecbto");
        d.nProt = txt(prot, "nProt");
        switch (inteiroDistDFeInt(prot, "cStat")) {
        case 100: d.cSitDFe = nfe::TSituacaoDFe::snAutorizado; break;
        case 101: d.cSitDFe = nfe::TSituacaoDFe::snCancelado; break;
        case 110: d.cSitDFe = nfe::TSituacaoDFe::snDenegado; break;
        case 132: d.cSitDFe = nfe::TSituacaoDFe::snEncerrado; break;
        default: break;
        }
    }
    const std::string procEv = "procEvento" + tag_;
    if (xmlNode* r = no(raiz, procEv.c_str())) {
        item.XML = elementoComDeclaracao(xml, procEv);
        auto& p = item.procEvento;
        xmlNode* inf = no(r, "infEvento");
        p.Id = libxml::atributo(inf, "Id");
        p.cOrgao = inteiroDistDFeInt(inf, "cOrgao");
        p.tpAmb = ambienteDistDFeInt(inf);
        p.CNPJ = txt(inf, "CNPJ");
        p.chDFe = txt(inf, chave.c_str());
        p.dhEvento = dataHoraDistDFeInt(inf, "dhEvento");
        p.tpEvento = tipoEvento(inf, tag_);
        p.nSeqEvento = inteiroDistDFeInt(inf, "nSeqEvento");
        p.verEvento = txt(inf, "verEvento");
        if (xmlNode* det = no(inf, "detEvento")) {
            auto& d = p.detEvento;
            d.versao = libxml::atributo(det, "versao");
            d.nProt = txt(det, "nProt");
            d.xJust = txt(det, "xJust");
            d.xCorrecao = txt(det, "xCorrecao");
            d.descEvento = txt(det, "descEvento");
            d.tpAutor = inteiroDistDFeInt(det, "tpAutor");
            d.verAplic = txt(det, "verAplic");
            if (xmlNode* cte = no(det, "CTe")) {
                d.CTe.chCTe = txt(cte, "chCTe");
                bool ok = false;
                d.CTe.modal = nfe::StrToModal(ok, txt(cte, "modal"));
                d.CTe.dhEmi = dataHoraDistDFeInt(cte, "dhEmi");
                d.CTe.nProt = txt(cte, "nProt");
                d.CTe.dhRecbto = dataHoraDistDFeInt(cte, "dhRecbto");
            }
            if (xmlNode* em = no(det, "emit")) {
                d.emitCNPJ = txt(em, "CNPJ");
                d.emitIE = txt(em, "IE");
                d.emitxNome = txt(em, "xNome");
            }
            for (xmlNode* i = det->children; i; i = i->next) {
                if (i->type != XML_ELEMENT_NODE || xmlStrcmp(i->name, BAD_CAST "itensAverbados") != 0)
                    continue;
                auto& a = d.itensAverbados.emplace_back();
                a.dhEmbarque = dataHoraDistDFeInt(i, "dhEmbarque");
                a.dhAverbacao = dataHoraDistDFeInt(i, "dhAverbacao");
                a.nDue = txt(i, "nDue");
                a.nItem = inteiroDistDFeInt(i, "nItem");
                a.nItemDue = inteiroDistDFeInt(i, "nItemDue");
                a.qItem = inteiroDistDFeInt(i, "qItem");
                a.motAlteracao = inteiroDistDFeInt(i, "motAlteracao");
            }
        }
        if (xmlNode* ret = no(r, "retEvento")) {
            xmlNode* ri = no(ret, "infEvento");
            auto& t = p.RetinfEvento;
            t.Id = libxml::atributo(ri, "Id");
            t.tpAmb = ambienteDistDFeInt(ri);
            t.verAplic = txt(ri, "verAplic");
            t.cOrgao = inteiroDistDFeInt(ri, "cOrgao");
            t.cStat = inteiroDistDFeInt(ri, "cStat");
            t.xMotivo = txt(ri, "xMotivo");
            t.chDFe = txt(ri, chave.c_str());
            t.tpEvento = tipoEvento(ri, tag_);
            t.xEvento = txt(ri, "xEvento");
            t.nSeqEvento = inteiroDistDFeInt(ri, "nSeqEvento");
            t.CNPJDest = txt(ri, "CNPJDest");
            t.dhRegEvento = dataHoraDistDFeInt(ri, "dhRegEvento");
            t.nProt = txt(ri, "nProt");
        }
    }
}

} // namespace qv
