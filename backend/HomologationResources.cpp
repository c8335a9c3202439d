#include "backend/Resources.h"

namespace qv::backend::resources {

// DeletarHomologacao/<RefCliente>: removes the company's invoices issued in
// the homologation environment (Ambiente "H"); production invoices stay.
// Deleting again finds nothing left, so a retried request changes nothing.
Reply deleteHomologation(BackendService& service, Call& call)
{
    if (auto refused = checkCompanyRef(call, call.path.arg(0)))
        return *refused;
    // The client's challenge is no guard on its own: only an administrator deletes.
    if (!loginIsAdministrator(service, call))
        return Reply::readRefusal(403, "Somente um administrador apaga as notas de homologação");
    const EntityDescriptor* notas = service.registry().byTable("notafiscal");
    if (!notas)
        return Reply::readRefusal(500, "Tabela de notas fiscais ausente");
    auto& store = service.stores().open(call.principal.session.refCliente);
    EntityQuery homologacao;
    homologacao.excludeDeleted = true;
    homologacao.conditions.push_back({"ambiente", false, 0, "H"});
    for (const auto& row : store.query(*notas, homologacao))
        store.softDelete(*notas, row.referencia, service.now());
    return Reply::done();
}

} // namespace qv::backend::resources
