#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/dataset/Dataset.h"

#include <cstdint>
#include <string>

namespace qv {

// A field of the current row by name: zero, blank or an empty date when the
// dataset has no such field (a row read from an older back end may lack it).
inline std::int32_t inteiroCampo(Dataset& d, const char* campo) {
    auto f = d.findField(campo);
    return f ? f->asInteger() : 0;
}
inline Currency dinheiroCampo(Dataset& d, const char* campo) {
    auto f = d.findField(campo);
    return f ? f->asCurrency() : Currency();
}
// A quantity or a rate kept as a floating-point field, rounded to money's places.
inline Currency numeroCampo(Dataset& d, const char* campo) {
    auto f = d.findField(campo);
    return f ? Currency::fromDoubleHalfEven(f->asDouble()) : Currency();
}
inline std::string textoCampo(Dataset& d, const char* campo) {
    auto f = d.findField(campo);
    return f ? f->asString() : std::string();
}
inline DateTime dataCampo(Dataset& d, const char* campo) {
    auto f = d.findField(campo);
    return f ? f->asDateTime() : DateTime();
}

// Runs `f` on every row of an open dataset, the cursor on that row.
template <class F> void cadaLinha(Dataset& d, F&& f) {
    if (!d.isActive())
        return;
    for (d.first(); !d.eof(); d.next())
        f();
}

} // namespace qv
