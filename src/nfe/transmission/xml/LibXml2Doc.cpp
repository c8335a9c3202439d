#include "nfe/transmission/xml/LibXml2Doc.h"

#include "nfe/transmission/util/AssinaturaUtil.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <mutex>

namespace qv::libxml {

namespace {

void silencioso(void*, xmlErrorPtr) {}

struct Subarvore {
    xmlNode* raiz = nullptr;
    xmlNode* excluir = nullptr;
};

bool dentro(const xmlNode* n, const xmlNode* alvo)
{
    for (; n; n = n->parent)
        if (n == alvo)
            return true;
    return false;
}

int visivel(void* user, xmlNodePtr node, xmlNodePtr parent)
{
    const auto* s = static_cast<const Subarvore*>(user);
    const xmlNode* n = node->type == XML_NAMESPACE_DECL ? parent : node;
    if (s->excluir && dentro(n, s->excluir))
        return 0;
    return !s->raiz || dentro(n, s->raiz) ? 1 : 0;
}

std::string_view localName(std::string_view nome)
{
    const auto colon = nome.find(':');
    return colon == std::string_view::npos ? nome : nome.substr(colon + 1);
}

bool confere(const xmlNode* n, std::string_view nome, std::string_view ns)
{
    if (n->type != XML_ELEMENT_NODE || nome != reinterpret_cast<const char*>(n->name))
        return false;
    if (ns.empty())
        return true;
    return n->ns && n->ns->href && ns == reinterpret_cast<const char*>(n->ns->href);
}

} // namespace

void iniciar()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    xmlSetStructuredErrorFunc(nullptr, silencioso);
    xmlResetLastError();
}

DocPtr parse(std::string_view xml)
{
    return DocPtr(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET));
}

std::string detalheErro(const std::string& texto)
{
    const xmlError* e = xmlGetLastError();
    if (!e || e->code == 0)
        return texto;
    std::string msg = e->message ? e->message : "";
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == '\r'))
        msg.pop_back();
    return texto + " --> " + std::to_string(e->code) + " - " + msg;
}

namespace {

// Iterative pre-order walk of start's subtree (start included): the first
// node for which achou is true.
template <class Pred>
xmlNode* primeiroNo(xmlNode* start, Pred achou)
{
    for (xmlNode* n = start; n;) {
        if (achou(n))
            return n;
        if (n->children && n->type == XML_ELEMENT_NODE) {
            n = n->children;
            continue;
        }
        while (n && n != start && !n->next)
            n = n->parent;
        if (!n || n == start)
            break;
        n = n->next;
    }
    return nullptr;
}

} // namespace

xmlNode* localizarNo(xmlNode* start, std::string_view nome, std::string_view ns)
{
    if (!start)
        return nullptr;
    nome = localName(nome);
    if (nome.empty())
        return start;
    return primeiroNo(start, [&](xmlNode* n) { return confere(n, nome, ns); });
}

bool temReferenciaEntidade(xmlNode* raiz)
{
    return raiz && primeiroNo(raiz, [](xmlNode* n) { return n->type == XML_ENTITY_REF_NODE; });
}

std::string canonizar(xmlDoc* doc, xmlNode* node, xmlNode* excluir)
{
    Subarvore s{node && node != xmlDocGetRootElement(doc) ? node : nullptr, excluir};
    xmlOutputBuffer* out = xmlAllocOutputBuffer(nullptr);
    if (!out)
        return {};
    const int r = xmlC14NExecute(doc, visivel, &s, XML_C14N_1_0, nullptr, 0, out);
    std::string result;
    if (r >= 0)
        result.assign(reinterpret_cast<const char*>(xmlOutputBufferGetContent(out)), xmlOutputBufferGetSize(out));
    xmlOutputBufferClose(out);
    return result;
}

std::string serializar(xmlDoc* doc)
{
    // Straight into a string: libxml2's own buffers grow one append at a time.
    std::string out;
    auto escrever = [](void* ctx, const char* data, int len) {
        static_cast<std::string*>(ctx)->append(data, static_cast<std::size_t>(len));
        return len;
    };
    xmlSaveCtxt* ctxt = xmlSaveToIO(escrever, nullptr, &out, "UTF-8", XML_SAVE_NO_EMPTY);
    if (!ctxt)
        return {};
    xmlSaveDoc(ctxt, doc);
    xmlSaveClose(ctxt);
    return out;
}

std::string conteudo(const xmlNode* node)
{
    if (!node)
        return {};
    xmlChar* c = xmlNodeGetContent(node);
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return s;
}

std::string atributo(const xmlNode* node, const char* nome)
{
    if (!node)
        return {};
    xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(nome));
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

xmlNode* filhoDSig(xmlNode* parent, std::string_view nome)
{
    if (!parent)
        return nullptr;
    for (xmlNode* c = parent->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (xmlNode* found = localizarNo(c, nome, NamespaceXmlDSig))
            return found;
    }
    return nullptr;
}

} // namespace qv::libxml
