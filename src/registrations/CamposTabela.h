#pragma once

#include "platform/Currency.h"
#include "platform/dataset/Dataset.h"

#include <string>

namespace qv::cadastro {

// A field of a table's current row, blank or zero when the table is closed
// or has no such field. A record being inserted into an empty table still
// has its fields, so emptiness is not asked.
inline std::string TextoCampo(Dataset& t, const char* campo) {
    auto f = t.isActive() ? t.findField(campo) : std::nullopt;
    return f ? f->asString() : std::string();
}

inline Currency ValorCampo(Dataset& t, const char* campo) {
    auto f = t.isActive() ? t.findField(campo) : std::nullopt;
    return f ? f->asCurrency() : Currency();
}

} // namespace qv::cadastro
