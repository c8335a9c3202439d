#include "backend/EntityActions.h"
#include "backend/Resources.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>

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
    for (const char* f : {"custo", "custoMedio", "custoUltimaCompra", "margemPreco"})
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

// ProdutoUltimas<kind>/<product>/<company>: the product's lines in records
// of one kind (sales, purchases, returns and transfers either way), newest
// first, with their record's date and party.
Reply productMovements(BackendService& service, Call& call)
{
    if (auto refused = ownCompanyAt(call, 1))
        return *refused;
    const auto produto = parseId(call.path.arg(0));
    if (!produto)
        return Reply::readRefusal(400, "Produto inválido");
    const std::string nome = text::asciiLower(call.path.entity());
    const bool entrada = text::endsWith(nome, "compras") || text::endsWith(nome, "entrada");
    const char* modelo = nome.find("devolucoes") != std::string::npos       ? "DV"
                         : nome.find("transferencias") != std::string::npos ? "TR"
                                                                            : "IT";
    auto& store = storeOf(service, call);
    const auto& registro = tableOf(service, "registro");
    auto texto = [](const Json& d, const char* m) {
        const Json* v = findMember(d, m);
        return v && v->is_string() ? text::trim(v->get<std::string>()) : std::string();
    };
    std::vector<std::pair<std::string, Json>> linhas;
    for (const auto& item :
         liveRows(store, tableOf(service, "registro_item"), {{"produto_Ref", true, *produto, {}}})) {
        Json i = Json::parse(item.document, nullptr, false);
        if (!i.is_object())
            continue;
        auto cabecalho = liveRow(store, registro, memberInt(i, "registro_Ref"));
        if (!cabecalho || !text::iequals(texto(*cabecalho, "tipoRegistro"), entrada ? "D" : "C") ||
            !text::iequals(texto(*cabecalho, "modeloRegistro"), modelo))
            continue;
        Json r = {{"referencia", memberInt(i, "registro_Ref")},
                  {"data", texto(*cabecalho, "dataCadastro")},
                  {"empresa_Ref", memberInt(*cabecalho, "empresa_Ref")},
                  {"razaoSocial", texto(*cabecalho, "empresa_Razao")}};
        for (const char* m : {"quantidade", "valorUnitario", "valorTotal"})
            if (const Json* v = findMember(i, m))
                r[m] = *v;
        if (const Json* v = findMember(*cabecalho, "notaFiscal_Numero"))
            r["numero"] = *v;
        linhas.emplace_back(texto(*cabecalho, "dataCadastro"), std::move(r));
    }
    if (linhas.empty())
        return Reply::emptyResult();
    std::stable_sort(linhas.begin(), linhas.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Json docs = Json::array();
    for (std::size_t n = 0; n < linhas.size() && n < 100; ++n)
        docs.push_back(std::move(linhas[n].second));
    return Reply::data(docs.dump());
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

// <Entity>ExportarPlanilha/<company>: the rows the spreadsheet gets, under
// the export's own field names (a party's first address comes along).
Reply exportSpreadsheet(BackendService& service, Call& call)
{
    if (auto refused = ownCompanyAt(call, 0))
        return *refused;
    static const std::pair<const char*, const char*> produto[] = {
        {"Descricao", "descricao"},
        {"Unidade", "unidade"},
        {"Custo", "custo"},
        {"Venda", "venda"},
        {"Ncm", "ncm"},
        {"Cest", "cest"},
        {"RefDadosTributarios", "tributacao_Ref"},
        {"CodigoBarras", "codigoBarras"},
        {"BaseCalculoSTREtidoAnteriormente", "bC_ST_Ret"},
        {"ICMSStRetidoAnteriormente", "iCMS_ST_Ret"},
        {"ICMSSubstituto", "iCMS_Substituto"},
        {"AliaquotaSTRetornoAnteriormente", "aliq_ST_Ret"},
        {"BaseCalculoFCPStRetidoAnteriormente", "bC_FCP_ST_Ret"},
        {"AliquotaFCPStRetidoAnteriormente", "aliq_FCP_ST_Ret"},
        {"FCPStRetidoAnteriormente", "fCP_ST_Ret"},
        {"CodigoEAN", "ean"},
        {"CodigoEANTributado", "ean_Tributado"},
        {"CodigoANP", "codigo_ANP"},
        {"PercentualGLPPetroleo", "percentual_GLP_Petroleo"},
        {"PercentualGLPGasNaturalNacional", "percentual_GLP_GN_Nacional"},
        {"PercentualGLPGasNaturalImportado", "percentual_GLP_GN_Importado"},
        {"ValorKGGLP", "valor_KG_GLP"},
        {"EstoqueInicial", "estoque"},
        {"Departamento", "departamento"},
        {"Estoque_Inventario_Inicial", "estoque_Inventario_Inicial"},
    };
    static const std::pair<const char*, const char*> empresa[] = {
        {"RazaoSocial", "razaoSocial"},     {"NomeFantasia", "nomeFantasia"}, {"Cnpj", "cnpj"},
        {"Cpf", "cpf"},                     {"InscMunicipal", "inscMunicipal"}, {"InscEstadual", "inscEstadual"},
        {"Email", "email"},                 {"Obs", "obs"},                   {"Tipo", "tipo"},
        {"Classificacao", "simples"},
    };
    static const std::pair<const char*, const char*> endereco[] = {
        {"Contato", "contato"}, {"Telefone", "telefone"}, {"Endereco", "logradouro"}, {"Numero", "numero"},
        {"Complemento", "complemento"}, {"Bairro", "bairro"}, {"Cidade", "cidade"}, {"Estado", "estado"},
        {"Cep", "cep"},
    };
    const bool product = isProduct(call);
    auto& store = storeOf(service, call);
    const auto& e = tableOf(service, product ? "produto" : "empresa");
    Json linhas = Json::array();
    for (const auto& row : liveRows(store, e)) {
        const Json d = Json::parse(row.document, nullptr, false);
        Json l = Json::object();
        auto copiar = [&l](const Json& de, const auto& nomes) {
            for (const auto& [para, membro] : nomes)
                if (const Json* v = de.is_object() ? findMember(de, membro) : nullptr)
                    l[para] = *v;
        };
        l["CodigoSequencial"] = std::to_string(row.referencia);
        if (product) {
            copiar(d, produto);
        } else {
            copiar(d, empresa);
            const auto enderecos =
                liveRows(store, tableOf(service, "empresa_endereco"), {{"empresa_Ref", true, row.referencia, {}}});
            if (!enderecos.empty())
                copiar(Json::parse(enderecos.front().document, nullptr, false), endereco);
            if (const Json* n = findMember(d, "dataNascimento"); n && n->is_string() && !n->get<std::string>().starts_with("1899"))
                l["Aniversario"] = *n;
        }
        linhas.push_back(std::move(l));
    }
    if (linhas.empty())
        return Reply::emptyResult();
    return Reply::data(linhas.dump());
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

// AtualizaPreco/parcelaref=<record>: for each line of the record whose unit
// value differs from its product's cost, a row for the product's own price
// and one per price table holding it, the suggested price keeping the margin.
// POST AtualizaPreco: the new price into the product or the table's item, the
// new cost into the product.
Reply priceUpdate(BackendService& service, Call& call)
{
    auto& store = storeOf(service, call);
    const auto& produto = tableOf(service, "produto");
    const auto& itens = tableOf(service, "TabelaProduto_Item");
    auto dinheiro = [](const Json& d, const char* m) {
        const Json* v = findMember(d, m);
        return v && v->is_number() ? v->get<double>() : 0.0;
    };
    auto moeda = [](double v) { return normalizeValue(FieldType::Currency, Json(v)); };
    if (call.request.method == "POST") {
        Json body;
        if (auto refused = readWriteBody(call, body))
            return *refused;
        const std::int64_t ref = memberInt(body, "produto_Ref");
        const std::int64_t item = memberInt(body, "tabelaProdutoItem_Ref");
        if (ref <= 0 || !liveRow(store, produto, ref))
            return Reply::writeRefusal(404, "Produto não encontrado");
        const std::string quando = isoDateTime(service.now());
        Json doc = {{"custo", moeda(dinheiro(body, "custoNovo"))},
                    {"custoUltimaCompra", moeda(dinheiro(body, "custoNovo"))},
                    {"ultimaAlteracao", quando}};
        if (item <= 0) {
            doc["venda"] = moeda(dinheiro(body, "precoNovo"));
            doc["ultimoReajustePreco"] = quando;
        } else if (!liveRow(store, itens, item) ||
                   !store.update(itens, item,
                                 Json{{"venda", moeda(dinheiro(body, "precoNovo"))}, {"ultimaAlteracao", quando}}.dump(),
                                 service.now())) {
            return Reply::writeRefusal(404, "Item da tabela não encontrado");
        }
        store.update(produto, ref, doc.dump(), service.now());
        return Reply::done();
    }
    const auto base = call.path.filters.get("databasecliente");
    if (!base)
        return Reply::readRefusal(400, "Base de dados não informada");
    if (auto refused = checkCompanyRef(call, *base))
        return *refused;
    const std::int64_t registro = parseId(call.path.filters.get("parcelaref").value_or("0")).value_or(0);
    const auto& tabelas = tableOf(service, "TabelaProduto");
    Json docs = Json::array();
    std::int64_t n = 0;
    for (const auto& linha :
         liveRows(store, tableOf(service, "registro_item"), {{"registro_Ref", true, registro, {}}})) {
        Json l = Json::parse(linha.document, nullptr, false);
        const std::int64_t ref = l.is_object() ? memberInt(l, "produto_Ref") : 0;
        auto p = ref > 0 ? liveRow(store, produto, ref) : std::nullopt;
        if (!p)
            continue;
        const double atual = dinheiro(*p, "custo");
        const double novo = dinheiro(l, "valorUnitario");
        const double fator = atual > 0 ? novo / atual : 1.0;
        const double percentual = atual > 0 ? std::round((fator - 1.0) * 10000.0) / 100.0 : 0.0;
        const Json* d = findMember(*p, "descricao");
        auto linhaPreco = [&](const std::string& tabela, std::int64_t item, double preco) {
            docs.push_back({{"referencia", ++n},
                            {"tabelaProduto", tabela},
                            {"produto_Ref", ref},
                            {"tabelaProdutoItem_Ref", item},
                            {"descricao", d && d->is_string() ? *d : Json("")},
                            {"custoAtual", moeda(atual)},
                            {"custoNovo", moeda(novo)},
                            {"precoAtual", moeda(preco)},
                            {"atualizacaoCusto", percentual},
                            {"precoSugerido", moeda(preco * fator)},
                            {"precoNovo", moeda(preco * fator)}});
        };
        linhaPreco("Produto", 0, dinheiro(*p, "venda"));
        for (const auto& i : liveRows(store, itens, {{"produto_Ref", true, ref, {}}})) {
            Json it = Json::parse(i.document, nullptr, false);
            auto t = it.is_object() ? liveRow(store, tabelas, memberInt(it, "tabelaProduto_Ref")) : std::nullopt;
            const Json* td = t ? findMember(*t, "descricao") : nullptr;
            linhaPreco(td && td->is_string() ? td->get<std::string>() : std::string(), i.referencia,
                       dinheiro(it, "venda"));
        }
    }
    if (docs.empty())
        return Reply::emptyResult();
    return Reply::data(docs.dump());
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
