#pragma once

namespace qv::backend {

class BackendService;
class CompanyStore;

// The customers the demo company sells to before anyone registers parties
// (its payment types and products come with the point-of-sale demo).
// Adds nothing once the company has companies or products of its own;
// returns how many rows it added.
int seedDemoData(BackendService& service, CompanyStore& store);
// The customer types "Cliente" and "Fornecedor" while the company has none
// (also for a demo folder made before they came with it).
int seedDemoCustomerTypes(BackendService& service, CompanyStore& store);

// The demo's two sales-platform integrations (IFOOD, TRAY) with settings the
// platform stand-in accepts, while the company has no integration.
int seedDemoIntegrations(BackendService& service, CompanyStore& store);

} // namespace qv::backend
