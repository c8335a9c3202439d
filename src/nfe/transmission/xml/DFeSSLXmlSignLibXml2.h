#pragma once

#include "nfe/transmission/xml/DFeSSLXmlSignClass.h"

namespace qv {

// Enveloped XML-DSig (C14N 1.0, RSA-SHA1/256/512) and XSD validation on
// libxml2. Every call parses its own document with network access, DTD
// loading and entity expansion off.
class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
public:
    explicit TDFeSSLXmlSignLibXml2(TDFeSSL& ssl);

    std::string ClassName() const override { return "TDFeSSLXmlSignLibXml2"; }

    std::string Assinar(const std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
                        const std::string& SignatureNode, const std::string& SelectionNamespaces,
                        const std::string& IdSignature, const std::string& IdAttr,
                        const std::string& IdSignatureValue) override;
    bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro) override;
    bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro, const std::string& infElement,
                             const std::string& SignatureNode, const std::string& SelectionNamespaces,
                             const std::string& IdSignature, const std::string& IdAttr) override;

    // The signer always looks for an XML-DSig "Signature" element.
    virtual void AplicarPadroesAssinatura(std::string& SignatureNode, std::string& SelectionNamespaces) const;
};

} // namespace qv
