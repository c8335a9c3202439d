#pragma once

#include "nfe/transmission/ssl/SSLTypes.h"

#include <string>

namespace qv {

class TDFeSSL;

// XML signer and validator of TDFeSSL, with the text operations every
// signer shares. This base signs and validates nothing.
class TDFeSSLXmlSignClass {
public:
    explicit TDFeSSLXmlSignClass(TDFeSSL& ssl) : ssl_(ssl) {}
    virtual ~TDFeSSLXmlSignClass() = default;
    TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass&) = delete;
    TDFeSSLXmlSignClass& operator=(const TDFeSSLXmlSignClass&) = delete;

    virtual std::string ClassName() const { return "TDFeSSLXmlSignClass"; }

    virtual std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                                const std::string& infElement, const std::string& SignatureNode,
                                const std::string& SelectionNamespaces, const std::string& IdSignature,
                                const std::string& IdAttr, const std::string& IdSignatureValue);
    virtual bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro);
    virtual bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                     const std::string& infElement, const std::string& SignatureNode,
                                     const std::string& SelectionNamespaces, const std::string& IdSignature,
                                     const std::string& IdAttr);

    // The signature template placed by text before the closing tag of docElement.
    std::string InserirModeloAssinatura(const std::string& ConteudoXML, bool AddX509Data,
                                        const std::string& docElement, const std::string& IdSignature,
                                        const std::string& IdAttr, const std::string& IdSignatureValue) const;
    // Clean-up of a text signed by an outside signer.
    static std::string NormalizarXMLAssinado(const std::string& XML, const std::string& X509Base64);
    // The digest named by the SignatureMethod of a signed text.
    static TSSLDgst ObterDigestAssinatura(const std::string& signedXml);

protected:
    TDFeSSL& ssl_;
};

} // namespace qv
