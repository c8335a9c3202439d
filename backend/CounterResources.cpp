#include "backend/EntityActions.h"
#include "backend/Resources.h"
#include "platform/Currency.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <set>

// The counter's server work: the open card receivables of a closing group
// and their settlement, and the order-pad lines a saved sale has taken.
namespace qv::backend::resources {
namespace {

std::string textOf(const Json& doc, std::string_view member)
{
    const Json* v = findMember(doc, member);
    return v && v->is_string() ? text::trim(v->get<std::string>()) : std::string();
}

Currency money(const Json& doc, std::string_view member)
{
    const Json* v = findMember(doc, member);
    return v && v->is_number() ? Currency::fromDoubleHalfEven(v->get<double>()) : Currency();
}

bool executado(const Json& doc) { return text::iequals(textOf(doc, "executado"), "Sim"); }

// The payment methods settled through the group.
std::set<std::int64_t> groupPaymentTypes(BackendService& service, CompanyStore& store, std::int64_t group)
{
    std::set<std::int64_t> tipos;
    for (const auto& r : liveRows(store, tableOf(service, "tipodocumento"), {{"grupoFechamento_Ref", true, group}}))
        tipos.insert(r.referencia);
    return tipos;
}

// The operator's fee on one receivable: its percentage and its fixed value.
Currency cardFee(const Json& group, Currency valor)
{
    const Currency taxa = money(group, "taxaAdm");
    return Currency::fractionHalfEven(static_cast<__int128>(valor.raw()) * taxa.raw(),
                                      static_cast<__int128>(100) * Currency::Scale) +
           money(group, "valorAdm");
}

bool dayWithin(const Json& doc, std::string_view member, const std::optional<std::string>& from,
               const std::optional<std::string>& until)
{
    const Json* v = findMember(doc, member);
    const std::string day = v && v->is_string() ? v->get<std::string>().substr(0, 10) : std::string();
    if (from && !text::trim(*from).empty() && day < text::trim(*from))
        return false;
    if (until && !text::trim(*until).empty() && day > text::trim(*until))
        return false;
    return true;
}

} // namespace

// FechamentoCartao/id=<group>[&emissaoi=&emissaof=|&vencimentoi=&vencimentof=]:
// the open receivables of the group's payment methods, marked for settlement.
Reply cardReceivables(BackendService& service, Call& call)
{
    const auto& f = call.path.filters;
    const auto group = parseId(f.get("id").value_or("0")).value_or(0);
    auto& store = storeOf(service, call);
    const auto groupRow = group > 0 ? liveRow(store, tableOf(service, "GrupoFechamento"), group) : std::nullopt;
    if (!groupRow)
        return Reply::emptyResult();
    const auto tipos = groupPaymentTypes(service, store, group);
    Json out = Json::array();
    for (const auto& r : liveRows(store, tableOf(service, "registro"))) {
        Json d = Json::parse(r.document, nullptr, false);
        if (!d.is_object() || executado(d) || !text::iequals(textOf(d, "tipoRegistro"), "C") ||
            !tipos.count(memberInt(d, "tipoDocumento_Ref")))
            continue;
        if (!dayWithin(d, "dataCadastro", f.get("emissaoi"), f.get("emissaof")) ||
            !dayWithin(d, "vencimento", f.get("vencimentoi"), f.get("vencimentof")))
            continue;
        const Currency valor = money(d, "valor");
        const Json* cadastro = findMember(d, "dataCadastro");
        const Json* vencimento = findMember(d, "vencimento");
        out.push_back({{"referencia", r.referencia},
                       {"valor", valor.toDouble()},
                       {"data", cadastro ? *cadastro : Json(isoDateTime(DateTime()))},
                       {"numeroParcela", memberInt(d, "numeroParcela")},
                       {"documento", textOf(d, "documento")},
                       {"vencimento", vencimento ? *vencimento : Json(isoDateTime(DateTime()))},
                       {"taxaCartao", cardFee(*groupRow, valor).toDouble()},
                       {"marcado", true},
                       {"ultimaAlteracao", isoDateTime(service.now())}});
    }
    if (out.empty())
        return Reply::emptyResult();
    return Reply::data(out.dump());
}

// FechamentoCartaoExecutar/<receivable>/<user>/<company>: the installment is
// paid into the group's bank and account. A repeated request finds it paid.
Reply cardClosing(BackendService& service, Call& call)
{
    if (auto refused = checkUserRef(call, call.path.arg(1)))
        return *refused;
    if (auto refused = checkCompanyRef(call, call.path.arg(2)))
        return *refused;
    const auto& registro = tableOf(service, "registro");
    auto& store = storeOf(service, call);
    const auto id = parseId(call.path.arg(0)).value_or(0);
    auto row = liveRow(store, registro, id);
    if (!row)
        return Reply::writeRefusal(404, "Recebível não encontrado");
    if (executado(*row))
        return Reply::done();
    Json change = {{"executado", "Sim"},
                   {"pagamento", isoDateTime(service.now())},
                   {"usuario_Ref", parseId(call.path.arg(1)).value_or(0)},
                   // Taking the payment back restores the row as it was.
                   {"execucaoAntes", *row}};
    const auto tipo = liveRow(store, tableOf(service, "tipodocumento"), memberInt(*row, "tipoDocumento_Ref"));
    if (tipo)
        if (auto group = liveRow(store, tableOf(service, "GrupoFechamento"), memberInt(*tipo, "grupoFechamento_Ref"))) {
            if (auto b = memberInt(*group, "banco_Ref"); b > 0)
                change["banco_Ref"] = b;
            if (auto c = memberInt(*group, "conta_Ref"); c > 0)
                change["planoContas_Ref"] = c;
        }
    store.update(registro, id, change.dump(), service.now());
    return Reply::done();
}

namespace {

const char* const kRetainedST[] = {"BC_ST_Ret",     "ICMS_ST_Ret",     "ICMS_Substituto", "Aliq_ST_Ret",
                                   "BC_FCP_ST_Ret", "Aliq_FCP_ST_Ret", "FCP_ST_Ret",      "ICMS_Efetivo"};

// `member` of `doc` under the spelling the entity stores it with.
void setMember(const EntityDescriptor& entity, Json& doc, std::string_view member, const Json& value)
{
    const auto* f = entity.field(member);
    const std::string name = f ? f->name : std::string(member);
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (text::iequals(it.key(), name)) {
            it.value() = value;
            return;
        }
    doc[name] = value;
}

Json memberOr(const Json& doc, std::string_view member)
{
    const Json* v = findMember(doc, member);
    return v && v->is_number() ? *v : Json(0);
}

} // namespace

// Recipe and dismembering lines carry their product's current cost and
// price, a dismembering its parent's cost and retained ST: the run dialogs
// compute from them.
void applyDefinitionCosts(BackendService& service, const Call& call, const EntityDescriptor& entity,
                          std::vector<StoredRow>& rows)
{
    const bool linhas = text::iequals(entity.table, "Receita_Item") || text::iequals(entity.table, "Desmembramento_Item");
    const bool principal = text::iequals(entity.table, "Desmembramento");
    const bool receita = text::iequals(entity.table, "Receita");
    if (!linhas && !principal && !receita)
        return;
    auto& store = storeOf(service, call);
    const auto& produto = tableOf(service, "produto");
    for (auto& r : rows) {
        Json d = Json::parse(r.document, nullptr, false);
        if (!d.is_object())
            continue;
        const auto p = liveRow(store, produto, memberInt(d, "produto_Ref"));
        if (!p)
            continue;
        // The product as it is now: its name, cost and price.
        setMember(entity, d, "produto_Desc", textOf(*p, "descricao"));
        if (linhas) {
            setMember(entity, d, "custo", memberOr(*p, "custo"));
            setMember(entity, d, "venda", memberOr(*p, "venda"));
        } else if (receita) {
            // A recipe sells at its finished product's price.
            setMember(entity, d, "venda", memberOr(*p, "venda"));
        } else {
            setMember(entity, d, "produto_Custo", memberOr(*p, "custo"));
            for (const char* st : kRetainedST)
                setMember(entity, d, st, memberOr(*p, st));
        }
        r.document = d.dump();
    }
}

void closeOrderPadLines(BackendService& service, CompanyStore& store, const std::vector<std::int64_t>& lines,
                        DateTime now)
{
    const auto* comanda = service.registry().byTable("Comanda");
    if (!comanda)
        return;
    for (auto ref : lines)
        if (ref > 0 && liveRow(store, *comanda, ref))
            store.update(*comanda, ref, Json{{"status_Item", false}}.dump(), now);
}

} // namespace qv::backend::resources
