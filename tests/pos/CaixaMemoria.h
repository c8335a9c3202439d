// A cash register kept in memory for the checkout tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pos/FonteCaixa.h"

namespace qv::teste {

// A cash register kept in memory: open unless a test closes it.
struct CaixaMemoria final : FonteCaixa {
    bool aberto = true;
    std::optional<std::int32_t> PeriodoAberto(std::int32_t, const std::string&) override {
        return aberto ? std::optional<std::int32_t>(1) : std::nullopt;
    }
    bool Abrir(std::int32_t, const std::string&) override { return aberto = true; }
    bool Fechar(std::int32_t, const std::string&) override {
        aberto = false;
        return true;
    }
    std::optional<std::int32_t> IncluirMovimento(TClassRegistroCaixa&) override { return 1; }
};

} // namespace qv::teste
