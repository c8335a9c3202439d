#include "exchange/Planilha.h"

#include "platform/DateTime.h"
#include "platform/Text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace qv {
namespace {

// Any part of a workbook above this is refused (a zip bomb reads as broken).
constexpr zip_uint64_t kMaximoEntrada = 200u * 1024u * 1024u;

struct FechaZip {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct LiberaDocPlanilha {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Zip = std::unique_ptr<zip_t, FechaZip>;
using DocPlanilha = std::unique_ptr<xmlDoc, LiberaDocPlanilha>;

std::optional<std::string> entrada(zip_t* z, const std::string& nomePlanilha) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, nomePlanilha.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kMaximoEntrada)
        return std::nullopt;
    zip_file_t* f = zip_fopen(z, nomePlanilha.c_str(), 0);
    if (!f)
        return std::nullopt;
    std::string dados(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t lidos = dados.empty() ? 0 : zip_fread(f, dados.data(), st.size);
    zip_fclose(f);
    if (lidos < 0 || static_cast<zip_uint64_t>(lidos) != st.size)
        return std::nullopt;
    return dados;
}

DocPlanilha analisarPlanilha(const std::string& xml) {
    if (xml.size() > static_cast<std::size_t>(INT32_MAX))
        return nullptr;
    DocPlanilha d(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "parte.xml", nullptr,
                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE));
    if (d && (d->intSubset || d->extSubset))
        return nullptr;
    return d;
}

bool nomePlanilha(const xmlNode* n, const char* local) {
    return n && n->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(n->name), local) == 0;
}

std::string atributoPlanilha(const xmlNode* n, const char* a) {
    xmlChar* c = xmlGetProp(n, reinterpret_cast<const xmlChar*>(a));
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return s;
}

// The relationship attribute r:id, whatever its prefix.
std::string atributoRel(const xmlNode* n) {
    for (const xmlAttr* a = n->properties; a; a = a->next)
        if (std::strcmp(reinterpret_cast<const char*>(a->name), "id") == 0 && a->ns) {
            xmlChar* c = xmlNodeListGetString(n->doc, a->children, 1);
            std::string s = c ? reinterpret_cast<const char*>(c) : "";
            xmlFree(c);
            return s;
        }
    return {};
}

std::string conteudo(const xmlNode* n) {
    xmlChar* c = xmlNodeGetContent(n);
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return s;
}

template <typename F>
void percorrer(const xmlNode* n, const char* local, F&& f) {
    for (const xmlNode* c = n ? n->children : nullptr; c; c = c->next) {
        if (nomePlanilha(c, local))
            f(c);
        else if (c->type == XML_ELEMENT_NODE)
            percorrer(c, local, f);
    }
}

// "C12" -> column 2 (0-based), row 11; false for a bad reference.
bool referencia(const std::string& r, std::size_t& coluna, std::size_t& linha) {
    std::size_t i = 0, c = 0;
    while (i < r.size() && std::isalpha(static_cast<unsigned char>(r[i])))
        c = c * 26 + static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(r[i++])) - 'A' + 1);
    if (c == 0 || c > 16384 || i == r.size())
        return false;
    std::size_t l = 0;
    for (; i < r.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(r[i])))
            return false;
        l = l * 10 + static_cast<std::size_t>(r[i] - '0');
        if (l > 1048576)
            return false;
    }
    if (l == 0)
        return false;
    coluna = c - 1;
    linha = l - 1;
    return true;
}

bool formatoData(int id, const std::map<int, std::string>& proprios) {
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
        return true;
    auto it = proprios.find(id);
    if (it == proprios.end())
        return false;
    // A date format has day, month or year letters outside quotes and brackets.
    bool aspas = false, colchete = false;
    for (char ch : it->second) {
        if (ch == '"')
            aspas = !aspas;
        else if (ch == '[')
            colchete = true;
        else if (ch == ']')
            colchete = false;
        else if (!aspas && !colchete && std::strchr("dDmMyY", ch))
            return true;
    }
    return false;
}

std::string textoData(const std::string& valor) {
    char* fim = nullptr;
    const double serial = std::strtod(valor.c_str(), &fim);
    if (fim == valor.c_str() || serial < 1 || serial > 2958465)
        return TextoNumeroCelula(valor);
    // Excel's serial counts from 1899-12-30 like ours (its 1900 leap-year slip is before March 1900).
    return DateTime::fromDays(std::floor(serial)).toBrazilianDate();
}

} // namespace

std::string TextoNumeroCelula(const std::string& v) {
    const std::string t = text::trim(v);
    if (t.empty())
        return t;
    std::string s = t;
    if (t.find_first_of("eE") != std::string::npos) {
        char* fim = nullptr;
        const long double d = std::strtold(t.c_str(), &fim);
        if (fim == t.c_str() || !std::isfinite(d))
            return t;
        char buf[64];
        if (std::fabs(d) < 1e18L && d == std::floor(d))
            std::snprintf(buf, sizeof buf, "%.0Lf", d);
        else
            std::snprintf(buf, sizeof buf, "%.15Lg", d);
        s = buf;
        if (s.find_first_of("eE") != std::string::npos)
            return text::replaceAll(s, ".", ",");
    }
    if (auto p = s.find('.'); p != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        else
            s[p] = ',';
    }
    return s;
}

std::optional<LinhasPlanilha> LerPlanilhaXlsx(const std::string& caminho, std::string& erro) {
    int codigo = 0;
    Zip z(zip_open(caminho.c_str(), ZIP_RDONLY, &codigo));
    if (!z) {
        erro = "O arquivo não é uma planilha do Excel (.xlsx) ou está corrompido.";
        return std::nullopt;
    }
    // The first sheet of the workbook, through its relationship.
    std::string alvo = "xl/worksheets/sheet1.xml";
    if (auto wb = entrada(z.get(), "xl/workbook.xml")) {
        DocPlanilha d = analisarPlanilha(*wb);
        std::string rid;
        percorrer(d ? xmlDocGetRootElement(d.get()) : nullptr, "sheet", [&](const xmlNode* n) {
            if (rid.empty())
                rid = atributoRel(n);
        });
        if (auto rels = entrada(z.get(), "xl/_rels/workbook.xml.rels"); rels && !rid.empty()) {
            DocPlanilha r = analisarPlanilha(*rels);
            percorrer(r ? xmlDocGetRootElement(r.get()) : nullptr, "Relationship", [&](const xmlNode* n) {
                if (atributoPlanilha(n, "Id") != rid)
                    return;
                std::string t = atributoPlanilha(n, "Target");
                // Only a part inside the package: no absolute or parent references.
                if (t.find("..") != std::string::npos)
                    return;
                alvo = t.starts_with("/") ? t.substr(1) : "xl/" + t;
            });
        }
    } else {
        erro = "O arquivo não é uma planilha do Excel (.xlsx) ou está corrompido.";
        return std::nullopt;
    }
    std::vector<std::string> compartilhados;
    if (auto ss = entrada(z.get(), "xl/sharedStrings.xml")) {
        DocPlanilha d = analisarPlanilha(*ss);
        if (!d) {
            erro = "A planilha está corrompida (textos).";
            return std::nullopt;
        }
        percorrer(xmlDocGetRootElement(d.get()), "si", [&](const xmlNode* si) {
            std::string s;
            // Rich text keeps its runs; phonetic hints are not part of the text.
            std::function<void(const xmlNode*)> juntar = [&](const xmlNode* n) {
                for (const xmlNode* c = n->children; c; c = c->next) {
                    if (nomePlanilha(c, "t"))
                        s += conteudo(c);
                    else if (c->type == XML_ELEMENT_NODE && !nomePlanilha(c, "rPh"))
                        juntar(c);
                }
            };
            juntar(si);
            compartilhados.push_back(std::move(s));
        });
    }
    std::map<int, std::string> formatos;
    std::vector<bool> estiloData;
    if (auto st = entrada(z.get(), "xl/styles.xml")) {
        if (DocPlanilha d = analisarPlanilha(*st)) {
            percorrer(xmlDocGetRootElement(d.get()), "numFmt", [&](const xmlNode* n) {
                formatos[std::atoi(atributoPlanilha(n, "numFmtId").c_str())] = atributoPlanilha(n, "formatCode");
            });
            percorrer(xmlDocGetRootElement(d.get()), "cellXfs", [&](const xmlNode* xfs) {
                for (const xmlNode* c = xfs->children; c; c = c->next)
                    if (nomePlanilha(c, "xf"))
                        estiloData.push_back(formatoData(std::atoi(atributoPlanilha(c, "numFmtId").c_str()), formatos));
            });
        }
    }
    auto folha = entrada(z.get(), alvo);
    if (!folha) {
        erro = "A planilha não tem uma folha de dados legível.";
        return std::nullopt;
    }
    DocPlanilha d = analisarPlanilha(*folha);
    if (!d) {
        erro = "A folha da planilha está corrompida.";
        return std::nullopt;
    }
    LinhasPlanilha linhas;
    bool ruim = false;
    percorrer(xmlDocGetRootElement(d.get()), "c", [&](const xmlNode* c) {
        std::size_t col = 0, lin = 0;
        if (ruim || !referencia(atributoPlanilha(c, "r"), col, lin)) {
            ruim = true;
            return;
        }
        const std::string tipo = atributoPlanilha(c, "t");
        std::string v;
        for (const xmlNode* k = c->children; k; k = k->next) {
            if (nomePlanilha(k, "v"))
                v = conteudo(k);
            else if (nomePlanilha(k, "is"))
                percorrer(k, "t", [&](const xmlNode* t) { v += conteudo(t); });
        }
        std::string texto;
        if (tipo == "s") {
            const long i = std::strtol(v.c_str(), nullptr, 10);
            if (i < 0 || static_cast<std::size_t>(i) >= compartilhados.size()) {
                ruim = true;
                return;
            }
            texto = compartilhados[static_cast<std::size_t>(i)];
        } else if (tipo == "inlineStr" || tipo == "str" || tipo == "e") {
            texto = v;
        } else if (tipo == "b") {
            texto = v == "1" ? "VERDADEIRO" : "FALSO";
        } else {
            const std::size_t s = static_cast<std::size_t>(std::atoi(atributoPlanilha(c, "s").c_str()));
            texto = s < estiloData.size() && estiloData[s] ? textoData(v) : TextoNumeroCelula(v);
        }
        if (linhas.size() <= lin)
            linhas.resize(lin + 1);
        auto& l = linhas[lin];
        if (l.size() <= col)
            l.resize(col + 1);
        l[col] = std::move(texto);
    });
    if (ruim) {
        erro = "A folha da planilha está corrompida.";
        return std::nullopt;
    }
    return linhas;
}

bool GravarPlanilhaXlsx(const std::string& caminho, const LinhasPlanilha& linhas, std::string& erro) {
    lxw_workbook* wb = workbook_new(caminho.c_str());
    if (!wb) {
        erro = "Não foi possível criar o arquivo " + caminho + ".";
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    std::vector<std::size_t> largura;
    for (std::size_t l = 0; l < linhas.size(); ++l)
        for (std::size_t c = 0; c < linhas[l].size(); ++c) {
            const std::string& t = linhas[l][c];
            if (largura.size() <= c)
                largura.resize(c + 1, 8);
            largura[c] = std::max(largura[c], std::min<std::size_t>(text::length(t) + 2, 80));
            if (!t.empty())
                worksheet_write_string(ws, static_cast<lxw_row_t>(l), static_cast<lxw_col_t>(c), t.c_str(), nullptr);
        }
    for (std::size_t c = 0; c < largura.size(); ++c)
        worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             static_cast<double>(largura[c]), nullptr);
    const lxw_error r = workbook_close(wb);
    if (r != LXW_NO_ERROR) {
        erro = std::string("Não foi possível gravar a planilha: ") + lxw_strerror(r);
        return false;
    }
    return true;
}

} // namespace qv
