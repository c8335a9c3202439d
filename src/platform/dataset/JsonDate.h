#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace qv {

// "2024-04-10T13:45:00.000Z": the wall time as held, marked "Z" with no time
// zone conversion (both sides of the wire treat it as local time). The zero
// date gives "1899-12-30T00:00:00.000Z".
std::string toJsonDate(DateTime value);

// Reads "yyyy-mm-dd", optionally followed by "T" or a blank, "hh:nn",
// ":ss", a fraction (milliseconds; further digits are dropped) and "Z" or an
// offset such as "-03:00". The wall time is kept: an offset or "Z" is not
// applied. nullopt for anything else or an impossible date.
std::optional<DateTime> parseJsonDate(std::string_view text);

} // namespace qv
