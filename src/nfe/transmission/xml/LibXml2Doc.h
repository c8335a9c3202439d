#pragma once

// Private to the libxml2 signer: RAII and small helpers over libxml2. Not
// part of the library's public headers.

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

namespace qv::libxml {

struct DocFree { void operator()(xmlDoc* d) const { xmlFreeDoc(d); } };
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Once per process; also silences libxml2's own printing on this thread.
void iniciar();
// Parses with XML_PARSE_NONET only: no DTD loading, no entity substitution.
DocPtr parse(std::string_view xml);
// text + " --> " + code + " - " + message of the library's last error.
std::string detalheErro(const std::string& texto);

// Depth-first search from start (start included); a qualified name is cut
// after its first ":".
xmlNode* localizarNo(xmlNode* start, std::string_view nome, std::string_view ns = {});
// Whether the element tree holds an entity reference left unresolved.
bool temReferenciaEntidade(xmlNode* raiz);
// Canonical XML 1.0 without comments of node's subtree (the whole document
// when node is null), leaving out the subtree of excluir.
std::string canonizar(xmlDoc* doc, xmlNode* node, xmlNode* excluir = nullptr);
// The whole document without indentation, empty elements as start and end tag.
std::string serializar(xmlDoc* doc);
std::string conteudo(const xmlNode* node);
std::string atributo(const xmlNode* node, const char* nome);
// The first element child (or descendant) named nome in the XML-DSig namespace.
xmlNode* filhoDSig(xmlNode* parent, std::string_view nome);

} // namespace qv::libxml
