#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class TClassRegistroCaixa;

// Where the checkout's cash tab keeps its cash register periods and
// movements; the program gives the back end's, tests may give their own.
class FonteCaixa {
public:
    virtual ~FonteCaixa() = default;
    // The reference of the open period of this user and series; none when
    // it is closed or cannot be read.
    virtual std::optional<std::int32_t> PeriodoAberto(std::int32_t usuario, const std::string& serie) = 0;
    virtual bool Abrir(std::int32_t usuario, const std::string& serie) = 0;
    virtual bool Fechar(std::int32_t usuario, const std::string& serie) = 0;
    // A withdrawal or supply saved: its reference; none when refused.
    virtual std::optional<std::int32_t> IncluirMovimento(TClassRegistroCaixa& movimento) = 0;

    // Through TDmFechamentoCaixa and TDmRegistroCompleto.
    static std::shared_ptr<FonteCaixa> BackEnd();
};

} // namespace qv
