#pragma once
#include "backend/BackendService.h"

#include <string>
#include <string_view>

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

// The environment a company is made for, from the command's option: "teste"
// (also when empty) or "producao". The programs call a back end on this
// computer or on the local network a test server and refuse a production
// company there.
Result<bool> companyEnvironment(std::string_view option);

inline constexpr const char* kDemoCnpj = "11222333000181";

struct DemoStart {
    bool exists = false;
    std::string message; // its login and password, or why there is none
};

// The demo company, made once in an empty data folder with a random password
// kept readable by the owner only.
DemoStart ensureDemo(BackendService& service);

// The settings keys a new company starts with, and their values.
const std::vector<std::pair<std::string, std::string>>& defaultSettings();

} // namespace qv::backend
