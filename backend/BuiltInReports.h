#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backend/JsonValues.h"

namespace qv::backend {

class CompanyStore;
class EntityRegistry;

// The printouts the programs ask for by number when the company has no
// report definition of its own: 53 "Orcamento" and 54 "Orcamento_Termico"
// (a budget), 28 "Pedido", 29 "Pedido_Termico", 30 "Compra" and 40
// "Transferencia" (a record); the cash documents 41 (closing), 57 (partial
// totals), 45 (opening) of a cash period and 42 (withdrawal), 43 (supply) of
// a cash movement, and 56 (the open lines of an order pad). Each prints one
// document as a PDF.
bool isBuiltInReport(std::int64_t definicao);

// What the request's condition names: the document's reference (the pad's
// number for an order pad) and, for the closing and partial totals, the cash
// number.
struct BuiltInTarget {
    std::int64_t referencia = 0;
    std::string caixa;
};

// The target from the request's condition, which must read exactly
// "<alias>.Referencia = <number>" (O for budgets, R for records and cash
// movements, F for cash periods), for the closing and partial totals
// followed by " And R.Caixa_NFCe = '<cash number>'", for an order pad
// "C.Numero_Comanda = <number>"; nothing else is accepted, so no text of the
// request reaches a query.
std::optional<BuiltInTarget> builtInReportTarget(std::int64_t definicao, const Json& request);

// The PDF of the document; nullopt when it does not exist.
std::optional<std::string> builtInReportPdf(const EntityRegistry& registry, CompanyStore& store,
                                            std::int64_t definicao, const BuiltInTarget& alvo);

// A listing as a PDF: the title, then `texto`'s lines (";" between the
// cells, the first line the header) in columns, as many as fit the page.
std::string listingPdf(std::string_view titulo, std::string_view texto);

} // namespace qv::backend
