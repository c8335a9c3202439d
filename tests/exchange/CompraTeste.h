#pragma once

#include "tests/data/connection/ServidorTeste.h"

#include <nlohmann/json.hpp>

#include <string>

namespace qv::test {

// The stand-in with what a purchase import reads: a resale tax rule, entry
// and exit CFOPs (1.403 under that rule), a document type and an account.
class CompraTeste : public ServidorTeste {
protected:
    void SetUp() override;
    // A row straight into the service; its reference.
    int inserir(const std::string& recurso, nlohmann::json corpo);

    int regra = 0;
};

} // namespace qv::test
