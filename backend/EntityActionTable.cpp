#include "backend/EntityActions.h"
#include "backend/Resources.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

namespace qv::backend::resources {
namespace {

struct EntityAction {
    const char* resource;
    const char* methods; // "PUT POST": any of these
    ActionHandler handler;
};

const EntityAction kActions[] = {
    {"ClienteCompleto", "PUT POST", masterDetailWrite},
    {"TransportadoraCompleto", "PUT POST", masterDetailWrite},
    {"OrcamentoCompleto", "PUT POST DELETE", completeBudget},
    {"ReceitaCompleto", "PUT POST", masterDetailWrite},
    {"DesmembramentoCompleto", "PUT POST", masterDetailWrite},
    {"PermissaoUsuarioCompleto", "PUT POST", permissionsWrite},
    {"ValidarEmailUsuario", "DELETE", validateUserEmail},
    {"ProdutoAlterarCusto", "POST", productCost},
    {"CopiarProduto", "GET", copyProduct},
    {"ProdutoEstoquePorData", "GET", stockAtDate},
    {"ProdutoUltimasVendas", "GET", productMovements},
    {"ProdutoUltimasCompras", "GET", productMovements},
    {"ProdutoUltimasDevolucoesEntrada", "GET", productMovements},
    {"ProdutoUltimasDevolucoesSaida", "GET", productMovements},
    {"ProdutoUltimasTransferenciasEntrada", "GET", productMovements},
    {"ProdutoUltimasTransferenciasSaida", "GET", productMovements},
    {"ProdutoImportarPlanilha", "PUT", importSpreadsheet},
    {"EmpresaImportarPlanilha", "PUT", importSpreadsheet},
    {"ProdutoExportarPlanilha", "GET", exportSpreadsheet},
    {"EmpresaExportarPlanilha", "GET", exportSpreadsheet},
    {"KitProdutoVerificaLancamento", "GET", kitUsage},
    {"AtualizaUltimoCusto", "POST", lastCost},
    {"AtualizaPreco", "GET POST", priceUpdate},
    {"ApagarListaCompra", "DELETE", clearShoppingList},
    {"EmpresaRegistrosReceber", "GET", companyAccounts},
    {"EmpresaRegistrosPagar", "GET", companyAccounts},
    {"ClienteItensVendidos", "GET", customerSoldItems},
    {"ConsultaFrete", "GET", freightQuery},
    {"ConsultaFreteValido", "GET", freightValid},
    {"Municipio", "GET PUT POST DELETE", municipalities},
    {"CheckListBairros", "GET", freightChecklist},
    {"CadastrarBairrosAusentes", "GET", freightMissingAreas},
    {"ExecutarOrcamento", "POST", runBudget},
    {"ReceitaAtualizarCusto", "GET", recipeCost},
    {"VendasLogAlertaOk", "DELETE", salesAlertOk},
    {"ExecutarCheque", "POST", chequeState},
    {"RecuperarCheque", "POST", chequeState},
    {"FechamentoCartaoExecutar", "GET", cardClosing},
    {"FechamentoCartao", "GET", cardReceivables},
    {"FechamentoCaixaAbrirCaixa", "PUT", openCashRegister},
    {"FechamentoCaixaFecharCaixa", "POST", closeCashRegister},
    {"FechamentoCaixaBuscarCaixa", "GET", cashRegisters},
    {"dashboard", "GET", dashboard},
    {"RelatorioReferencia", "GET", reportReference},
    {"EmitirRelatorio", "POST", issueReport},
    {"Processo", "GET", processRead},
    {"MinhaEmpresaImagem", "POST", ownCompanyPicture},
    {"MinhaEmpresa", "POST", ownCompanyRecord},
    // The integration service and the sales manager's order rows.
    {"IntegracaoValidar", "GET", integrationAction},
    {"IntegracaoLogin", "GET", integrationAction},
    {"IntegracaoStatus", "GET", integrationAction},
    {"ConsultaPedidosIntegracao", "GET", integrationAction},
    {"BuscarFasesIntegracao", "GET", integrationAction},
    {"IntegracaoOpcaoFases", "GET", integrationAction},
    {"SetarPedidoFaseIntegracao", "GET", integrationAction},
    {"ConfirmaPedidoIntegracao", "GET", integrationAction},
    {"CancelarPedidoIntegracao", "GET", integrationAction},
    {"IntegracaoOpcao", "GET", integrationAction},
    {"IntegracaoBase", "GET", integrationAction},
    {"IntegracaoDadosBase", "GET", integrationAction},
    {"IntegracaoLog", "GET", integrationAction},
    {"Vendas", "GET", integrationAction},
    {"VendasLog", "GET", integrationAction},
    {"SincronizacaoIntegracao", "GET", integrationAction},
    {"ProdutoRefIntegracaoAjustar", "POST", integrationAction},
    {"IntegracaoSincronizarProduto", "GET", integrationAction},
};

} // namespace

ActionHandler entityAction(std::string_view resource, std::string_view method)
{
    for (const auto& a : kActions) {
        if (!text::iequals(a.resource, resource))
            continue;
        for (const auto& m : text::split(a.methods, " "))
            if (m == method)
                return a.handler;
    }
    return nullptr;
}

const EntityDescriptor& tableOf(BackendService& service, std::string_view table)
{
    const auto* e = service.registry().byTable(table);
    if (!e)
        throw std::runtime_error("tabela ausente: " + std::string(table));
    return *e;
}

CompanyStore& storeOf(BackendService& service, const Call& call)
{
    return service.stores().open(call.principal.session.refCliente);
}

std::optional<Json> liveRow(CompanyStore& store, const EntityDescriptor& entity, std::int64_t referencia)
{
    EntityQuery q;
    q.id = referencia;
    q.excludeDeleted = true;
    auto rows = store.query(entity, q);
    if (rows.empty())
        return std::nullopt;
    return Json::parse(rows.front().document);
}

std::vector<StoredRow> liveRows(CompanyStore& store, const EntityDescriptor& entity,
                                const std::vector<FieldCondition>& conditions)
{
    EntityQuery q;
    q.excludeDeleted = true;
    q.conditions = conditions;
    return store.query(entity, q);
}


// The items of a list member: {"ownsObjects":…, "listHelper":[…]}, a plain
// array, or nothing.
std::vector<Json> listItems(const Json& body, std::string_view name)
{
    const Json* list = findMember(body, name);
    if (!list || list->is_null())
        return {};
    const Json* items = list->is_object() ? findMember(*list, "listHelper") : list;
    std::vector<Json> out;
    if (items && items->is_array())
        for (const auto& i : *items)
            if (i.is_object())
                out.push_back(i);
    return out;
}

} // namespace qv::backend::resources
