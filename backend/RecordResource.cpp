#include "backend/JsonValues.h"
#include "backend/EntityActions.h"
#include "backend/Resources.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>

// RegistroCompleto: a whole record (installment rows, NF header, item lines,
// coupons) saved, replaced or deleted in one transaction of the company's
// store, with the NF number taken inside that transaction.
namespace qv::backend::resources {
namespace {

struct RecordTables {
    const EntityDescriptor* registro = nullptr;
    const EntityDescriptor* item = nullptr;
    const EntityDescriptor* notaFiscal = nullptr;
    const EntityDescriptor* cupom = nullptr;
};

RecordTables recordTables(const EntityRegistry& registry)
{
    RecordTables t{registry.byTable("registro"), registry.byTable("registro_item"), registry.byTable("notafiscal"),
                   registry.byTable("Registro_CupomDesconto")};
    if (!t.registro || !t.item || !t.notaFiscal || !t.cupom)
        throw std::logic_error("record tables missing from the catalog");
    return t;
}

// The member of an NF header that keeps the key of the pending document its
// own document replaced; not a catalog column, so no reply carries it.
constexpr const char* kReplacedKey = "chaveSubstituida";

// A refusal met while saving: everything written before it is undone.
struct RecordRefusal : std::runtime_error {
    int status;
    RecordRefusal(int s, const std::string& message) : std::runtime_error(message), status(s) {}
};

// The elements of a list member: {"ownsObjects":…, "listHelper":[…]}, a plain
// array, or null / absent for none.
std::vector<const Json*> listElements(const Json& body, std::string_view member)
{
    std::vector<const Json*> out;
    const Json* list = findMember(body, member);
    if (!list || list->is_null())
        return out;
    if (list->is_object())
        list = findMember(*list, "listHelper");
    if (!list || list->is_null())
        return out;
    if (!list->is_array())
        throw RecordRefusal(400, "Lista do registro inválida");
    for (const auto& e : *list)
        out.push_back(&e);
    return out;
}

struct SaveContext {
    BackendService& service;
    const Call& call;
    CompanyStore& store;
    RecordTables tables;
    DateTime now;
};

// The stored document of one element of the record.
Json detailDocument(const SaveContext& ctx, const EntityDescriptor& entity, const Json& element)
{
    if (!element.is_object())
        throw RecordRefusal(400, "Detalhe do registro inválido");
    if (const Json* db = findMember(element, "baseDadosCliente")) {
        std::int64_t v = db->is_number_integer() ? db->get<std::int64_t>() : -1;
        if (v != 0 && v != ctx.call.principal.session.refCliente)
            throw RecordRefusal(403, "Acesso negado a esta base de dados");
    }
    Json doc = documentFrom(entity, element);
    if (&entity == ctx.tables.registro)
        nameReferences(ctx.service, ctx.store, doc);
    if (const auto* f = entity.field("ultimaAlteracao"))
        doc[f->name] = isoDateTime(ctx.now);
    return doc;
}

} // namespace

void nameReferences(BackendService& service, CompanyStore& store, Json& doc)
{
    struct Nome {
        const char* ref;
        const char* nome;
        const char* tabela;
        const char* origem;
    };
    static constexpr Nome nomes[] = {{"empresa_Ref", "empresa_Razao", "empresa", "razaoSocial"},
                                     {"banco_Ref", "banco_Desc", "banco", "descricao"},
                                     {"vendedor_Ref", "vendedor_Nome", "vendedor", "nome"},
                                     {"planoContas_Ref", "planoContas_Desc", "planocontas", "descricao"},
                                     {"tipoDocumento_Ref", "tipoDocumento_Desc", "tipodocumento", "descricao"}};
    for (const Nome& n : nomes) {
        const Json* atual = findMember(doc, n.nome);
        const std::int64_t ref = memberInt(doc, n.ref);
        if (ref <= 0 || !atual || !atual->is_string() || !text::trim(atual->get<std::string>()).empty())
            continue;
        const EntityDescriptor* tabela = service.registry().byTable(n.tabela);
        if (!tabela)
            continue;
        auto row = store.find(*tabela, ref);
        if (!row || row->deleted)
            continue;
        Json origem = Json::parse(row->document, nullptr, false);
        if (const Json* v = origem.is_object() ? findMember(origem, n.origem) : nullptr; v && v->is_string())
            doc[n.nome] = *v;
    }
}

namespace {

std::vector<StoredRow> groupRows(const SaveContext& ctx, const EntityDescriptor& entity, const std::string& field,
                                 std::int64_t group)
{
    EntityQuery q;
    q.excludeDeleted = true;
    q.conditions.push_back({field, true, group, {}});
    return ctx.store.query(entity, q);
}

std::int64_t storedInt(const std::string& document, std::string_view member)
{
    Json doc = Json::parse(document, nullptr, false);
    return doc.is_object() ? memberInt(doc, member) : 0;
}

// Replaces the group's rows of one table by the elements: an element naming
// a row of the group changes it, the others change the remaining rows in
// order or are inserted, rows left over are deleted. `prepare` completes each document. Returns the
// references in element order.
std::vector<std::int64_t> replaceDetails(const SaveContext& ctx, const EntityDescriptor& entity,
                                         const std::vector<const Json*>& elements, const std::string& groupField,
                                         std::int64_t group,
                                         const std::function<void(Json&, const StoredRow*)>& prepare = {})
{
    std::map<std::int64_t, StoredRow> existing;
    for (auto& row : groupRows(ctx, entity, groupField, group))
        existing.emplace(row.referencia, std::move(row));
    std::set<std::int64_t> named;
    for (const Json* element : elements)
        if (element->is_object())
            named.insert(memberInt(*element, "referencia"));
    // Elements that name no row of the group take the unnamed rows in order,
    // so references (and an NF number) stay with the record.
    std::vector<std::int64_t> free;
    for (const auto& [ref, row] : existing)
        if (!named.count(ref))
            free.push_back(ref);
    std::size_t nextFree = 0;
    std::vector<std::int64_t> refs;
    std::set<std::int64_t> kept;
    for (const Json* element : elements) {
        Json doc = detailDocument(ctx, entity, *element);
        doc[groupField] = group;
        std::int64_t ref = memberInt(*element, "referencia");
        auto it = existing.find(ref);
        if ((it == existing.end() || kept.count(ref)) && nextFree < free.size())
            it = existing.find(ref = free[nextFree++]);
        const StoredRow* before = it == existing.end() || kept.count(ref) ? nullptr : &it->second;
        if (prepare)
            prepare(doc, before);
        if (before) {
            ctx.store.update(entity, ref, doc.dump(), ctx.now);
            kept.insert(ref);
        } else {
            ref = ctx.store.insert(entity, doc.dump(), 0, {}, ctx.now).referencia;
        }
        refs.push_back(ref);
    }
    for (const auto& [ref, row] : existing)
        if (!kept.count(ref))
            ctx.store.softDelete(entity, ref, ctx.now);
    return refs;
}

std::string trimmedText(const Json& doc, std::string_view member)
{
    const Json* v = findMember(doc, member);
    return v && v->is_string() ? text::trim(v->get<std::string>()) : std::string();
}

// "001" and "1" are one series.
std::string seriesKey(std::string serie)
{
    while (serie.size() > 1 && serie[0] == '0')
        serie.erase(0, 1);
    return serie;
}

// The last number the company registered for a model and series, if any.
std::int64_t registeredNumbering(const SaveContext& ctx, const std::string& modelo, const std::string& serie)
{
    const auto* series = ctx.service.registry().byTable("cfop_seriemodelo");
    if (!series || !series->field("numeracao_Nf"))
        return 0;
    EntityQuery q;
    q.excludeDeleted = true;
    q.conditions.push_back({"modelo", false, 0, modelo});
    std::int64_t floor = 0;
    for (const auto& row : ctx.store.query(*series, q)) {
        Json doc = Json::parse(row.document, nullptr, false);
        if (doc.is_object() && seriesKey(trimmedText(doc, "serie")) == seriesKey(serie))
            floor = std::max(floor, memberInt(doc, "numeracao_Nf"));
    }
    return floor;
}

// An outgoing NF-e or NFC-e is numbered here, in the transaction that stores
// it, and no number of its model and series is given twice: a header without
// one takes the next; a header that held one keeps it, and another number
// sent for it is refused; a number the client brings for a header without
// one is taken only when it is above every number given so far (the counter
// moves to it), else refused. Incoming headers carry the sender's number and
// are never numbered here.
void numberHeader(const SaveContext& ctx, Json& doc, const StoredRow* before)
{
    const std::int64_t sent = memberInt(doc, "numero");
    const std::int64_t held = before ? storedInt(before->document, "numero") : 0;
    std::string modelo = trimmedText(doc, "modelo");
    if ((modelo != "55" && modelo != "65") || text::iequals(trimmedText(doc, "tipoRegistro"), "D")) {
        if (sent <= 0 && held > 0)
            doc["numero"] = held;
        return;
    }
    if (held > 0) {
        if (sent > 0 && sent != held)
            throw RecordRefusal(409, "A nota fiscal já tem o número " + std::to_string(held));
        doc["numero"] = held;
        return;
    }
    std::string serie = trimmedText(doc, "serie");
    const std::string counter = "nf/" + modelo + "/" + seriesKey(serie);
    const std::int64_t floor = registeredNumbering(ctx, modelo, serie);
    if (sent > 0) {
        if (!ctx.store.claimNumber(counter, sent, floor))
            throw RecordRefusal(409, "O número " + std::to_string(sent) + " da série " + serie +
                                         " já foi dado a outra nota fiscal");
        return;
    }
    doc["numero"] = ctx.store.nextNumber(counter, floor);
}

// The group of a record reference: the row's Parcela_Ref, or the row itself.
std::optional<std::int64_t> groupOf(const SaveContext& ctx, std::int64_t ref)
{
    if (ref <= 0)
        return std::nullopt;
    if (auto row = ctx.store.find(*ctx.tables.registro, ref); row && !row->deleted) {
        std::int64_t group = storedInt(row->document, "parcela_Ref");
        return group > 0 ? group : ref;
    }
    if (!groupRows(ctx, *ctx.tables.registro, "parcela_Ref", ref).empty())
        return ref;
    return std::nullopt;
}

// Items, NF header and coupons of the group, and the rows' links to the NF.
void saveDetails(const SaveContext& ctx, const Json& body, std::int64_t group, const std::vector<std::int64_t>& rowRefs)
{
    const auto& t = ctx.tables;
    std::vector<Json> headers;
    auto nfRefs = replaceDetails(ctx, *t.notaFiscal, listElements(body, "listaClassRNotaFiscal"), "registro_Ref", group,
                                 [&](Json& doc, const StoredRow* before) {
                                     numberHeader(ctx, doc, before);
                                     headers.push_back(doc);
                                 });
    const auto items = listElements(body, "listaClassregistroItem");
    replaceDetails(ctx, *t.item, items, "registro_Ref", group);
    std::vector<std::int64_t> padLines;
    for (const Json* i : items)
        if (i->is_object())
            padLines.push_back(memberInt(*i, "comanda_Ref"));
    closeOrderPadLines(ctx.service, ctx.store, padLines, ctx.now);
    replaceDetails(ctx, *t.cupom, listElements(body, "listaClassCupomDesconto"), "registro_Ref", group);
    if (nfRefs.empty())
        return;
    std::int64_t numero = memberInt(headers.front(), "numero");
    for (std::size_t i = 0; i < rowRefs.size(); ++i) {
        Json link = {{"notaFiscal_Ref", nfRefs.front()}};
        if (numero > 0) {
            link["notaFiscal_Numero"] = std::to_string(numero);
            auto row = ctx.store.find(*t.registro, rowRefs[i]);
            std::string documento = row ? text::trim(Json::parse(row->document).value("documento", "")) : "";
            if (documento.empty() || documento == "0")
                link["documento"] = std::to_string(numero);
        }
        ctx.store.update(*t.registro, rowRefs[i], link.dump(), ctx.now);
    }
}

Reply save(BackendService& service, Call& call)
{
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    SaveContext ctx{service, call, service.stores().open(call.principal.session.refCliente),
                    recordTables(service.registry()), service.now()};
    const bool isUpdate = call.request.method == "POST";
    std::int64_t result = 0;
    try {
        auto rows = listElements(body, "listaClassregistro");
        if (rows.empty())
            return Reply::writeRefusal(400, "Registro sem parcelas");
        std::optional<std::int64_t> group;
        if (isUpdate) {
            const Json& first = *rows.front();
            std::int64_t ref = first.is_object() ? memberInt(first, "referencia") : 0;
            std::int64_t parcela = first.is_object() ? memberInt(first, "parcela_Ref") : 0;
            group = groupOf(ctx, parcela > 0 ? parcela : ref);
            if (!group)
                return Reply::writeRefusal(404, "Registro não encontrado");
            if (auto refused = lockedByOther(service, call, *ctx.tables.registro, ref > 0 ? ref : *group))
                return *refused;
        }
        ctx.store.transaction([&] {
            std::vector<std::int64_t> rowRefs;
            if (isUpdate) {
                rowRefs = replaceDetails(ctx, *ctx.tables.registro, rows, "parcela_Ref", *group);
            } else {
                // The first row carries the retry key; its reference names the group.
                Json first = detailDocument(ctx, *ctx.tables.registro, *rows.front());
                auto outcome = ctx.store.insert(*ctx.tables.registro, first.dump(), memberInt(body, "referenciaLocal"),
                                                retryOwner(call), ctx.now);
                if (outcome.repeated) {
                    result = outcome.referencia;
                    return;
                }
                group = outcome.referencia;
                rowRefs.push_back(*group);
                std::vector<const Json*> others(rows.begin() + 1, rows.end());
                auto more = replaceDetails(ctx, *ctx.tables.registro, others, "parcela_Ref", *group);
                rowRefs.insert(rowRefs.end(), more.begin(), more.end());
                // Only now does the first row join its group, which the others had to find empty.
                ctx.store.update(*ctx.tables.registro, *group, Json{{"parcela_Ref", *group}}.dump(), ctx.now);
            }
            saveDetails(ctx, body, *group, rowRefs);
            result = rowRefs.front();
        });
    } catch (const RecordRefusal& refusal) {
        return Reply::writeRefusal(refusal.status, refusal.what());
    }
    return Reply::inserted(result);
}

Reply remove(BackendService& service, Call& call)
{
    std::int64_t id = 0;
    if (auto refused = readDeleteTarget(call, id))
        return *refused;
    SaveContext ctx{service, call, service.stores().open(call.principal.session.refCliente),
                    recordTables(service.registry()), service.now()};
    auto group = groupOf(ctx, id);
    if (!group)
        return Reply::writeRefusal(404, "Registro não encontrado");
    if (auto refused = lockedByOther(service, call, *ctx.tables.registro, id))
        return *refused;
    // Numbers taken stay taken: the counters are not touched.
    ctx.store.transaction([&] {
        const auto& t = ctx.tables;
        for (const auto& [entity, field] :
             {std::pair{t.registro, "parcela_Ref"}, std::pair{t.item, "registro_Ref"},
              std::pair{t.notaFiscal, "registro_Ref"}, std::pair{t.cupom, "registro_Ref"}})
            for (const auto& row : groupRows(ctx, *entity, field, *group))
                ctx.store.softDelete(*entity, row.referencia, ctx.now);
    });
    return Reply::done();
}

} // namespace

Reply completeRecord(BackendService& service, Call& call)
{
    const auto& m = call.request.method;
    if (m == "PUT" || m == "POST")
        return save(service, call);
    if (m == "DELETE")
        return remove(service, call);
    return Reply::refusal(m, 405, "Método não permitido");
}

namespace {

// The header whose document replaced the pending one of that key.
Reply replacingHeaders(BackendService& service, Call& call, const EntityDescriptor& notaFiscal)
{
    const std::string chave = call.path.filters.get("chavesubstituida").value_or("");
    if (chave.size() != 44 || text::digitsOnly(chave) != chave)
        return Reply::readRefusal(400, "Chave inválida");
    EntityQuery q;
    q.excludeDeleted = true;
    q.conditions.push_back({kReplacedKey, false, 0, chave});
    auto rows = service.stores().open(call.principal.session.refCliente).query(notaFiscal, q);
    if (rows.empty())
        return Reply::emptyResult();
    std::vector<std::pair<std::int64_t, std::string>> docs;
    for (auto& r : rows)
        docs.emplace_back(r.referencia, std::move(r.document));
    return Reply::data(replyRowsText(notaFiscal, docs));
}

} // namespace

// The lists of a record are read by the record's group: "codregistro=" and
// "registroref=" name it; "excluido=N" means not deleted.
Reply recordDetail(BackendService& service, Call& call)
{
    static const std::pair<const char*, const char*> tables[] = {
        {"RegistroItem", "registro_item"},
        {"RegistroNotaFiscal", "notafiscal"},
        {"RegistroCupomDesconto", "Registro_CupomDesconto"},
        {"RegistroCaixa", "Registro_Caixa"},
    };
    const EntityDescriptor* descriptor = nullptr;
    for (const auto& [resource, table] : tables)
        if (text::iequals(call.path.entity(), resource))
            descriptor = service.registry().byTable(table);
    if (!descriptor)
        return Reply::refusal(call.request.method, 404, "Recurso desconhecido");
    if (call.request.method == "GET" && text::iequals(descriptor->table, "notafiscal") &&
        call.path.filters.has("chavesubstituida"))
        return replacingHeaders(service, call, *descriptor);
    if (call.request.method == "GET") {
        FilterPairs filters;
        for (const auto& pair : call.path.filters.pairs()) {
            if (pair.name == "codregistro" || pair.name == "registroref")
                filters.add("registro_Ref", pair.value);
            else if (pair.name == "excluido" && text::iequals(text::trim(pair.value), "N"))
                filters.add(pair.name, "false");
            else
                filters.add(pair.name, pair.value);
        }
        call.path.filters = std::move(filters);
    }
    return entity(service, call, *descriptor);
}

} // namespace qv::backend::resources

namespace qv::backend::resources {
namespace {

// The live NF headers of the record a reference names (a row or its group).
std::vector<StoredRow> recordHeaders(const SaveContext& ctx, std::string_view refText)
{
    auto ref = parseId(refText);
    auto group = ref ? groupOf(ctx, *ref) : std::nullopt;
    if (!group)
        return {};
    std::vector<StoredRow> out;
    for (auto& row : groupRows(ctx, *ctx.tables.notaFiscal, "registro_Ref", *group))
        if (!row.deleted)
            out.push_back(std::move(row));
    return out;
}

// The change's members under the names the catalog gives them (the
// authorisation time is "dHRecbto" there), so reads find them; members the
// catalog lacks stay as they are.
Json catalogNames(const EntityDescriptor& nf, const Json& change)
{
    Json out = documentFrom(nf, change);
    for (auto it = change.begin(); it != change.end(); ++it) {
        bool known = false;
        for (const auto& f : nf.fields)
            known = known || text::iequals(f.name, it.key());
        if (!known)
            out[it.key()] = it.value();
    }
    return out;
}

Reply updateHeaders(const SaveContext& ctx, std::string_view refText, const Json& change)
{
    auto headers = recordHeaders(ctx, refText);
    if (headers.empty())
        return Reply::readRefusal(404, "Nota fiscal não encontrada");
    ctx.store.transaction([&] {
        for (const auto& row : headers)
            ctx.store.update(*ctx.tables.notaFiscal, row.referencia, catalogNames(*ctx.tables.notaFiscal, change).dump(),
                             ctx.now);
    });
    return Reply::done();
}

SaveContext fiscalContext(BackendService& service, Call& call)
{
    return {service, call, service.stores().open(call.principal.session.refCliente),
            recordTables(service.registry()), service.now()};
}

} // namespace

// AtualizarChaveProtoc/chnfe=…&nprot=…&dhrecbto=yyyy-mm-dd hh:mm:ss&refreg=…
// [&chnfesubstituida=…]: the key, protocol and receipt time of the record's
// NF; with the key of the document it replaces (an offline re-issue over a
// pending one), that key is kept with the header in the same write, so the
// pending document's substitute is found by it (RegistroNotaFiscal/
// chavesubstituida=…).
Reply updateKeyProtocol(BackendService& service, Call& call)
{
    const auto& f = call.path.filters;
    const auto eChave = [](const std::string& k) { return k.size() == 44 && text::digitsOnly(k) == k; };
    std::string chave = f.get("chnfe").value_or("");
    std::string substituida = f.get("chnfesubstituida").value_or("");
    auto recebido = parseDateTime(f.get("dhrecbto").value_or(""));
    if (!eChave(chave) || !recebido || (!substituida.empty() && (!eChave(substituida) || substituida == chave)))
        return Reply::readRefusal(400, "Chave ou data inválida");
    Json change = {{"chave", chave},
                   {"protocolo", f.get("nprot").value_or("")},
                   {"dhRecbto", normalizeValue(FieldType::DateTime, recebido->toSqlDateTime())}};
    if (!substituida.empty())
        change[kReplacedKey] = substituida;
    return updateHeaders(fiscalContext(service, call), f.get("refreg").value_or(""), change);
}

// AtualizarStatusNF/status=…&refreg=…
Reply updateInvoiceStatus(BackendService& service, Call& call)
{
    static const char* const statuses[] = {"Emitida", "Pendente", "Rejeitada", "Cancelada", "Inutilizada"};
    const std::string status = call.path.filters.get("status").value_or("");
    if (std::none_of(std::begin(statuses), std::end(statuses), [&](const char* s) { return status == s; }))
        return Reply::readRefusal(400, "Status inválido");
    return updateHeaders(fiscalContext(service, call), call.path.filters.get("refreg").value_or(""),
                         Json{{"status", status}});
}

// CancelarRegistroNFRefReg/<record>/<client>
Reply cancelInvoiceOfRecord(BackendService& service, Call& call)
{
    if (auto refused = checkCompanyRef(call, call.path.arg(1)))
        return *refused;
    return updateHeaders(fiscalContext(service, call), call.path.arg(0), Json{{"status", "Cancelada"}});
}

// LimparReferenciaNFRefReg/<record>/<client>: the record's rows no longer
// point at the voided NF; the record itself stays.
Reply clearInvoiceLink(BackendService& service, Call& call)
{
    if (auto refused = checkCompanyRef(call, call.path.arg(1)))
        return *refused;
    SaveContext ctx = fiscalContext(service, call);
    auto ref = parseId(call.path.arg(0));
    auto group = ref ? groupOf(ctx, *ref) : std::nullopt;
    if (!group)
        return Reply::readRefusal(404, "Registro não encontrado");
    Json change = {{"notaFiscal_Ref", 0}, {"notaFiscal_Numero", ""}};
    ctx.store.transaction([&] {
        for (const auto& row : groupRows(ctx, *ctx.tables.registro, "parcela_Ref", *group))
            ctx.store.update(*ctx.tables.registro, row.referencia, change.dump(), ctx.now);
        if (auto own = ctx.store.find(*ctx.tables.registro, *group))
            ctx.store.update(*ctx.tables.registro, *group, change.dump(), ctx.now);
    });
    return Reply::done();
}

// SomarNumeroNFCe/<record>/<client>[/<number>]: the record's NFC-e takes the
// next number of its series (for an offline re-issue); numbers are never
// handed out twice. <number> names the number being replaced: once the
// header holds another one, a retry of the same request gets that one back
// instead of a second number and a gap.
Reply nextInvoiceNumber(BackendService& service, Call& call)
{
    if (auto refused = checkCompanyRef(call, call.path.arg(1)))
        return *refused;
    std::optional<std::int64_t> replaced;
    if (const std::string named = call.path.arg(2); !named.empty()) {
        replaced = parseId(named);
        if (!replaced)
            return Reply::readRefusal(400, "Número da nota fiscal inválido");
    }
    SaveContext ctx = fiscalContext(service, call);
    std::optional<Reply> refusal;
    std::int64_t numero = 0;
    // Read and renumber under one lock, so a retry overlapping the first
    // request sees what it did.
    ctx.store.transaction([&] {
        auto headers = recordHeaders(ctx, call.path.arg(0));
        if (headers.empty()) {
            refusal = Reply::readRefusal(404, "Nota fiscal não encontrada");
            return;
        }
        Json doc = Json::parse(headers.front().document, nullptr, false);
        if (!doc.is_object()) {
            refusal = Reply::readRefusal(500, "Nota fiscal ilegível");
            return;
        }
        const std::int64_t held = memberInt(doc, "numero");
        if (replaced && held > 0 && held != *replaced) {
            numero = held;
            return;
        }
        doc["numero"] = 0;
        numberHeader(ctx, doc, nullptr);
        numero = memberInt(doc, "numero");
        ctx.store.update(*ctx.tables.notaFiscal, headers.front().referencia, Json{{"numero", numero}}.dump(), ctx.now);
    });
    if (refusal)
        return *refusal;
    if (numero <= 0)
        return Reply::readRefusal(400, "Nota fiscal sem numeração");
    return Reply::data(Json::array({{{"numero", numero}}}).dump());
}

} // namespace qv::backend::resources
