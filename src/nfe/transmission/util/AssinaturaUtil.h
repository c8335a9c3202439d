#pragma once

#include "nfe/transmission/ssl/SSLTypes.h"

#include <string>

namespace qv {

inline constexpr const char* NamespaceXmlDSig = "http://www.w3.org/2000/09/xmldsig#";

// The enveloped XML-DSig template with empty DigestValue, SignatureValue and
// (with ComX509) X509Certificate.
std::string MontarAssinaturaModelo(const std::string& URI, bool ComX509, const std::string& IdSignature,
                                   TSSLDgst Digest, const std::string& IdSignatureValue);
// The value of the Id attribute (IdAttr, "Id" when empty) first found after
// the start of docElement; empty when there is none.
std::string ExtrairURIAssinatura(const std::string& XML, const std::string& docElement, const std::string& IdAttr);
// The element with its namespace, preceded by the input's XML declaration.
std::string ObterElementoComNamespace(const std::string& XML, const std::string& nome, const std::string& ns);
// The text holds a signature element.
bool LocalizarTagAssinatura(const std::string& XML);
// The XML declaration (within the first 50 characters) names UTF-8.
bool DeclaracaoNomeiaUtf8(const std::string& xml);
// The text without a leading "<?...?>" declaration.
std::string SemDeclaracaoXml(const std::string& xml);

} // namespace qv
