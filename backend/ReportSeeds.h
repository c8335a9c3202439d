#pragma once

namespace qv::backend {

class BackendService;
class CompanyStore;

// The report definitions of the chooser ("Relatorio" rows of section
// "Relatorio") and the filters only reports use (Filtro rows carrying the
// report's reference). Adds only what the company lacks; returns how many.
int seedReports(BackendService& service, CompanyStore& store);

} // namespace qv::backend
