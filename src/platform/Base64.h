#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::base64 {

// The standard alphabet with "=" padding (RFC 4648 section 4).
std::string encode(std::string_view bytes);
// Line breaks and blanks are skipped (encoders wrap at 76 columns);
// nullopt for any other character outside the alphabet or a bad length.
std::optional<std::string> decode(std::string_view text);
// The bytes of the leading run of the alphabet (blanks skipped), stopping
// at "=" or any other character: for values that may carry trailing text.
std::string decodeLeading(std::string_view text);

} // namespace qv::base64
