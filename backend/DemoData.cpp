#include "backend/DemoData.h"

#include "backend/BackendService.h"
#include "backend/JsonValues.h"
#include "backend/Storage.h"

#include <nlohmann/json.hpp>

namespace qv::backend {
namespace {

bool hasRows(CompanyStore& store, const EntityDescriptor& entity)
{
    EntityQuery q;
    q.excludeDeleted = true;
    q.pageSize = 1;
    q.page = 1;
    return !store.query(entity, q).empty();
}

std::int64_t add(CompanyStore& store, const EntityDescriptor& entity, Json doc, DateTime now)
{
    doc["dataCadastro"] = isoDateTime(now);
    doc["ultimaAlteracao"] = isoDateTime(now);
    return store.insert(entity, documentFrom(entity, doc).dump(), 0, {}, now).referencia;
}

} // namespace

int seedDemoData(BackendService& service, CompanyStore& store)
{
    const auto& r = service.registry();
    const EntityDescriptor* empresa = r.byTable("empresa");
    const EntityDescriptor* produto = r.byTable("produto");
    if (!empresa || !produto)
        return 0;
    // Only a demo company nobody has filled yet.
    if (hasRows(store, *empresa) || hasRows(store, *produto))
        return 0;
    const DateTime now = service.now();
    int added = 0;
    // Payment types and products come with the point-of-sale demo.
    struct Parte {
        const char* razao;
        const char* fantasia;
        double limite;
    };
    const Parte partes[] = {
        {"Maria Aparecida Souza", "Maria", 0},
        {"Mercearia Boa Vista Ltda", "Mercearia Boa Vista", 5000},
        {"João Carlos Pereira", "João", 300},
    };
    for (const Parte& p : partes) {
        add(store, *empresa,
            {{"razaoSocial", p.razao}, {"nomeFantasia", p.fantasia}, {"status", "Ativo"}, {"limiteCredito", p.limite}},
            now);
        ++added;
    }
    return added;
}

int seedDemoCustomerTypes(BackendService& service, CompanyStore& store)
{
    const EntityDescriptor* tipos = service.registry().byTable("tipocliente");
    // A party is saved under a type: without one the demo could not register any.
    if (!tipos || hasRows(store, *tipos))
        return 0;
    const DateTime now = service.now();
    int added = 0;
    for (const char* d : {"Cliente", "Fornecedor"}) {
        add(store, *tipos, {{"descricao", d}, {"status", "Ativo"}}, now);
        ++added;
    }
    return added;
}

} // namespace qv::backend
