#include "tests/standins/sefaz/RespostasSefaz.h"

#include <ctime>

namespace qv::test {

namespace {

const char* const NFeNs = "http://www.portalfiscal.inf.br/nfe";

std::string motivo(int cStat) {
    switch (cStat) {
    case 107:
        return "Serviço em Operação";
    case 108:
        return "Serviço Paralisado Momentaneamente (curto prazo)";
    case 109:
        return "Serviço Paralisado sem Previsão";
    case 215:
        return "Rejeição: Falha no schema XML";
    default:
        return "Rejeição";
    }
}

std::string responderStatus(const std::string& msg, int cStat) {
    if (cStat == 0)
        cStat = 107;
    std::string tpAmb = valorTag(msg, "tpAmb");
    std::string cUF = valorTag(msg, "cUF");
    if (tpAmb.empty())
        tpAmb = "2";
    if (cUF.empty())
        cUF = "35";
    std::string r = "<retConsStatServ versao=\"4.00\" xmlns=\"" + std::string(NFeNs) + "\"><tpAmb>" + tpAmb +
                    "</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>" + std::to_string(cStat) +
                    "</cStat><xMotivo>" + motivo(cStat) + "</xMotivo><cUF>" + cUF + "</cUF><dhRecbto>" +
                    agoraSefaz() + "</dhRecbto><tMed>1</tMed>";
    if (cStat == 108)
        r += "<dhRetorno>" + agoraSefaz() + "</dhRetorno>";
    if (cStat == 108 || cStat == 109)
        r += "<xObs>Manutencao programada</xObs>";
    return r + "</retConsStatServ>";
}

} // namespace

const std::vector<ServicoSefaz>& servicosSefaz() {
    static const std::vector<ServicoSefaz> s = {
        {"NFeStatusServico4", "NfeStatusServico", "consStatServ_v4.00.xsd", responderStatus},
    };
    return s;
}

const ServicoSefaz* servicoSefaz(const std::string& nomeWsdl) {
    for (const auto& s : servicosSefaz())
        if (s.nomeWsdl == nomeWsdl)
            return &s;
    return nullptr;
}

std::string envelopeResposta(const std::string& nomeResultado, const std::string& nomeWsdl,
                             const std::string& conteudo) {
    std::string e = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                    "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>";
    if (nomeResultado.empty())
        e += conteudo;
    else
        e += "<nfeResultMsg xmlns=\"" + std::string(NFeNs) + "/wsdl/" + nomeWsdl + "\">" + conteudo +
             "</nfeResultMsg>";
    return e + "</soap:Body></soap:Envelope>";
}

std::string valorTag(const std::string& xml, const std::string& tag) {
    const auto a = xml.find("<" + tag + ">");
    if (a == std::string::npos)
        return {};
    const auto ini = a + tag.size() + 2;
    const auto b = xml.find("</" + tag + ">", ini);
    return b == std::string::npos ? std::string() : xml.substr(ini, b - ini);
}

std::string agoraSefaz() {
    const std::time_t t = std::time(nullptr) - 3 * 3600;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S-03:00", &tm);
    return buf;
}

} // namespace qv::test
