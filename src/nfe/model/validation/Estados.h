#pragma once

#include <string>
#include <string_view>

namespace qv::nfe {

struct Estado {
    const char* sigla;
    int codigo;
};

// The 27 states with their IBGE codes, AC first and TO last.
inline constexpr Estado Estados[27] = {
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53}, {"ES", 32}, {"GO", 52},
    {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15}, {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22},
    {"RJ", 33}, {"RN", 24}, {"RS", 43}, {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17},
};

// The IBGE code of an abbreviation (exact, case-sensitive); 0 when unknown.
inline int codigoEstado(std::string_view sigla)
{
    for (const auto& e : Estados)
        if (sigla == e.sigla)
            return e.codigo;
    return 0;
}

// The abbreviation of an IBGE state code; 90, 91 (national environments) and
// unknown codes count as DF.
inline std::string UFDoCodigo(int cUF)
{
    for (const auto& e : Estados)
        if (cUF == e.codigo)
            return e.sigla;
    return "DF";
}

} // namespace qv::nfe
