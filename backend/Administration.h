#pragma once
#include "backend/BackendService.h"

#include <string>

namespace qv::backend {

struct NewCompany {
    Company company;
    std::string adminLogin;    // e-mail form
    std::string adminPassword; // never stored; only its salted hash is
    std::string adminName = "Administrador";
};

struct CreatedCompany {
    std::int64_t refCliente = 0;
    std::int64_t usuarioRef = 0;
};

// Creates a company: its directory row, its database with the default
// settings rows, and its first user, who may log in with the password.
Result<CreatedCompany> createCompany(BackendService& service, const NewCompany& request);

// The settings keys a new company starts with, and their values.
const std::vector<std::pair<std::string, std::string>>& defaultSettings();

} // namespace qv::backend
