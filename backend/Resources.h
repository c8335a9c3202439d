#pragma once
#include "backend/BackendService.h"
#include "backend/JsonValues.h"

#include <functional>
#include <optional>

// The resources of the service, one function per request form. Each gets a
// call whose sender is already authenticated and whose company pair is checked.
namespace qv::backend::resources {

Reply token(BackendService& service, Call& call);
Reply serverDate(BackendService& service, Call& call);
Reply releaseLock(BackendService& service, Call& call);
Reply releaseAllLocks(BackendService& service, Call& call);
Reply registerLogin(BackendService& service, Call& call);
Reply systemVersion(BackendService& service, Call& call);
Reply supportFile(BackendService& service, Call& call);
Reply resetPassword(BackendService& service, Call& call);
Reply startTableUpdate(BackendService& service, Call& call);
Reply startStockRecalculation(BackendService& service, Call& call);
Reply filterDefinitions(BackendService& service, Call& call);
Reply filterFunctionOptions(BackendService& service, Call& call);
Reply filterOptions(BackendService& service, Call& call);
Reply testControl(BackendService& service, Call& call);
Reply deleteHomologation(BackendService& service, Call& call);
// Any catalog table: reads with filters, paging and locks, and the writes.
Reply entity(BackendService& service, Call& call, const EntityDescriptor& descriptor);

// Shared checks: the company and user references of a path must be the sender's.
std::optional<Reply> checkCompanyRef(const Call& call, std::string_view refCliente);
std::optional<Reply> checkUserRef(const Call& call, std::string_view refUsuario);
std::optional<std::int64_t> parseId(std::string_view text);
// The customer type the sender's user is restricted to; empty for none.
std::string customerTypeOfLogin(BackendService& service, const Call& call);
// The IBGE code of a city in a state (case and accents ignored).
std::optional<std::int64_t> codigoMunicipioIbge(std::string_view cidade, std::string_view uf);
// An address written without its IBGE code gets the one of its city and
// state, as the programs send the names only.
void completarMunicipio(const EntityDescriptor& entity, Json& doc);
// The session's own user row is an administrator or master one.
bool loginIsAdministrator(BackendService& service, const Call& call);
// The retry key's owner of the sender's inserts: its session and station.
inline RetryOwner retryOwner(const Call& call)
{
    return {call.principal.session.referenciaLogin, call.principal.session.deviceRef};
}
// A write's JSON object body into `body`, its baseDadosCliente the sender's;
// otherwise the refusal.
std::optional<Reply> readWriteBody(const Call& call, Json& body);
// The id of "<resource>/<id>/<company>" into `id`, the company the sender's;
// otherwise the refusal.
std::optional<Reply> readDeleteTarget(const Call& call, std::int64_t& id);
// A 409 refusal while another live login session holds the record's lock.
std::optional<Reply> lockedByOther(BackendService& service, const Call& call, const EntityDescriptor& entity,
                                   std::int64_t id);

// The names a record or budget row shows beside its references (party,
// bank, seller, account plan, document type), read from their tables when the
// client left them empty.
void nameReferences(BackendService& service, CompanyStore& store, Json& doc);

// A whole record with its lists (RegistroCompleto), and the reads of its lists.
Reply completeRecord(BackendService& service, Call& call);
Reply recordDetail(BackendService& service, Call& call);
Reply creditInUse(BackendService& service, Call& call);
Reply issueRestrictions(BackendService& service, Call& call);
// The fiscal service: issue, cancellation and voiding of a record's NF-e.
Reply issueInvoice(BackendService& service, Call& call);
Reply cancelInvoice(BackendService& service, Call& call);
Reply voidInvoice(BackendService& service, Call& call);
Reply voidInvoiceRange(BackendService& service, Call& call);
// Its events: correction letter, received documents and the manifestation,
// readiness checks, e-mail.
Reply sendCorrectionLetter(BackendService& service, Call& call);
Reply fetchReceivedInvoices(BackendService& service, Call& call);
Reply sendManifestation(BackendService& service, Call& call);
Reply checkCertificate(BackendService& service, Call& call);
Reply checkSefazConnection(BackendService& service, Call& call);
Reply checkSefazRegistration(BackendService& service, Call& call);
Reply invoiceEmail(BackendService& service, Call& call);
Reply deliveryDate(BackendService& service, Call& call);
Reply changePaymentMethod(BackendService& service, Call& call);
Reply invoicesForReference(BackendService& service, Call& call);
Reply updateKeyProtocol(BackendService& service, Call& call);
Reply updateInvoiceStatus(BackendService& service, Call& call);
Reply cancelInvoiceOfRecord(BackendService& service, Call& call);
Reply clearInvoiceLink(BackendService& service, Call& call);
Reply nextInvoiceNumber(BackendService& service, Call& call);
// Settling installments and closing accounts.
Reply paymentExecution(BackendService& service, Call& call);
Reply verifyClosing(BackendService& service, Call& call);
Reply accountClosing(BackendService& service, Call& call);
// Boletos: issue, remittance marks, bank number, bank files, e-mail, settlement.
Reply issueBoleto(BackendService& service, Call& call);
Reply boletoRemittanceMark(BackendService& service, Call& call);
Reply boletoBankNumber(BackendService& service, Call& call);
Reply boletoBankFile(BackendService& service, Call& call);
Reply boletoEmail(BackendService& service, Call& call);
// The test message of the own company's e-mail settings.
Reply testEmail(BackendService& service, Call& call);
Reply settleBoleto(BackendService& service, Call& call);

// The tax-file jobs and their produced files; the product units.
Reply startSintegra(BackendService& service, Call& call);
Reply startSpedFiscal(BackendService& service, Call& call);
Reply startSpedPisCofins(BackendService& service, Call& call);
// The file of a tax-file job `ref` named `name`; nothing when the name is
// not a tax file's.
std::optional<Reply> taxFile(BackendService& service, Call& call, const std::string& name, std::int64_t ref);
Reply productUnits(BackendService& service, Call& call);

using ProcessStep = std::function<void(CompanyStore&, int index)>;
// Advances an existing Processo row of the company to 100 in `steps` steps
// on the job runner, ending with `conclusao` in its Conteudo.
void runProcess(BackendService& service, std::int64_t company, std::int64_t ref, int steps, ProcessStep step,
                std::string conclusao);

} // namespace qv::backend::resources
