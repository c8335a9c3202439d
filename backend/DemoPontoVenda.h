#pragma once
#include "backend/BackendService.h"

#include <filesystem>

namespace qv::backend {

// What the demo company needs to sell at a point of sale in homologation:
// the own company in São Paulo with a test A1 certificate (issued by a test
// CA written to `caFile`), a CSC, the NFC-e series, payment types, a tax
// rule with its CFOP and a few products. Done once: a company that already
// has its own-company row is left as it is. True when it was done now.
bool seedPointOfSaleDemo(BackendService& service, CompanyStore& store, const Company& company,
                         const std::filesystem::path& caFile);

} // namespace qv::backend
