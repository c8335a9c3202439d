#include "nfe/transmission/util/AssinaturaUtil.h"

#include "nfe/transmission/DFeException.h"
#include "platform/Text.h"

namespace qv {

namespace {

constexpr const char* C14N10 = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";

std::string vazio(const std::string& tag, const std::string& algorithm)
{
    return "<" + tag + " Algorithm=\"" + algorithm + "\" />";
}

} // namespace

std::string MontarAssinaturaModelo(const std::string& URI, bool ComX509, const std::string& IdSignature,
                                   TSSLDgst Digest, const std::string& IdSignatureValue)
{
    std::string metodo, digest;
    switch (Digest) {
    case dgstSHA256:
        metodo = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
        digest = "http://www.w3.org/2001/04/xmlenc#sha256";
        break;
    case dgstSHA512:
        metodo = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512";
        digest = "http://www.w3.org/2001/04/xmlenc#sha512";
        break;
    default:
        metodo = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
        digest = "http://www.w3.org/2000/09/xmldsig#sha1";
        break;
    }
    std::string s;
    s.reserve(1024);
    s += "<Signature xmlns=\"";
    s += NamespaceXmlDSig;
    s += "\"" + IdSignature + ">";
    s += "<SignedInfo>";
    s += vazio("CanonicalizationMethod", C14N10);
    s += vazio("SignatureMethod", metodo);
    s += "<Reference URI=\"" + (URI.empty() ? std::string() : "#" + URI) + "\">";
    s += "<Transforms>";
    s += vazio("Transform", "http://www.w3.org/2000/09/xmldsig#enveloped-signature");
    s += vazio("Transform", C14N10);
    s += "</Transforms>";
    s += vazio("DigestMethod", digest);
    s += "<DigestValue></DigestValue></Reference></SignedInfo>";
    s += "<SignatureValue" + IdSignatureValue + "></SignatureValue>";
    s += "<KeyInfo>";
    if (ComX509)
        s += "<X509Data><X509Certificate></X509Certificate></X509Data>";
    s += "</KeyInfo></Signature>";
    return s;
}

std::string ExtrairURIAssinatura(const std::string& XML, const std::string& docElement, const std::string& IdAttr)
{
    const std::string attr = (IdAttr.empty() ? std::string("Id") : IdAttr) + "=";
    std::size_t from = 0;
    if (!docElement.empty()) {
        from = XML.find("<" + docElement);
        if (from == std::string::npos)
            return {};
    }
    const auto pos = XML.find(attr, from);
    if (pos == std::string::npos)
        return {};
    const auto open = XML.find('"', pos);
    if (open == std::string::npos)
        throw EQvDFeException("Não encontrei inicio do URI: aspas inicial");
    const auto close = XML.find('"', open + 1);
    if (close == std::string::npos)
        throw EQvDFeException("Não encontrei inicio do URI: aspas final");
    return XML.substr(open + 1, close - open - 1);
}

std::string ObterElementoComNamespace(const std::string& XML, const std::string& nome, const std::string& ns)
{
    std::string declaracao;
    const auto d = XML.find("<?");
    if (d != std::string::npos) {
        const auto e = XML.find("?>", d);
        if (e != std::string::npos)
            declaracao = XML.substr(d, e + 2 - d);
    }
    const auto comNs = XML.find("<" + nome + " xmlns");
    if (comNs != std::string::npos) {
        const std::string fim = "</" + nome + ">";
        const auto f = XML.find(fim, comNs);
        if (f == std::string::npos)
            return {};
        return declaracao + XML.substr(comNs, f + fim.size() - comNs);
    }
    // The element, maybe with a prefix, found without regard to case.
    const std::string lower = text::asciiLower(XML);
    const std::string alvo = text::asciiLower(nome);
    for (std::size_t p = lower.find('<'); p != std::string::npos; p = lower.find('<', p + 1)) {
        std::size_t nameStart = p + 1;
        std::size_t nameEnd = nameStart;
        while (nameEnd < lower.size() && lower[nameEnd] != '>' && lower[nameEnd] != ' ' && lower[nameEnd] != '/')
            ++nameEnd;
        const std::string qname = lower.substr(nameStart, nameEnd - nameStart);
        const auto colon = qname.find(':');
        if ((colon == std::string::npos ? qname : qname.substr(colon + 1)) != alvo)
            continue;
        const auto gt = lower.find('>', nameEnd);
        if (gt == std::string::npos)
            return {};
        const std::string fim = "</" + qname + ">";
        const auto f = lower.find(fim, gt);
        if (f == std::string::npos)
            return {};
        return declaracao + "<" + nome + " xmlns=\"" + ns + "\">" + XML.substr(gt + 1, f - gt - 1) + "</" + nome + ">";
    }
    return {};
}

bool LocalizarTagAssinatura(const std::string& XML) { return text::asciiLower(XML).find("<signature") != std::string::npos; }

bool DeclaracaoNomeiaUtf8(const std::string& xml)
{
    const std::string head = text::asciiLower(xml.substr(0, 50));
    const auto enc = head.find("encoding");
    return enc != std::string::npos && head.find("utf-8", enc) != std::string::npos;
}

std::string SemDeclaracaoXml(const std::string& xml)
{
    if (!text::startsWith(xml, "<?"))
        return xml;
    const auto end = xml.find("?>");
    return end == std::string::npos ? xml : xml.substr(end + 2);
}

} // namespace qv
