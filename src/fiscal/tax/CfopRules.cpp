/*
 * Picks the CFOP of an item from the kind of note, the places involved, the item's purpose and its
 * tax class, then checks it against the codes on offer. CfopCandidato reduces context and item to
 * a purpose, a set of terms and two readings of the tax class, and hands them to the table
 * function for the note type. CfopRespectivo passes the resulting text to
 * SelecionarCfopDisponivel, which matches it or falls back to the header's code with a warning. An
 * empty text means no rule applied and ends the search early.
 */
#include "fiscal/tax/CfopRules.h"

#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qv {

namespace {

// Two-digit entries are CST codes and three-digit ones CSOSN. "90" and "900" stand in both lists,
// so the ST rate has to decide them before either list is searched.
constexpr std::array<std::string_view, 15> CstsProprios = {"00",  "02",  "20",  "40",  "41",  "50",  "51", "53",
                                                           "90",  "101", "102", "103", "300", "400", "900"};
constexpr std::array<std::string_view, 12> CstsST = {"10", "15", "30", "60", "61", "70",
                                                     "90", "201", "202", "203", "500", "900"};

template <std::size_t N>
bool inList(const std::array<std::string_view, N>& list, std::string_view cst) {
    return std::find(list.begin(), list.end(), cst) != list.end();
}

// Nenhuma makes porClasse return an empty code, which ends as no candidate at all.
enum class Classe { Propria, ST, Nenhuma };

// Drops the origin digit: "060" becomes "60" and "0102" becomes "102", the form the lists hold.
std::string semOrigem(const std::string& cst) { return cst.empty() ? std::string() : cst.substr(1); }

Classe classePorAliquotaSt(Currency icmsSt) { return icmsSt.isZero() ? Classe::Propria : Classe::ST; }

// Never returns Nenhuma: a code in neither list is decided by the ST rate, as "90" and "900" are.
Classe classeTributacao(const std::string& cst, Currency icmsSt) {
    if (cst == "90" || cst == "900") {
        return classePorAliquotaSt(icmsSt);
    }
    if (inList(CstsProprios, cst)) {
        return Classe::Propria;
    }
    if (inList(CstsST, cst)) {
        return Classe::ST;
    }
    return classePorAliquotaSt(icmsSt);
}

// Stricter reading than classeTributacao: an unlisted code, or "90" with a negative ST rate, gives
// Nenhuma and so can leave the item without a candidate.
Classe classeTributacaoDatada(const std::string& cst, Currency icmsSt, DateTime hoje) {
    static const DateTime corte = *DateTime::parseBrazilian("01/04/2050");
    // Past the cut-off each item is Propria whatever its code; the cut-off day itself still
    // follows the lists.
    if (hoje.datePart() > corte) {
        return Classe::Propria;
    }
    if (cst == "60" || cst == "500") {
        return Classe::ST;
    }
    if (cst == "90" || cst == "900") {
        if (icmsSt.isZero()) {
            return Classe::Propria;
        }
        return icmsSt > Currency() ? Classe::ST : Classe::Nenhuma;
    }
    if (inList(CstsProprios, cst)) {
        return Classe::Propria;
    }
    if (inList(CstsST, cst)) {
        return Classe::ST;
    }
    return Classe::Nenhuma;
}

struct Termos {
    bool mesmoEstado;
    bool exterior;
    bool combustivel;
    bool consumidorFinal;
    bool contribuinte;
    bool interna;
    bool presenca5;
};

// Blank text and these two exact spellings mean no registration; other text counts as a
// contributor.
bool inscricaoContribuinte(const std::string& insc) {
    const std::string t = text::trim(insc);
    return !t.empty() && t != "Isento" && t != "Não Contribuinte";
}

Termos termos(const FiscalContext& ctx, const CfopItem& item) {
    Termos t{};
    t.mesmoEstado = ctx.vUFEmpresaEmitente == ctx.vUFEmpresaEmissor;
    t.exterior = text::upper(ctx.vUFEmpresaEmissor) == "EX";
    t.combustivel = !text::trim(item.codigoAnp).empty();
    t.consumidorFinal = ctx.tipoConsumidor == "1";
    t.contribuinte = inscricaoContribuinte(ctx.inscEstadualCliente);
    t.presenca5 = ctx.presencaConsumidor == "5";
    // Presence "1" or "5" makes a sale internal even across states: a resale item of class Propria
    // sold that way to another state gets "5.102", not "6.102". Needs mesmoEstado and presenca5
    // set first.
    t.interna = t.mesmoEstado || ctx.presencaConsumidor == "1" || t.presenca5;
    return t;
}

std::string porClasse(Classe c, const std::string& propria, const std::string& st) {
    switch (c) {
    case Classe::Propria: return propria;
    case Classe::ST: return st;
    case Classe::Nenhuma: break;
    }
    return {};
}

// The order of the tests sets the priority: fixed assets first, whatever the presence or class,
// then internal sales, then abroad, then other states. Fuel is tested ahead of the class in each
// of the last three.
std::string CfopVenda2024(const Termos& t, FinalidadeItem f, Classe c) {
    if (f == FinalidadeItem::AtivoImobilizado) {
        return t.mesmoEstado ? "5.551" : (t.exterior ? "7.551" : "6.551");
    }
    const bool revenda = f == FinalidadeItem::Revenda;
    if (t.interna) {
        if (t.combustivel) {
            return t.mesmoEstado ? (revenda ? "5.656" : "5.653") : "5.667";
        }
        // Presence "5" settles the code before the class is looked at, so ST items also get 5.103
        // or 5.104.
        if (t.presenca5) {
            return revenda ? "5.104" : "5.103";
        }
        if (revenda) {
            return porClasse(c, "5.102", t.consumidorFinal ? "5.405" : "5.403");
        }
        return porClasse(c, "5.101", "5.401");
    }
    if (t.exterior) {
        if (t.combustivel) {
            return t.consumidorFinal ? "7.667" : (revenda ? "7.654" : "7.651");
        }
        return revenda ? "7.102" : "7.101";
    }
    if (t.combustivel) {
        return revenda ? "6.667" : "6.653";
    }
    if (revenda) {
        return porClasse(c, "6.102", "6.403");
    }
    // Registration matters only for class Propria here: a customer without one gets 6.107, while
    // an ST item gets 6.401 either way.
    return porClasse(c, t.contribuinte ? "6.101" : "6.107", "6.401");
}

// Serves operation type "001" in sales, and in some returns and transfers; purpose and tax class
// play no part.
std::string CfopVenda001(const Termos& t) { return t.mesmoEstado ? "5.949" : (t.exterior ? "7.949" : "6.949"); }

// "a / b" tables: same state / other state.
std::string estado(const Termos& t, const char* mesmo, const char* outro) { return t.mesmoEstado ? mesmo : outro; }

// Production, raw material, own use and fixed assets share the default row. A resale item of class
// ST from another state gives "2.403".
std::string CfopCompra(const Termos& t, FinalidadeItem f, Classe c) {
    switch (f) {
    case FinalidadeItem::Revenda: return porClasse(c, estado(t, "1.102", "2.102"), estado(t, "1.403", "2.403"));
    case FinalidadeItem::Consumo: return porClasse(c, estado(t, "1.556", "2.556"), estado(t, "1.407", "2.407"));
    default: return porClasse(c, estado(t, "1.101", "2.101"), estado(t, "1.401", "2.401"));
    }
}

// Goods coming back, hence first digits 1 and 2. Only resale has its own row; the other purposes
// share the second.
std::string CfopDevolucaoSaida(const Termos& t, FinalidadeItem f, Classe c) {
    if (f == FinalidadeItem::Revenda) {
        return porClasse(c, estado(t, "1.202", "2.202"), estado(t, "1.411", "2.411"));
    }
    return porClasse(c, estado(t, "1.201", "2.201"), estado(t, "1.410", "2.410"));
}

std::string CfopTransferenciaEntrada(const Termos& t, FinalidadeItem f, Classe c) {
    if (f == FinalidadeItem::Revenda) {
        return porClasse(c, estado(t, "1.152", "2.152"), estado(t, "1.409", "2.409"));
    }
    return porClasse(c, estado(t, "1.151", "2.151"), estado(t, "1.408", "2.408"));
}

// The abroad column depends on the purpose alone. Elsewhere the code is a first digit plus a
// shared ending: a resale item of class ST in another state gives "6" + ".411".
std::string CfopDevolucaoEntrada2024(const Termos& t, FinalidadeItem f, Classe c) {
    const char* d = t.mesmoEstado ? "5" : "6";  // first digit outside the abroad column
    auto code = [d](const char* rest) { return std::string(d) + rest; };
    if (!t.mesmoEstado && t.exterior) {
        switch (f) {
        case FinalidadeItem::Revenda: return "7.202";
        case FinalidadeItem::UsoEConsumo: return "7.556";
        case FinalidadeItem::AtivoImobilizado: return "7.553";
        default: return "7.201";
        }
    }
    switch (f) {
    case FinalidadeItem::Revenda:
        if (t.combustivel) {
            return code(t.consumidorFinal ? ".662" : ".661");
        }
        return porClasse(c, code(".202"), code(".411"));
    case FinalidadeItem::UsoEConsumo: return porClasse(c, code(".556"), code(".413"));
    case FinalidadeItem::AtivoImobilizado: return porClasse(c, code(".553"), code(".412"));
    default:
        if (t.combustivel) {
            return code(".660");
        }
        return porClasse(c, code(".201"), code(".410"));
    }
}

// Fuel, fixed assets and own-use goods skip the class, so they get a code even where porClasse
// would return none.
std::string CfopTransferenciaSaida2024(const Termos& t, FinalidadeItem f, Classe c) {
    const char* d = t.mesmoEstado ? "5" : "6";
    auto code = [d](const char* rest) { return std::string(d) + rest; };
    switch (f) {
    case FinalidadeItem::Revenda:
        return t.combustivel ? code(".659") : porClasse(c, code(".152"), code(".409"));
    case FinalidadeItem::AtivoImobilizado: return code(".552");
    case FinalidadeItem::UsoEConsumo: return code(".557");
    default: return t.combustivel ? code(".658") : porClasse(c, code(".151"), code(".408"));
    }
}

// Turns "5.403;" into "5.405;" anywhere in the text. The new ending matches none of the old ones,
// so a second run, as in SelecionarCfopDisponivel, changes nothing.
std::string trocarParaNfce(std::string cfop) {
    for (const char* from : {"403", "402", "401"}) {
        cfop = text::replaceAll(cfop, from, "405");
    }
    return cfop;
}

} // namespace

// Only the first two characters count, so a description may follow the code. An empty text or
// another code gives Nenhuma, and the item gets no CFOP.
FinalidadeItem finalidadeItem(const std::string& tipoItemSped) {
    const std::string p = tipoItemSped.substr(0, 2);
    if (p == "00") return FinalidadeItem::Revenda;
    if (p == "04") return FinalidadeItem::ProducaoPropria;
    if (p == "01") return FinalidadeItem::MateriaPrima;
    if (p == "02" || p == "09" || p == "10") return FinalidadeItem::Consumo;
    if (p == "07") return FinalidadeItem::UsoEConsumo;
    if (p == "08") return FinalidadeItem::AtivoImobilizado;
    return FinalidadeItem::Nenhuma;
}

std::string CfopCandidato(const FiscalContext& ctx, const CfopItem& item) {
    const FinalidadeItem f = finalidadeItem(item.tipoItemSped);
    if (f == FinalidadeItem::Nenhuma) {
        return {};
    }
    const Termos t = termos(ctx, item);
    const std::string cst = semOrigem(item.cstIcms);
    const Classe classe = classeTributacao(cst, item.icmsSt);
    // Both readings are needed: purchases, returns of type "D" and incoming transfers use the
    // dated one, the other tables the plain one. With an unlisted code and no ST rate, the first
    // group finds nothing while the second treats the item as Propria.
    const Classe datada = classeTributacaoDatada(cst, item.icmsSt, ctx.hoje);
    const bool generica = ctx.tipoOperacao == "001";
    std::string cfop;
    if (ctx.tipoNotaFiscal == "Venda") {
        if (generica) {
            cfop = CfopVenda001(t);
        } else {
            cfop = CfopVenda2024(t, f, classe);
            if (ctx.modeloNF == "65") {
                cfop = trocarParaNfce(cfop);
            }
        }
    } else if (ctx.tipoNotaFiscal == "Compra") {
        cfop = CfopCompra(t, f, datada);
    } else if (ctx.tipoNotaFiscal == "Devolução") {
        // Type "D" is tested before the generic operation, so "001" changes the code only for the
        // other returns; transfers of type "C" work alike.
        if (ctx.tipoRegistro == "D") {
            cfop = CfopDevolucaoSaida(t, f, datada);
        } else {
            cfop = generica ? CfopVenda001(t) : CfopDevolucaoEntrada2024(t, f, classe);
        }
    } else if (ctx.tipoNotaFiscal == "Transferência") {
        if (ctx.tipoRegistro == "C") {
            cfop = CfopTransferenciaSaida2024(t, f, classe);
        } else {
            cfop = generica ? CfopVenda001(t) : CfopTransferenciaEntrada(t, f, datada);
        }
    }
    // The semicolon is the separator SelecionarCfopDisponivel splits on.
    return cfop.empty() ? std::string() : cfop + ";";
}

CfopChoice SelecionarCfopDisponivel(const FiscalContext& ctx, const std::string& candidatos) {
    CfopChoice choice;
    // The fallback is set first and stays unless a match replaces it; five characters cover a code
    // such as "5.102".
    choice.cfop = text::trim(text::left(ctx.cfopCabecalho, 5));
    const std::string texto = ctx.modeloNF == "65" ? trocarParaNfce(candidatos) : candidatos;
    // Candidates form the outer loop, so an earlier candidate wins over a later one whatever the
    // order of the offered list.
    for (const std::string& candidato : text::split(texto, ";")) {
        if (text::trim(candidato).empty()) {
            continue;
        }
        const std::string codigo = text::left(candidato, 5);
        for (const std::string& entrada : ctx.cfopsDisponiveis) {
            // Comparing five characters lets an offered entry carry a description after its code.
            if (text::left(entrada, 5) == codigo) {
                choice.cfop = codigo;
                return choice;
            }
        }
    }
    // Shows the text after the model "65" swap, that is, the codes that were really searched for.
    choice.warning = "Alerta#CFOP correspondente (" + texto +
                     ") não existe na base de dados ou não possui o mesmo modelo de NF. Será utilizado um CFOP "
                     "disponível, verifique antes de emitir.";
    return choice;
}

CfopChoice CfopRespectivo(const FiscalContext& ctx, const CfopItem& item) {
    const std::string candidato = CfopCandidato(ctx, item);
    // Returning here leaves the warning unset too, so a caller can tell "no rule" from "not
    // offered".
    if (candidato.empty()) {
        return {};
    }
    return SelecionarCfopDisponivel(ctx, candidato);
}

} // namespace qv
