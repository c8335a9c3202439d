#pragma once
#include "backend/BackendService.h"
#include "backend/JsonValues.h"

#include <optional>
#include <string_view>

// The server actions of the entity modules: master/detail writes, imports,
// freight lookups, document and report actions. Each gets an authenticated
// call whose company pair is already checked.
namespace qv::backend::resources {

using ActionHandler = Reply (*)(BackendService&, Call&);

// The action answering `resource` with `method`, or null when the resource
// is a plain entity (or unknown).
ActionHandler entityAction(std::string_view resource, std::string_view method);

// Helpers of the actions.
const EntityDescriptor& tableOf(BackendService& service, std::string_view table);
CompanyStore& storeOf(BackendService& service, const Call& call);
// The stored document of a live row, or nothing.
std::optional<Json> liveRow(CompanyStore& store, const EntityDescriptor& entity, std::int64_t referencia);
// Live rows matching every (member, text) pair.
std::vector<StoredRow> liveRows(CompanyStore& store, const EntityDescriptor& entity,
                                const std::vector<FieldCondition>& conditions = {});
// The items of a list member: {"ownsObjects":…, "listHelper":[…]}, a plain
// array, or none.
std::vector<Json> listItems(const Json& body, std::string_view name);
Reply masterDetailWrite(BackendService& service, Call& call);
Reply permissionsWrite(BackendService& service, Call& call);
Reply validateUserEmail(BackendService& service, Call& call);
Reply productCost(BackendService& service, Call& call);
Reply copyProduct(BackendService& service, Call& call);
Reply stockAtDate(BackendService& service, Call& call);
Reply productMovements(BackendService& service, Call& call);
Reply importSpreadsheet(BackendService& service, Call& call);
Reply exportSpreadsheet(BackendService& service, Call& call);
Reply kitUsage(BackendService& service, Call& call);
Reply lastCost(BackendService& service, Call& call);
Reply priceUpdate(BackendService& service, Call& call);
Reply clearShoppingList(BackendService& service, Call& call);
Reply companyAccounts(BackendService& service, Call& call);
Reply customerSoldItems(BackendService& service, Call& call);
Reply freightQuery(BackendService& service, Call& call);
Reply freightValid(BackendService& service, Call& call);
Reply municipalities(BackendService& service, Call& call);
Reply freightChecklist(BackendService& service, Call& call);
Reply freightMissingAreas(BackendService& service, Call& call);
Reply runBudget(BackendService& service, Call& call);
Reply completeBudget(BackendService& service, Call& call);
Reply processRead(BackendService& service, Call& call);
Reply recipeCost(BackendService& service, Call& call);
Reply salesAlertOk(BackendService& service, Call& call);
// The integration service: integration records, platform actions, order rows.
Reply integrationAction(BackendService& service, Call& call);
Reply chequeState(BackendService& service, Call& call);
Reply cardClosing(BackendService& service, Call& call);
Reply cardReceivables(BackendService& service, Call& call);
// Cash register periods: opening, closing and the search with their sums.
Reply openCashRegister(BackendService& service, Call& call);
Reply closeCashRegister(BackendService& service, Call& call);
Reply cashRegisters(BackendService& service, Call& call);
// A saved sale took these order-pad lines: they leave the open pad.
void applyDefinitionCosts(BackendService& service, const Call& call, const EntityDescriptor& entity,
                          std::vector<StoredRow>& rows);
void closeOrderPadLines(BackendService& service, CompanyStore& store, const std::vector<std::int64_t>& lines,
                        DateTime now);
Reply dashboard(BackendService& service, Call& call);
Reply reportReference(BackendService& service, Call& call);
Reply issueReport(BackendService& service, Call& call);
// AtualizaArquivo/RELATORIO/<definition>/<company>/<versao>: the produced file.
Reply reportFile(BackendService& service, Call& call);
Reply ownCompanyPicture(BackendService& service, Call& call);
Reply ownCompanyRecord(BackendService& service, Call& call);

} // namespace qv::backend::resources
