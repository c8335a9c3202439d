#include "backend/EntityActions.h"
#include "backend/EntityFilters.h"
#include "backend/JsonValues.h"
#include "backend/Resources.h"
#include "backend/ScreenRights.h"
#include "backend/UserCredentials.h"
#include "data/catalog/CatalogSecrets.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace qv::backend::resources {
namespace {

// Pairs that steer a read instead of naming a member.
bool isControlPair(std::string_view name)
{
    static const char* const names[] = {"id", "excluido", "databasecliente", "bloqueioregistro", "referencialogin", "referencialocal",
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

// The search-bar definitions of the resource read: what each parameter the
// screens send means, by the definition's kind.
std::vector<Json> searchDefinitions(BackendService& service, const Call& call)
{
    const EntityDescriptor* filtro = service.registry().byTable("Filtro");
    if (!filtro)
        return {};
    EntityQuery q;
    q.excludeDeleted = true;
    // The parties' searches are defined under the screen's name.
    const std::string& resource = call.path.entity();
    const bool parties = text::iequals(resource, "Cliente") || text::iequals(resource, "ClienteResumo");
    q.conditions.push_back({"tabela", false, 0, parties ? std::string("Empresa") : resource});
    std::vector<Json> docs;
    for (const auto& row : service.stores().open(call.principal.session.refCliente).query(*filtro, q))
        docs.push_back(Json::parse(row.document, nullptr, false));
    return docs;
}

std::string memberText(const Json& doc, std::string_view name)
{
    const Json* v = findMember(doc, name);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

bool isDay(std::string_view v)
{
    if (v.size() != 10 || v[4] != '-' || v[7] != '-')
        return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (v[i] < '0' || v[i] > '9')
            return false;
    return true;
}

enum class Meaning { None, Condition, Refused };

// The condition a search parameter stands for. "String" and "TabelaS"
// without a reference find the text anywhere; "TabelaS" and "Tabela" values
// of the form "12: Maria" name the row 12; "Combo" sends the caption of its
// choice, compared as that choice's value; "DateTime" parameters are the
// first and the last day.
Meaning searchCondition(const EntityDescriptor& entity, const std::vector<Json>& definitions,
                        std::string_view name, const std::string& value, std::optional<FieldCondition>& out)
{
    using Match = FieldCondition::Match;
    for (const Json& d : definitions) {
        const auto names = text::split(memberText(d, "filtroServidor"), ";");
        std::size_t at = names.size();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (text::iequals(text::trim(names[i]), name))
                at = i;
        if (at == names.size())
            continue;
        const std::string tipo = memberText(d, "tipo");
        std::string column = text::trim(memberText(d, "campoTabela"));
        const FieldDescriptor* field = entity.field(column.empty() ? std::string(name) : column);
        if (!field)
            return Meaning::None;
        if (tipo == "DateTime") {
            std::string day = text::trim(value);
            if (!isDay(day))
                return Meaning::Refused;
            out = FieldCondition{field->name, false, 0, day, at == 0 && names.size() > 1 ? Match::FromDay
                                                                                       : Match::UntilDay};
            return Meaning::Condition;
        }
        std::string v = value;
        if (tipo == "Combo") {
            if (text::iequals(v, memberText(d, "texto1")))
                v = memberText(d, "filtro1");
            else if (text::iequals(v, memberText(d, "texto2")))
                v = memberText(d, "filtro2");
        }
        if ((tipo == "Tabela" || tipo == "TabelaS") && field->type == FieldType::Integer) {
            auto colon = v.find(':');
            v = text::trim(colon == std::string::npos ? v : v.substr(0, colon));
        }
        auto c = conditionFor(*field, v);
        if (!c)
            return Meaning::Refused;
        if (!c->numeric && (tipo == "String" || tipo == "TabelaS"))
            c->match = Match::Contains;
        out = std::move(c);
        return Meaning::Condition;
    }
    return Meaning::None;
}

// Bank credentials and key files travel only with the locked read of one
// account (its edit page), never in a list or a combo's fill.
// The same for a party's e-commerce password.
bool withholdsSecrets(const EntityDescriptor& entity)
{
    return (entity.tableId == 1 && isTable(entity, "banco")) || (entity.tableId == 7 && isTable(entity, "empresa"));
}

std::vector<std::string> secretMembers(const EntityDescriptor& entity)
{
    std::vector<std::string> names;
    for (const auto& f : entity.fields)
        if (isCatalogSecret(entity.tableId, f.name))
            names.push_back(f.name);
    return names;
}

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

} // namespace

std::string customerTypeOfLogin(BackendService& service, const Call& call)
{
    return text::trim(memberText(ownUserRow(service, call), "tipoCliente"));
}

namespace {

bool flagOn(const Json& doc, std::string_view name)
{
    const Json* v = findMember(doc, name);
    return v && v->is_boolean() && v->get<bool>();
}

} // namespace

bool loginIsAdministrator(BackendService& service, const Call& call)
{
    const Json own = ownUserRow(service, call);
    return flagOn(own, "administrador") || flagOn(own, "master");
}

namespace {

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

// A login restricted to one customer type reads only the parties of that
// type, whatever its request asks for; asking for another type is refused.
std::optional<Reply> restrictCustomerType(BackendService& service, const Call& call, const EntityDescriptor& entity,
                                          EntityQuery& q)
{
    if (!isTable(entity, "empresa"))
        return std::nullopt;
    const std::string tipo = customerTypeOfLogin(service, call);
    if (tipo.empty())
        return std::nullopt;
    if (auto asked = call.path.filters.get("restricaotipocliente"); asked && !text::iequals(text::trim(*asked), tipo))
        return Reply::readRefusal(403, "Acesso negado: este login consulta somente empresas do tipo " + tipo);
    if (const auto* f = entity.field("tipo"))
        q.conditions.push_back({f->name, false, 0, tipo});
    return std::nullopt;
}

Reply read(BackendService& service, Call& call, const EntityDescriptor& entity)
{
    const auto& f = call.path.filters;
    // A read names its filters in its last segment; anything else would be
    // answered with every row.
    if (call.path.hadQuery)
        return Reply::readRefusal(400, "Endereço mal formado: os filtros vão no último segmento, "
                                       "como nome=valor&, não depois de \"?\"");
    for (std::size_t i = 1; i < call.path.segments.size(); ++i)
        if (!call.path.segments[i].empty())
            return Reply::readRefusal(400, "Endereço mal formado: \"" + call.path.segments[i] +
                                               "\" não é um filtro nome=valor");
    EntityQuery q;
    if (auto id = f.get("id")) {
        q.id = parseId(*id);
        if (!q.id)
            return Reply::readRefusal(400, "Identificador inválido");
    }
    if (auto local = f.get("referencialocal")) {
        q.referenciaLocal = parseId(*local);
        if (!q.referenciaLocal || *q.referenciaLocal <= 0)
            return Reply::readRefusal(400, "Referência local inválida");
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
    // Read only when a pair needs them: a read by id or a plain page has
    // none that does, and would pay a scan of every definition.
    std::optional<std::vector<Json>> definitions;
    for (const auto& pair : f.pairs()) {
        if (isControlPair(pair.name))
            continue;
        const FieldDescriptor* field = nullptr;
        std::string value = pair.value;
        auto range = FilterUse::Exact;
        if (auto use = entityFilterUse(call.path.entity(), pair.name, pair.value)) {
            if (use->kind == FilterUse::Ignore)
                continue;
            field = entity.field(use->field);
            value = std::move(use->value);
            range = use->range;
        } else {
            std::optional<FieldCondition> searched;
            if (!definitions)
                definitions = searchDefinitions(service, call);
            switch (searchCondition(entity, *definitions, pair.name, pair.value, searched)) {
            case Meaning::Refused:
                return Reply::readRefusal(400, "Filtro inválido: " + pair.name);
            case Meaning::Condition:
                // The row's reference is its key, not a member of its document.
                if (searched->numeric && text::iequals(searched->field, "referencia")) {
                    if (q.id && *q.id != searched->number)
                        return Reply::emptyResult();
                    q.id = searched->number;
                    continue;
                }
                q.conditions.push_back(std::move(*searched));
                continue;
            case Meaning::None:
                break;
            }
            field = entity.field(pair.name);
        }
        // A pair the table does not know would otherwise read every row.
        if (!field)
            return Reply::readRefusal(400, "Filtro desconhecido para " + call.path.entity() + ": " + pair.name);
        auto c = conditionFor(*field, value);
        if (!c)
            return Reply::readRefusal(400, "Filtro inválido");
        if (range != FilterUse::Exact) {
            if (!isDay(value))
                return Reply::readRefusal(400, "Data inválida: " + pair.name);
            c->match = range == FilterUse::FromDay ? FieldCondition::Match::FromDay : FieldCondition::Match::UntilDay;
        }
        q.conditions.push_back(std::move(*c));
    }

    if (auto refused = restrictCustomerType(service, call, entity, q))
        return *refused;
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
    resources::applyDefinitionCosts(service, call, entity, rows);
    if (rows.empty())
        return Reply::emptyResult();
    std::vector<std::pair<std::int64_t, std::string>> docs;
    docs.reserve(rows.size());
    const std::vector<std::string> withheld =
        withholdsSecrets(entity) && !(q.id && f.has("bloqueioregistro")) ? secretMembers(entity)
                                                                          : std::vector<std::string>{};
    for (auto& r : rows) {
        if (!withheld.empty()) {
            Json doc = Json::parse(r.document, nullptr, false);
            if (doc.is_object()) {
                for (const auto& name : withheld)
                    doc.erase(name);
                r.document = doc.dump();
            }
        }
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

std::string loginOf(const Json& doc)
{
    const Json* login = findMember(doc, "login");
    return login && login->is_string() ? text::trim(login->get<std::string>()) : std::string();
}

bool sharedWithOtherCompany(BackendService& service, const Call& call, const std::string& login)
{
    for (const auto& a : service.directory().accesses(login))
        if (a.refCliente != call.principal.session.refCliente)
            return true;
    return false;
}

// A login of another company joins this one only with the password it has:
// the users screen sends the digest of what was typed.
std::optional<Reply> refuseForeignLogin(BackendService& service, const Call& call, const Json& doc)
{
    std::string login = loginOf(doc);
    if (login.empty() || !sharedWithOtherCompany(service, call, login))
        return std::nullopt;
    for (const auto& a : service.directory().accesses(login))
        if (a.refCliente == call.principal.session.refCliente)
            return std::nullopt; // already a user here
    const Json* senha = findMember(doc, "senha");
    auto hash = service.directory().passwordHash(login);
    if (senha && senha->is_string() && hash && digestMatches(senha->get<std::string>(), *hash))
        return std::nullopt;
    return Reply::writeRefusal(409, "O login " + login +
                                        " já é usado em outra empresa: digite como senha a que ele já usa");
}

// A user saved through the users screen may log in with the password whose
// digest it carries; a login shared with another company keeps its own and
// gains this company.
void syncUserCredential(BackendService& service, const Call& call, const Json& doc, std::int64_t usuarioRef)
{
    const Json* senha = findMember(doc, "senha");
    std::string name = loginOf(doc);
    if (name.empty())
        return;
    auto& dir = service.directory();
    const bool shared = sharedWithOtherCompany(service, call, name);
    dir.grantAccess(name, call.principal.session.refCliente, usuarioRef);
    if (shared)
        return;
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
    // A cash movement is the sender's own: its period is found by its user.
    if (text::iequals(entity.table, "Registro_Caixa"))
        if (const auto* user = entity.field("usuario_Ref"))
            doc[user->name] = call.principal.session.usuarioRef;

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
    if (withholdsSecrets(entity) && ref > 0)
        for (const auto& name : secretMembers(entity))
            if (auto it = doc.find(name); it != doc.end() && (it->is_null() || *it == ""))
                doc.erase(it); // a row read without its secrets keeps the stored ones
    if (auto refused = refuseUserChange(service, call, entity, ref, doc))
        return *refused;
    if (isTable(entity, "usuario"))
        if (auto refused = refuseForeignLogin(service, call, doc))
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
