#include "backend/EntityActions.h"
#include "backend/Resources.h"
#include "data/connection/CurlTransport.h"
#include "platform/Currency.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

// The integration service ("Int"): the shop's integration records with their
// settings and templates, and the actions on the outside sales platforms
// (IFOOD, TRAY), which it reaches over HTTPS at the address of
// QUORVEL_INTEGRACAO (CA in QUORVEL_INTEGRACAO_CA), read at each request.
// Platform orders become records of the company (one installment row per
// payment, the items, the customer and address) with their status in the
// order log; the platform's events become alerts of that log.
namespace qv::backend::resources {
namespace {

struct Platform {
    std::string host;
    std::string ca;
    static Platform fromEnvironment()
    {
        Platform p;
        if (const char* h = std::getenv("QUORVEL_INTEGRACAO"))
            p.host = h;
        if (const char* c = std::getenv("QUORVEL_INTEGRACAO_CA"))
            p.ca = c;
        return p;
    }
};

// The platforms' session tokens stay on the server: the integration rows the
// stations read never carry them.
std::mutex tokensMutex;
std::map<std::pair<std::int64_t, std::int64_t>, std::string> tokens; // (company, integration)

struct Answer {
    bool ok = false;
    int status = 0;
    Json body;
    std::string error;
};

std::string textOf(const Json& d, std::string_view member)
{
    const Json* v = findMember(d, member);
    return v && v->is_string() ? text::trim(v->get<std::string>()) : std::string();
}

double numberOf(const Json& d, std::string_view member)
{
    const Json* v = findMember(d, member);
    return v && v->is_number() ? v->get<double>() : 0.0;
}

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool knownPlatform(const std::string& nome) { return nome == "IFOOD" || nome == "TRAY"; }

// The call's integration: its record and settings.
struct Integration {
    std::int64_t company = 0;
    std::int64_t ref = 0;
    std::string nome; // upper case
    std::map<std::string, std::string> dados; // Variavel (upper) -> Valor
};

std::optional<Integration> integrationOf(BackendService& service, const Call& call, std::string& error)
{
    const auto& f = call.path.filters;
    auto ref = parseId(f.get("integracaoref").value_or(f.get("integracao_ref").value_or("")));
    if (!ref) {
        error = "Integração não informada";
        return std::nullopt;
    }
    auto& store = storeOf(service, call);
    auto row = liveRow(store, tableOf(service, "Integracao"), *ref);
    if (!row) {
        error = "Integração não encontrada";
        return std::nullopt;
    }
    Integration i;
    i.company = call.principal.session.refCliente;
    i.ref = *ref;
    i.nome = upper(textOf(*row, "nome"));
    for (const auto& d : liveRows(store, tableOf(service, "IntegracaoDados"), {{"integracao_Ref", true, *ref, {}}})) {
        const Json doc = Json::parse(d.document, nullptr, false);
        i.dados[upper(textOf(doc, "variavel"))] = textOf(doc, "valor");
    }
    return i;
}

void logCall(BackendService& service, const Call& call, const Integration& i, const std::string& comando,
             const Answer& a)
{
    Json row = {{"dataHora", isoDateTime(service.now())},
                {"integracao_Ref", i.ref},
                {"comando", text::left(comando, 30)},
                {"codigo", std::to_string(a.status)},
                {"tipo", a.ok ? "Sucesso" : "Erro"},
                {"mensagem", text::left(a.ok ? std::string("OK") : a.error, 100)}};
    storeOf(service, call).insert(tableOf(service, "IntegracaoLog"), row.dump(), 0, {}, service.now());
}

Answer send(const Platform& p, const std::string& method, const std::string& path, const Json* body,
            const std::string& token)
{
    Answer a;
    if (p.host.empty()) {
        a.error = "Plataforma sem endereço (QUORVEL_INTEGRACAO)";
        return a;
    }
    TlsOptions tls;
    tls.caBundle = p.ca;
    tls.connectTimeout = std::chrono::milliseconds(5000);
    tls.readTimeout = std::chrono::milliseconds(15000);
    CurlTransport transport(tls);
    HttpRequest r;
    r.method = method;
    r.url = "https://" + p.host + path;
    r.headers.push_back("Accept: application/json");
    if (!token.empty())
        r.headers.push_back("Authorization: Bearer " + token);
    if (body) {
        r.hasBody = true;
        r.body = body->dump();
        r.headers.push_back("Content-Type: application/json");
    }
    HttpReply reply = transport.send(r);
    if (!reply.transportOk) {
        a.error = "Plataforma não respondeu: " + reply.transportError;
        return a;
    }
    a.status = reply.status;
    a.body = Json::parse(reply.body, nullptr, false);
    a.ok = reply.status >= 200 && reply.status < 300 && !a.body.is_discarded();
    if (!a.ok)
        a.error = a.body.is_object() ? a.body.value("erro", "Recusado pela plataforma") : "Resposta inválida";
    return a;
}

std::string percentEncode(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.')
            out += static_cast<char>(c);
        else {
            char b[4];
            std::snprintf(b, sizeof b, "%%%02X", c);
            out += b;
        }
    }
    return out;
}

Answer login(BackendService& service, const Call& call, const Integration& i)
{
    auto get = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (auto it = i.dados.find(n); it != i.dados.end() && !it->second.empty())
                return it->second;
        return std::string();
    };
    Json body = {{"usuario", get({"CLIENTID", "USUARIO"})}, {"senha", get({"CLIENTSECRET", "SENHA"})}};
    Answer a = send(Platform::fromEnvironment(), "POST", "/" + i.nome + "/login", &body, "");
    logCall(service, call, i, "Login", a);
    if (a.ok) {
        std::lock_guard g(tokensMutex);
        tokens[{i.company, i.ref}] = a.body.value("token", "");
    }
    return a;
}

// A platform call with the integration's session, logging in again once
// when the platform no longer knows the token.
Answer platformCall(BackendService& service, const Call& call, const Integration& i, const std::string& method,
                    const std::string& path, const Json* body, const std::string& comando)
{
    std::string token;
    {
        std::lock_guard g(tokensMutex);
        token = tokens[{i.company, i.ref}];
    }
    Answer a;
    if (!token.empty())
        a = send(Platform::fromEnvironment(), method, "/" + i.nome + path, body, token);
    if (token.empty() || a.status == 401) {
        Answer l = login(service, call, i);
        if (!l.ok)
            return l;
        a = send(Platform::fromEnvironment(), method, "/" + i.nome + path, body, l.body.value("token", ""));
    }
    logCall(service, call, i, comando, a);
    return a;
}

Reply refused(const std::string& message) { return Reply::readRefusal(502, message); }

Json option(std::int64_t n, const Integration& i, std::string variavel, std::string valor, std::string funcao = "",
            std::string tipos = "")
{
    return {{"referencia", n},         {"integracao_Ref", i.ref}, {"nomeIntegracao", i.nome},
            {"variavel", variavel},    {"valor", valor},          {"funcao", funcao},
            {"status", "Ativo"},       {"tipoEntregaPedido", tipos}};
}

// The integration of the call, a known platform; or the refusal.
std::optional<Reply> prepare(BackendService& service, const Call& call, std::optional<Integration>& out)
{
    std::string error;
    out = integrationOf(service, call, error);
    if (!out)
        return Reply::readRefusal(404, error);
    if (!knownPlatform(out->nome))
        return Reply::readRefusal(400, "Plataforma desconhecida: " + out->nome);
    return std::nullopt;
}

std::string idPedido(const Call& call) { return call.path.filters.get("idpedido").value_or(""); }

// ---- orders into records ----

struct OrderRows {
    std::vector<StoredRow> rows; // installment rows of the order's record
};

std::vector<StoredRow> recordRowsOf(BackendService& service, CompanyStore& store, const Integration& i,
                                    const std::string& id)
{
    return liveRows(store, tableOf(service, "registro"),
                    {{"integracao_Ref", true, i.ref, {}}, {"idPedido", false, 0, id}});
}

// The latest log row of a record.
std::optional<Json> lastLog(BackendService& service, CompanyStore& store, std::int64_t record)
{
    std::optional<Json> last;
    for (const auto& r : liveRows(store, tableOf(service, "RegistroVendasLog"), {{"registro_Ref", true, record, {}}}))
        last = Json::parse(r.document, nullptr, false);
    return last;
}

void addLog(BackendService& service, const Call& call, CompanyStore& store, std::int64_t record,
            const std::string& descricao, const std::string& status, const std::string& acao, bool alerta, bool fase)
{
    Json row = {{"dataCadastro", isoDateTime(service.now())},
                {"status", "Ativo"},
                {"registro_Ref", record},
                {"descricao", text::left(descricao, 100)},
                {"statusVenda", status},
                {"usuario_Ref", call.principal.session.usuarioRef},
                {"horaMovimento", isoDateTime(service.now())},
                {"alerta", alerta},
                {"acaoAlerta", acao},
                {"logFase", fase},
                {"ultimaAlteracao", isoDateTime(service.now())}};
    store.insert(tableOf(service, "RegistroVendasLog"), row.dump(), 0, {}, service.now());
}

std::int64_t customerOf(BackendService& service, CompanyStore& store, const Json& order)
{
    const auto& empresa = tableOf(service, "empresa");
    const std::string documento = textOf(order, "documento");
    const std::string nome = textOf(order, "cliente").empty() ? "CONSUMIDOR" : textOf(order, "cliente");
    for (const auto& r : liveRows(store, empresa, {{"razaoSocial", false, 0, nome}}))
        return r.referencia;
    Json e = {{"razaoSocial", text::left(nome, 100)}, {"nomeFantasia", text::left(nome, 100)},
              {documento.size() > 11 ? "cnpj" : "cpf", documento}, {"tipo", "Cliente"}, {"status", "Ativo"},
              {"dataCadastro", isoDateTime(service.now())}};
    const std::int64_t ref = store.insert(empresa, e.dump(), 0, {}, service.now()).referencia;
    Json a = {{"empresa_Ref", ref},
              {"tipo", "Entrega"},
              {"cep", textOf(order, "cep")},
              {"logradouro", text::left(textOf(order, "logradouro"), 60)},
              {"numero", text::left(textOf(order, "numero"), 10)},
              {"complemento", ""},
              {"bairro", text::left(textOf(order, "bairro"), 60)},
              {"cidade", text::left(textOf(order, "cidade"), 60)},
              {"estado", text::left(textOf(order, "estado"), 2)},
              {"contato", text::left(nome, 60)},
              {"telefone", text::left(textOf(order, "telefone"), 60)},
              {"email", ""},
              {"status", "Ativo"}};
    store.insert(tableOf(service, "empresa_endereco"), a.dump(), 0, {}, service.now());
    return ref;
}

// A new platform order as a record: one installment row per payment (the
// freight and expenses on the first), its items, status "Novo".
std::int64_t importOrder(BackendService& service, const Call& call, CompanyStore& store, const Integration& i,
                         const Json& order)
{
    const auto& registro = tableOf(service, "registro");
    const std::int64_t cliente = customerOf(service, store, order);
    std::vector<Json> pagamentos;
    if (const Json* p = findMember(order, "pagamentos"); p && p->is_array())
        pagamentos.assign(p->begin(), p->end());
    if (pagamentos.empty())
        pagamentos.push_back({{"metodo", "A combinar"}, {"valor", 0.0}});
    const std::string id = textOf(order, "id");
    std::int64_t group = 0;
    for (std::size_t n = 0; n < pagamentos.size(); ++n) {
        const Json& g = pagamentos[n];
        const Currency valor = Currency::fromDoubleHalfEven(numberOf(g, "valor"));
        Json row = {{"data", isoDateTime(service.now())},
                    {"descricao", text::left("Pedido " + i.nome + " " + id, 100)},
                    {"empresa_Ref", cliente},
                    {"valorOriginal", valor.toDouble()},
                    {"valor", valor.toDouble()},
                    {"valorACobrar", valor.toDouble()},
                    {"valorTotal", valor.toDouble()},
                    {"executado", "Não"},
                    {"documento", text::left(id, 20)},
                    {"numeroParcela", static_cast<int>(n + 1)},
                    {"tipoRegistro", "C"},
                    {"modeloRegistro", "PD"},
                    {"tipoDocumento_Ref", 0},
                    {"obs", textOf(order, "obs")},
                    {"status", "Ativo"},
                    {"integracao_Ref", i.ref},
                    {"origem", i.nome},
                    {"tipoEntregaPedido", text::left(textOf(order, "tipoEntrega"), 30)},
                    {"idPedido", text::left(id, 100)},
                    {"metodoPagamento", text::left(textOf(g, "metodo"), 100)},
                    {"trocoPara", Currency::fromDoubleHalfEven(numberOf(g, "trocoPara")).toDouble()},
                    {"frete", n == 0 ? Currency::fromDoubleHalfEven(numberOf(order, "frete")).toDouble() : 0.0},
                    {"despesa", n == 0 ? Currency::fromDoubleHalfEven(numberOf(order, "despesa")).toDouble() : 0.0},
                    {"dataPrevisaoEntrega", isoDateTime(DateTime())},
                    {"ultimaAlteracao", isoDateTime(service.now())}};
        if (group > 0)
            row["parcela_Ref"] = group;
        const std::int64_t ref = store.insert(registro, row.dump(), 0, {}, service.now()).referencia;
        if (group == 0) {
            group = ref;
            store.update(registro, ref, Json{{"parcela_Ref", ref}}.dump(), service.now());
        }
    }
    int seq = 0;
    if (const Json* itens = findMember(order, "itens"); itens && itens->is_array())
        for (const Json& it : *itens) {
            Json item = {{"itemSequencial", ++seq},
                         {"registro_Ref", group},
                         {"produto_Ref", parseId(textOf(it, "produto")).value_or(0)},
                         {"produto_Desc", text::left(textOf(it, "descricao"), 100)},
                         {"quantidade", numberOf(it, "quantidade")},
                         {"valorUnitario", numberOf(it, "unitario")},
                         {"obs", textOf(it, "obs")},
                         {"status", "Ativo"}};
            store.insert(tableOf(service, "registro_item"), item.dump(), 0, {}, service.now());
        }
    addLog(service, call, store, group, "Pedido recebido de " + i.nome, "Novo", "", false, true);
    return group;
}

// ---- resources ----

Reply validate(BackendService& service, Call& call)
{
    std::optional<Integration> i;
    if (auto r = prepare(service, call, i))
        return *r;
    const std::vector<const char*> required =
        i->nome == "IFOOD" ? std::vector<const char*>{"CLIENTID", "CLIENTSECRET"}
                           : std::vector<const char*>{"USUARIO", "SENHA"};
    std::string valor = "OK";
    for (const char* r : required)
        if (auto it = i->dados.find(r); it == i->dados.end() || it->second.empty()) {
            valor = "Configuração incompleta: preencha " + std::string(r);
            break;
        }
    return Reply::data(Json::array({option(1, *i, "VALIDACAO", valor)}).dump());
}

Reply loginResource(BackendService& service, Call& call)
{
    std::optional<Integration> i;
    if (auto r = prepare(service, call, i))
        return *r;
    Answer a = login(service, call, *i);
    if (!a.ok)
        return refused("Erro! " + a.error);
    Json row = {{"referencia", 1},
                {"integracao_Ref", i->ref},
                {"nomeIntegracao", i->nome},
                {"nomeLoja", text::left(a.body.value("nomeLoja", ""), 100)},
                {"razaosocialLoja", text::left(a.body.value("razaoSocial", ""), 100)},
                {"rotinas", "Pedidos;Status;Produtos"}};
    return Reply::data(Json::array({row}).dump());
}

Reply storeStatus(BackendService& service, Call& call)
{
    std::optional<Integration> i;
    if (auto r = prepare(service, call, i))
        return *r;
    Answer a = platformCall(service, call, *i, "GET", "/loja", nullptr, "Status");
    if (!a.ok || !a.body.is_array())
        return refused("Erro! " + a.error);
    Json out = Json::array();
    int n = 0;
    for (const Json& s : a.body)
        out.push_back({{"referencia", ++n},
                       {"integracao_Ref", i->ref},
                       {"nomeIntegracao", i->nome},
                       {"tipoStatus", text::left(textOf(s, "tipo"), 10)},
                       {"operacao", text::left(textOf(s, "operacao"), 50)},
                       {"status", text::left(textOf(s, "status"), 50)},
                       {"codigos", text::left(textOf(s, "codigos"), 200)},
                       {"mensagemTitulo", text::left(textOf(s, "titulo"), 200)},
                       {"mensagemSubTitulo", text::left(textOf(s, "subtitulo"), 200)},
                       {"mensagemDescricao", text::left(textOf(s, "descricao"), 200)}});
    return out.empty() ? Reply::emptyResult() : Reply::data(out.dump());
}

Reply ordersQuery(BackendService& service, Call& call)
{
    std::optional<Integration> i;
    if (auto r = prepare(service, call, i))
        return *r;
    Answer a = platformCall(service, call, *i, "GET", "/pedidos", nullptr, "Pedidos");
    if (!a.ok || !a.body.is_array())
        return refused("Erro! " + a.error);
    auto& store = storeOf(service, call);
    int novos = 0;
    store.transaction([&] {
        for (const Json& order : a.body) {
            const std::string id = textOf(order, "id");
            if (id.empty())
                continue;
            auto rows = recordRowsOf(service, store, *i, id);
            std::int64_t record = 0;
            if (rows.empty()) {
                record = importOrder(service, call, store, *i, order);
                ++novos;
            } else {
                record = rows.front().referencia;
                for (const auto& r : rows)
                    record = std::min(record, r.referencia);
            }
            const std::string situacao = textOf(order, "situacao");
            auto last = lastLog(service, store, record);
            if (!situacao.empty() && (!last || textOf(*last, "statusVenda") != situacao))
                addLog(service, call, store, record, "Situação na plataforma: " + situacao, situacao, "", false, true);
            if (const Json* ev = findMember(order, "eventos"); ev && ev->is_array())
                for (const Json& e : *ev) {
                    const std::string status = lastLog(service, store, record).value_or(Json::object()).value(
                        "statusVenda", situacao);
                    addLog(service, call, store, record, textOf(e, "descricao"), status, textOf(e, "tipo"), true,
                           false);
                }
        }
    });
    return Reply::data(Json::array({option(1, *i, "PEDIDOS", std::to_string(novos))}).dump());
}

Reply phases(BackendService& service, Call& call)
{
    std::optional<Integration> i;
    if (auto r = prepare(service, call, i))
        return *r;
    Answer a = platformCall(service, call, *i, "GET", "/fases", nullptr, "Fases");
    if (!a.ok || !a.body.is_array())
        return refused("Erro! " + a.error);
    Json out = Json::array();
    int n = 0;
    const std::string funcao = call.path.filters.get("funcaointegracao").value_or("");
    const bool opcoes = text::iequals(call.path.entity(), "IntegracaoOpcaoFases");
    for (const Json& f : a.body) {
        if (!opcoes) {
            out.push_back(option(++n, *i, "SetarPedido", textOf(f, "descricao"), textOf(f, "funcao"),
                                 text::left(textOf(f, "tiposEntrega"), 30)));
            continue;
        }
        if (textOf(f, "funcao") != funcao)
            continue;
        if (const Json* o = findMember(f, "opcoes"); o && o->is_array())
            for (const Json& op : *o)
                out.push_back(option(++n, *i, textOf(op, "funcao"), textOf(op, "descricao")));
    }
    return out.empty() ? Reply::emptyResult() : Reply::data(out.dump());
}

Reply setPhase(BackendService& service, Call& call)
{
    std::optional<Integration> i;
    if (auto r = prepare(service, call, i))
        return *r;
    Json body = {{"funcao", call.path.filters.get("funcaointegracao").value_or("")}};
    Answer a = platformCall(service, call, *i, "POST", "/pedidos/" + percentEncode(idPedido(call)) + "/fase", &body,
                            "Fase");
    if (!a.ok)
        return refused("Erro! " + a.error);
    return Reply::data(Json::array({option(1, *i, "FASE", "OK")}).dump());
}

Reply confirmOrder(BackendService& service, Call& call)
{
    std::optional<Integration> i;
    if (auto r = prepare(service, call, i))
        return *r;
    Answer a = platformCall(service, call, *i, "POST", "/pedidos/" + percentEncode(idPedido(call)) + "/confirmar",
                            nullptr, "Confirmar");
    if (!a.ok)
        return refused("Erro! " + a.error);
    if (auto logRef = parseId(call.path.filters.get("logref").value_or("")))
        if (liveRow(storeOf(service, call), tableOf(service, "RegistroVendasLog"), *logRef))
            storeOf(service, call).update(tableOf(service, "RegistroVendasLog"), *logRef,
                                          Json{{"alerta", false}}.dump(), service.now());
    return Reply::data(Json::array({option(1, *i, "CONFIRMACAO", "OK")}).dump());
}

Reply cancelOrder(BackendService& service, Call& call)
{
    std::optional<Integration> i;
    if (auto r = prepare(service, call, i))
        return *r;
    const auto& f = call.path.filters;
    const std::string funcao = f.get("funcaocancelamentointegracao").value_or("");
    const std::string base = "/pedidos/" + percentEncode(idPedido(call));
    if (funcao == "Opcoes") {
        Answer a = platformCall(service, call, *i, "GET", base + "/motivos", nullptr, "Motivos");
        if (!a.ok || !a.body.is_array())
            return refused("Erro! " + a.error);
        Json out = Json::array();
        int n = 0;
        for (const Json& m : a.body)
            out.push_back(option(++n, *i, textOf(m, "codigo"), textOf(m, "descricao")));
        if (out.empty())
            out.push_back(option(1, *i, "SEMCANCELAMENTO", "Este pedido não pode ser cancelado"));
        return Reply::data(out.dump());
    }
    Answer a;
    if (funcao == "Requisitar") {
        Json body = {{"codigo", f.get("codigocancelamento").value_or("")},
                     {"razao", f.get("razaocancelamento").value_or("")}};
        a = platformCall(service, call, *i, "POST", base + "/cancelar", &body, "Cancelamento");
    } else if (funcao == "Aceitar" || funcao == "Negar") {
        a = platformCall(service, call, *i, "POST", base + "/cancelamento/" + (funcao == "Aceitar" ? "aceitar" : "negar"),
                         nullptr, "Resposta Cancelamento");
    } else {
        return Reply::readRefusal(400, "Função de cancelamento desconhecida: " + funcao);
    }
    if (!a.ok)
        return refused("Erro! " + a.error);
    // The request's alerts are answered.
    auto& store = storeOf(service, call);
    for (const auto& r : recordRowsOf(service, store, *i, idPedido(call)))
        for (const auto& l : liveRows(store, tableOf(service, "RegistroVendasLog"),
                                      {{"registro_Ref", true, r.referencia, {}},
                                       {"acaoAlerta", false, 0, "CANCELAMENTONEGARAPROVAR"}}))
            store.update(tableOf(service, "RegistroVendasLog"), l.referencia, Json{{"alerta", false}}.dump(),
                         service.now());
    return Reply::data(Json::array({option(1, *i, "CANCELAMENTO", "OK")}).dump());
}

Reply settingOptions(BackendService& service, Call& call)
{
    std::optional<Integration> i;
    if (auto r = prepare(service, call, i))
        return *r;
    const std::string funcao = call.path.filters.get("nomefuncao").value_or("");
    Answer a = platformCall(service, call, *i, "GET", "/opcoes/" + percentEncode(funcao), nullptr, "Opções");
    if (!a.ok || !a.body.is_array())
        return refused("Erro! " + a.error);
    Json out = Json::array();
    int n = 0;
    for (const Json& o : a.body)
        out.push_back(option(++n, *i, textOf(o, "variavel"), textOf(o, "valor"), funcao));
    return out.empty() ? Reply::emptyResult() : Reply::data(out.dump());
}

// Templates: the platforms an integration can be made for, with their settings.
struct TemplateSetting {
    const char* variavel;
    const char* funcao;
};
const TemplateSetting kIfood[] = {{"ClientId", ""}, {"ClientSecret", ""}, {"MerchantId", "Lojas"},
                                  {"TempoPreparo", "INTEIRO"}};
const TemplateSetting kTray[] = {{"Usuario", ""}, {"Senha", ""}, {"Categoria", "Categorias"},
                                 {"PrazoEnvio", "INTEIRO"}};

Reply templates(BackendService&, Call&)
{
    Json out = Json::array();
    out.push_back({{"referencia", 1}, {"nome", "IFOOD"}, {"tipo", "MarketPlace"}, {"status", "Ativo"}, {"pagina", 0}});
    out.push_back({{"referencia", 2}, {"nome", "TRAY"}, {"tipo", "MarketPlace"}, {"status", "Ativo"}, {"pagina", 0}});
    return Reply::data(out.dump());
}

Reply templateSettings(BackendService&, Call& call)
{
    const auto& f = call.path.filters;
    const auto ref = parseId(f.get("integracao_ref").value_or("")).value_or(0);
    Json out = Json::array();
    auto add = [&](const auto& list) {
        int n = 0;
        for (const auto& s : list)
            out.push_back({{"referencia", ++n}, {"integracao_Ref", ref}, {"variavel", s.variavel}, {"valor", ""},
                           {"funcao", s.funcao}, {"status", "Ativo"}});
    };
    if (ref == 1)
        add(kIfood);
    else if (ref == 2)
        add(kTray);
    return out.empty() ? Reply::emptyResult() : Reply::data(out.dump());
}

Reply integrationLog(BackendService& service, Call& call)
{
    const auto& f = call.path.filters;
    auto ref = parseId(f.get("integracao_ref").value_or(f.get("integracaoref").value_or("")));
    if (!ref)
        return Reply::readRefusal(400, "Integração não informada");
    auto rows = liveRows(storeOf(service, call), tableOf(service, "IntegracaoLog"), {{"integracao_Ref", true, *ref, {}}});
    Json out = Json::array();
    // The latest hundred, newest first.
    for (auto it = rows.rbegin(); it != rows.rend() && out.size() < 100; ++it) {
        Json d = Json::parse(it->document, nullptr, false);
        d["referencia"] = it->referencia;
        out.push_back(d);
    }
    return out.empty() ? Reply::emptyResult() : Reply::data(out.dump());
}

// The order rows of the sales manager: one per payment of each platform
// order, in order of the records, with the order's status and its oldest
// unanswered alert.
Reply salesRows(BackendService& service, Call& call)
{
    auto& store = storeOf(service, call);
    const auto& registro = tableOf(service, "registro");
    const auto& empresa = tableOf(service, "empresa");
    const auto& log = tableOf(service, "RegistroVendasLog");
    std::vector<std::pair<std::int64_t, Json>> rows;
    for (const auto& r : liveRows(store, registro, {{"modeloRegistro", false, 0, "PD"}})) {
        Json d = Json::parse(r.document, nullptr, false);
        if (textOf(d, "origem").empty())
            continue;
        d["referencia"] = r.referencia;
        rows.emplace_back(memberInt(d, "parcela_Ref"), std::move(d));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : memberInt(a.second, "referencia") < memberInt(b.second, "referencia");
    });
    std::map<std::int64_t, std::pair<Json, std::optional<Json>>> state; // record -> last log, first alert
    Json out = Json::array();
    for (auto& [group, d] : rows) {
        if (!state.count(group)) {
            Json last = Json::object();
            std::optional<Json> alert;
            for (const auto& l : liveRows(store, log, {{"registro_Ref", true, group, {}}})) {
                Json ld = Json::parse(l.document, nullptr, false);
                ld["referencia"] = l.referencia;
                if (!alert && ld.value("alerta", false))
                    alert = ld;
                last = ld;
            }
            state[group] = {last, alert};
        }
        const auto& [last, alert] = state[group];
        std::string razao;
        if (auto e = liveRow(store, empresa, memberInt(d, "empresa_Ref")))
            razao = textOf(*e, "razaoSocial");
        out.push_back({{"referencia", memberInt(d, "referencia")},
                       {"dataCadastro", textOf(d, "data")},
                       {"status", textOf(d, "status")},
                       {"empresa_Ref", memberInt(d, "empresa_Ref")},
                       {"empresa_Razao", razao},
                       {"documento", textOf(d, "documento")},
                       {"executado", textOf(d, "executado")},
                       {"valorTotal", numberOf(d, "valor")},
                       {"frete", numberOf(d, "frete")},
                       {"despesa", numberOf(d, "despesa")},
                       {"obs", textOf(d, "obs")},
                       {"origem", textOf(d, "origem")},
                       {"statusVenda", textOf(last, "statusVenda")},
                       {"alerta", alert.has_value()},
                       {"acaoAlerta", alert ? textOf(*alert, "acaoAlerta") : ""},
                       {"descricaoLog", alert ? textOf(*alert, "descricao") : ""},
                       {"logRef", alert ? memberInt(*alert, "referencia") : 0},
                       {"dataPrevisaoEntrega", textOf(d, "dataPrevisaoEntrega")},
                       {"integracao_Ref", memberInt(d, "integracao_Ref")},
                       {"tipoEntregaPedido", textOf(d, "tipoEntregaPedido")},
                       {"idPedido", textOf(d, "idPedido")},
                       {"parcela_Ref", group},
                       {"trocoPara", numberOf(d, "trocoPara")},
                       {"metodoPagamento", textOf(d, "metodoPagamento")},
                       {"descricao", textOf(d, "descricao")},
                       {"valorACobrar", numberOf(d, "valorACobrar")},
                       {"tipoDocumento_Ref", memberInt(d, "tipoDocumento_Ref")}});
    }
    return out.empty() ? Reply::emptyResult() : Reply::data(out.dump());
}

Reply salesLog(BackendService& service, Call& call)
{
    auto record = parseId(call.path.filters.get("idregistro").value_or(""));
    if (!record)
        return Reply::readRefusal(400, "Registro não informado");
    auto& store = storeOf(service, call);
    const auto* usuario = service.registry().byTable("usuario");
    Json out = Json::array();
    for (const auto& l : liveRows(store, tableOf(service, "RegistroVendasLog"), {{"registro_Ref", true, *record, {}}})) {
        Json d = Json::parse(l.document, nullptr, false);
        d["referencia"] = l.referencia;
        if (usuario)
            if (auto u = liveRow(store, *usuario, memberInt(d, "usuario_Ref")))
                d["usuario_Nome"] = textOf(*u, "nome");
        out.push_back(d);
    }
    return out.empty() ? Reply::emptyResult() : Reply::data(out.dump());
}

// The products with their mark on one integration.
Reply syncList(BackendService& service, Call& call)
{
    auto ref = parseId(call.path.filters.get("integracao_ref").value_or(""));
    if (!ref)
        return Reply::readRefusal(400, "Integração não informada");
    auto& store = storeOf(service, call);
    std::map<std::int64_t, std::pair<std::int64_t, std::string>> links; // product -> (link, status)
    for (const auto& l : liveRows(store, tableOf(service, "ProdutoRefIntegracao"), {{"integracao_Ref", true, *ref, {}}})) {
        const Json d = Json::parse(l.document, nullptr, false);
        links[memberInt(d, "produto_ref")] = {l.referencia, textOf(d, "status")};
    }
    Json out = Json::array();
    for (const auto& p : liveRows(store, tableOf(service, "produto"))) {
        const Json d = Json::parse(p.document, nullptr, false);
        auto it = links.find(p.referencia);
        const bool ativo = it != links.end() && it->second.second == "Ativo";
        out.push_back({{"checkItem", ativo},
                       {"referencia", p.referencia},
                       {"descricao", textOf(d, "descricao")},
                       {"venda", numberOf(d, "venda")},
                       {"produtoRefIntegracao", it == links.end() ? 0 : it->second.first},
                       {"status", it == links.end() ? "" : it->second.second},
                       {"departamento", text::left(textOf(d, "departamento"), 30)}});
    }
    return out.empty() ? Reply::emptyResult() : Reply::data(out.dump());
}

Reply adjustLinks(BackendService& service, Call& call)
{
    Json body;
    if (auto r = readWriteBody(call, body))
        return *r;
    auto& store = storeOf(service, call);
    const auto& link = tableOf(service, "ProdutoRefIntegracao");
    const std::int64_t processo = memberInt(body, "processoRef");
    store.transaction([&] {
        for (const Json& item : listItems(body, "listaProdutoRefIntegracaoItem")) {
            std::int64_t ref = memberInt(item, "referencia");
            // A list read before an earlier change knows no link yet: the product's link is one.
            if (ref <= 0)
                for (const auto& l : liveRows(store, link, {{"produto_ref", true, memberInt(item, "produto_ref"), {}},
                                                            {"integracao_Ref", true, memberInt(item, "integracao_Ref"), {}}}))
                    ref = l.referencia;
            Json doc = {{"produto_ref", memberInt(item, "produto_ref")},
                        {"integracao_Ref", memberInt(item, "integracao_Ref")},
                        {"status", textOf(item, "status")},
                        {"atualizarIntegracao", "S"},
                        {"ultimaAlteracao", isoDateTime(service.now())}};
            if (ref > 0 && liveRow(store, link, ref))
                store.update(link, ref, doc.dump(), service.now());
            else
                store.insert(link, doc.dump(), 0, {}, service.now());
        }
    });
    if (processo > 0)
        runProcess(service, call.principal.session.refCliente, processo, 2, [](CompanyStore&, int) {},
                   "Produtos ajustados");
    return Reply::done();
}

Reply syncProducts(BackendService& service, Call& call)
{
    std::optional<Integration> i;
    if (auto r = prepare(service, call, i))
        return *r;
    auto processo = parseId(call.path.filters.get("processoref").value_or(""));
    if (!processo)
        return Reply::readRefusal(400, "Processo não informado");
    auto& store = storeOf(service, call);
    Json produtos = Json::array();
    for (const auto& l : liveRows(store, tableOf(service, "ProdutoRefIntegracao"),
                                  {{"integracao_Ref", true, i->ref, {}}, {"status", false, 0, "Ativo"}})) {
        const Json d = Json::parse(l.document, nullptr, false);
        if (auto p = liveRow(store, tableOf(service, "produto"), memberInt(d, "produto_ref")))
            produtos.push_back({{"referencia", memberInt(d, "produto_ref")},
                                {"descricao", textOf(*p, "descricao")},
                                {"venda", numberOf(*p, "venda")},
                                {"departamento", textOf(*p, "departamento")},
                                {"status", "Ativo"}});
    }
    Answer a = platformCall(service, call, *i, "POST", "/produtos", &produtos, "Produtos");
    const std::string conclusao =
        a.ok ? std::to_string(produtos.size()) + " produto(s) enviados" : "ERRO " + a.error;
    runProcess(service, i->company, *processo, 3, [](CompanyStore&, int) {}, conclusao);
    return Reply::data(Json::array({option(1, *i, "SINCRONIZACAO", a.ok ? "OK" : a.error)}).dump());
}

} // namespace

Reply integrationAction(BackendService& service, Call& call)
{
    static const std::pair<const char*, Reply (*)(BackendService&, Call&)> kInt[] = {
        {"IntegracaoValidar", validate},
        {"IntegracaoLogin", loginResource},
        {"IntegracaoStatus", storeStatus},
        {"ConsultaPedidosIntegracao", ordersQuery},
        {"BuscarFasesIntegracao", phases},
        {"IntegracaoOpcaoFases", phases},
        {"SetarPedidoFaseIntegracao", setPhase},
        {"ConfirmaPedidoIntegracao", confirmOrder},
        {"CancelarPedidoIntegracao", cancelOrder},
        {"IntegracaoOpcao", settingOptions},
        {"IntegracaoBase", templates},
        {"IntegracaoDadosBase", templateSettings},
        {"IntegracaoLog", integrationLog},
        {"Vendas", salesRows},
        {"VendasLog", salesLog},
        {"SincronizacaoIntegracao", syncList},
        {"ProdutoRefIntegracaoAjustar", adjustLinks},
        {"IntegracaoSincronizarProduto", syncProducts},
    };
    for (const auto& [name, handler] : kInt)
        if (text::iequals(name, call.path.entity()))
            return handler(service, call);
    return Reply::refusal(call.request.method, 404, "Recurso desconhecido");
}

} // namespace qv::backend::resources
