#pragma once
#include "backend/BackendService.h"

#include <filesystem>
#include <functional>
#include <string>

namespace qv::backend {

// Where the fiscal service finds SEFAZ: a services file (empty: the addresses
// built into the NF-e component) and the CA bundle its servers chain to
// (empty: the system store). Read at each request from QUORVEL_SEFAZ_SERVICOS
// and QUORVEL_SEFAZ_CA, so a SEFAZ stand-in started after the back end is
// found.
struct SefazAccess {
    std::string servicesFile;
    std::string caFile;
    static SefazAccess fromEnvironment();
};

// Called at each step of an NF-e the fiscal service issues (the emission
// engine's steps, with the document's key), for crash tests; unset in service.
using EtapaFiscal = std::function<void(const char* etapa, const std::string& chave)>;
void DefinirEtapaFiscal(EtapaFiscal etapa);

// The demo company's NF-e series and its CFOP rows for model 55 (in the
// state and to other states), added once beside the point of sale's.
void seedNFeDemo(BackendService& service, CompanyStore& store);

} // namespace qv::backend
