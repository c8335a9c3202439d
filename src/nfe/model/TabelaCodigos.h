#pragma once

#include "platform/Text.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The generic lookups every table-driven converter of the shared enumerations
// goes through. A table lists (member, code) entries. Both walks visit the
// whole table: when a code or a member is listed twice, the later entry wins.
namespace qv::nfe {

template <typename E> struct CodigoEnumerado {
    E enumerado;
    std::string_view codigo;
};

template <typename E>
std::string BuscarCodigoPorEnumerado(E valor, std::span<const CodigoEnumerado<E>> tabela) {
    std::string resultado;
    for (const auto& e : tabela)
        if (e.enumerado == valor)
            resultado = std::string(e.codigo);
    return resultado;
}

// Case-insensitive, nothing trimmed; an unlisted text sets ok false and gives
// the member of the table's first entry.
template <typename E>
E BuscarEnumeradoPorCodigo(bool& ok, std::string_view texto, std::span<const CodigoEnumerado<E>> tabela) {
    bool achou = false;
    E resultado{};
    for (const auto& e : tabela) {
        if (text::iequals(texto, e.codigo)) {
            resultado = e.enumerado;
            achou = true;
        }
    }
    ok = achou;
    if (!achou && !tabela.empty())
        resultado = tabela.front().enumerado;
    return resultado;
}

// A code table with one entry per member, read at the member's ordinal.
template <typename E> std::string BuscarCodigoPorIndice(E valor, std::span<const std::string_view> codigos) {
    const auto i = static_cast<std::size_t>(valor);
    return i < codigos.size() ? std::string(codigos[i]) : std::string();
}

} // namespace qv::nfe
