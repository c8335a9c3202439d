#pragma once

#include "platform/Result.h"

#include <filesystem>
#include <string_view>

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

// Loads an official table the shop downloaded into one company: "Ncm" from
// the Siscomex NCM file (JSON with "Nomenclaturas", each "Codigo" and
// "Descricao"; only the 8-digit codes are kept, without their points) or
// from lines "codigo;descricao"; "Cest" from lines "cest;ncm;descricao";
// "NaturezaReceita" from lines "codigo;cst;descricao". A code already there
// is updated, a new one added. Returns how many rows it wrote.
Result<int> importReferenceTable(BackendService& service, CompanyStore& store, std::string_view tabela,
                                 const std::filesystem::path& arquivo);

} // namespace qv::backend
