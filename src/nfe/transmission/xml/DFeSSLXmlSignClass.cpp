#include "nfe/transmission/xml/DFeSSLXmlSignClass.h"

#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "nfe/transmission/util/AssinaturaUtil.h"
#include "platform/Text.h"

namespace qv {

namespace {

std::string removerBrancos(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (const char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            out += c;
    return out;
}

} // namespace

std::string TDFeSSLXmlSignClass::Assinar(const std::string&, const std::string&, const std::string&,
                                         const std::string&, const std::string&, const std::string&,
                                         const std::string&, const std::string&)
{
    throw EQvDFeException(ClassName() + ".Assinar, não implementado");
}

bool TDFeSSLXmlSignClass::Validar(const std::string&, const std::string&, std::string& MsgErro)
{
    MsgErro.clear();
    throw EQvDFeException("\"Validar\" não suportado em: " + ClassName());
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const std::string&, std::string& MsgErro, const std::string&,
                                              const std::string&, const std::string&, const std::string&,
                                              const std::string&)
{
    MsgErro.clear();
    throw EQvDFeException("\"ValidarAssinatura\" não suportado em: " + ClassName());
}

std::string TDFeSSLXmlSignClass::InserirModeloAssinatura(const std::string& ConteudoXML, bool AddX509Data,
                                                         const std::string& docElement,
                                                         const std::string& IdSignature, const std::string& IdAttr,
                                                         const std::string& IdSignatureValue) const
{
    const std::string uri = ExtrairURIAssinatura(ConteudoXML, docElement, IdAttr);
    const std::string fim = "</" + docElement + ">";
    const auto pos = ConteudoXML.rfind(fim);
    if (pos == std::string::npos)
        throw EQvDFeException("Não encontrei final do elemento: " + fim);
    return ConteudoXML.substr(0, pos) +
           MontarAssinaturaModelo(uri, AddX509Data, IdSignature, ssl_.SSLDgst(), IdSignatureValue) +
           ConteudoXML.substr(pos);
}

std::string TDFeSSLXmlSignClass::NormalizarXMLAssinado(const std::string& XML, const std::string& X509Base64)
{
    std::string s = DeclaracaoNomeiaUtf8(XML) ? XML : SemDeclaracaoXml(XML);
    s = text::replaceAll(text::replaceAll(s, "\n", ""), "\r", "");

    const auto p = s.rfind("<SignatureValue>");
    if (p == std::string::npos)
        return s;

    if (!X509Base64.empty()) {
        const auto dataStart = s.find("<X509Data>", p);
        const auto dataEnd = s.rfind("</X509Data>");
        const auto keyStart = s.find("<KeyInfo>", p);
        const auto keyEnd = s.rfind("</KeyInfo>");
        if (dataStart != std::string::npos && dataEnd != std::string::npos && dataEnd >= dataStart) {
            const auto inner = dataStart + std::string_view("<X509Data>").size();
            s = s.substr(0, inner) + "<X509Certificate>" + X509Base64 + "</X509Certificate>" + s.substr(dataEnd);
        } else if (keyStart != std::string::npos && keyEnd != std::string::npos && keyEnd >= keyStart) {
            const auto inner = keyStart + std::string_view("<KeyInfo>").size();
            s = s.substr(0, inner) + "<X509Data><X509Certificate>" + X509Base64 + "</X509Certificate></X509Data>" +
                s.substr(keyEnd);
        }
    } else {
        const auto first = s.find("<X509Certificate>", p);
        const auto last = s.rfind("<X509Certificate>");
        if (first != std::string::npos && last > first)
            s.erase(first, last - first);
    }

    const auto sv = s.rfind("<SignatureValue>");
    const auto ki = s.find("</KeyInfo>", sv);
    if (sv != std::string::npos && ki != std::string::npos)
        s = s.substr(0, sv) + removerBrancos(std::string_view(s).substr(sv, ki - sv)) + s.substr(ki);
    return s;
}

TSSLDgst TDFeSSLXmlSignClass::ObterDigestAssinatura(const std::string& signedXml)
{
    std::string valor;
    const auto sm = signedXml.find("<SignatureMethod");
    if (sm != std::string::npos) {
        const auto alg = signedXml.find("Algorithm=\"", sm);
        if (alg != std::string::npos) {
            const auto start = alg + 11;
            const auto end = signedXml.find('"', start);
            std::string id = signedXml.substr(start, end == std::string::npos ? std::string::npos : end - start);
            for (const std::string& ns : {std::string(NamespaceXmlDSig), std::string("http://www.w3.org/2001/04/xmldsig-more#")})
                if (text::startsWith(id, ns)) {
                    valor = text::asciiLower(id.substr(ns.size()));
                    break;
                }
        }
    }
    if (valor.empty())
        throw EQvDFeException("Não foi possivel recuperar o \"Digest Algorithm\" do XML");
    if (valor == "rsa-sha1")
        return dgstSHA1;
    if (valor == "rsa-sha256")
        return dgstSHA256;
    if (valor == "rsa-sha512")
        return dgstSHA512;
    throw EQvDFeException("Digest Algorithm, \"" + valor + "\" não suportado");
}

} // namespace qv
