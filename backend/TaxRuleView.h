#pragma once

#include <vector>

namespace qv::backend {

class BackendService;
struct Call;
struct StoredRow;

// A tax-rule read carries the ICMS columns of one state item per rule. With
// `uf=XX` only the rules that have an item for that state come back, each
// with that item's columns; without it each rule carries the item of the
// company's own state, else its basic item.
void applyTaxRuleView(BackendService& service, const Call& call, std::vector<StoredRow>& rows);

} // namespace qv::backend
