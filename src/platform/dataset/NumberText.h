#pragma once

#include <string>

#include "platform/Currency.h"

namespace qv {

// Invariant number text as data objects and replies carry it: "." decimal,
// no thousands separator, no trailing zeros, no fraction for whole values.
// A double keeps at most 15 significant digits and uses an exponent only
// outside 1e-7 … 1e21; a non-finite double gives "0".
std::string shortestDecimal(double value);
// All four decimals, exactly: 1234.5678, 100, -0.0001.
std::string shortestDecimal(Currency value);

} // namespace qv
