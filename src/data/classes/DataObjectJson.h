#pragma once

#include <string>
#include <string_view>

#include "platform/Result.h"

namespace qv {

class TClassBase;

// The JSON body of a data object: every published property, own ones first
// and then those of each base, one member per line, four spaces per level.
// Texts as strings, integers as numbers, Currency with its four decimals
// exactly, doubles with up to 15 significant digits, booleans, enumeration
// values by name, date-times as "yyyy-mm-ddThh:nn:ss.zzzZ" of the wall time
// as held, nested objects or null, owning lists as
// {"ownsObjects": true, "listHelper": […]} or null when never created.
std::string toJson(const TClassBase& object);

// Reads that form back into `object`. Members match properties without
// regard to case; unknown members are ignored and missing ones keep their
// value. A list member also accepts a plain array. Errors name the member
// whose value does not fit; members read before it stay read.
Result<void> fromJson(std::string_view json, TClassBase& object);

} // namespace qv
