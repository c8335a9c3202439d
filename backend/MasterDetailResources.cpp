#include "backend/EntityActions.h"
#include "backend/Resources.h"
#include "backend/ScreenRights.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>

namespace qv::backend::resources {
namespace {

// A master with its details, written as one object.
struct MasterDetail {
    const char* resource;
    const char* masterList;
    const char* masterTable;
    const char* detailList;
    const char* detailTable;
    const char* detailRef; // the detail's member naming its master
};

const MasterDetail kMasterDetails[] = {
    {"ClienteCompleto", "listaClassEmpresa", "empresa", "listaClassEmpresaEndereco", "empresa_endereco",
     "empresa_Ref"},
    {"TransportadoraCompleto", "listaClassTransportadora", "transportadora",
     "listaClassTransportadoraVeiculo", "transportadora_Veiculo", "transportadora_Ref"},
    {"OrcamentoCompleto", "listaClassOrcamento", "Orcamento", "listaClassOrcamentoItem", "Orcamento_item",
     "orcamento_Ref"},
    {"ReceitaCompleto", "listaClassReceita", "Receita", "listaClassReceitaItem", "Receita_Item",
     "receita_Ref"},
    {"DesmembramentoCompleto", "listaClassDesmembramento", "Desmembramento", "listaClassDesmembramentoItem",
     "Desmembramento_Item", "desmembramento_Ref"},
};

// A nested object's company reference may be 0 (the client fills only the
// outer one) but never another company's.
bool foreignCompany(const Call& call, const Json& item) {
    const Json* db = findMember(item, "baseDadosCliente");
    if (!db)
        return false;
    std::int64_t v = db->is_number() ? db->get<std::int64_t>()
                                     : parseId(db->is_string() ? db->get<std::string>() : "").value_or(-1);
    return v != 0 && v != call.principal.session.refCliente;
}

// Inserts or updates one row; 0 when an update names no such row.
std::int64_t upsert(BackendService& service, const Call& call, CompanyStore& store, const EntityDescriptor& e,
                    const Json& item, Json doc, bool* repeated = nullptr) {
    DateTime now = service.now();
    if (const auto* f = e.field("ultimaAlteracao"))
        doc[f->name] = isoDateTime(now);
    std::int64_t ref = memberInt(item, "referencia");
    if (ref > 0)
        return store.update(e, ref, doc.dump(), now) ? ref : 0;
    auto outcome = store.insert(e, doc.dump(), memberInt(item, "referenciaLocal"), retryOwner(call), now);
    if (repeated)
        *repeated = outcome.repeated;
    return outcome.referencia;
}

// Lists never carry a party's password: a save from a page that was not
// given it keeps the stored one.
void keepWithheldPassword(CompanyStore& store, const EntityDescriptor& master, std::int64_t ref, Json& doc) {
    const auto* senha = master.field("senha");
    if (ref <= 0 || master.tableId != 7 || !senha)
        return;
    const Json* typed = findMember(doc, senha->name);
    if (typed && typed->is_string() && !typed->get<std::string>().empty())
        return;
    if (auto stored = liveRow(store, master, ref))
        if (const Json* old = findMember(*stored, senha->name))
            doc[senha->name] = *old;
}

} // namespace

Reply masterDetailWrite(BackendService& service, Call& call) {
    const MasterDetail* md = nullptr;
    for (const auto& m : kMasterDetails)
        if (text::iequals(m.resource, call.path.entity()))
            md = &m;
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    auto masters = listItems(body, md->masterList);
    auto details = listItems(body, md->detailList);
    if (masters.size() != 1)
        return Reply::writeRefusal(400, "Registro principal ausente");
    for (const auto& item : masters)
        if (foreignCompany(call, item))
            return Reply::refusal(call.request.method, 403, "Acesso negado a esta base de dados");
    for (const auto& item : details)
        if (foreignCompany(call, item))
            return Reply::refusal(call.request.method, 403, "Acesso negado a esta base de dados");

    // A login restricted to one customer type writes only parties of that type.
    if (text::iequals(md->resource, "ClienteCompleto")) {
        const std::string tipo = customerTypeOfLogin(service, call);
        const Json* t = findMember(masters.front(), "tipo");
        if (!tipo.empty() && !(t && t->is_string() && text::iequals(text::trim(t->get<std::string>()), tipo)))
            return Reply::refusal(call.request.method, 403,
                                  "Acesso negado: este login grava somente empresas do tipo " + tipo);
    }
    const auto& master = tableOf(service, md->masterTable);
    const auto& detail = tableOf(service, md->detailTable);
    auto& store = storeOf(service, call);
    const Json& m = masters.front();
    std::int64_t masterRef = memberInt(m, "referencia");
    if (masterRef > 0) {
        if (auto refused = lockedByOther(service, call, master, masterRef))
            return *refused;
        if (!liveRow(store, master, masterRef))
            return Reply::writeRefusal(404, "Registro não encontrado");
    }
    // The master and its details stand or fall together.
    std::optional<Reply> reply;
    try {
        store.transaction([&] {
            bool repeated = false;
            Json masterDoc = documentFrom(master, m);
            keepWithheldPassword(store, master, masterRef, masterDoc);
            masterRef = upsert(service, call, store, master, m, std::move(masterDoc), &repeated);
            if (masterRef == 0) {
                reply = Reply::writeRefusal(404, "Registro não encontrado");
                return;
            }
            if (repeated)
                return; // the details came with the first try

            // The details listed are the master's whole set: the others go.
            std::set<std::int64_t> kept;
            for (const auto& d : details) {
                Json doc = documentFrom(detail, d);
                completarMunicipio(detail, doc);
                if (const auto* f = detail.field(md->detailRef))
                    doc[f->name] = masterRef;
                std::int64_t ref = memberInt(d, "referencia");
                if (ref > 0) {
                    auto stored = liveRow(store, detail, ref);
                    if (!stored || memberInt(*stored, md->detailRef) != masterRef)
                        throw std::invalid_argument("item de outro registro");
                }
                kept.insert(upsert(service, call, store, detail, d, std::move(doc)));
            }
            for (const auto& row : liveRows(store, detail, {{md->detailRef, true, masterRef, {}}}))
                if (!kept.count(row.referencia))
                    store.softDelete(detail, row.referencia, service.now());
        });
    } catch (const std::invalid_argument&) {
        return Reply::writeRefusal(404, "Item não pertence ao registro");
    }
    return reply.value_or(Reply::inserted(masterRef));
}

// Every screen's rights of users of this company, one row per (user, screen).
Reply permissionsWrite(BackendService& service, Call& call) {
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    if (auto refused = refuseWithoutUsersScreenRight(service, call, "permissao_usuario", false))
        return *refused;
    const auto& rights = tableOf(service, "permissao_usuario");
    const auto& users = tableOf(service, "usuario");
    auto& store = storeOf(service, call);
    auto items = listItems(body, "listaClassPermissaoUsuario");
    for (const auto& item : items) {
        if (foreignCompany(call, item) || !liveRow(store, users, memberInt(item, "usuario_Ref")))
            return Reply::refusal(call.request.method, 403, "Usuário não pertence a esta base de dados");
    }
    std::int64_t last = 0;
    store.transaction([&] {
        for (const auto& item : items) {
            Json doc = documentFrom(rights, item);
            auto same = liveRows(store, rights,
                                 {{"usuario_Ref", true, memberInt(item, "usuario_Ref"), {}},
                                  {"formulario_Ref", true, memberInt(item, "formulario_Ref"), {}}});
            Json key = item;
            key["referencia"] = same.empty() ? 0 : same.front().referencia;
            key["referenciaLocal"] = 0;
            last = upsert(service, call, store, rights, key, std::move(doc));
        }
    });
    return Reply::inserted(last);
}

// ValidarEmailUsuario/<user>/<e-mail>/<company>: 500 when another user, of
// this company or another, has the login already.
Reply validateUserEmail(BackendService& service, Call& call) {
    if (auto refused = checkCompanyRef(call, call.path.arg(2)))
        return *refused;
    const std::int64_t self = parseId(call.path.arg(0)).value_or(0);
    const std::string email = text::asciiLower(text::trim(call.path.arg(1)));
    if (email.empty())
        return Reply::writeRefusal(500, "Email inválido");
    for (const auto& row :
         liveRows(storeOf(service, call), tableOf(service, "usuario"), {{"login", false, 0, email}}))
        if (row.referencia != self)
            return Reply::writeRefusal(500, "Email já existente");
    // A login of another company may join this one: the save asks for the
    // password it already has.
    return Reply::done();
}

} // namespace qv::backend::resources
