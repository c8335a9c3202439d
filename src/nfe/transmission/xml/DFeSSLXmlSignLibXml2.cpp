#include "nfe/transmission/xml/DFeSSLXmlSignLibXml2.h"

#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "nfe/transmission/util/AssinaturaUtil.h"
#include "nfe/transmission/xml/LibXml2Doc.h"
#include "platform/Base64.h"
#include "platform/Text.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace qv {

using namespace libxml;

namespace {

const std::string ErroParse = "Erro: Falha ao interpretar o XML \"xmlParseDoc\"";
const std::string ErroRaiz = "Erro: Falha ao localizar o nó Raiz";
const std::string ErroAssinatura = "Erro: Falha ao localizar o nó de Assinatura";
const std::string ErroEntidade = "Erro: O XML contém referência a entidade, que não é aceita";

// Line breaks go before anything is digested, so removing them can never
// break the signature.
std::string semQuebrasDFeSSLXmlSignLibXml2(const std::string& s)
{
    if (s.find_first_of("\r\n") == std::string::npos)
        return s;
    std::string out;
    out.reserve(s.size());
    for (const char c : s)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

// The serialiser ends the declaration and the document with a line break;
// those lie outside the root element and carry nothing signed.
std::string semQuebrasForaDaRaiz(std::string s)
{
    const auto root = [&] {
        for (auto p = s.find('<'); p != std::string::npos; p = s.find('<', p + 1))
            if (p + 1 < s.size() && s[p + 1] != '?' && s[p + 1] != '!')
                return p;
        return std::string::npos;
    }();
    if (root == std::string::npos)
        return s;
    std::string head = s.substr(0, root);
    std::string body = s.substr(root);
    std::erase(head, '\n');
    std::erase(head, '\r');
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
        body.pop_back();
    return head + body;
}

// Existing signature near the signed element, else at the end of the root.
xmlNode* localizarAssinatura(xmlDoc* doc, const std::string& infElement)
{
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!root)
        return nullptr;
    auto ehAssinatura = [](const xmlNode* n) {
        return n && n->type == XML_ELEMENT_NODE && std::string_view(reinterpret_cast<const char*>(n->name)) == "Signature" &&
               n->ns && n->ns->href && std::string_view(reinterpret_cast<const char*>(n->ns->href)) == NamespaceXmlDSig;
    };
    const std::string_view nome = std::string_view(infElement).substr(
        infElement.find(':') == std::string::npos ? 0 : infElement.find(':') + 1);
    if (!nome.empty()) {
        if (xmlNode* inf = localizarNo(root, nome)) {
            if (inf->parent && inf->parent->type == XML_ELEMENT_NODE) {
                for (xmlNode* c = inf->parent->last; c && c != inf; c = c->prev)
                    if (ehAssinatura(c))
                        return c;
            }
            for (xmlNode* c = inf->next; c; c = c->next)
                if (ehAssinatura(c))
                    return c;
        }
    }
    if (ehAssinatura(root->last))
        return root->last;
    for (xmlNode* c = root->next; c; c = c->next)
        if (ehAssinatura(c))
            return c;
    return nullptr;
}

struct SchemaParserFree { void operator()(xmlSchemaParserCtxt* c) const { xmlSchemaFreeParserCtxt(c); } };
struct SchemaFree { void operator()(xmlSchema* s) const { xmlSchemaFree(s); } };
struct SchemaValidFree { void operator()(xmlSchemaValidCtxt* c) const { xmlSchemaFreeValidCtxt(c); } };

// Compiling the NF-e schema costs far more than validating a document
// against it, so each file is compiled once per process. The compiled schema
// is only read by validation; every call keeps its own validation context.
// A file changed on disk (other size or time) is compiled again.
class CacheSchemas {
public:
    std::shared_ptr<xmlSchema> obter(const std::string& arquivo, std::string& erro)
    {
        std::error_code ec;
        const auto quando = std::filesystem::last_write_time(arquivo, ec);
        const auto tamanho = ec ? 0 : std::filesystem::file_size(arquivo, ec);
        const std::string marca = ec ? std::string() : std::to_string(quando.time_since_epoch().count()) + "/" +
                                                           std::to_string(tamanho);
        std::lock_guard<std::mutex> g(m_);
        auto it = schemas_.find(arquivo);
        if (it != schemas_.end() && !marca.empty() && it->second.marca == marca)
            return it->second.schema;
        xmlResetLastError();
        std::unique_ptr<xmlSchemaParserCtxt, SchemaParserFree> parser(xmlSchemaNewParserCtxt(arquivo.c_str()));
        if (!parser) {
            erro = detalheErro("Error: não foi possivel criar um contexto de validação para o Schema");
            return nullptr;
        }
        std::shared_ptr<xmlSchema> schema(xmlSchemaParse(parser.get()), SchemaFree());
        if (!schema) {
            erro = detalheErro("Erro: Schema inválido");
            return nullptr;
        }
        if (!marca.empty())
            schemas_[arquivo] = Entrada{marca, schema};
        return schema;
    }

private:
    struct Entrada {
        std::string marca;
        std::shared_ptr<xmlSchema> schema;
    };
    std::mutex m_;
    std::map<std::string, Entrada> schemas_;
};

CacheSchemas& cacheSchemas()
{
    static CacheSchemas cache;
    return cache;
}

} // namespace

TDFeSSLXmlSignLibXml2::TDFeSSLXmlSignLibXml2(TDFeSSL& ssl) : TDFeSSLXmlSignClass(ssl) {}

void TDFeSSLXmlSignLibXml2::AplicarPadroesAssinatura(std::string& SignatureNode, std::string& SelectionNamespaces) const
{
    SignatureNode = "Signature";
    SelectionNamespaces = NamespaceXmlDSig;
}

std::string TDFeSSLXmlSignLibXml2::Assinar(const std::string& ConteudoXML, const std::string& docElement,
                                           const std::string& infElement, const std::string& SignatureNode,
                                           const std::string& SelectionNamespaces, const std::string& IdSignature,
                                           const std::string& IdAttr, const std::string& IdSignatureValue)
{
    iniciar();
    std::string sigNode = SignatureNode, selNs = SelectionNamespaces;
    AplicarPadroesAssinatura(sigNode, selNs);

    const bool utf8 = DeclaracaoNomeiaUtf8(ConteudoXML);
    std::string xml = semQuebrasDFeSSLXmlSignLibXml2(utf8 ? ConteudoXML
                                      : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + SemDeclaracaoXml(ConteudoXML));
    const std::string uri = ExtrairURIAssinatura(xml, docElement, IdAttr);

    DocPtr doc = parse(xml);
    if (!doc)
        throw EQvDFeException(detalheErro(ErroParse));
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root)
        throw EQvDFeException(ErroRaiz);

    if (xmlNode* antiga = localizarAssinatura(doc.get(), infElement)) {
        xmlUnlinkNode(antiga);
        xmlFreeNode(antiga);
    }

    std::string entradaDigest;
    if (!uri.empty()) {
        xmlNode* inf = localizarNo(root, infElement);
        if (!inf)
            throw EQvDFeException(ErroAssinatura);
        entradaDigest = canonizar(doc.get(), inf);
    } else {
        entradaDigest = canonizar(doc.get(), nullptr);
    }
    if (entradaDigest.empty())
        throw EQvDFeException("Erro ao aplicar transformação C14N");

    xmlNode* alvo = localizarNo(root, docElement);
    if (!alvo)
        throw EQvDFeException("Nenhum elemento encontrado");
    const std::string modelo = MontarAssinaturaModelo(uri, true, IdSignature, ssl_.SSLDgst(), IdSignatureValue);
    xmlNode* lista = nullptr;
    if (xmlParseInNodeContext(alvo, modelo.data(), static_cast<int>(modelo.size()), XML_PARSE_NONET, &lista) !=
            XML_ERR_OK ||
        !lista) {
        xmlFreeNodeList(lista);
        throw EQvDFeException(detalheErro("Erro ao selecionar os elementos do XML."));
    }
    xmlAddChildList(alvo, lista);
    xmlNode* assinatura = lista;

    xmlNode* digestValue = filhoDSig(assinatura, "DigestValue");
    if (!digestValue)
        throw EQvDFeException("Node DigestValue não encontrado");
    const std::string digest = ssl_.CalcHash(entradaDigest, ssl_.SSLDgst(), outBase64, false);
    xmlNodeSetContent(digestValue, reinterpret_cast<const xmlChar*>(digest.c_str()));

    xmlNode* signedInfo = filhoDSig(assinatura, "SignedInfo");
    if (!signedInfo)
        throw EQvDFeException("Node SignedInfo não encontrado");
    const std::string c14nSignedInfo = canonizar(doc.get(), signedInfo);
    if (c14nSignedInfo.empty())
        throw EQvDFeException("Erro ao aplicar transformação C14N");

    xmlNode* signatureValue = filhoDSig(assinatura, "SignatureValue");
    if (!signatureValue)
        throw EQvDFeException("Node SignatureValue não encontrado");
    const std::string valor = ssl_.CalcHash(c14nSignedInfo, ssl_.SSLDgst(), outBase64, true);
    xmlNodeSetContent(signatureValue, reinterpret_cast<const xmlChar*>(valor.c_str()));

    xmlNode* x509 = filhoDSig(assinatura, "X509Certificate");
    if (!x509)
        throw EQvDFeException("Node X509Certificate não encontrado");
    xmlNodeSetContent(x509, reinterpret_cast<const xmlChar*>(ssl_.DadosCertificado().DERBase64().c_str()));

    std::string result = semQuebrasForaDaRaiz(serializar(doc.get()));
    if (!utf8)
        result = SemDeclaracaoXml(result);
    return result;
}

bool TDFeSSLXmlSignLibXml2::Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro)
{
    iniciar();
    MsgErro.clear();
    DocPtr doc = parse(ConteudoXML);
    if (!doc || !xmlDocGetRootElement(doc.get())) {
        MsgErro = detalheErro(ErroParse);
        return false;
    }
    // Entities are never substituted, and the schema validator leaks on a
    // reference it meets: refused before it runs.
    if (temReferenciaEntidade(xmlDocGetRootElement(doc.get()))) {
        MsgErro = ErroEntidade;
        return false;
    }
    const std::shared_ptr<xmlSchema> schema = cacheSchemas().obter(ArqSchema, MsgErro);
    if (!schema)
        return false;
    std::unique_ptr<xmlSchemaValidCtxt, SchemaValidFree> valid(xmlSchemaNewValidCtxt(schema.get()));
    if (!valid) {
        MsgErro = detalheErro("Erro: Não foi possivel criar um contexto para o Schema");
        return false;
    }
    xmlResetLastError();
    if (xmlSchemaValidateDoc(valid.get(), doc.get()) == 0)
        return true;
    MsgErro = detalheErro("");
    if (MsgErro.empty())
        MsgErro = "Erro indefinido, ao validar o Documento com o Schema";
    return false;
}

bool TDFeSSLXmlSignLibXml2::VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                                const std::string& infElement, const std::string& SignatureNode,
                                                const std::string& SelectionNamespaces, const std::string&,
                                                const std::string& IdAttr)
{
    iniciar();
    MsgErro.clear();
    std::string sigNode = SignatureNode, selNs = SelectionNamespaces;
    AplicarPadroesAssinatura(sigNode, selNs);

    struct Descarregar {
        TDFeSSL& ssl;
        ~Descarregar() { ssl.DescarregarCertificado(); }
    } descarregar{ssl_};

    DocPtr doc = parse(ConteudoXML);
    if (!doc) {
        MsgErro = detalheErro(ErroParse);
        return false;
    }
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) {
        MsgErro = ErroRaiz;
        return false;
    }
    xmlNode* assinatura = localizarAssinatura(doc.get(), infElement);
    if (!assinatura) {
        MsgErro = ErroAssinatura;
        return false;
    }

    xmlNode* reference = filhoDSig(assinatura, "Reference");
    std::string uri = atributo(reference, "URI");
    if (!uri.empty() && uri.front() == '#')
        uri.erase(0, 1);
    const std::string esperado = base64::decodeLeading(conteudo(filhoDSig(assinatura, "DigestValue")));
    TSSLDgst algoritmo;
    try {
        const xmlNode* metodo = filhoDSig(assinatura, "SignatureMethod");
        algoritmo = ObterDigestAssinatura("<SignatureMethod Algorithm=\"" + atributo(metodo, "Algorithm") + "\"");
    } catch (const EQvDFeException& e) {
        MsgErro = e.what();
        return false;
    }

    // The digest is taken over the element the reference names, and only
    // when that is the element expected to be signed.
    std::string entradaDigest;
    if (!uri.empty()) {
        xmlNode* inf = localizarNo(root, infElement);
        const std::string idAttr = IdAttr.empty() ? "Id" : IdAttr;
        if (inf && atributo(inf, idAttr.c_str()) == uri)
            entradaDigest = canonizar(doc.get(), inf, assinatura);
    } else {
        entradaDigest = canonizar(doc.get(), nullptr, assinatura);
    }
    char mensagem[512];
    std::snprintf(mensagem, sizeof mensagem, "DigestValue não confere. Conteúdo de \"%s\" foi alterado",
                  infElement.c_str());
    try {
        if (entradaDigest.empty() || esperado.empty() ||
            !ssl_.ValidarHash(entradaDigest, algoritmo, esperado, false)) {
            MsgErro = mensagem;
            return false;
        }
        if (!ssl_.CarregarCertificadoPublico(conteudo(filhoDSig(assinatura, "X509Certificate"))))
            return false;
        const std::string c14nSignedInfo = canonizar(doc.get(), filhoDSig(assinatura, "SignedInfo"));
        const std::string valor = base64::decodeLeading(conteudo(filhoDSig(assinatura, "SignatureValue")));
        if (c14nSignedInfo.empty() || valor.empty())
            return false;
        return ssl_.ValidarHash(c14nSignedInfo, algoritmo, valor, true);
    } catch (const EQvDFeException& e) {
        MsgErro = e.what();
        return false;
    }
}

} // namespace qv
