#include "nfe/transmission/webservices/AdmCSCNFCe.h"

#include "nfe/model/Conversao.h"
#include "nfe/model/writer/EscapeXML.h"
#include "nfe/transmission/xml/LibXml2Doc.h"
#include "platform/Clock.h"
#include "platform/Text.h"

#include <charconv>

namespace qv {

namespace {

std::string filhoAdmCSCNFCe(xmlNode* pai, const char* nome) {
    for (xmlNode* n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST nome) == 0)
            return libxml::conteudo(n);
    return {};
}

int inteiroAdmCSCNFCe(xmlNode* pai, const char* nome) {
    const std::string t = text::trim(filhoAdmCSCNFCe(pai, nome));
    int v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

void tamanho(std::string& alertas, const char* id, const std::string& v, std::size_t min, std::size_t max) {
    if (v.size() < min)
        alertas += std::string(id) + ": Tamanho menor que o mínimo permitido\r\n";
    else if (v.size() > max)
        alertas += std::string(id) + ": Tamanho maior que o máximo permitido\r\n";
}

} // namespace

bool TAdmCSCNFCe::GerarXML() {
    Alertas.clear();
    const std::string raiz = text::trim(raizCNPJ);
    tamanho(Alertas, "AP05-raizCNPJ", raiz, 8, 8);
    std::string x = "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"" + Versao + "\">";
    x += std::string("<tpAmb>") + (tpAmb == nfe::TfisTipoAmbiente::taProducao ? "1" : "2") + "</tpAmb>";
    x += "<indOp>" + nfe::IndOperacaoToStr(indOP) + "</indOp>";
    x += "<raizCNPJ>" + nfe::EscaparXML(raiz) + "</raizCNPJ>";
    if (indOP == nfe::TfisIndOperacao::ioRevogaCSC) {
        const std::string codigo = text::trim(codigoCsc);
        tamanho(Alertas, "AP08-codigoCsc", codigo, 16, 16);
        x += "<dadosCsc><idCsc>" + text::padLeft(std::to_string(idCsc), 6, '0') + "</idCsc><codigoCsc>" +
             nfe::EscaparXML(codigo) + "</codigoCsc></dadosCsc>";
    }
    XML = x + "</admCscNFCe>";
    return Alertas.empty();
}

std::string TAdmCSCNFCe::ObterNomeArquivo() {
    return currentClock().now().format("yyyymmddhhnnss") + "-ped-csc.xml";
}

bool TRetAdmCSCNFCe::LerXml() {
    try {
        dadosCsc.clear();
        libxml::iniciar();
        auto doc = libxml::parse(XmlRetorno);
        xmlNode* raiz = doc ? libxml::localizarNo(xmlDocGetRootElement(doc.get()), "retAdmCscNFCe") : nullptr;
        if (!raiz)
            return false;
        versao = libxml::atributo(raiz, "versao");
        tpAmb = filhoAdmCSCNFCe(raiz, "tpAmb") == "1" ? nfe::TfisTipoAmbiente::taProducao : nfe::TfisTipoAmbiente::taHomologacao;
        bool ok = true;
        const auto op = nfe::StrToIndOperacao(ok, text::trim(filhoAdmCSCNFCe(raiz, "indOp")));
        if (ok)
            indOP = op;
        cStat = inteiroAdmCSCNFCe(raiz, "cStat");
        xMotivo = filhoAdmCSCNFCe(raiz, "xMotivo");
        for (xmlNode* n = raiz->children; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE || xmlStrcmp(n->name, BAD_CAST "dadosCsc") != 0)
                continue;
            dadosCsc.push_back({inteiroAdmCSCNFCe(n, "idCsc"), filhoAdmCSCNFCe(n, "codigoCsc")});
        }
        if (dadosCsc.empty())
            dadosCsc.emplace_back();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace qv
