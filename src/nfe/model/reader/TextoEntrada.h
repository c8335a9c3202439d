#pragma once

#include <string>
#include <string_view>

// Turning the bytes of a stored or received XML into the text the tag reader
// searches. Entities are not decoded here: the reader decodes each value once.
namespace qv::nfe {

// A UTF-8 byte-order mark is dropped and UTF-16 with a mark converted; text
// declaring a Latin-1 encoding, or that is not valid UTF-8, is read as
// Latin-1; anything else is UTF-8 already.
std::string DecodificarTexto(std::string_view bytes);

// text::isValidUtf8 over each run of non-ASCII bytes only (ASCII bytes can
// neither start nor continue a multi-byte sequence), skipping ASCII fast.
bool TextoUtf8Valido(std::string_view texto);

// Removes comments, processing instructions and the DOCTYPE declaration, and
// turns each CDATA section into the same text escaped, so that tag-like text
// inside them can never be taken for a group or a field.
std::string NeutralizarMarcacao(std::string_view xml);

// Removes every declaration of the NF-e namespace (xmlns="http://www.portalfiscal.inf.br/nfe").
std::string RemoverNamespaceNFe(std::string_view xml);

// DecodificarTexto followed by RemoverNamespaceNFe: what TNFeR expects in Leitor.Arquivo.
std::string PrepararXmlNFe(std::string_view bytes);

} // namespace qv::nfe
