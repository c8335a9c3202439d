#pragma once
#include "backend/Checkpointer.h"
#include "backend/Storage.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace qv::backend {

// Opens each company's store on first use and keeps it open.
class CompanyStores {
public:
    explicit CompanyStores(std::filesystem::path folder);
    // The store of a company's database file; created when missing.
    CompanyStore& open(std::int64_t refCliente);
    std::filesystem::path fileOf(std::int64_t refCliente) const;

private:
    std::filesystem::path folder_;
    Checkpointer checkpointer_; // outlives the stores
    std::mutex mutex_;
    std::map<std::int64_t, std::unique_ptr<CompanyStore>> stores_;
};

} // namespace qv::backend
