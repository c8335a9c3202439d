#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"

namespace qv::teste {

// "12.34" as money; the text is always well formed in the tests.
inline Currency m(const char* text) {
    return *Currency::parsePoint(text);
}
inline DateTime dia(int y, int mo, int d) {
    return *DateTime::fromDate(y, mo, d);
}

} // namespace qv::teste
