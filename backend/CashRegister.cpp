#include "backend/CashRegister.h"

#include "backend/EntityActions.h"
#include "backend/MemberValues.h"
#include "backend/Resources.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace qv::backend {
namespace {

std::int64_t lastReference(CompanyStore& store, const EntityDescriptor& e)
{
    std::int64_t last = 0;
    for (const auto& r : store.query(e, EntityQuery{}))
        last = std::max(last, r.referencia);
    return last;
}

// Rows numbered after the opening and, once closed, up to the closing.
bool within(std::int64_t ref, std::int64_t first, std::int64_t last) { return ref > first && (last <= 0 || ref <= last); }

bool invoiceVoided(CompanyStore& store, const EntityDescriptor* notaFiscal, std::int64_t ref)
{
    if (!notaFiscal || ref <= 0)
        return false;
    auto nf = store.find(*notaFiscal, ref);
    if (!nf || nf->deleted)
        return false;
    const std::string status = textOf(Json::parse(nf->document, nullptr, false), "status");
    return status == "Cancelada" || status == "Inutilizada";
}

} // namespace

std::optional<CashPeriod> readCashPeriod(const EntityRegistry& registry, CompanyStore& store, std::int64_t referencia)
{
    const EntityDescriptor* caixa = registry.byTable("FechamentoCaixa");
    if (!caixa)
        return std::nullopt;
    auto row = store.find(*caixa, referencia);
    if (!row || row->deleted)
        return std::nullopt;
    const Json d = Json::parse(row->document, nullptr, false);
    CashPeriod p;
    p.referencia = referencia;
    p.usuario = memberInt(d, "usuario_Ref");
    p.numeroCaixa = textOf(d, "numeroCaixa");
    p.aberto = textOf(d, "aberto") == "S";
    p.abertura = textOf(d, "dataHoraAbertura");
    p.fechamento = p.aberto ? std::string() : textOf(d, "dataHoraFechamento");
    if (const EntityDescriptor* usuario = registry.byTable("usuario"))
        if (auto u = store.find(*usuario, p.usuario); u && !u->deleted)
            p.usuarioNome = textOf(Json::parse(u->document, nullptr, false), "nome");

    const std::int64_t registroDe = memberInt(d, "registroInicial"), registroAte = memberInt(d, "registroFinal");
    const EntityDescriptor* notaFiscal = registry.byTable("notafiscal");
    const EntityDescriptor* tipos = registry.byTable("tipodocumento");
    if (const EntityDescriptor* registro = registry.byTable("registro")) {
        EntityQuery q;
        q.excludeDeleted = true;
        q.conditions = {{"caixa_NFCe", false, 0, p.numeroCaixa}};
        for (const auto& r : store.query(*registro, q)) {
            if (!within(r.referencia, registroDe, registroAte))
                continue;
            const Json s = Json::parse(r.document, nullptr, false);
            if (!s.is_object() || invoiceVoided(store, notaFiscal, memberInt(s, "notaFiscal_Ref")))
                continue;
            const Currency valor = money(s, "valor");
            p.porTipoRegistro[text::upper(textOf(s, "tipoRegistro"))] += valor;
            std::string forma = textOf(s, "tipoDocumento_Desc");
            if (forma.empty() && tipos)
                if (auto t = store.find(*tipos, memberInt(s, "tipoDocumento_Ref")); t && !t->deleted)
                    forma = textOf(Json::parse(t->document, nullptr, false), "descricao");
            if (forma.empty())
                forma = "Outros";
            auto it = std::find_if(p.porFormaPagamento.begin(), p.porFormaPagamento.end(),
                                   [&](const auto& f) { return f.first == forma; });
            if (it == p.porFormaPagamento.end())
                p.porFormaPagamento.emplace_back(forma, valor);
            else
                it->second += valor;
        }
    }
    const std::int64_t movimentoDe = memberInt(d, "movimentoInicial"), movimentoAte = memberInt(d, "movimentoFinal");
    if (const EntityDescriptor* movimentos = registry.byTable("Registro_Caixa")) {
        EntityQuery q;
        q.excludeDeleted = true;
        q.conditions = {{"caixa_NFCe", false, 0, p.numeroCaixa}, {"usuario_Ref", true, p.usuario, {}}};
        for (const auto& r : store.query(*movimentos, q)) {
            if (!within(r.referencia, movimentoDe, movimentoAte))
                continue;
            const Json s = Json::parse(r.document, nullptr, false);
            CashMovement m{r.referencia, textOf(s, "descricao"), money(s, "valor"), textOf(s, "obs"),
                           textOf(s, "ultimaAlteracao")};
            if (text::iequals(m.descricao, "Sangria"))
                p.sangria += m.valor;
            else if (text::iequals(m.descricao, "Suprimento"))
                p.suprimento += m.valor;
            else
                continue;
            p.movimentos.push_back(std::move(m));
        }
    }
    return p;
}

CashBalance cashBalance(const CashPeriod& p)
{
    CashBalance b;
    for (const auto& [tipo, valor] : p.porTipoRegistro) {
        if (tipo == "C" || tipo == "DC" || tipo == "TC")
            b.recebido += valor;
        else if (tipo == "D" || tipo == "DD" || tipo == "TD")
            b.pago += valor;
    }
    b.saldo = b.recebido - b.pago + p.suprimento - p.sangria;
    return b;
}

namespace resources {
namespace {

// A blank cash number travels as "XXX"; the period keeps it blank, as the
// screens compare it.
std::optional<std::string> cashNumber(std::string_view segment)
{
    std::string n = text::trim(segment);
    if (n == "XXX")
        n.clear();
    if (text::length(n) > 3)
        return std::nullopt;
    return n;
}

std::vector<StoredRow> openPeriods(CompanyStore& store, const EntityDescriptor& caixa, std::int64_t usuario,
                                   const std::string& numero)
{
    std::vector<StoredRow> out;
    for (auto& r : liveRows(store, caixa, {{"aberto", false, 0, "S"}, {"usuario_Ref", true, usuario, {}}})) {
        const Json d = Json::parse(r.document, nullptr, false);
        const Json* n = findMember(d, "numeroCaixa");
        if ((n && n->is_string() ? text::trim(n->get<std::string>()) : std::string()) == numero)
            out.push_back(std::move(r));
    }
    return out;
}

std::optional<Reply> checkPeriodPath(const Call& call)
{
    if (auto refused = checkUserRef(call, call.path.arg(0)))
        return refused;
    if (auto refused = checkCompanyRef(call, call.path.arg(1)))
        return refused;
    if (!cashNumber(call.path.arg(2)))
        return Reply::writeRefusal(400, "Número de caixa inválido");
    return std::nullopt;
}

bool administrator(BackendService& service, const Call& call)
{
    const auto* usuario = service.registry().byTable("usuario");
    if (!usuario)
        return false;
    auto own = liveRow(storeOf(service, call), *usuario, call.principal.session.usuarioRef);
    if (!own)
        return false;
    for (const char* flag : {"administrador", "master"})
        if (const Json* v = findMember(*own, flag); v && v->is_boolean() && v->get<bool>())
            return true;
    return false;
}

} // namespace

// FechamentoCaixaAbrirCaixa/<user>/<company>/<cash number>: opens the
// user's period of that number; an open one already there is the answer
// (a retried request opens no second period).
Reply openCashRegister(BackendService& service, Call& call)
{
    if (auto refused = checkPeriodPath(call))
        return *refused;
    const auto& caixa = tableOf(service, "FechamentoCaixa");
    auto& store = storeOf(service, call);
    const std::string numero = *cashNumber(call.path.arg(2));
    const std::int64_t usuario = call.principal.session.usuarioRef;
    store.transaction([&] {
        if (!openPeriods(store, caixa, usuario, numero).empty())
            return;
        const DateTime agora = service.now();
        Json d = documentFrom(caixa, Json{{"aberto", "S"},
                                          {"usuario_Ref", usuario},
                                          {"dataHoraAbertura", isoDateTime(agora)},
                                          {"status", "Ativo"},
                                          {"ultimaAlteracao", isoDateTime(agora)},
                                          {"numeroCaixa", numero}});
        d["registroInicial"] = lastReference(store, tableOf(service, "registro"));
        d["movimentoInicial"] = lastReference(store, tableOf(service, "Registro_Caixa"));
        store.insert(caixa, d.dump(), 0, {}, agora);
    });
    return Reply::done();
}

// FechamentoCaixaFecharCaixa/<user>/<company>/<cash number>: closes the
// user's open period of that number; with none open there is nothing to do.
Reply closeCashRegister(BackendService& service, Call& call)
{
    if (auto refused = checkPeriodPath(call))
        return *refused;
    const auto& caixa = tableOf(service, "FechamentoCaixa");
    auto& store = storeOf(service, call);
    const std::string numero = *cashNumber(call.path.arg(2));
    store.transaction([&] {
        const DateTime agora = service.now();
        for (const auto& r : openPeriods(store, caixa, call.principal.session.usuarioRef, numero))
            store.update(caixa, r.referencia,
                         Json{{"aberto", "N"},
                              {"dataHoraFechamento", isoDateTime(agora)},
                              {"ultimaAlteracao", isoDateTime(agora)},
                              {"registroFinal", lastReference(store, tableOf(service, "registro"))},
                              {"movimentoFinal", lastReference(store, tableOf(service, "Registro_Caixa"))}}
                             .dump(),
                         agora);
    });
    return Reply::done();
}

// FechamentoCaixaBuscarCaixa/excluido=false&usuario=&aberto=&numerocaixa=:
// the periods with one row per record kind of each; the period's supply and
// withdrawal ride on its first row only, since the screens add every row's.
// Another user's periods are read by administrators only.
Reply cashRegisters(BackendService& service, Call& call)
{
    const auto& f = call.path.filters;
    const std::int64_t proprio = call.principal.session.usuarioRef;
    std::optional<std::int64_t> usuario = proprio;
    if (auto u = f.get("usuario"))
        usuario = parseId(text::trim(*u));
    if (!usuario)
        return Reply::readRefusal(400, "Usuário inválido");
    if (*usuario != proprio && !administrator(service, call))
        return Reply::readRefusal(403, "Acesso negado a este usuário");
    const auto& caixa = tableOf(service, "FechamentoCaixa");
    auto& store = storeOf(service, call);
    std::vector<FieldCondition> conditions = {{"usuario_Ref", true, *usuario, {}}};
    if (auto a = f.get("aberto"); a && !text::trim(*a).empty())
        conditions.push_back({"aberto", false, 0, text::trim(*a)});
    std::optional<std::string> numero;
    if (auto n = f.get("numerocaixa"))
        numero = cashNumber(*n).value_or("\x01"); // a number no period has
    Json out = Json::array();
    for (const auto& r : liveRows(store, caixa, conditions)) {
        if (auto id = f.get("id"); id && parseId(*id).value_or(-1) != r.referencia)
            continue;
        auto p = readCashPeriod(service.registry(), store, r.referencia);
        if (!p || (numero && p->numeroCaixa != *numero))
            continue;
        const Json d = Json::parse(r.document, nullptr, false);
        auto linha = [&](const std::string& tipo, Currency total, bool primeira) {
            out.push_back({{"referencia", p->referencia},
                           {"aberto", p->aberto ? "S" : "N"},
                           {"usuario_Ref", p->usuario},
                           {"dataHoraAbertura", p->abertura},
                           {"dataHoraFechamento", p->fechamento.empty() ? isoDateTime(DateTime()) : p->fechamento},
                           {"tipoRegistro", tipo},
                           {"totalTipo", total.toDouble()},
                           {"nome", text::left(p->usuarioNome, 20)},
                           {"status", textOf(d, "status")},
                           {"ultimaAlteracao", textOf(d, "ultimaAlteracao")},
                           {"suprimento", primeira ? p->suprimento.toDouble() : 0.0},
                           {"sangria", primeira ? p->sangria.toDouble() : 0.0},
                           {"numeroCaixa", p->numeroCaixa},
                           {"numeroMaquina", textOf(d, "numeroMaquina")}});
        };
        if (p->porTipoRegistro.empty())
            linha("", Currency(), true);
        bool primeira = true;
        for (const auto& [tipo, total] : p->porTipoRegistro) {
            linha(tipo, total, primeira);
            primeira = false;
        }
    }
    if (out.empty())
        return Reply::emptyResult();
    return Reply::data(out.dump());
}

} // namespace resources
} // namespace qv::backend
