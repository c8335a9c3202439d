#include "nfe/model/writer/TProcNFeW.h"

#include "nfe/model/Conversao.h"
#include "nfe/model/validation/Estados.h"
#include "nfe/model/writer/EscapeXML.h"
#include "platform/Text.h"

#include <fstream>
#include <sstream>

namespace qv::nfe {

namespace {

constexpr const char* NamespaceNFeProcNFeW = "http://www.portalfiscal.inf.br/nfe";

bool lerArquivo(const std::string& caminho, std::string& texto) {
    std::ifstream f(caminho, std::ios::binary);
    if (!f)
        return false;
    std::ostringstream s;
    s << f.rdbuf();
    texto = s.str();
    return true;
}

// The text between the first opening of `tag` (with or without attributes)
// and its closing; empty when absent.
std::string entre(const std::string& texto, const std::string& tag) {
    std::size_t ini = std::string::npos;
    for (std::size_t p = texto.find("<" + tag); p != std::string::npos; p = texto.find("<" + tag, p + 1)) {
        const char depois = p + tag.size() + 1 < texto.size() ? texto[p + tag.size() + 1] : '\0';
        if (depois == '>' || depois == ' ') {
            ini = texto.find('>', p);
            break;
        }
    }
    if (ini == std::string::npos)
        return {};
    const auto fim = texto.find("</" + tag + ">", ini);
    if (fim == std::string::npos)
        return {};
    return texto.substr(ini + 1, fim - ini - 1);
}

std::string elemento(const std::string& tag, const std::string& conteudo) {
    return "<" + tag + ">" + conteudo + "</" + tag + ">";
}

} // namespace

std::string TProcNFeW::protocoloDasPropriedades() const {
    const std::string id = nProt.find("ID") != std::string::npos ? nProt : "ID" + nProt;
    std::string recebimento = dhRecbto.format("yyyy-mm-dd") + "T" + dhRecbto.format("hh:nn:ss");
    if (Versao >= "3.10") {
        std::string uf = text::upper(verAplic.substr(0, std::min<std::size_t>(2, verAplic.size())));
        if (uf == "SV" || uf.size() < 2) {
            const std::string digitos = text::digitsOnly(chNFe);
            uf = UFDoCodigo(digitos.size() >= 2 ? std::stoi(digitos.substr(0, 2)) : 0);
        }
        recebimento += OffsetUTC(dhRecbto, uf, TimeZoneConf);
    }
    std::string t = "<protNFe versao=\"" + EscaparXML(Versao) + "\"><infProt Id=\"" + EscaparXML(id) + "\">" +
                    elemento("tpAmb", TipoAmbienteToStr(tpAmb)) + elemento("verAplic", EscaparXML(verAplic)) +
                    elemento("chNFe", EscaparXML(chNFe)) + elemento("dhRecbto", recebimento) +
                    elemento("nProt", EscaparXML(nProt)) + elemento("digVal", EscaparXML(digVal)) +
                    elemento("cStat", std::to_string(cStat)) + elemento("xMotivo", EscaparXML(xMotivo));
    // The layout admits cMsg and xMsg only together and xMsg never empty.
    if (cMsg > 0 || !xMsg.empty())
        t += elemento("cMsg", std::to_string(cMsg)) + elemento("xMsg", EscaparXML(xMsg));
    return t + "</infProt></protNFe>";
}

std::string TProcNFeW::protocoloDaSituacao(const std::string& resposta) const {
    const std::string stat = entre(resposta, "cStat");
    const bool cancelamento = stat == "101" || stat == "151" || stat == "155";
    const std::string bloco = cancelamento ? entre(resposta, "infCanc") : entre(resposta, "infProt");
    std::string t =
        "<protNFe versao=\"" + EscaparXML(Versao) + "\"><infProt Id=\"ID" + entre(bloco, "nProt") + "\">";
    t += elemento("tpAmb", entre(resposta, "tpAmb")) + elemento("verAplic", entre(resposta, "verAplic")) +
         elemento("chNFe", entre(resposta, "chNFe")) + elemento("dhRecbto", entre(bloco, "dhRecbto")) +
         elemento("nProt", entre(bloco, "nProt")) + elemento("digVal", entre(resposta, "digVal")) +
         elemento("cStat", entre(resposta, "cStat")) + elemento("xMotivo", entre(resposta, "xMotivo")) +
         elemento("cMsg", entre(resposta, "cMsg")) + elemento("xMsg", entre(resposta, "xMsg"));
    return t + "</infProt></protNFe>";
}

void TProcNFeW::protocoloDosArquivos(const std::string& textoNFe) {
    const auto abre = textoNFe.find("Id=\"NFe");
    if (abre != std::string::npos) {
        const auto ini = abre + 7;
        const auto fim = textoNFe.find('"', ini);
        chNFe = textoNFe.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
    }
    if (text::trim(chNFe).empty())
        Gerador.wAlerta("XR01", "ID/NFE", "Numero da chave da NFe", "Nenhum valor informado");

    const bool recibo = !PathRetConsReciNFe.empty();
    const bool situacao = !PathRetConsSitNFe.empty();
    std::string resposta;
    if (!recibo && !situacao) {
        if (!chNFe.empty() || !nProt.empty())
            XML_prot = protocoloDasPropriedades();
        else
            Gerador.wAlerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO", "Arquivo não encontrado");
    } else if (recibo && !situacao) {
        if (!lerArquivo(PathRetConsReciNFe, resposta)) {
            Gerador.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", "Arquivo não encontrado");
            return;
        }
        // Only the occurrence of this document's key is taken.
        for (std::size_t p = resposta.find("<protNFe"); p != std::string::npos;
             p = resposta.find("<protNFe", p + 1)) {
            const auto fim = resposta.find("</protNFe>", p);
            if (fim == std::string::npos)
                break;
            const std::string ocorrencia = resposta.substr(p, fim + 10 - p);
            if (entre(ocorrencia, "chNFe") == chNFe) {
                nProt = entre(ocorrencia, "nProt");
                if (!text::trim(nProt).empty()) {
                    XML_prot = ocorrencia;
                    return;
                }
            }
        }
        Gerador.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", "Nenhum valor informado");
    } else if (situacao && !recibo) {
        if (!lerArquivo(PathRetConsSitNFe, resposta)) {
            Gerador.wAlerta("XR06", "SITUAÇÃO", "SITUAÇÃO", "Arquivo não encontrado");
            return;
        }
        XML_prot = protocoloDaSituacao(resposta);
    }
}

bool TProcNFeW::GerarXML() {
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    if (XML_NFe.empty() && XML_prot.empty()) {
        std::string textoNFe;
        if (!lerArquivo(PathNFe, textoNFe))
            Gerador.wAlerta("XR04", "NFE", "NFE", "Arquivo não encontrado");
        protocoloDosArquivos(textoNFe);
        XML_NFe = textoNFe;
    } else if (XML_NFe.empty() || XML_prot.empty()) {
        // One text without the other would store an empty document as authorised.
        Gerador.wAlerta("XR01", XML_NFe.empty() ? "NFE" : "PROTOCOLO", XML_NFe.empty() ? "NFE" : "PROTOCOLO",
                        "Nenhum valor informado");
    }
    if (!Gerador.ListaDeAlertas.empty() || XML_NFe.empty() || XML_prot.empty())
        return false;

    const auto ini = XML_NFe.find("<NFe xmlns");
    const auto fim = ini == std::string::npos ? ini : XML_NFe.find("</NFe>", ini);
    if (ini == std::string::npos || fim == std::string::npos) {
        Gerador.wAlerta("XR04", "NFE", "NFE", "Conteúdo inválido");
        return false;
    }
    Gerador.wGrupo("?xml version=\"1.0\" encoding=\"UTF-8\"?", "", false);
    Gerador.wGrupo("nfeProc versao=\"" + EscaparXML(Versao) + "\" xmlns=\"" + NamespaceNFeProcNFeW + "\"");
    Gerador.wTexto(XML_NFe.substr(ini, fim + 6 - ini));
    Gerador.wTexto(XML_prot);
    Gerador.wGrupo("/nfeProc");
    return Gerador.ListaDeAlertas.empty();
}

} // namespace qv::nfe
