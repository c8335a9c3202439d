#include "backend/EntityFilters.h"
#include "backend/JsonValues.h"
#include "backend/Resources.h"
#include "backend/ScreenRights.h"
#include "backend/UserCredentials.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

namespace qv::backend::resources {
namespace {

// Pairs that steer a read instead of naming a member.
bool isControlPair(std::string_view name)
{
    static const char* const names[] = {"id", "excluido", "databasecliente", "bloqueioregistro", "referencialogin",
                                        "paginacaopaginaatual", "paginacaonumeroregistros", "order", "dataa",
                                        "ultalteracao"};
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

std::optional<int> parsePositive(std::string_view text)
{
    auto v = parseId(text);
    if (!v || *v < 1 || *v > 1'000'000'000)
        return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<FieldCondition> conditionFor(const FieldDescriptor& field, const std::string& value)
{
    FieldCondition c;
    c.field = field.name;
    switch (field.type) {
    case FieldType::Integer: {
        auto n = parseId(value);
        if (!n)
            return std::nullopt;
        c.numeric = true;
        c.number = *n;
        break;
    }
    case FieldType::Boolean:
    case FieldType::CheckItem: {
        std::string v = text::asciiUpper(text::trim(value));
        c.numeric = true;
        c.number = (v == "S" || v == "TRUE" || v == "1" || v == "T") ? 1 : 0;
        break;
    }
    default:
        c.text = value;
    }
    return c;
}

bool isTable(const EntityDescriptor& entity, std::string_view table) { return text::iequals(entity.table, table); }

// The stored document of the session's own user row (empty when gone).
Json ownUserRow(BackendService& service, const Call& call)
{
    const auto* usuario = service.registry().byTable("usuario");
    EntityQuery q;
    q.id = call.principal.session.usuarioRef;
    q.excludeDeleted = true;
    auto rows = usuario ? service.stores().open(call.principal.session.refCliente).query(*usuario, q)
                        : std::vector<StoredRow>{};
    return rows.empty() ? Json::object() : Json::parse(rows.front().document, nullptr, false);
}

bool flagOn(const Json& doc, std::string_view name)
{
    const Json* v = findMember(doc, name);
    return v && v->is_boolean() && v->get<bool>();
}

// Users and their rights are changed only by a login whose own user row is
// an administrator or master one; anyone else may touch only its own row, and
// not its own flags. Nullopt when the write may go on.
std::optional<Reply> refuseUserChange(BackendService& service, const Call& call, const EntityDescriptor& entity,
                                      std::int64_t ref, const Json& doc)
{
    bool users = isTable(entity, "usuario");
    if (!users && !isTable(entity, "permissao_usuario"))
        return std::nullopt;
    Json own = ownUserRow(service, call);
    if (flagOn(own, "administrador") || flagOn(own, "master"))
        return std::nullopt;
    bool ownRow = users && ref == call.principal.session.usuarioRef;
    if (ownRow)
        for (const char* flag : {"administrador", "master"})
            if (const Json* v = findMember(doc, flag); v && *v != Json(flagOn(own, flag)))
                ownRow = false;
    if (ownRow)
        return std::nullopt;
    return Reply::refusal(call.request.method, 403, "Somente um administrador altera usuários e permissões");
}

Reply read(BackendService& service, Call& call, const EntityDescriptor& entity)
{
    const auto& f = call.path.filters;
    EntityQuery q;
    if (auto id = f.get("id")) {
        q.id = parseId(*id);
        if (!q.id)
            return Reply::readRefusal(400, "Identificador inválido");
    }
    if (auto ex = f.get("excluido"))
        q.excludeDeleted = text::iequals(text::trim(*ex), "false");
    // A record deleted elsewhere cannot be locked: its lock read answers empty.
    if (f.has("bloqueioregistro"))
        q.excludeDeleted = true;
    for (const char* name : {"dataa", "ultalteracao"}) {
        if (auto stamp = f.get(name); stamp && !text::trim(*stamp).empty()) {
            q.changedSince = parseDateTime(text::trim(*stamp));
            if (!q.changedSince)
                return Reply::readRefusal(400, "Data de sincronização inválida");
        }
    }
    auto page = f.get("paginacaopaginaatual");
    auto size = f.get("paginacaonumeroregistros");
    if (page || size) {
        auto p = parsePositive(page.value_or(""));
        auto n = parsePositive(size.value_or(""));
        if (!p || !n)
            return Reply::readRefusal(400, "Paginação inválida");
        q.page = *p;
        q.pageSize = std::min(*n, service.settings().maxPageSize);
    }
    if (auto order = f.get("order"))
        for (const auto& part : text::split(*order, ","))
            if (const auto* field = entity.field(text::trim(part)))
                q.orderBy.push_back(field->name);
    for (const auto& pair : f.pairs()) {
        if (isControlPair(pair.name))
            continue;
        const FieldDescriptor* field = nullptr;
        std::string value = pair.value;
        if (auto use = entityFilterUse(call.path.entity(), pair.name, pair.value)) {
            if (use->kind == FilterUse::Ignore)
                continue;
            field = entity.field(use->field);
            value = std::move(use->value);
        } else {
            field = entity.field(pair.name);
        }
        if (!field)
            continue; // a pair that means nothing to this table
        auto c = conditionFor(*field, value);
        if (!c)
            return Reply::readRefusal(400, "Filtro inválido");
        q.conditions.push_back(std::move(*c));
    }

    auto& store = service.stores().open(call.principal.session.refCliente);
    auto rows = store.query(entity, q);

    if (auto locker = f.get("bloqueioregistro")) {
        if (!q.id)
            return Reply::readRefusal(400, "Bloqueio sem identificador");
        if (auto refused = checkUserRef(call, *locker))
            return *refused;
        if (auto rl = f.get("referencialogin");
            rl && parseId(*rl).value_or(-1) != call.principal.session.referenciaLogin)
            return Reply::readRefusal(403, "Acesso negado");
        if (!rows.empty() && !rows.front().deleted) {
            LockHolder owner{std::to_string(call.principal.session.usuarioRef),
                             call.principal.session.referenciaLogin};
            if (store.acquireLock(entity.table, *q.id, owner, service.now(),
                                  [&](std::int64_t s) { return service.isLive(s); }))
                return Reply::lockRefused();
        }
    }
    applyRowMeanings(service, call, rows);
    if (rows.empty())
        return Reply::emptyResult();
    std::vector<std::pair<std::int64_t, std::string>> docs;
    docs.reserve(rows.size());
    for (auto& r : rows) {
        // A password digest is shown only in the session's own user row.
        if (isTable(entity, "usuario") && r.referencia != call.principal.session.usuarioRef) {
            Json doc = Json::parse(r.document, nullptr, false);
            if (const auto* senha = entity.field("senha"); senha && doc.is_object() && doc.erase(senha->name) > 0)
                r.document = doc.dump();
        }
        docs.emplace_back(r.referencia, std::move(r.document));
    }
    return Reply::data(replyRowsText(entity, docs));
}

// A user saved through the users screen may log in with the password whose
// digest it carries; a login shared with another company keeps its own.
void syncUserCredential(BackendService& service, const Call& call, const Json& doc, std::int64_t usuarioRef)
{
    const Json* login = findMember(doc, "login");
    const Json* senha = findMember(doc, "senha");
    if (!login || !login->is_string() || text::trim(login->get<std::string>()).empty())
        return;
    std::string name = text::trim(login->get<std::string>());
    auto& dir = service.directory();
    for (const auto& a : dir.accesses(name))
        if (a.refCliente != call.principal.session.refCliente)
            return;
    dir.grantAccess(name, call.principal.session.refCliente, usuarioRef);
    if (senha && senha->is_string() && !senha->get<std::string>().empty())
        dir.setPasswordHash(name, credentialFromDigest(senha->get<std::string>(),
                                                       service.settings().passwordIterations));
}

Reply write(BackendService& service, Call& call, const EntityDescriptor& entity)
{
    const auto& method = call.request.method;
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    if (auto refused = refuseWithoutUsersScreenRight(service, call, entity.table, memberInt(body, "referencia") <= 0))
        return *refused;

    DateTime now = service.now();
    Json doc = documentFrom(entity, body);
    if (const auto* f = entity.field("ultimaAlteracao"))
        doc[f->name] = isoDateTime(now);
    bool isLog = text::iequals(entity.table, "Log");
    if (isLog) {
        const auto* when = entity.field("dataHora");
        if (when && (!doc.contains(when->name) || doc[when->name] == isoDateTime(DateTime())))
            doc[when->name] = isoDateTime(now);
        if (const auto* user = entity.field("usuario_Ref"))
            doc[user->name] = call.principal.session.usuarioRef;
    }

    auto& store = service.stores().open(call.principal.session.refCliente);
    std::int64_t ref = memberInt(body, "referencia");
    bool isConfig = text::iequals(entity.table, "config");
    if (isConfig && ref == 0 && doc.contains("descricao")) {
        // A setting posted without its reference is the creation of a key;
        // a key that exists already is changed in place.
        FieldCondition c{"descricao", false, 0, doc["descricao"].get<std::string>()};
        EntityQuery q;
        q.excludeDeleted = true;
        q.conditions.push_back(c);
        if (auto rows = store.query(entity, q); !rows.empty()) {
            ref = rows.front().referencia;
            doc.erase("descricao"); // the key keeps its stored spelling
        }
    }
    if (isTable(entity, "usuario") && ref > 0)
        if (const auto* senha = entity.field("senha"); senha && doc.value(senha->name, std::string()).empty())
            doc.erase(senha->name); // reads of other users carry no digest: keep the stored one
    if (auto refused = refuseUserChange(service, call, entity, ref, doc))
        return *refused;
    std::int64_t result = 0;
    if (ref > 0) {
        if (auto refused = lockedByOther(service, call, entity, ref))
            return *refused;
        if (!store.update(entity, ref, doc.dump(), now))
            return Reply::writeRefusal(404, "Registro não encontrado");
        result = ref;
    } else if (method == "PUT" || method == "POST") {
        auto outcome = store.insert(entity, doc.dump(), memberInt(body, "referenciaLocal"), retryOwner(call), now);
        result = outcome.referencia;
        if (outcome.repeated)
            return Reply::inserted(result);
    }
    if (text::iequals(entity.table, "usuario"))
        syncUserCredential(service, call, doc, result);
    return Reply::inserted(result);
}

Reply remove(BackendService& service, Call& call, const EntityDescriptor& entity)
{
    if (auto refused = refuseWithoutUsersScreenRight(service, call, entity.table, false))
        return *refused;
    std::int64_t id = 0;
    if (auto refused = readDeleteTarget(call, id))
        return *refused;
    if (auto refused = lockedByOther(service, call, entity, id))
        return *refused;
    if (auto refused = refuseUserChange(service, call, entity, 0, Json::object()))
        return *refused;
    auto& store = service.stores().open(call.principal.session.refCliente);
    if (!store.softDelete(entity, id, service.now()))
        return Reply::writeRefusal(404, "Registro não encontrado");
    return Reply::done();
}

} // namespace

std::optional<Reply> lockedByOther(BackendService& service, const Call& call, const EntityDescriptor& entity,
                                   std::int64_t id)
{
    auto holder = service.stores().open(call.principal.session.refCliente).lockHolder(entity.table, id);
    if (holder && holder->referenciaLogin != call.principal.session.referenciaLogin &&
        service.isLive(holder->referenciaLogin))
        return Reply::writeRefusal(409, "Registro sendo alterado por outro usuário");
    return std::nullopt;
}

std::optional<std::int64_t> parseId(std::string_view s)
{
    std::string t = text::trim(s);
    if (t.empty() || t.size() > 18)
        return std::nullopt;
    std::int64_t v = 0;
    std::size_t i = t[0] == '-' ? 1 : 0;
    if (i == t.size())
        return std::nullopt;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        v = v * 10 + (t[i] - '0');
    }
    return t[0] == '-' ? -v : v;
}

std::optional<Reply> readWriteBody(const Call& call, Json& body)
{
    body = Json::parse(call.request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return Reply::writeRefusal(400, "Corpo da requisição inválido");
    if (const Json* db = findMember(body, "baseDadosCliente"))
        if (auto refused = checkCompanyRef(call, db->is_string() ? db->get<std::string>() : db->dump()))
            return refused;
    return std::nullopt;
}

std::optional<Reply> readDeleteTarget(const Call& call, std::int64_t& id)
{
    auto parsed = parseId(call.path.arg(0));
    if (!parsed || *parsed <= 0)
        return Reply::writeRefusal(400, "Identificador inválido");
    if (call.path.segments.size() < 3)
        return Reply::writeRefusal(400, "Base de dados não informada");
    if (auto refused = checkCompanyRef(call, call.path.arg(1)))
        return refused;
    id = *parsed;
    return std::nullopt;
}

std::optional<Reply> checkCompanyRef(const Call& call, std::string_view refCliente)
{
    if (parseId(refCliente).value_or(-1) != call.principal.session.refCliente)
        return Reply::refusal(call.request.method, 403, "Acesso negado a esta base de dados");
    return std::nullopt;
}

std::optional<Reply> checkUserRef(const Call& call, std::string_view refUsuario)
{
    if (parseId(refUsuario).value_or(-1) != call.principal.session.usuarioRef)
        return Reply::refusal(call.request.method, 403, "Acesso negado a este usuário");
    return std::nullopt;
}

Reply entity(BackendService& service, Call& call, const EntityDescriptor& descriptor)
{
    const auto& m = call.request.method;
    if (m == "GET")
        return read(service, call, descriptor);
    if (m == "PUT" || m == "POST")
        return write(service, call, descriptor);
    if (m == "DELETE")
        return remove(service, call, descriptor);
    return Reply::refusal(m, 405, "Método não permitido");
}

} // namespace qv::backend::resources
