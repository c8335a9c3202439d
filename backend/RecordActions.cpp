#include "backend/JsonValues.h"
#include "backend/Resources.h"
#include "platform/Currency.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>

// The server checks and small actions on records: credit in use, NF issue
// restrictions, delivery date and payment method of a saved record.
namespace qv::backend::resources {
namespace {

std::vector<Json> liveRows(BackendService& service, const Call& call, const char* table,
                           std::vector<FieldCondition> conditions, std::optional<std::int64_t> id = std::nullopt)
{
    const auto* entity = service.registry().byTable(table);
    if (!entity)
        return {};
    EntityQuery q;
    q.excludeDeleted = true;
    q.conditions = std::move(conditions);
    q.id = id;
    std::vector<Json> out;
    for (const auto& row : service.stores().open(call.principal.session.refCliente).query(*entity, q)) {
        Json doc = Json::parse(row.document, nullptr, false);
        if (doc.is_object()) {
            doc["referencia"] = row.referencia;
            out.push_back(std::move(doc));
        }
    }
    return out;
}

std::string textOf(const Json& doc, const char* member)
{
    const Json* v = findMember(doc, member);
    return v && v->is_string() ? text::trim(v->get<std::string>()) : std::string();
}

// The installment rows of the record a reference names (a row or its group).
std::vector<Json> recordRows(BackendService& service, const Call& call, std::int64_t ref)
{
    auto own = liveRows(service, call, "registro", {}, ref);
    std::int64_t group = ref;
    if (!own.empty() && memberInt(own.front(), "parcela_Ref") > 0)
        group = memberInt(own.front(), "parcela_Ref");
    auto rows = liveRows(service, call, "registro", {{"parcela_Ref", true, group, {}}});
    return rows.empty() ? own : rows;
}

Reply results(const std::vector<std::string>& texts)
{
    if (texts.empty())
        return Reply::emptyResult();
    Json rows = Json::array();
    for (const auto& t : texts)
        rows.push_back({{"resultado", t}});
    return Reply::data(rows.dump());
}

std::optional<std::int64_t> idFilter(const Call& call)
{
    auto id = call.path.filters.get("id");
    return id ? parseId(*id) : std::nullopt;
}

} // namespace

// CreditoUtilizado/id=<party>: what the party owes on open sales and
// receivables, with "/" as decimal mark.
Reply creditInUse(BackendService& service, Call& call)
{
    auto party = idFilter(call);
    if (!party)
        return Reply::readRefusal(400, "Identificador inválido");
    Currency open;
    for (const auto& row : liveRows(service, call, "registro", {{"empresa_Ref", true, *party, {}}})) {
        std::string modelo = text::asciiUpper(textOf(row, "modeloRegistro"));
        if (!text::iequals(textOf(row, "tipoRegistro"), "C") || modelo == "TR" || modelo == "DV" || modelo == "PD" ||
            text::iequals(textOf(row, "executado"), "Sim"))
            continue;
        if (const Json* v = findMember(row, "valorTotal"); v && v->is_number())
            open += Currency::fromDoubleHalfEven(v->get<double>());
    }
    std::string amount = open.toPointString(2);
    std::replace(amount.begin(), amount.end(), '.', '/');
    return results({amount});
}

// VerificarEmissaoNF/id=<record> and VerificarEmissaoNFSTRetida/id=…&tipoconsumidor=…:
// one row per restriction, none when the NF may be issued.
Reply issueRestrictions(BackendService& service, Call& call)
{
    auto ref = idFilter(call);
    if (!ref)
        return Reply::readRefusal(400, "Identificador inválido");
    auto rows = recordRows(service, call, *ref);
    if (rows.empty())
        return results({"Registro não encontrado"});
    if (text::iequals(call.path.entity(), "VerificarEmissaoNFSTRetida"))
        return results({});
    std::int64_t group = memberInt(rows.front(), "parcela_Ref");
    std::vector<std::string> restrictions;
    // A record without products is not refused: its NF page registers a
    // document issued elsewhere (an electricity bill, a service), which is
    // never sent to SEFAZ.
    for (const auto& nf : liveRows(service, call, "notafiscal", {{"registro_Ref", true, group, {}}}))
        if (text::iequals(textOf(nf, "status"), "Emitida"))
            restrictions.push_back("Nota Fiscal já emitida");
    return results(restrictions);
}

// GravarDataEntrega: only the delivery date of one installment row changes.
Reply deliveryDate(BackendService& service, Call& call)
{
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    const auto* registro = service.registry().byTable("registro");
    const Json* date = findMember(body, "dataEntrega");
    std::int64_t ref = memberInt(body, "referencia");
    if (!registro || !date || ref <= 0)
        return Reply::writeRefusal(400, "Data de entrega inválida");
    if (auto refused = lockedByOther(service, call, *registro, ref))
        return *refused;
    Json change = {{"dataEntrega", normalizeValue(FieldType::DateTime, *date)}};
    if (!service.stores().open(call.principal.session.refCliente).update(*registro, ref, change.dump(), service.now()))
        return Reply::writeRefusal(404, "Registro não encontrado");
    return Reply::inserted(ref);
}

// AlterarFormaPagamento/<record>/<payment method>/<user>/<client>.
Reply changePaymentMethod(BackendService& service, Call& call)
{
    if (call.request.method != "POST")
        return Reply::refusal(call.request.method, 405, "Método não permitido");
    if (auto refused = checkUserRef(call, call.path.arg(2)))
        return *refused;
    if (auto refused = checkCompanyRef(call, call.path.arg(3)))
        return *refused;
    auto ref = parseId(call.path.arg(0));
    auto tipo = parseId(call.path.arg(1));
    if (!ref || !tipo)
        return Reply::writeRefusal(400, "Identificador inválido");
    auto types = liveRows(service, call, "tipodocumento", {}, *tipo);
    if (types.empty())
        return Reply::writeRefusal(404, "Forma de pagamento não encontrada");
    auto rows = recordRows(service, call, *ref);
    if (rows.empty())
        return Reply::writeRefusal(404, "Registro não encontrado");
    const auto* registro = service.registry().byTable("registro");
    auto& store = service.stores().open(call.principal.session.refCliente);
    Json change = {{"tipoDocumento_Ref", *tipo}, {"tipoDocumento_Desc", textOf(types.front(), "descricao")}};
    store.transaction([&] {
        for (const auto& row : rows)
            store.update(*registro, memberInt(row, "referencia"), change.dump(), service.now());
    });
    return Reply::done();
}

// RegistroNotaFiscalReferencia/datai=yyyy-mm-dd&dataf=yyyy-mm-dd: the NF
// headers that left within those days, for a return to refer to.
Reply invoicesForReference(BackendService& service, Call& call)
{
    auto from = parseDateTime(call.path.filters.get("datai").value_or(""));
    auto to = parseDateTime(call.path.filters.get("dataf").value_or(""));
    const auto* notaFiscal = service.registry().byTable("notafiscal");
    // One model only when asked ("55" or "65").
    const std::string modelo = text::trim(call.path.filters.get("modelo").value_or(""));
    if (!from || !to || !notaFiscal)
        return Reply::readRefusal(400, "Período inválido");
    EntityQuery q;
    q.excludeDeleted = true;
    std::vector<std::pair<std::int64_t, std::string>> found;
    for (auto& row : service.stores().open(call.principal.session.refCliente).query(*notaFiscal, q)) {
        Json doc = Json::parse(row.document, nullptr, false);
        auto saida = doc.is_object() ? parseDateTime(textOf(doc, "dataSaida")) : std::nullopt;
        if (!modelo.empty() && textOf(doc, "modelo") != modelo)
            continue;
        if (saida && saida->datePart() >= from->datePart() && saida->datePart() <= to->datePart())
            found.emplace_back(row.referencia, std::move(row.document));
    }
    if (found.empty())
        return Reply::emptyResult();
    return Reply::data(replyRowsText(*notaFiscal, found));
}

} // namespace qv::backend::resources
