#include "backend/Storage.h"

namespace qv::backend {

std::optional<StoredRow> CompanyStore::find(const EntityDescriptor& entity, std::int64_t referencia)
{
    EntityQuery q;
    q.id = referencia;
    auto rows = query(entity, q);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

} // namespace qv::backend
