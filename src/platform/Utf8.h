#pragma once

#include <cstddef>
#include <string_view>

namespace qv::text {

// The code point at s[i] (i < s.size()), advancing i past it; an invalid byte
// gives U+FFFD and advances one byte, as every helper in Text.h counts it.
char32_t decodeNext(std::string_view s, std::size_t& i);

} // namespace qv::text
