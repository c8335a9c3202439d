#pragma once

#include <string>
#include <string_view>

namespace qv {

// Percent-encodes a resource path as UTF-8 for the request line. The
// structure of the path stays readable ("/" between segments, "&" and "="
// between filter pairs, "!@" and "!~" of the escapes); every other byte
// outside the unreserved set, a "%" included, is encoded, so a value can
// never add a pair or a segment.
std::string encodeResourcePath(std::string_view resource);

} // namespace qv
