#include "backend/EntityFilters.h"

#include "backend/BackendService.h"
#include "backend/JsonValues.h"
#include "backend/Resources.h"
#include "backend/TaxRuleView.h"
#include "platform/Text.h"

#include <map>
#include <nlohmann/json.hpp>

namespace qv::backend {
namespace {

enum class Meaning {
    Member,     // a condition on another member
    TagDecoded, // a condition on another member, after the code tags
    BooleanOn,  // "true" means the Boolean member is set
    Ignored,    // steers the reply, not the rows
    Section,    // a condition on another member, "!*" and "!," read as "ç" and "á"
    FromDay,    // the day of another member at or after the value's day
    UntilDay,   // the day of another member at or before the value's day
};

struct EntityFilter {
    const char* resource;
    const char* pair; // lower-case, as the path parser keeps names
    Meaning meaning;
    const char* field;
};

const EntityFilter kFilters[] = {
    // The login's customer-type restriction on companies.
    {"Cliente", "restricaotipocliente", Meaning::Member, "tipo"},
    {"ClienteResumo", "restricaotipocliente", Meaning::Member, "tipo"},
    // A document is compared by its digits, typed with its mask or not.
    {"Cliente", "cnpj", Meaning::Ignored, ""},
    {"Cliente", "cpf", Meaning::Ignored, ""},
    // The addresses of one company, the vehicles of one carrier.
    {"Endereco", "codempresa", Meaning::Member, "empresa_Ref"},
    {"Veiculo", "codtransp", Meaning::Member, "transportadora_Ref"},
    // The price table whose prices the reply applies (see applyRowMeanings).
    {"Produto", "tabelaprodutoref", Meaning::Ignored, ""},
    {"ProdutoResumo", "tabelaprodutoref", Meaning::Ignored, ""},
    {"ProdutoComplemento", "tabelaprodutoref", Meaning::Ignored, ""},
    {"ProdutoComplemento", "produtoref", Meaning::Member, "produto_Ref"},
    {"TabelaProduto_Item", "tabelaprodutoref", Meaning::Member, "tabelaProduto_Ref"},
    {"KitProduto_Item", "kitprodutoref", Meaning::Member, "kitProduto_Ref"},
    // The products of the suggested-price table: those with a suggested price.
    {"Produto", "precosugerido", Meaning::Ignored, ""},
    {"PermissaoUsuario", "idusuario", Meaning::Member, "usuario_Ref"},
    // The neighbourhoods of one freight type.
    {"FreteBairro", "fretetiporef", Meaning::Member, "freteTipo_Ref"},
    {"RepositorioXML", "codnotafiscal", Meaning::Member, "notaFiscal_Ref"},
    {"LogNFe", "codnotafiscal", Meaning::Member, "notaFiscal_Ref"},
    // The voidings of a period.
    {"RepositorioXML", "datai", Meaning::FromDay, "dataCadastro"},
    {"RepositorioXML", "dataf", Meaning::UntilDay, "dataCadastro"},
    // The correction letters of one note, the items of one letter.
    {"CartaCorrecao", "notafiscalref", Meaning::Member, "notaFiscal_Ref"},
    {"CartaCorrecao_Item", "cartacorrecaoref", Meaning::Member, "cartaCorrecao_Ref"},
    {"NotaFiscalRefProdCli", "empresaref", Meaning::Member, "empresa_Ref"},
    {"NotaFiscalRefProdCli", "codprodutonf", Meaning::TagDecoded, "codProdutoNf"},
    // Open order pads: the items still open.
    {"Comanda", "status", Meaning::BooleanOn, "status_Item"},
    // The lines of one recipe or dismembering definition.
    {"ReceitaItem", "codreceita", Meaning::Member, "receita_Ref"},
    {"DesmembramentoItem", "coddesmembramento", Meaning::Member, "desmembramento_Ref"},
    {"GerarRelatorio", "versao", Meaning::Ignored, ""}, // the program version, applied to the rows
    {"GerarRelatorio", "sessao", Meaning::Member, "sessao"},
    {"GerarRelatorio", "subsessao", Meaning::Section, "subSessao"},
    // The point of sale reads the state rules of its own state.
    {"Tributacao_Item", "uf", Meaning::Member, "estado"},
    // A rule's ICMS columns come from its item of that state (see applyTaxRuleView).
    {"Tributacao", "uf", Meaning::Ignored, ""},
    // The budget list asks for its summary rows; the items of one budget by its group.
    {"Orcamento", "resumido", Meaning::Ignored, ""},
    {"OrcamentoItem", "codorcamento", Meaning::Member, "orcamento_Ref"},
    // The material of the edition asking; this server serves one product.
    {"MaterialSuporte", "produto", Meaning::Ignored, ""},
    // The boletos of one record.
    {"Boleto", "registroref", Meaning::Member, "registro_Ref"},
    {"Boleto", "remessacancelamento", Meaning::Member, "numeroRemessa_Cancelamento"},
    {"Boleto", "bancoref", Meaning::Member, "banco_Ref"},
    {"Boleto", "empresaref", Meaning::Member, "empresa_Ref"},
};

} // namespace

std::string decodeValueTags(std::string_view value)
{
    std::string v = text::replaceAll(value, "$menos_", "-");
    v = text::replaceAll(v, "$mais_", "+");
    return text::replaceAll(v, "$porc_", "%");
}

std::optional<FilterUse> entityFilterUse(std::string_view resource, std::string_view pair, std::string_view value)
{
    for (const auto& f : kFilters) {
        if (!text::iequals(f.resource, resource) || pair != f.pair)
            continue;
        switch (f.meaning) {
        case Meaning::Member:
            return FilterUse{FilterUse::Condition, f.field, std::string(value)};
        case Meaning::TagDecoded:
            return FilterUse{FilterUse::Condition, f.field, decodeValueTags(value)};
        case Meaning::BooleanOn:
        {
            // The record editor's pad import asks "status=1" beside the prefix's "status=true".
            const std::string v = text::trim(value);
            return FilterUse{FilterUse::Condition, f.field, text::iequals(v, "true") || v == "1" ? "S" : "N"};
        }
        case Meaning::Ignored:
            return FilterUse{FilterUse::Ignore, {}, {}};
        case Meaning::FromDay:
        case Meaning::UntilDay:
            return FilterUse{FilterUse::Condition, f.field, text::trim(value).substr(0, 10),
                             f.meaning == Meaning::FromDay ? FilterUse::FromDay : FilterUse::UntilDay};
        case Meaning::Section:
            return FilterUse{FilterUse::Condition, f.field,
                             text::replaceAll(text::replaceAll(value, "!*", "ç"), "!,", "á")};
        }
    }
    return std::nullopt;
}

namespace {

// The price of each product in price table `tabela`: its own item, or the
// product's price times the table's multiplier.
void applyPriceTable(BackendService& service, const Call& call, std::int64_t tabela, std::vector<StoredRow>& rows)
{
    const auto* tabelas = service.registry().byTable("TabelaProduto");
    const auto* itens = service.registry().byTable("TabelaProduto_Item");
    if (!tabelas || !itens || tabela <= 0)
        return;
    auto& store = service.stores().open(call.principal.session.refCliente);
    EntityQuery qt;
    qt.id = tabela;
    qt.excludeDeleted = true;
    auto t = store.query(*tabelas, qt);
    if (t.empty())
        return;
    Json multiplicador = Json::parse(t.front().document).value("multiplicador", Json(0));
    EntityQuery qi;
    qi.excludeDeleted = true;
    qi.conditions.push_back({"tabelaProduto_Ref", true, tabela, {}});
    std::map<std::int64_t, Json> precos;
    for (const auto& i : store.query(*itens, qi)) {
        Json d = Json::parse(i.document);
        precos[memberInt(d, "produto_Ref")] = d.value("venda", Json(0));
    }
    const double m = multiplicador.is_number() ? multiplicador.get<double>() : 0;
    for (auto& row : rows) {
        Json d = Json::parse(row.document);
        if (auto it = precos.find(row.referencia); it != precos.end())
            d["venda"] = it->second;
        else if (m > 0 && d.contains("venda") && d["venda"].is_number())
            d["venda"] = normalizeValue(FieldType::Currency, Json(d["venda"].get<double>() * m));
        else
            continue;
        row.document = d.dump();
    }
}

bool withinVersion(const StoredRow& row, std::int64_t versao)
{
    Json d = Json::parse(row.document);
    std::int64_t ini = memberInt(d, "versaoIni"), fin = memberInt(d, "versaoFin");
    return (ini == 0 || ini <= versao) && (fin == 0 || versao <= fin);
}

} // namespace

void applyRowMeanings(BackendService& service, const Call& call, std::vector<StoredRow>& rows)
{
    const auto& entity = call.path.entity();
    const auto& f = call.path.filters;
    if (text::iequals(entity, "Cliente")) {
        for (const char* documento : {"cnpj", "cpf"}) {
            auto v = f.get(documento);
            if (!v)
                continue;
            const std::string digitos = text::digitsOnly(*v);
            std::erase_if(rows, [&](const StoredRow& r) {
                Json d = Json::parse(r.document, nullptr, false);
                const Json* m = d.is_object() ? findMember(d, documento) : nullptr;
                return !m || !m->is_string() || text::digitsOnly(m->get<std::string>()) != digitos;
            });
        }
    } else if (text::iequals(entity, "Produto") || text::iequals(entity, "ProdutoResumo")) {
        if (auto t = f.get("tabelaprodutoref"))
            applyPriceTable(service, call, resources::parseId(*t).value_or(0), rows);
        if (auto p = f.get("precosugerido"); p && text::iequals(text::trim(*p), "s"))
            std::erase_if(rows, [](const StoredRow& r) {
                Json d = Json::parse(r.document, nullptr, false);
                const Json* v = d.is_object() ? findMember(d, "precoSugerido") : nullptr;
                return !v || !v->is_number() || v->get<double>() <= 0;
            });
    } else if (text::iequals(entity, "Tributacao")) {
        applyTaxRuleView(service, call, rows);
    } else if (text::iequals(entity, "GerarRelatorio")) {
        if (auto v = f.get("versao"); v && resources::parseId(*v)) {
            std::int64_t versao = *resources::parseId(*v);
            std::erase_if(rows, [versao](const StoredRow& r) { return !withinVersion(r, versao); });
        }
    }
}

} // namespace qv::backend
