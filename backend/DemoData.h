#pragma once

namespace qv::backend {

class BackendService;
class CompanyStore;

// What the demo company sells with before anyone registers anything: a
// cash account, three payment types, three customers and a few products.
// Adds nothing once the company has companies or products of its own;
// returns how many rows it added.
int seedDemoData(BackendService& service, CompanyStore& store);

} // namespace qv::backend
