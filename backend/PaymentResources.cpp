#include "backend/JsonValues.h"
#include "backend/MemberValues.h"
#include "backend/Resources.h"
#include "platform/Currency.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>

// Settling installments (ExecucaoPagamento) and closing accounts
// (FechamentoConta). Every change is one transaction, and each is judged by
// the state it leaves: a request repeated after its reply was lost finds its
// work done and answers as the first time, so nothing is paid or closed twice.
namespace qv::backend::resources {
namespace {

// The snapshot of an installment before its payment, kept with the row so
// that taking the payment back restores it exactly. Not a catalog column:
// no reply carries it.
constexpr const char* kAntes = "execucaoAntes";

struct Refusal : std::runtime_error {
    int status;
    Refusal(int s, const std::string& message) : std::runtime_error(message), status(s) {}
};

struct Ctx {
    BackendService& service;
    const Call& call;
    CompanyStore& store;
    const EntityDescriptor& registro;
    DateTime now;
};

Ctx context(BackendService& service, const Call& call)
{
    const auto* registro = service.registry().byTable("registro");
    if (!registro)
        throw std::logic_error("registro missing from the catalog");
    return {service, call, service.stores().open(call.principal.session.refCliente), *registro, service.now()};
}

bool sim(const Json& doc, const char* member) { return text::iequals(textOf(doc, member), "Sim"); }

bool isClosing(const Json& doc) { return text::iequals(textOf(doc, "origem"), "TRANSFERENCIA"); }

// A live installment row.
struct Row {
    std::int64_t ref = 0;
    Json doc;
};

std::optional<Row> liveRow(const Ctx& ctx, std::int64_t ref)
{
    if (ref <= 0)
        return std::nullopt;
    auto row = ctx.store.find(ctx.registro, ref);
    if (!row || row->deleted)
        return std::nullopt;
    Json doc = Json::parse(row->document, nullptr, false);
    if (!doc.is_object())
        return std::nullopt;
    return Row{ref, std::move(doc)};
}

Row needRow(const Ctx& ctx, std::int64_t ref)
{
    auto r = liveRow(ctx, ref);
    if (!r)
        throw Refusal(404, "Registro não encontrado|Msg:Registro " + std::to_string(ref) + " não encontrado.");
    return *r;
}

// The amount an installment asks for: its value with freight and expenses
// (the stored value leaves them out), interest and discount applied.
Currency valueWithExtras(const Json& doc) { return money(doc, "valor") + money(doc, "frete") + money(doc, "despesa"); }

Json executionRow(const Row& r)
{
    const Json& d = r.doc;
    const Json* cadastro = findMember(d, "dataCadastro");
    Json out = {
        {"referencia", r.ref},
        {"dataCadastro", cadastro ? *cadastro : Json(isoDateTime(DateTime()))},
        {"tipoDocumento_Ref", memberInt(d, "tipoDocumento_Ref")},
        {"tipoDocumento_Desc", textOf(d, "tipoDocumento_Desc")},
        {"vencimento", isoDateTime(dateOf(d, "vencimento").value_or(DateTime()))},
        {"pagamento", isoDateTime(dateOf(d, "pagamento").value_or(DateTime()))},
        {"planoContas_Ref", memberInt(d, "planoContas_Ref")},
        {"planoContas_Desc", textOf(d, "planoContas_Desc")},
        {"banco_Ref", memberInt(d, "banco_Ref")},
        {"banco_Desc", textOf(d, "banco_Desc")},
        {"valor", moneyJson(valueWithExtras(d))},
        {"juros", moneyJson(money(d, "juros"))},
        {"desconto", moneyJson(money(d, "desconto"))},
        {"valorTotal", moneyJson(money(d, "valorTotal"))},
        {"frete", moneyJson(money(d, "frete"))},
        {"despesa", moneyJson(money(d, "despesa"))},
        {"executado", textOf(d, "executado").empty() ? std::string("Não") : textOf(d, "executado")},
        {"residualCriado", moneyJson(Currency())},
    };
    if (auto residual = memberInt(d, "residual_Ref"); residual > 0)
        out["residual_Ref"] = residual;
    return out;
}

std::vector<std::int64_t> listedRefs(const Json& body)
{
    std::vector<std::int64_t> refs;
    const Json* list = findMember(body, "listaClassExecucaoPagamentoItem");
    if (list && list->is_object())
        list = findMember(*list, "listHelper");
    if (!list || list->is_null())
        return refs;
    if (!list->is_array())
        throw Refusal(400, "Lista de registros inválida");
    for (const auto& e : *list) {
        std::int64_t ref = e.is_object() ? memberInt(e, "registro_Ref") : 0;
        if (ref <= 0)
            throw Refusal(400, "Lista de registros inválida");
        if (std::find(refs.begin(), refs.end(), ref) == refs.end())
            refs.push_back(ref);
    }
    return refs;
}

std::string joinRefs(const std::vector<std::int64_t>& refs)
{
    std::string s;
    for (auto r : refs)
        s += (s.empty() ? "" : ", ") + std::to_string(r);
    return s;
}

// What the payment writes on a row, from the request.
Json paymentChange(const Json& body, DateTime pagamento)
{
    Json change = {{"executado", "Sim"}, {"pagamento", isoDateTime(pagamento)}};
    if (auto t = memberInt(body, "tipoDocumento_Ref"); t > 0) {
        change["tipoDocumento_Ref"] = t;
        change["tipoDocumento_Desc"] = textOf(body, "tipoDocumento_Desc");
    }
    if (auto b = memberInt(body, "banco_Ref"); b > 0) {
        change["banco_Ref"] = b;
        change["banco_Desc"] = textOf(body, "banco_Desc");
    }
    if (auto p = memberInt(body, "planoContas_Ref"); p > 0) {
        change["planoContas_Ref"] = p;
        change["planoContas_Desc"] = textOf(body, "planoContas_Desc");
    }
    if (auto u = memberInt(body, "usuario"); u > 0)
        change["usuario_Ref"] = u;
    return change;
}

// An executed row that this very request paid already (its reply was lost).
bool paidBy(const Json& doc, DateTime pagamento, const Json& body)
{
    if (!sim(doc, "executado"))
        return false;
    auto paid = dateOf(doc, "pagamento");
    if (!paid || paid->datePart() != pagamento.datePart())
        return false;
    const std::int64_t tipo = memberInt(body, "tipoDocumento_Ref");
    return tipo <= 0 || memberInt(doc, "tipoDocumento_Ref") == tipo;
}

void checkPayable(const Json& doc, std::int64_t ref)
{
    if (memberInt(doc, "devolucao_Ref") > 0)
        throw Refusal(409, "Registro de devolução|Msg:Registros do tipo devolução não podem ser executados.");
    if (memberInt(doc, "notaFiscal_Ref") > 0 && text::iequals(textOf(doc, "notaFiscal_Status"), "Cancelada"))
        throw Refusal(409, "Nota fiscal cancelada|Msg:Registros vinculados a uma nota fiscal cancelada não podem ser "
                           "executados.");
    if (memberInt(doc, "transferencia_Ref") > 0)
        throw Refusal(409, "Registro fechado|Msg:O registro " + std::to_string(ref) +
                               " está num fechamento de conta. Recupere o fechamento para reabri-lo.");
}

Reply execute(Ctx& ctx, const Json& body)
{
    auto pagamento = dateOf(body, "pagamento");
    if (!pagamento || pagamento->datePart() == DateTime().datePart())
        throw Refusal(400, "Data de pagamento inválida|Msg:Informe a data de pagamento.");
    std::vector<std::int64_t> refs = listedRefs(body);
    const bool multiple = !refs.empty();
    if (!multiple)
        refs.push_back(memberInt(body, "referencia"));
    std::vector<Row> rows;
    for (auto ref : refs)
        rows.push_back(needRow(ctx, ref));

    // A retry of a payment already made: nothing more to do.
    std::vector<std::int64_t> executed;
    bool allByThis = true;
    for (const Row& r : rows) {
        if (sim(r.doc, "executado")) {
            executed.push_back(r.ref);
            allByThis = allByThis && paidBy(r.doc, *pagamento, body);
        }
    }
    if (!executed.empty()) {
        if (executed.size() == rows.size() && allByThis)
            return Reply::done();
        throw Refusal(409, "Registro executado|Msg:Registro(s) já executado(s): " + joinRefs(executed) + ".");
    }
    for (const Row& r : rows)
        checkPayable(r.doc, r.ref);

    Currency due;
    for (const Row& r : rows)
        due += money(r.doc, "valorTotal");
    const Currency paid = money(body, "valorTotal");
    const Currency juros = money(body, "juros");
    const Currency desconto = money(body, "desconto");
    if (paid <= Currency())
        throw Refusal(400, "Valor inválido|Msg:Informe o valor a executar.");

    const Json change = paymentChange(body, *pagamento);
    if (multiple) {
        if (paid < due)
            throw Refusal(409, "Pagamento parcial|Msg:Para pagar parte do valor, execute uma parcela por vez.");
        for (const Row& r : rows) {
            Json c = change;
            c[kAntes] = r.doc;
            ctx.store.update(ctx.registro, r.ref, c.dump(), ctx.now);
        }
        return Reply::done();
    }

    const Row& r = rows.front();
    const Currency valor = valueWithExtras(r.doc);
    const Currency full = valor + juros - desconto;
    if (paid > full)
        throw Refusal(409, "Valor maior|Msg:Valor de pagamento maior que total do registro não permitido.");
    Json c = change;
    c[kAntes] = r.doc;
    c["juros"] = moneyJson(juros);
    c["desconto"] = moneyJson(desconto);
    c["valorTotal"] = moneyJson(paid);
    if (paid < full) {
        // What was not paid becomes a new installment of the record, due as this one.
        const Currency rest = full - paid;
        Json residual = r.doc;
        std::int64_t group = memberInt(r.doc, "parcela_Ref");
        if (group <= 0)
            group = r.ref;
        std::int64_t numero = 0;
        EntityQuery q;
        q.excludeDeleted = true;
        q.conditions.push_back({"parcela_Ref", true, group, {}});
        for (const auto& other : ctx.store.query(ctx.registro, q))
            numero = std::max(numero, memberInt(Json::parse(other.document), "numeroParcela"));
        for (const char* m : {"juros", "desconto", "frete", "despesa"})
            residual[m] = 0;
        residual["valor"] = moneyJson(rest);
        residual["valorOriginal"] = moneyJson(rest);
        residual["valorTotal"] = moneyJson(rest);
        residual["numeroParcela"] = numero + 1;
        residual["parcela_Ref"] = group;
        residual["executado"] = "Não";
        residual["pagamento"] = isoDateTime(DateTime());
        residual["residual_Ref"] = 0;
        residual["dataCadastro"] = isoDateTime(ctx.now);
        residual.erase("referencia");
        residual.erase(kAntes);
        if (money(r.doc, "valor") < rest)
            throw Refusal(409, "Valor insuficiente|Msg:O valor pago não cobre o frete, as despesas e os juros da "
                               "parcela.");
        const auto added = ctx.store.insert(ctx.registro, residual.dump(), 0, {}, ctx.now);
        c["residual_Ref"] = added.referencia;
        // The paid row keeps what it settled: its value less the rest.
        c["valor"] = moneyJson(money(r.doc, "valor") - rest);
    }
    ctx.store.update(ctx.registro, r.ref, c.dump(), ctx.now);
    return Reply::done();
}

Reply takeBack(Ctx& ctx, const Json& body)
{
    Row r = needRow(ctx, memberInt(body, "referencia"));
    if (!sim(r.doc, "executado"))
        return Reply::done(); // open already: a retry, or nothing to do
    if (auto closing = memberInt(r.doc, "transferencia_Ref"); closing > 0 && liveRow(ctx, closing))
        throw Refusal(409, "Registro fechado|Msg:Este registro foi quitado pelo fechamento de conta " +
                               std::to_string(closing) + ". Recupere o fechamento de conta para reabri-lo.");
    const Json* antes = findMember(r.doc, kAntes);
    if (auto residual = memberInt(r.doc, "residual_Ref"); residual > 0) {
        if (auto res = liveRow(ctx, residual)) {
            if (sim(res->doc, "executado"))
                throw Refusal(409, "Residual executado|Msg:A parcela " + std::to_string(residual) +
                                       ", do restante deste pagamento, está executada. Recupere o pagamento dela "
                                       "primeiro.");
            ctx.store.softDelete(ctx.registro, residual, ctx.now);
        }
    }
    Json restored;
    if (antes && antes->is_object()) {
        restored = *antes;
        restored.erase("referencia");
    } else {
        restored = {{"executado", "Não"}, {"pagamento", isoDateTime(DateTime())}};
    }
    restored["executado"] = "Não";
    restored["pagamento"] = isoDateTime(DateTime());
    restored["residual_Ref"] = 0;
    restored[kAntes] = nullptr;
    ctx.store.update(ctx.registro, r.ref, restored.dump(), ctx.now);
    return Reply::done();
}

Reply runSafely(BackendService& service, Call& call, const std::function<Reply(Ctx&)>& work)
{
    Ctx ctx = context(service, call);
    std::optional<Reply> reply;
    try {
        ctx.store.transaction([&] { reply = work(ctx); });
    } catch (const Refusal& r) {
        return Reply::writeRefusal(r.status, r.what());
    }
    return reply ? *reply : Reply::done();
}

// The installments a closing may take, or why not.
std::vector<Row> closingRows(const Ctx& ctx, const std::vector<std::int64_t>& refs)
{
    if (refs.size() < 2)
        throw Refusal(409, "Fechamento recusado|Msg:Selecione ao menos dois registros para o fechamento de conta.");
    std::vector<Row> rows;
    std::int64_t empresa = -1;
    for (auto ref : refs) {
        Row r = needRow(ctx, ref);
        const std::string id = "Registro " + std::to_string(ref) + ": ";
        if (!text::iequals(textOf(r.doc, "tipoRegistro"), "C") || !text::iequals(textOf(r.doc, "modeloRegistro"), "IT"))
            throw Refusal(409, "Fechamento recusado|Msg:" + id + "somente registros de venda entram num fechamento.");
        if (sim(r.doc, "executado"))
            throw Refusal(409, "Fechamento recusado|Msg:" + id + "o pagamento já foi executado.");
        if (isClosing(r.doc) || memberInt(r.doc, "transferencia_Ref") > 0)
            throw Refusal(409, "Fechamento recusado|Msg:" + id + "já faz parte de um fechamento de conta.");
        if (memberInt(r.doc, "notaFiscal_Ref") > 0 && !text::iequals(textOf(r.doc, "notaFiscal_Status"), "Cancelada"))
            throw Refusal(409, "Fechamento recusado|Msg:" + id + "possui nota fiscal.");
        const std::int64_t e = memberInt(r.doc, "empresa_Ref");
        if (empresa >= 0 && e != empresa)
            throw Refusal(409, "Fechamento recusado|Msg:Os registros precisam ser da mesma empresa.");
        empresa = e;
        rows.push_back(std::move(r));
    }
    return rows;
}

// The live closing that already holds every one of these rows: the same
// request met again.
std::optional<std::int64_t> closedTogether(const Ctx& ctx, const std::vector<std::int64_t>& refs)
{
    std::optional<std::int64_t> closing;
    for (auto ref : refs) {
        auto r = liveRow(ctx, ref);
        const std::int64_t c = r ? memberInt(r->doc, "transferencia_Ref") : 0;
        if (c <= 0 || (closing && *closing != c) || !liveRow(ctx, c))
            return std::nullopt;
        closing = c;
    }
    if (!closing)
        return std::nullopt;
    // Only the very same set is a retry; part of a closing is a new ask.
    EntityQuery q;
    q.excludeDeleted = true;
    q.conditions.push_back({"transferencia_Ref", true, *closing, {}});
    std::set<std::int64_t> held, asked(refs.begin(), refs.end());
    for (const auto& row : ctx.store.query(ctx.registro, q))
        held.insert(row.referencia);
    if (held != asked)
        return std::nullopt;
    return closing;
}

Reply close(Ctx& ctx, const Json& body)
{
    const auto refs = listedRefs(body);
    if (auto done = closedTogether(ctx, refs))
        return Reply::inserted(*done);
    auto vencimento = dateOf(body, "vencimento");
    if (!vencimento || vencimento->datePart() == DateTime().datePart())
        throw Refusal(400, "Vencimento inválido|Msg:Informe a data de vencimento do fechamento.");
    const auto rows = closingRows(ctx, refs);
    Currency valor, juros, desconto, frete, despesa, total;
    for (const Row& r : rows) {
        valor += money(r.doc, "valor");
        juros += money(r.doc, "juros");
        desconto += money(r.doc, "desconto");
        frete += money(r.doc, "frete");
        despesa += money(r.doc, "despesa");
        total += money(r.doc, "valorTotal");
    }
    const Json& first = rows.front().doc;
    Json doc = {{"dataCadastro", isoDateTime(ctx.now)},
                {"vencimento", isoDateTime(*vencimento)},
                {"descricao", "Fechamento de Conta: " + joinRefs(refs)},
                {"empresa_Ref", memberInt(first, "empresa_Ref")},
                {"empresa_Razao", textOf(first, "empresa_Razao")},
                {"valorOriginal", moneyJson(total)},
                {"valor", moneyJson(valor)},
                {"juros", moneyJson(juros)},
                {"desconto", moneyJson(desconto)},
                {"frete", moneyJson(frete)},
                {"despesa", moneyJson(despesa)},
                {"valorTotal", moneyJson(total)},
                {"executado", "Não"},
                {"numeroParcela", 1},
                {"tipoRegistro", "C"},
                {"modeloRegistro", "PR"},
                {"origem", "TRANSFERENCIA"},
                {"tipoDocumento_Ref", memberInt(body, "tipoDocumento_Ref")},
                {"tipoDocumento_Desc", textOf(body, "tipoDocumento_Desc")},
                {"banco_Ref", memberInt(body, "banco_Ref")},
                {"banco_Desc", textOf(body, "banco_Desc")},
                {"planoContas_Ref", memberInt(body, "planoContas_Ref")},
                {"planoContas_Desc", textOf(body, "planoContas_Desc")},
                {"usuario_Ref", memberInt(body, "usuario")},
                {"vendedor_Ref", memberInt(first, "vendedor_Ref")},
                {"vendedor_Nome", textOf(first, "vendedor_Nome")}};
    const std::int64_t ref =
        ctx.store.insert(ctx.registro, documentFrom(ctx.registro, doc).dump(), 0, {}, ctx.now).referencia;
    ctx.store.update(ctx.registro, ref, Json{{"parcela_Ref", ref}}.dump(), ctx.now);
    for (const Row& r : rows) {
        Json c = {{"executado", "Sim"}, {"pagamento", isoDateTime(ctx.now.datePart())}, {"transferencia_Ref", ref}};
        ctx.store.update(ctx.registro, r.ref, c.dump(), ctx.now);
    }
    return Reply::inserted(ref);
}

Reply reopen(Ctx& ctx, std::int64_t ref)
{
    auto stored = ctx.store.find(ctx.registro, ref);
    Json doc = stored ? Json::parse(stored->document, nullptr, false) : Json();
    if (!stored || !doc.is_object() || !isClosing(doc))
        throw Refusal(404, "Fechamento não encontrado|Msg:Fechamento de Conta " + std::to_string(ref) +
                               " não encontrado.");
    if (stored->deleted)
        return Reply::done(); // undone already
    if (sim(doc, "executado"))
        throw Refusal(409, "Fechamento executado|Msg:Fechamento de Conta está executado e não pode ser recuperado.");
    if (memberInt(doc, "notaFiscal_Ref") > 0 && !text::iequals(textOf(doc, "notaFiscal_Status"), "Cancelada"))
        throw Refusal(409, "Fechamento com nota|Msg:Fechamento de Conta possui Nota Fiscal e não pode ser recuperado.");
    EntityQuery q;
    q.excludeDeleted = true;
    q.conditions.push_back({"transferencia_Ref", true, ref, {}});
    for (const auto& row : ctx.store.query(ctx.registro, q)) {
        Json c = {{"executado", "Não"}, {"pagamento", isoDateTime(DateTime())}, {"transferencia_Ref", 0}};
        ctx.store.update(ctx.registro, row.referencia, c.dump(), ctx.now);
    }
    ctx.store.softDelete(ctx.registro, ref, ctx.now);
    return Reply::done();
}

} // namespace

// ExecucaoPagamento: GET id=<installment> reads what executing it takes;
// POST with Executado "Sim" pays the row (or, with a list, every listed
// row), "Não" takes the payment back.
Reply paymentExecution(BackendService& service, Call& call)
{
    const auto& m = call.request.method;
    if (m == "GET") {
        auto idText = call.path.filters.get("id");
        auto id = idText ? parseId(*idText) : std::nullopt;
        if (!id)
            return Reply::readRefusal(400, "Identificador inválido");
        Ctx ctx = context(service, call);
        auto r = liveRow(ctx, *id);
        if (!r)
            return Reply::emptyResult();
        return Reply::data(Json::array({executionRow(*r)}).dump());
    }
    if (m != "POST")
        return Reply::refusal(m, 405, "Método não permitido");
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    const bool pay = text::iequals(text::trim(body.value("executado", std::string())), "Sim");
    return runSafely(service, call, [&](Ctx& ctx) { return pay ? execute(ctx, body) : takeBack(ctx, body); });
}

// FechamentoContaVerificarParcelas: whether the listed installments may be
// closed together; a refusal says why after "|Msg:".
Reply verifyClosing(BackendService& service, Call& call)
{
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    return runSafely(service, call, [&](Ctx& ctx) {
        closingRows(ctx, listedRefs(body));
        return Reply::done();
    });
}

// FechamentoConta: POST closes the listed installments into one new
// receivable of origin "TRANSFERENCIA"; DELETE <closing>/<company> undoes it.
Reply accountClosing(BackendService& service, Call& call)
{
    const auto& m = call.request.method;
    if (m == "DELETE") {
        std::int64_t id = 0;
        if (auto refused = readDeleteTarget(call, id))
            return *refused;
        return runSafely(service, call, [&](Ctx& ctx) { return reopen(ctx, id); });
    }
    if (m != "POST")
        return Reply::refusal(m, 405, "Método não permitido");
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    return runSafely(service, call, [&](Ctx& ctx) { return close(ctx, body); });
}

} // namespace qv::backend::resources
