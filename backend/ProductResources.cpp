#include "backend/EntityActions.h"
#include "backend/Resources.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

namespace qv::backend::resources {
namespace {

// The company reference of an action path, at segment `n` after the name.
std::optional<Reply> ownCompanyAt(const Call& call, std::size_t n)
{
    if (call.path.segments.size() < n + 2)
        return Reply::refusal(call.request.method, 400, "Base de dados não informada");
    return checkCompanyRef(call, call.path.arg(n));
}

Reply rowsOf(const EntityDescriptor& e, const std::vector<StoredRow>& rows)
{
    if (rows.empty())
        return Reply::emptyResult();
    std::vector<std::pair<std::int64_t, std::string>> docs;
    for (const auto& r : rows)
        docs.emplace_back(r.referencia, r.document);
    return Reply::data(replyRowsText(e, docs));
}

bool isProduct(const Call& call) { return text::startsWith(text::asciiLower(call.path.entity()), "produto"); }

} // namespace

// Only the cost members of the product change.
Reply productCost(BackendService& service, Call& call)
{
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    const auto& produto = tableOf(service, "produto");
    auto& store = storeOf(service, call);
    std::int64_t ref = memberInt(body, "referencia");
    Json full = documentFrom(produto, body);
    Json doc = Json::object();
    // The cost members and, from a dismembering, the retained-ST values; the
    // rest of the product stays as it is.
    for (const char* f : {"custo", "custoMedio", "custoUltimaCompra", "margemPreco", "bC_ST_Ret", "iCMS_ST_Ret",
                          "iCMS_Substituto", "aliq_ST_Ret", "bC_FCP_ST_Ret", "aliq_FCP_ST_Ret", "fCP_ST_Ret",
                          "iCMS_Efetivo"})
        if (full.contains(f))
            doc[f] = full[f];
    doc["ultimaAlteracao"] = isoDateTime(service.now());
    if (ref <= 0 || !store.update(produto, ref, doc.dump(), service.now()))
        return Reply::writeRefusal(404, "Produto não encontrado");
    return Reply::inserted(ref);
}

// CopiarProduto/<product>/<company>: a new product with the same members.
Reply copyProduct(BackendService& service, Call& call)
{
    if (auto refused = ownCompanyAt(call, 1))
        return *refused;
    const auto& produto = tableOf(service, "produto");
    auto& store = storeOf(service, call);
    const std::int64_t origem = parseId(call.path.arg(0)).value_or(0);
    const std::int64_t sessao = call.principal.session.referenciaLogin;
    auto doc = liveRow(store, produto, origem);
    if (!doc)
        return Reply::writeRefusal(404, "Produto não encontrado");
    // A retry of the same request within a minute answers the copy it made.
    EntityQuery recente;
    recente.excludeDeleted = true;
    recente.changedSince = DateTime::fromMilliseconds(service.now().milliseconds() - 60'000);
    recente.conditions = {{"copiaDe", true, origem, {}}, {"copiaSessao", true, sessao, {}}};
    if (auto feitas = store.query(produto, recente); !feitas.empty())
        return Reply::inserted(feitas.front().referencia);
    (*doc)["ultimaAlteracao"] = isoDateTime(service.now());
    (*doc)["copiaDe"] = origem; // kept apart from the reply's members
    (*doc)["copiaSessao"] = sessao;
    auto outcome = store.insert(produto, doc->dump(), 0, retryOwner(call), service.now());
    return Reply::inserted(outcome.referencia);
}

Reply stockAtDate(BackendService&, Call& call)
{
    if (!call.path.filters.has("databasecliente"))
        return Reply::readRefusal(400, "Base de dados não informada");
    return Reply::done();
}

// Movements live in records, which this stand-in does not keep per product.
Reply productMovements(BackendService&, Call& call)
{
    if (auto refused = ownCompanyAt(call, 1))
        return *refused;
    return Reply::emptyResult();
}

// EmpresaRegistrosReceber|Pagar/<party>/<company>: the party's installments
// not yet executed, credits or debits.
Reply companyAccounts(BackendService& service, Call& call)
{
    if (auto refused = ownCompanyAt(call, 1))
        return *refused;
    auto empresa = parseId(call.path.arg(0));
    if (!empresa)
        return Reply::readRefusal(400, "Empresa inválida");
    const bool receber = text::iequals(call.path.entity(), "EmpresaRegistrosReceber");
    const auto& registro = tableOf(service, "registro");
    // The reply's members are those of the client's tables 51 and 52, which
    // the server does not store.
    Json docs = Json::array();
    for (const auto& row : liveRows(storeOf(service, call), registro, {{"empresa_Ref", true, *empresa, {}}})) {
        Json d = Json::parse(row.document, nullptr, false);
        if (!d.is_object())
            continue;
        const Json* tipo = findMember(d, "tipoRegistro");
        const Json* exec = findMember(d, "executado");
        const bool credito = tipo && tipo->is_string() && text::iequals(text::trim(tipo->get<std::string>()), "C");
        const bool executado = exec && exec->is_string() && text::iequals(text::trim(exec->get<std::string>()), "Sim");
        if (credito != receber || executado)
            continue;
        Json r = {{"referencia", row.referencia}};
        for (const char* m : {"vencimento", "documento", "numeroParcela", "valor", "executado", "descricao"})
            if (const Json* v = findMember(d, m))
                r[m] = *v;
        if (const Json* v = findMember(d, "dataCadastro"))
            r["data"] = *v;
        docs.push_back(std::move(r));
    }
    if (docs.empty())
        return Reply::emptyResult();
    return Reply::data(docs.dump());
}

// The items sold to a customer come from its records' lines, which this
// stand-in keeps with the record only: the list answers empty, as a customer
// without sales does.
Reply customerSoldItems(BackendService&, Call&) { return Reply::emptyResult(); }

// A spreadsheet batch: the rows are imported by a server process whose
// reference is the insert's answer.
Reply importSpreadsheet(BackendService& service, Call& call)
{
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    std::vector<Json> rows = listItems(body, "listaClassImportaTabela");
    if (rows.empty())
        return Reply::writeRefusal(400, "Planilha sem linhas");

    const bool product = isProduct(call);
    const auto& target = tableOf(service, product ? "produto" : "empresa");
    const auto& address = tableOf(service, "empresa_endereco");
    const auto& processo = tableOf(service, "Processo");
    std::int64_t company = call.principal.session.refCliente;
    const RetryOwner login = retryOwner(call);
    auto& store = storeOf(service, call);
    Json p = {{"descricao", product ? "Importação de produtos" : "Importação de empresas"},
              {"conteudo", ""},
              {"percentual", 0}};
    auto ref = store.insert(processo, p.dump(), memberInt(body, "referenciaLocal"), login, service.now());
    if (ref.repeated)
        return Reply::inserted(ref.referencia);

    // The spreadsheet's column names, as the stored members they fill.
    auto step = [&service, &target, &address, rows, product, login](CompanyStore& s, int i) {
        const Json& r = rows[static_cast<std::size_t>(i)];
        Json doc = documentFrom(target, r);
        auto text = [&](const char* name) {
            const Json* v = findMember(r, name);
            return v && v->is_string() ? v->get<std::string>() : std::string();
        };
        if (product) {
            doc["estoque"] = r.value("estoqueInicial", 0.0);
            doc["codigoBarras"] = text("codigoBarras");
        } else {
            doc["cnpj"] = text("cNPJ");
            doc["cpf"] = text("cPF");
            doc["inscricaoEstadual"] = text("inscEstadual");
            doc["email"] = text("email");
        }
        doc["status"] = "Ativo";
        doc["ultimaAlteracao"] = isoDateTime(service.now());
        auto made = s.insert(target, doc.dump(), 0, login, service.now());
        if (!product) {
            Json a = documentFrom(address, r);
            a["empresa_Ref"] = made.referencia;
            a["logradouro"] = text("endereco");
            a["cep"] = text("cEP");
            s.insert(address, a.dump(), 0, login, service.now());
        }
    };
    runProcess(service, company, ref.referencia, static_cast<int>(rows.size()), step,
               std::to_string(rows.size()) + " registros importados");
    return Reply::inserted(ref.referencia);
}

// <Entity>ExportarPlanilha/<company>: the rows the spreadsheet gets.
Reply exportSpreadsheet(BackendService& service, Call& call)
{
    if (auto refused = ownCompanyAt(call, 0))
        return *refused;
    const auto& e = tableOf(service, isProduct(call) ? "produto" : "empresa");
    return rowsOf(e, liveRows(storeOf(service, call), e));
}

// KitProdutoVerificaLancamento/<kit>/<company>: refused once a budget uses an item of the kit.
Reply kitUsage(BackendService& service, Call& call)
{
    if (auto refused = ownCompanyAt(call, 1))
        return *refused;
    auto& store = storeOf(service, call);
    auto kit = parseId(call.path.arg(0)).value_or(0);
    const auto& usados = tableOf(service, "Orcamento_item");
    for (const auto& item : liveRows(store, tableOf(service, "KitProduto_Item"), {{"kitProduto_Ref", true, kit, {}}}))
        if (!liveRows(store, usados, {{"kitProdutoItem_Ref", true, item.referencia, {}}}).empty())
            return Reply::data("\"ERRO: Kit já utilizado em lançamentos.\"");
    return Reply::done();
}

// The new cost of a price-update row becomes the product's last cost.
Reply lastCost(BackendService& service, Call& call)
{
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    const auto& produto = tableOf(service, "produto");
    std::int64_t ref = memberInt(body, "produto_Ref");
    Json novo = normalizeValue(FieldType::Currency, findMember(body, "custoNovo") ? *findMember(body, "custoNovo") : Json(0));
    Json doc = {{"custoUltimaCompra", novo}, {"custo", novo}, {"ultimaAlteracao", isoDateTime(service.now())}};
    if (ref <= 0 || !storeOf(service, call).update(produto, ref, doc.dump(), service.now()))
        return Reply::writeRefusal(404, "Produto não encontrado");
    return Reply::done();
}

// ApagarListaCompra/<company>: the whole shopping list goes.
Reply clearShoppingList(BackendService& service, Call& call)
{
    if (auto refused = ownCompanyAt(call, 0))
        return *refused;
    const auto& lista = tableOf(service, "ListaCompra");
    auto& store = storeOf(service, call);
    for (const auto& row : liveRows(store, lista))
        store.softDelete(lista, row.referencia, service.now());
    return Reply::done();
}

} // namespace qv::backend::resources
