#pragma once

namespace qv::backend {

class BackendService;
class CompanyStore;

// The reference tables a company starts with, from the files under
// data/tabelas (each names its source): the tax-situation codes
// (CstVerificacao), the fiscal operations (Operacao) and the IBGE
// municipalities (Municipio). A table that holds rows already is left as it
// is. NCM, CEST and revenue natures are loaded by the shop from the official
// files (see backend/README.md). Returns how many rows it added.
int seedFiscalTables(BackendService& service, CompanyStore& store);

} // namespace qv::backend
