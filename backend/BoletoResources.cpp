#include "backend/EntityActions.h"
#include "backend/JsonValues.h"
#include "backend/MemberValues.h"
#include "backend/Resources.h"
#include "platform/Currency.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

// Boletos of credit installments: issue and second copy, the remittance
// marks, and the settlement of a paid boleto. Each is judged by the state it
// leaves, so a request repeated after its reply was lost changes nothing.
// Bank files (CNAB remittance and return) are not built here: their bank
// layouts are not part of this server.
namespace qv::backend::resources {
namespace {

struct Refusal : std::runtime_error {
    int status;
    Refusal(int s, const std::string& message) : std::runtime_error(message), status(s) {}
};

Json documentOf(const StoredRow& row) { return Json::parse(row.document, nullptr, false); }

Json needLive(CompanyStore& store, const EntityDescriptor& e, std::int64_t id, const char* what)
{
    auto doc = liveRow(store, e, id);
    if (!doc)
        throw Refusal(404, std::string(what) + " não encontrado|Msg:" + what + " " + std::to_string(id) +
                               " não encontrado.");
    return *doc;
}

// The live boletos of a record, oldest first.
std::vector<StoredRow> boletosOf(CompanyStore& store, const EntityDescriptor& boleto, std::int64_t registro)
{
    EntityQuery q;
    q.excludeDeleted = true;
    q.conditions.push_back({"registro_Ref", true, registro, {}});
    q.orderBy.push_back("referencia");
    return store.query(boleto, q);
}

bool active(const Json& b) { return memberInt(b, "numeroRemessa_Cancelamento") == 0; }

Reply refusalReply(const Call& call, const Refusal& r)
{
    return Reply::refusal(call.request.method, r.status, r.what());
}

} // namespace

// GerarBoletoQV/<record>/<company> issues the installment's boleto with the
// bank account's next "nosso número"; GerarBoletoQV2Via re-issues the live
// one. An installment that already has a live boleto keeps it: a repeated
// issue gives no second number.
Reply issueBoleto(BackendService& service, Call& call)
{
    if (auto refused = checkCompanyRef(call, call.path.arg(1)))
        return *refused;
    try {
        const bool segundaVia = text::iequals(call.path.entity(), "GerarBoletoQV2Via");
        auto& store = storeOf(service, call);
        const auto& registro = tableOf(service, "registro");
        const auto& boleto = tableOf(service, "boleto");
        const auto& banco = tableOf(service, "banco");
        const std::int64_t id = parseId(call.path.arg(0)).value_or(0);
        const DateTime now = service.now();
        store.transaction([&] {
            const Json r = needLive(store, registro, id, "Registro");
            if (!text::iequals(textOf(r, "tipoRegistro"), "C"))
                throw Refusal(409, "Registro não é crédito|Msg:Boleto só pode ser emitido para registros de crédito.");
            if (text::iequals(textOf(r, "executado"), "Sim"))
                throw Refusal(409, "Registro executado|Msg:Parcela já executada não pode emitir boleto.");
            std::optional<StoredRow> vivo;
            for (const auto& b : boletosOf(store, boleto, id))
                if (active(documentOf(b)))
                    vivo = b;
            if (vivo) {
                if (segundaVia)
                    store.update(boleto, vivo->referencia,
                                 Json{{"dataImpressao", isoDateTime(now)}, {"ultimaAlteracao", isoDateTime(now)}}.dump(),
                                 now);
                return;
            }
            const std::int64_t bancoRef = memberInt(r, "banco_Ref");
            if (bancoRef <= 0)
                throw Refusal(409, "Registro sem banco|Msg:Informe a conta bancária do registro para emitir o boleto.");
            const Json conta = needLive(store, banco, bancoRef, "Banco");
            const std::int64_t nosso = memberInt(conta, "nossoNumero") + 1;
            store.update(banco, bancoRef, Json{{"nossoNumero", nosso}}.dump(), now);
            const Currency valor = money(r, "valor") + money(r, "juros") - money(r, "desconto") +
                                   money(r, "frete") + money(r, "despesa");
            Json b = {
                {"registro_Ref", id},
                {"banco_Ref", bancoRef},
                {"nossoNumero", std::to_string(nosso)},
                {"digitoNossoNumero", ""},
                {"diasProtesto", memberInt(conta, "diasProtesto")},
                {"dataImpressao", isoDateTime(now)},
                {"valor", moneyJson(valor)},
                {"vencimento", isoDateTime(dateOf(r, "vencimento").value_or(DateTime()))},
                {"status", "Emitido"},
                {"statusRemessa", ""},
                {"numeroRemessa_Cobranca", 0},
                {"numeroRemessa_Cancelamento", 0},
                {"empresa_Ref", memberInt(r, "empresa_Ref")},
                {"empresa_Razao", textOf(r, "empresa_Razao")},
                {"banco_Desc", textOf(conta, "descricao")},
                {"ultimaAlteracao", isoDateTime(now)},
            };
            store.insert(boleto, b.dump(), 0, {}, now);
            store.update(registro, id, Json{{"boletoGerado", "Sim"}}.dump(), now);
        });
        return Reply::done();
    } catch (const Refusal& r) {
        return refusalReply(call, r);
    }
}

// BoletoRemessa: the remittance marks of one boleto (-1 in the cancellation
// asks for it). A boleto cancelled before it was ever sent frees its record.
Reply boletoRemittanceMark(BackendService& service, Call& call)
{
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    try {
        auto& store = storeOf(service, call);
        const auto& boleto = tableOf(service, "boleto");
        const auto& registro = tableOf(service, "registro");
        const std::int64_t id = memberInt(body, "referencia");
        const DateTime now = service.now();
        store.transaction([&] {
            const Json b = needLive(store, boleto, id, "Boleto");
            const std::int64_t cobranca = memberInt(body, "numeroRemessa_Cobranca");
            const std::int64_t cancelamento = memberInt(body, "numeroRemessa_Cancelamento");
            store.update(boleto, id,
                         Json{{"numeroRemessa_Cobranca", cobranca},
                              {"numeroRemessa_Cancelamento", cancelamento},
                              {"status", cancelamento != 0 ? "Cancelado" : textOf(b, "status")},
                              {"ultimaAlteracao", isoDateTime(now)}}
                             .dump(),
                         now);
            if (cancelamento != 0) {
                bool outro = false;
                for (const auto& o : boletosOf(store, boleto, memberInt(b, "registro_Ref")))
                    outro = outro || (o.referencia != id && active(documentOf(o)));
                if (!outro && liveRow(store, registro, memberInt(b, "registro_Ref")))
                    store.update(registro, memberInt(b, "registro_Ref"), Json{{"boletoGerado", "Não"}}.dump(), now);
            }
        });
        return Reply::done();
    } catch (const Refusal& r) {
        return refusalReply(call, r);
    }
}

// BoletoNossoNumero: the bank number of one boleto.
Reply boletoBankNumber(BackendService& service, Call& call)
{
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    auto& store = storeOf(service, call);
    const auto& boleto = tableOf(service, "boleto");
    const std::int64_t id = memberInt(body, "referencia");
    if (!liveRow(store, boleto, id))
        return Reply::writeRefusal(404, "Boleto não encontrado");
    store.update(boleto, id,
                 Json{{"nossoNumero", textOf(body, "nossoNumero")},
                      {"digitoNossoNumero", textOf(body, "digitoNossoNumero")},
                      {"ultimaAlteracao", isoDateTime(service.now())}}
                     .dump(),
                 service.now());
    return Reply::done();
}

// The CNAB files are each bank's own layout; this server does not build or
// read them, and says so instead of sending the bank a file it would refuse.
Reply boletoBankFile(BackendService&, Call& call)
{
    const bool remessa = text::iequals(call.path.entity(), "GerarRemessaBoletoQV");
    return Reply::refusal(call.request.method, 501,
                          remessa ? "Este servidor não gera arquivos remessa de boletos (CNAB 240/400)."
                                  : "Este servidor não lê arquivos retorno de boletos (CNAB 240/400).");
}

Reply boletoEmail(BackendService&, Call& call)
{
    if (auto refused = checkCompanyRef(call, call.path.arg(1)))
        return *refused;
    return Reply::refusal(call.request.method, 501, "E-mail não enviado|Msg:Este servidor não envia boletos por e-mail.");
}

// ExecutarRetornoBoletoQV: a boleto the bank reported paid settles its
// installment, by the user of the request. The same settlement again finds
// the installment paid on that date and answers as the first time.
Reply settleBoleto(BackendService& service, Call& call)
{
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    if (auto refused = checkUserRef(call, std::to_string(memberInt(body, "referencia"))))
        return *refused;
    try {
        auto& store = storeOf(service, call);
        const auto& registro = tableOf(service, "registro");
        const auto& boleto = tableOf(service, "boleto");
        const std::int64_t id = memberInt(body, "registro_Ref");
        const auto pagamento = dateOf(body, "dataPagamento");
        if (!pagamento || pagamento->datePart() == DateTime().datePart())
            throw Refusal(400, "Data de pagamento inválida|Msg:Informe a data de pagamento.");
        const Currency valor = money(body, "valor");
        const Currency juros = money(body, "juros");
        if (valor <= Currency())
            throw Refusal(400, "Valor inválido|Msg:Informe o valor pago.");
        const DateTime now = service.now();
        store.transaction([&] {
            const Json r = needLive(store, registro, id, "Registro");
            std::optional<StoredRow> vivo;
            for (const auto& b : boletosOf(store, boleto, id))
                if (active(documentOf(b)) || memberInt(documentOf(b), "numeroRemessa_Cancelamento") < 0)
                    vivo = b;
            if (!vivo)
                throw Refusal(409, "Sem boleto|Msg:O registro " + std::to_string(id) + " não tem boleto ativo.");
            if (text::iequals(textOf(r, "executado"), "Sim")) {
                const auto pago = dateOf(r, "pagamento");
                if (pago && pago->datePart() == pagamento->datePart())
                    return; // this settlement, repeated
                throw Refusal(409, "Registro executado|Msg:Registro já executado: " + std::to_string(id) + ".");
            }
            Json c = {{"executado", "Sim"},
                      {"pagamento", isoDateTime(*pagamento)},
                      {"juros", moneyJson(juros)},
                      {"valorTotal", moneyJson(valor + juros)},
                      {"usuario_Ref", memberInt(body, "referencia")},
                      {"execucaoAntes", r}};
            store.update(registro, id, c.dump(), now);
            store.update(boleto, vivo->referencia,
                         Json{{"dataPagamento", isoDateTime(*pagamento)},
                              {"status", "Pago"},
                              {"ultimaAlteracao", isoDateTime(now)}}
                             .dump(),
                         now);
        });
        return Reply::done();
    } catch (const Refusal& r) {
        return refusalReply(call, r);
    }
}

} // namespace qv::backend::resources
