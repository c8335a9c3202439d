#include "backend/EntityActions.h"
#include "backend/JsonValues.h"
#include "backend/Resources.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <set>

// OrcamentoCompleto: a whole budget (its installment rows sharing one
// group, its lines) saved, replaced or deleted in one transaction; and
// ExecutarOrcamento, which marks every row of the group as carried out.
namespace qv::backend::resources {
namespace {

struct Budget {
    const EntityDescriptor& rows;
    const EntityDescriptor& items;
    CompanyStore& store;
};

Budget budgetOf(BackendService& service, const Call& call) {
    return {tableOf(service, "Orcamento"), tableOf(service, "Orcamento_item"), storeOf(service, call)};
}

// The group of a budget reference: the row's Parcela_Ref, or the row itself.
std::optional<std::int64_t> groupOf(const Budget& b, std::int64_t ref) {
    auto row = liveRow(b.store, b.rows, ref);
    if (!row)
        return std::nullopt;
    const std::int64_t g = memberInt(*row, "parcela_Ref");
    return g > 0 ? g : ref;
}

std::vector<StoredRow> groupRows(const Budget& b, std::int64_t group) {
    auto rows = liveRows(b.store, b.rows, {{"parcela_Ref", true, group, {}}});
    if (rows.empty())
        if (auto own = b.store.find(b.rows, group); own && !own->deleted)
            rows.push_back(*own);
    return rows;
}

// Replaces the group's members of one table by the elements: an element naming
// one of them changes it, the others are inserted; those left over go.
std::vector<std::int64_t> replaceAll(BackendService& service, const Budget& b, const EntityDescriptor& e,
                                     const std::vector<Json>& elements, const char* link, std::int64_t group,
                                     std::vector<StoredRow> current) {
    std::set<std::int64_t> mine;
    for (const auto& r : current)
        mine.insert(r.referencia);
    std::vector<std::int64_t> refs;
    for (const auto& el : elements) {
        Json doc = documentFrom(e, el);
        if (&e == &b.rows)
            nameReferences(service, b.store, doc);
        if (const auto* f = e.field(link))
            doc[f->name] = group;
        std::int64_t ref = memberInt(el, "referencia");
        if (ref > 0 && mine.count(ref)) {
            b.store.update(e, ref, doc.dump(), service.now());
        } else {
            ref = b.store.insert(e, doc.dump(), 0, {}, service.now()).referencia;
        }
        refs.push_back(ref);
    }
    const std::set<std::int64_t> kept(refs.begin(), refs.end());
    for (const auto& r : current)
        if (!kept.count(r.referencia))
            b.store.softDelete(e, r.referencia, service.now());
    return refs;
}

Reply save(BackendService& service, Call& call) {
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    const Budget b = budgetOf(service, call);
    const auto rows = listItems(body, "listaClassOrcamento");
    const auto items = listItems(body, "listaClassOrcamentoItem");
    if (rows.empty())
        return Reply::writeRefusal(400, "Orçamento sem parcelas");
    for (const auto* list : {&rows, &items})
        for (const auto& el : *list)
            if (const Json* db = findMember(el, "baseDadosCliente"); db && db->is_number() &&
                db->get<std::int64_t>() != 0 && db->get<std::int64_t>() != call.principal.session.refCliente)
                return Reply::refusal(call.request.method, 403, "Acesso negado a esta base de dados");
    std::int64_t result = 0;
    if (call.request.method == "POST") {
        const std::int64_t ref = memberInt(rows.front(), "referencia");
        const std::int64_t parcela = memberInt(rows.front(), "parcela_Ref");
        auto group = groupOf(b, parcela > 0 ? parcela : ref);
        if (!group)
            return Reply::writeRefusal(404, "Orçamento não encontrado");
        if (auto refused = lockedByOther(service, call, b.rows, ref > 0 ? ref : *group))
            return *refused;
        if (auto row = liveRow(b.store, b.rows, *group); row && text::iequals(row->value("executado", ""), "Sim"))
            return Reply::writeRefusal(409, "Orçamento executado não pode ser alterado");
        b.store.transaction([&] {
            auto refs = replaceAll(service, b, b.rows, rows, "parcela_Ref", *group, groupRows(b, *group));
            replaceAll(service, b, b.items, items, "orcamento_Ref", *group,
                       liveRows(b.store, b.items, {{"orcamento_Ref", true, *group, {}}}));
            result = refs.front();
        });
        return Reply::inserted(result);
    }
    b.store.transaction([&] {
        // The first row carries the retry key; its reference names the group.
        Json first = documentFrom(b.rows, rows.front());
        nameReferences(service, b.store, first);
        auto outcome =
            b.store.insert(b.rows, first.dump(), memberInt(body, "referenciaLocal"), retryOwner(call), service.now());
        result = outcome.referencia;
        if (outcome.repeated)
            return;
        b.store.update(b.rows, result, Json{{"parcela_Ref", result}}.dump(), service.now());
        std::vector<Json> others(rows.begin() + 1, rows.end());
        replaceAll(service, b, b.rows, others, "parcela_Ref", result, {});
        replaceAll(service, b, b.items, items, "orcamento_Ref", result, {});
    });
    return Reply::inserted(result);
}

Reply remove(BackendService& service, Call& call) {
    std::int64_t id = 0;
    if (auto refused = readDeleteTarget(call, id))
        return *refused;
    const Budget b = budgetOf(service, call);
    auto group = groupOf(b, id);
    if (!group)
        return Reply::writeRefusal(404, "Orçamento não encontrado");
    if (auto refused = lockedByOther(service, call, b.rows, id))
        return *refused;
    b.store.transaction([&] {
        for (const auto& r : groupRows(b, *group))
            b.store.softDelete(b.rows, r.referencia, service.now());
        for (const auto& r : liveRows(b.store, b.items, {{"orcamento_Ref", true, *group, {}}}))
            b.store.softDelete(b.items, r.referencia, service.now());
    });
    return Reply::done();
}

} // namespace

Reply completeBudget(BackendService& service, Call& call) {
    const auto& m = call.request.method;
    if (m == "PUT" || m == "POST")
        return save(service, call);
    return remove(service, call);
}

// ExecutarOrcamento/<budget>/<company>: every row of the budget reads "Sim";
// asking again changes nothing.
Reply runBudget(BackendService& service, Call& call) {
    if (auto refused = checkCompanyRef(call, call.path.arg(1)))
        return *refused;
    const Budget b = budgetOf(service, call);
    auto group = groupOf(b, parseId(call.path.arg(0)).value_or(0));
    if (!group)
        return Reply::writeRefusal(404, "Orçamento não encontrado");
    b.store.transaction([&] {
        for (const auto& r : groupRows(b, *group))
            b.store.update(b.rows, r.referencia, Json{{"executado", "Sim"}}.dump(), service.now());
    });
    return Reply::done();
}

} // namespace qv::backend::resources
