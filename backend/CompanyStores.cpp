#include "backend/CompanyStores.h"

#include "backend/SqliteCompanyStore.h"

namespace qv::backend {

CompanyStores::CompanyStores(std::filesystem::path folder) : folder_(std::move(folder))
{
    std::filesystem::create_directories(folder_);
}

std::filesystem::path CompanyStores::fileOf(std::int64_t refCliente) const
{
    return folder_ / ("empresa_" + std::to_string(refCliente) + ".db");
}

CompanyStore& CompanyStores::open(std::int64_t refCliente)
{
    std::lock_guard lock(mutex_);
    auto& slot = stores_[refCliente];
    if (!slot)
        slot = std::make_unique<SqliteCompanyStore>(fileOf(refCliente), &checkpointer_);
    return *slot;
}

} // namespace qv::backend
