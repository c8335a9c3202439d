#include "backend/JsonValues.h"
#include "backend/Resources.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

namespace qv::backend::resources {
namespace {

Reply rowsOf(BackendService& service, Call& call, const char* table, std::vector<FieldCondition> conditions)
{
    const EntityDescriptor* e = service.registry().byTable(table);
    if (!e)
        return Reply::readRefusal(500, "Tabela de filtros ausente");
    EntityQuery q;
    q.excludeDeleted = true;
    q.conditions = std::move(conditions);
    auto rows = service.stores().open(call.principal.session.refCliente).query(*e, q);
    if (rows.empty())
        return Reply::emptyResult();
    std::vector<std::pair<std::int64_t, std::string>> docs;
    for (auto& r : rows)
        docs.emplace_back(r.referencia, std::move(r.document));
    return Reply::data(replyRowsText(*e, docs));
}

FieldCondition textIs(const char* field, std::string value) { return {field, false, 0, std::move(value)}; }

} // namespace

// Filtro/tabela=<name>&… or, from the entity modules, Filtro/<name>&…
Reply filterDefinitions(BackendService& service, Call& call)
{
    std::string table = call.path.filters.get("tabela").value_or("");
    if (table.empty())
        for (const auto& p : call.path.filters.pairs())
            if (p.value.empty() && p.name != "databasecliente") {
                table = p.name;
                break;
            }
    if (table.empty())
        return Reply::emptyResult();
    // A report's filters: its own when it has any, else the table's list filters.
    const std::int64_t relatorio = parseId(call.path.filters.get("relatorio_ref").value_or("")).value_or(0);
    const EntityDescriptor* e = service.registry().byTable("Filtro");
    if (!e)
        return Reply::readRefusal(500, "Tabela de filtros ausente");
    EntityQuery q;
    q.excludeDeleted = true;
    q.conditions = {textIs("tabela", table)};
    std::vector<std::pair<std::int64_t, std::string>> proprios, daTabela;
    for (auto& r : service.stores().open(call.principal.session.refCliente).query(*e, q)) {
        const std::int64_t dono = memberInt(Json::parse(r.document, nullptr, false), "relatorio_Ref");
        if (dono <= 0)
            daTabela.emplace_back(r.referencia, std::move(r.document));
        else if (dono == relatorio)
            proprios.emplace_back(r.referencia, std::move(r.document));
    }
    const auto& docs = proprios.empty() ? daTabela : proprios;
    if (docs.empty())
        return Reply::emptyResult();
    return Reply::data(replyRowsText(*e, docs));
}

Reply filterFunctionOptions(BackendService& service, Call& call)
{
    return rowsOf(service, call, "OpcaoFiltro", {textIs("funcao", call.path.filters.get("funcaoopcao").value_or(""))});
}

Reply filterOptions(BackendService& service, Call& call)
{
    std::vector<FieldCondition> c{textIs("funcao", call.path.filters.get("funcao").value_or(""))};
    if (auto r = call.path.filters.get("restricao"); r && !r->empty())
        c.push_back(textIs("restricao", *r));
    return rowsOf(service, call, "OpcaoFiltro", std::move(c));
}

} // namespace qv::backend::resources
