#include "backend/EntityActions.h"
#include "backend/Resources.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <set>

namespace qv::backend::resources {
namespace {

// The freight rows of a region: the neighbourhood's own rows first, then
// the city's rows without a neighbourhood; of one type when it is named
// (by reference or by description).
struct Regiao {
    std::string cidade, bairro, tipo;
};

Regiao regiaoDe(const Call& call)
{
    const auto& f = call.path.filters;
    return {text::trim(f.get("cidade").value_or("")), text::trim(f.get("bairro").value_or("")),
            text::trim(f.get("fretetipo").value_or(""))};
}

std::optional<std::int64_t> tipoRef(CompanyStore& store, const EntityDescriptor& tipos, const std::string& tipo)
{
    if (auto n = parseId(tipo))
        return *n;
    auto rows = liveRows(store, tipos, {{"descricao", false, 0, tipo}});
    if (rows.empty())
        return std::nullopt;
    return rows.front().referencia;
}

std::vector<StoredRow> freteDe(BackendService& service, const Call& call, const Regiao& r)
{
    auto& store = storeOf(service, call);
    const auto& bairros = tableOf(service, "FreteBairro");
    std::vector<FieldCondition> base;
    if (!r.cidade.empty())
        base.push_back({"cidade", false, 0, r.cidade});
    if (!r.tipo.empty()) {
        auto ref = tipoRef(store, tableOf(service, "FreteTipo"), r.tipo);
        if (!ref)
            return {};
        base.push_back({"freteTipo_Ref", true, *ref, {}});
    }
    auto exato = base;
    exato.push_back({"bairro", false, 0, r.bairro});
    auto rows = liveRows(store, bairros, exato);
    if (rows.empty() && !r.bairro.empty()) {
        auto cidade = base;
        cidade.push_back({"bairro", false, 0, ""});
        rows = liveRows(store, bairros, cidade);
    }
    return rows;
}

// Rows in the lookup's own form (referencia, tipoFrete, descricao, valorFrete).
Reply freteRows(BackendService& service, const Call& call, const std::vector<StoredRow>& rows)
{
    if (rows.empty())
        return Reply::emptyResult();
    auto& store = storeOf(service, call);
    const auto& tipos = tableOf(service, "FreteTipo");
    Json out = Json::array();
    for (const auto& row : rows) {
        Json d = Json::parse(row.document);
        std::string tipo;
        if (auto t = liveRow(store, tipos, memberInt(d, "freteTipo_Ref")))
            tipo = t->value("descricao", "");
        std::string bairro = d.value("bairro", "");
        out.push_back({{"referencia", row.referencia},
                       {"tipoFrete", tipo},
                       {"descricao", d.value("cidade", "") + (bairro.empty() ? "" : " - " + bairro)},
                       {"valorFrete", d.contains("valorFrete") ? d["valorFrete"] : Json(0)},
                       {"ultimaAlteracao", d.value("ultimaAlteracao", "")}});
    }
    return Reply::data(out.dump());
}

} // namespace

Reply freightQuery(BackendService& service, Call& call)
{
    return freteRows(service, call, freteDe(service, call, regiaoDe(call)));
}

// Served when some freight row covers the region, of any type.
Reply freightValid(BackendService& service, Call& call)
{
    Regiao r = regiaoDe(call);
    r.tipo.clear();
    if (freteDe(service, call, r).empty())
        return Reply::writeRefusal(404, "Região não atendida");
    return Reply::done();
}

// CheckListBairros/<company>: the neighbourhoods whose freight is not in
// order (no value yet); no rows when every one is.
Reply freightChecklist(BackendService& service, Call& call)
{
    if (auto refused = checkCompanyRef(call, call.path.arg(0)))
        return *refused;
    auto rows = liveRows(storeOf(service, call), tableOf(service, "FreteBairro"));
    std::erase_if(rows, [](const StoredRow& row) {
        Json d = Json::parse(row.document, nullptr, false);
        const Json* v = d.is_object() ? findMember(d, "valorFrete") : nullptr;
        return v && v->is_number() && v->get<double>() > 0;
    });
    return freteRows(service, call, rows);
}

// CadastrarBairrosAusentes/<company>: a freight row, with no value yet, for
// each type and each neighbourhood of the companies' addresses that none covers.
Reply freightMissingAreas(BackendService& service, Call& call)
{
    if (auto refused = checkCompanyRef(call, call.path.arg(0)))
        return *refused;
    auto& store = storeOf(service, call);
    const auto& bairros = tableOf(service, "FreteBairro");
    std::set<std::pair<std::string, std::string>> areas;
    for (const auto& row : liveRows(store, tableOf(service, "empresa_endereco"))) {
        Json d = Json::parse(row.document);
        std::string cidade = text::trim(d.value("cidade", "")), bairro = text::trim(d.value("bairro", ""));
        if (!cidade.empty() && !bairro.empty())
            areas.insert({cidade, bairro});
    }
    for (const auto& tipo : liveRows(store, tableOf(service, "FreteTipo")))
        for (const auto& [cidade, bairro] : areas) {
            if (!liveRows(store, bairros,
                          {{"freteTipo_Ref", true, tipo.referencia, {}},
                           {"cidade", false, 0, cidade},
                           {"bairro", false, 0, bairro}})
                     .empty())
                continue;
            Json doc = {{"freteTipo_Ref", tipo.referencia}, {"status", "Ativo"}, {"cidade", cidade},
                        {"bairro", bairro}, {"valorFrete", 0}, {"ultimaAlteracao", isoDateTime(service.now())}};
            store.insert(bairros, doc.dump(), 0, retryOwner(call), service.now());
        }
    return Reply::done();
}

} // namespace qv::backend::resources
