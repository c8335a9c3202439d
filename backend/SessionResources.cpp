#include "backend/Crypto.h"
#include "backend/JsonValues.h"
#include "backend/Resources.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

namespace qv::backend::resources {

// The companies of a login on this device, each with a fresh session token.
// The password was verified before this runs.
Reply token(BackendService& service, Call& call)
{
    const auto& f = call.path.filters;
    std::string login = text::trim(f.get("usuario").value_or(""));
    if (!text::iequals(login, call.principal.login))
        return Reply::readRefusal(403, "Usuário diferente do autenticado");
    auto& dir = service.directory();
    DateTime now = service.now();
    auto accesses = dir.accesses(login);
    if (accesses.empty())
        return Reply::emptyResult();
    Device device = dir.device(login, f.get("tokenequipamento").value_or(""), now);

    Json rows = Json::array();
    for (const auto& a : accesses) {
        auto company = dir.company(a.refCliente);
        if (!company)
            continue;
        std::string sessionToken = crypto::randomHex(32);
        Session s =
            dir.createSession(login, a.refCliente, a.usuarioRef, crypto::sha256Hex(sessionToken), now, device.referencia);
        Json row = Json::object();
        row["referencia"] = company->refCliente;
        row["token"] = sessionToken;
        row["primeiroAcesso"] = "N";
        row["cnpjCpf"] = company->cnpjCpf;
        row["empresa"] = text::left(company->nome, 20);
        row["nome"] = company->nome;
        row["produto"] = "";
        row["refCliente"] = company->refCliente;
        row["usuario"] = login;
        row["ultimaAlteracao"] = isoDateTime(now);
        row["telefone"] = company->telefone;
        row["cep"] = company->cep;
        row["logradouro"] = company->logradouro;
        row["numero"] = company->numero;
        row["bairro"] = company->bairro;
        row["cidade"] = company->cidade;
        row["uf"] = company->uf;
        row["ambienteTeste"] = company->ambienteTeste;
        row["referenciaLogin"] = s.referenciaLogin;
        row["tokenEquipamento"] = device.token;
        row["tokenEquipamentoRef"] = device.referencia;
        rows.push_back(std::move(row));
    }
    if (rows.empty())
        return Reply::emptyResult();
    return Reply::data(rows.dump());
}

// Day first, as the programs read it.
Reply serverDate(BackendService& service, Call&) { return Reply::plainText(service.now().toBrazilianDateTime()); }

Reply releaseLock(BackendService& service, Call& call)
{
    const auto& f = call.path.filters;
    auto id = parseId(f.get("id").value_or(""));
    if (!id)
        return Reply::writeRefusal(400, "Identificador inválido");
    if (!f.has("databasecliente"))
        return Reply::writeRefusal(400, "Base de dados não informada");
    if (auto rl = f.get("referencialogin"); rl && parseId(*rl).value_or(-1) != call.principal.session.referenciaLogin)
        return Reply::writeRefusal(403, "Acesso negado");
    auto& store = service.stores().open(call.principal.session.refCliente);
    // The screens name the table by their permission name, which need not be
    // the entity's; only this session's own locks are touched either way.
    std::string table = f.get("tabela").value_or("");
    if (store.releaseLock(table, *id, call.principal.session.referenciaLogin, false) == 0)
        store.releaseLock(table, *id, call.principal.session.referenciaLogin, true);
    return Reply::done();
}

// With login reference 0 (start of the program) or the caller's own: the
// locks of this session and of the user's sessions that are over; never
// those of the same user's other running session.
Reply releaseAllLocks(BackendService& service, Call& call)
{
    if (call.path.segments.size() < 4)
        return Reply::writeRefusal(400, "Endereço incompleto");
    if (auto r = checkUserRef(call, call.path.arg(0)))
        return *r;
    if (auto r = checkCompanyRef(call, call.path.arg(1)))
        return *r;
    auto rl = parseId(call.path.arg(2));
    if (!rl || (*rl != 0 && *rl != call.principal.session.referenciaLogin))
        return Reply::writeRefusal(403, "Acesso negado");
    auto& store = service.stores().open(call.principal.session.refCliente);
    store.releaseUserLocks(std::to_string(call.principal.session.usuarioRef), call.principal.session.referenciaLogin,
                           [&](std::int64_t s) { return service.isLive(s); });
    return Reply::done();
}

Reply registerLogin(BackendService& service, Call& call)
{
    if (call.path.segments.size() < 5)
        return Reply::writeRefusal(400, "Endereço incompleto");
    if (auto r = checkUserRef(call, call.path.arg(0)))
        return *r;
    if (auto r = checkCompanyRef(call, call.path.arg(1)))
        return *r;
    if (parseId(call.path.arg(2)).value_or(-1) != call.principal.session.referenciaLogin)
        return Reply::writeRefusal(403, "Acesso negado");
    service.directory().registerLogin(call.principal.session.referenciaLogin, text::left(call.path.arg(3), 2),
                                      parseId(call.path.arg(4)).value_or(0));
    return Reply::done();
}

} // namespace qv::backend::resources
