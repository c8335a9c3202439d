#include "exchange/DocumentoEntrada.h"

#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/NFe.h"
#include "nfe/model/reader/TNFeR.h"
#include "nfe/model/reader/TextoEntrada.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "nfe/transmission/util/AssinaturaUtil.h"
#include "platform/Text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace qv {
namespace {

struct LiberaDoc {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, LiberaDoc>;

// No network, no DTD, no entity expansion, no huge-text relaxation.
Doc analisar(const std::string& bytes) {
    const int opcoes = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    Doc doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "entrada.xml", nullptr, opcoes));
    if (!doc)
        return nullptr;
    // A document type declaration has no place in a fiscal document.
    if (doc->intSubset || doc->extSubset)
        return nullptr;
    return doc;
}

bool nome(const xmlNode* n, const char* local) {
    return n && n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), local) == 0;
}

const xmlNode* filho(const xmlNode* pai, const char* local) {
    if (!pai)
        return nullptr;
    for (const xmlNode* c = pai->children; c; c = c->next)
        if (nome(c, local))
            return c;
    return nullptr;
}

const xmlNode* caminho(const xmlNode* n, std::initializer_list<const char*> partes) {
    for (const char* p : partes)
        n = filho(n, p);
    return n;
}

std::string texto(const xmlNode* n) {
    if (!n)
        return {};
    xmlChar* c = xmlNodeGetContent(n);
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return text::trim(s);
}

std::string atributo(const xmlNode* n, const char* a) {
    if (!n)
        return {};
    xmlChar* c = xmlGetProp(n, reinterpret_cast<const xmlChar*>(a));
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return s;
}

Currency valor(const xmlNode* n) { return Currency::parsePoint(texto(n)).value_or(Currency()); }

// "2024-03-05T10:20:30-03:00": the local date and time as written.
DateTime dataHora(const std::string& t) {
    DateParts p{};
    if (t.size() < 10 || std::sscanf(t.c_str(), "%4d-%2d-%2d", &p.year, &p.month, &p.day) != 3)
        return {};
    if (t.size() >= 19)
        std::sscanf(t.c_str() + 11, "%2d:%2d:%2d", &p.hour, &p.minute, &p.second);
    return DateTime::fromParts(p).value_or(DateTime());
}

std::string verificarAssinatura(const std::string& xml, const char* docElement, const char* infElement,
                                const char* ns) {
    const std::string el = ObterElementoComNamespace(xml, docElement, ns);
    if (el.empty() || el.find("Signature") == std::string::npos)
        return "O XML não tem assinatura digital.";
    try {
        TDFeSSL ssl;
        ssl.setSSLCryptLib(cryOpenSSL);
        ssl.setSSLXmlSignLib(xsLibXml2);
        std::string msg;
        if (ssl.VerificarAssinatura(el, msg, infElement))
            return {};
        return "A assinatura digital do XML não confere: " + msg;
    } catch (const std::exception& e) {
        return std::string("A assinatura digital do XML não confere: ") + e.what();
    }
}

std::string cstIcms(const nfe::TNFe& n, const nfe::TICMS& icms) {
    if (n.Emit.CRT == nfe::TfisCRT::crtSimplesNacional)
        return nfe::CSOSNIcmsToStr(icms.CSOSN);
    return nfe::CSTIcmsToStr(icms.CST);
}

std::optional<DocumentoEntrada> lerNFe(const std::string& bytes) {
    nfe::TNFe n;
    try {
        nfe::TNFeR leitor(n);
        leitor.Leitor.SetArquivo(nfe::PrepararXmlNFe(bytes));
        leitor.LerXml();
    } catch (const std::exception&) {
        return std::nullopt;
    }
    DocumentoEntrada d;
    d.tipo = DocumentoEntrada::Tipo::NFe;
    d.Id = n.infNFe.ID;
    d.Numero = n.Ide.nNF;
    d.NaturezaOperacao = n.Ide.natOp;
    d.Modelo = std::to_string(n.Ide.modelo);
    d.Serie = std::to_string(n.Ide.serie);
    d.Emissao = n.Ide.dEmi;
    d.Valor = n.Total.ICMSTot.vNF;
    d.Cnpj = n.Emit.CNPJCPF;
    d.Nome = n.Emit.xNome;
    d.IE = n.Emit.IE;
    const auto& e = n.Emit.EnderEmit;
    d.Endereco = {e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun, e.UF, e.CEP ? std::to_string(e.CEP) : "",
                  e.fone};
    d.Protocolo = n.procNFe.nProt;
    d.Recebimento = n.procNFe.dhRecbto;
    d.vFrete = n.Total.ICMSTot.vFrete;
    d.vOutro = n.Total.ICMSTot.vOutro;
    d.vST = n.Total.ICMSTot.vST;
    d.modFrete = nfe::ModalidadeFreteToStr(n.Transp.modFrete);
    d.indFinal = nfe::ConsumidorFinalToStr(n.Ide.indFinal);
    d.indPres = nfe::PresencaCompradorToStr(n.Ide.indPres);
    if (n.Transp.Vol.Count() > 0) {
        const auto& v = n.Transp.Vol[0];
        d.TemVolume = true;
        d.qVol = v.qVol;
        d.esp = v.esp;
        d.marca = v.marca;
        d.nVol = v.nVol;
        d.pesoB = v.pesoB;
        d.pesoL = v.pesoL;
    }
    for (int i = 0; i < n.Det.Count(); ++i) {
        const auto& det = n.Det[i];
        const auto& p = det.Prod;
        const auto& ic = det.Imposto.ICMS;
        ItemEntrada it;
        it.nItem = p.nItem;
        it.cProd = p.cProd;
        it.cEAN = p.cEAN;
        it.xProd = p.xProd;
        it.NCM = p.NCM;
        it.CEST = p.CEST;
        it.CFOP = p.CFOP;
        it.uCom = p.uCom;
        it.qCom = p.qCom;
        it.vUnCom = p.vUnCom;
        it.vDesc = p.vDesc;
        it.vFrete = p.vFrete;
        it.vOutro = p.vOutro;
        it.CstIcms = cstIcms(n, ic);
        it.vBC = ic.vBC;
        it.pICMS = ic.pICMS;
        it.vICMS = ic.vICMS;
        it.pMVAST = ic.pMVAST;
        it.vBCST = ic.vBCST;
        it.pICMSST = ic.pICMSST;
        it.vICMSST = ic.vICMSST;
        it.vBCFCP = ic.vBCFCP;
        it.pFCP = ic.pFCP;
        it.vFCP = ic.vFCP;
        it.vBCFCPST = ic.vBCFCPST;
        it.pFCPST = ic.pFCPST;
        it.vFCPST = ic.vFCPST;
        it.vBCSTRet = ic.vBCSTRet;
        it.pST = ic.pST;
        it.vICMSSTRet = ic.vICMSSTRet;
        it.vICMSSubstituto = ic.vICMSSubstituto;
        it.vBCFCPSTRet = ic.vBCFCPSTRet;
        it.pFCPSTRet = ic.pFCPSTRet;
        it.vFCPSTRet = ic.vFCPSTRet;
        it.pICMSEfet = ic.pICMSEfet;
        it.CstIpi = nfe::CstIpiToStr(det.Imposto.IPI.CST);
        it.vBCIpi = det.Imposto.IPI.vBC;
        it.pIPI = det.Imposto.IPI.pIPI;
        it.vIPI = det.Imposto.IPI.vIPI;
        it.CstPis = nfe::CstPisToStr(det.Imposto.PIS.CST);
        it.vPIS = det.Imposto.PIS.vPIS;
        it.CstCofins = nfe::CstCofinsToStr(det.Imposto.COFINS.CST);
        it.vCOFINS = det.Imposto.COFINS.vCOFINS;
        if (p.rastro.Count() > 0) {
            it.TemRastro = true;
            it.nLote = p.rastro[0].nLote;
            it.dFab = p.rastro[0].dFab;
            it.dVal = p.rastro[0].dVal;
        }
        d.Itens.push_back(std::move(it));
    }
    for (int i = 0; i < n.Cobr.Dup.Count(); ++i)
        d.Duplicatas.push_back({n.Cobr.Dup[i].dVenc, n.Cobr.Dup[i].vDup});
    d.AvisoAssinatura = verificarAssinatura(bytes, "NFe", "infNFe", "http://www.portalfiscal.inf.br/nfe");
    return d;
}

// The CT-e fields the purchase needs, from the official layout's groups.
std::optional<DocumentoEntrada> lerCTe(const xmlNode* cte, const xmlNode* proc, const std::string& bytes) {
    const xmlNode* inf = filho(cte, "infCte");
    if (!inf)
        return std::nullopt;
    DocumentoEntrada d;
    d.tipo = DocumentoEntrada::Tipo::CTe;
    d.Id = atributo(inf, "Id");
    const xmlNode* ide = filho(inf, "ide");
    d.Numero = std::atoi(texto(filho(ide, "nCT")).c_str());
    d.NaturezaOperacao = texto(filho(ide, "natOp"));
    d.Modelo = texto(filho(ide, "mod"));
    d.Serie = texto(filho(ide, "serie"));
    d.Emissao = dataHora(texto(filho(ide, "dhEmi")));
    d.Valor = valor(caminho(inf, {"vPrest", "vTPrest"}));
    const xmlNode* emit = filho(inf, "emit");
    d.Cnpj = texto(filho(emit, "CNPJ"));
    if (d.Cnpj.empty())
        d.Cnpj = texto(filho(emit, "CPF"));
    d.Nome = texto(filho(emit, "xNome"));
    d.IE = texto(filho(emit, "IE"));
    const xmlNode* end = filho(emit, "enderEmit");
    d.Endereco = {texto(filho(end, "xLgr")), texto(filho(end, "nro")),    texto(filho(end, "xCpl")),
                  texto(filho(end, "xBairro")), texto(filho(end, "xMun")), texto(filho(end, "UF")),
                  texto(filho(end, "CEP")),  texto(filho(end, "fone"))};
    if (d.Endereco.Telefone.empty())
        d.Endereco.Telefone = texto(filho(emit, "fone"));
    const xmlNode* prot = caminho(proc, {"protCTe", "infProt"});
    d.Protocolo = texto(filho(prot, "nProt"));
    d.Recebimento = dataHora(texto(filho(prot, "dhRecbto")));
    if (d.Id.empty() || d.Numero <= 0)
        return std::nullopt;
    d.AvisoAssinatura = verificarAssinatura(bytes, "CTe", "infCte", "http://www.portalfiscal.inf.br/cte");
    return d;
}

} // namespace

std::optional<DocumentoEntrada> LerDocumentoEntrada(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > TamanhoMaximoXmlEntrada)
        return std::nullopt;
    Doc doc = analisar(bytes);
    if (!doc)
        return std::nullopt;
    const xmlNode* raiz = xmlDocGetRootElement(doc.get());
    if (nome(raiz, "nfeProc") || nome(raiz, "NFe")) {
        const xmlNode* nfe = nome(raiz, "NFe") ? raiz : filho(raiz, "NFe");
        if (!filho(nfe, "infNFe"))
            return std::nullopt;
        auto d = lerNFe(bytes);
        if (!d || d->Id.empty())
            return std::nullopt;
        return d;
    }
    if (nome(raiz, "cteProc"))
        return lerCTe(filho(raiz, "CTe"), raiz, bytes);
    if (nome(raiz, "CTe"))
        return lerCTe(raiz, nullptr, bytes);
    return std::nullopt;
}

std::optional<DocumentoEntrada> LerArquivoEntrada(const std::string& caminhoArquivo) {
    std::ifstream in(caminhoArquivo, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > TamanhoMaximoXmlEntrada)
            return std::nullopt;
    }
    return LerDocumentoEntrada(bytes);
}

} // namespace qv
