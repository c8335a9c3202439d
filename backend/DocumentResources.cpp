#include "backend/EntityActions.h"
#include "backend/Resources.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

namespace qv::backend::resources {
namespace {

// <Action>/<id>/<company>: merges `change` into one live row. Doing it
// twice leaves the same row, so a retried request is harmless.
Reply changeRow(BackendService& service, Call& call, std::string_view table, Json change)
{
    if (auto refused = checkCompanyRef(call, call.path.arg(1)))
        return *refused;
    const auto& e = tableOf(service, table);
    auto& store = storeOf(service, call);
    auto id = parseId(call.path.arg(0)).value_or(0);
    if (!liveRow(store, e, id))
        return Reply::writeRefusal(404, "Registro não encontrado");
    if (e.field("ultimaAlteracao"))
        change["ultimaAlteracao"] = isoDateTime(service.now());
    store.update(e, id, change.dump(), service.now());
    return Reply::done();
}

} // namespace

Reply chequeState(BackendService& service, Call& call)
{
    bool executar = text::iequals(call.path.entity(), "ExecutarCheque");
    return changeRow(service, call, "Cheque", {{"executado", executar ? "Sim" : "Não"}});
}

Reply salesAlertOk(BackendService& service, Call& call)
{
    return changeRow(service, call, "RegistroVendasLog", {{"alerta", false}});
}

// ReceitaAtualizarCusto/<product>/<company>/<cost in hundredths>.
Reply recipeCost(BackendService& service, Call& call)
{
    auto cents = parseId(text::replaceAll(call.path.arg(2), ",", "."));
    if (!cents || *cents < 0)
        return Reply::readRefusal(400, "Custo inválido");
    Json custo = normalizeValue(FieldType::Currency, Json(static_cast<double>(*cents) / 100.0));
    return changeRow(service, call, "produto", {{"custo", custo}});
}

} // namespace qv::backend::resources
