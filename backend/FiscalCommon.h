#pragma once
#include "backend/BackendService.h"
#include "backend/JsonValues.h"
#include "nfce/ConfiguracaoQV.h"
#include "nfce/ProcessamentoNFCe.h"
#include "nfce/RegistrosNFCe.h"
#include "nfe/transmission/component/QvNFe.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qv {
class TQvMailSmtp;
}

// What the fiscal service's resources share: the company's tables, its
// fiscal lock, its NF-e component, and how answers are worded.
namespace qv::backend::fiscal {

const EntityDescriptor& table(BackendService& service, const char* name);
// The live rows of a table that meet the conditions, each with its "referencia".
std::vector<Json> live(BackendService& service, CompanyStore& store, const char* name,
                       std::vector<FieldCondition> conditions, std::optional<std::int64_t> id = std::nullopt);
std::string textOf(const Json& doc, const char* member);

// A refusal the client shows as it comes; always holds "ERRO".
Reply refused(const std::string& message);
Reply accepted(const std::string& message);

// One fiscal operation at a time per company: a retried request waits for
// the first and then finds its outcome stored.
std::mutex& companyLock(std::int64_t refCliente);

void storeRepository(BackendService& service, CompanyStore& store, std::int64_t notaFiscalRef,
                     const std::string& tipo, const std::string& xml);
void storeLog(BackendService& service, CompanyStore& store, std::int64_t notaFiscalRef, const std::string& mensagem);
// The latest XML of a tag stored for an NF header.
std::optional<std::string> storedXml(BackendService& service, CompanyStore& store, std::int64_t nfRef,
                                     const char* tipo);

// A file that lives as long as the operation: the certificate, for this
// process's user only.
struct TemporaryFile {
    std::filesystem::path path;
    ~TemporaryFile();
};

// The component and engine for one operation of the company.
struct Emitter {
    nfce::TDadosMinhaEmpresa empresa;
    nfce::TConfiguracaoNFCe configuracao;
    TemporaryFile pfx;
    TQvNFe qv;
    std::unique_ptr<nfce::TRegistrosNFCe> records;
    std::unique_ptr<nfce::TProcessamentoNFCe> engine;
};

// The company's component configured for `modelo`, with its certificate;
// nothing (and `why`) when the own company or its certificate is missing.
std::unique_ptr<Emitter> makeEmitter(BackendService& service, CompanyStore& store, const Call& call,
                                     std::int64_t group, const std::string& modelo, std::string& why);

// One plain address: something before and after a single "@", no blanks,
// brackets or line breaks that could add a recipient or a header.
bool plainAddress(const std::string& address);
// The own company's outgoing mail server, login and sender set on `mail`;
// the reason, worded for the user, when one of them is missing.
std::optional<std::string> ownCompanySmtp(BackendService& service, CompanyStore& store, TQvMailSmtp& mail);

} // namespace qv::backend::fiscal
