#pragma once

#include <string>
#include <string_view>

// Byte codings shared by the signer and the certificate back ends.
namespace qv::codificacao {

// Standard Base64 with "=" fill, no line breaks.
std::string base64Encode(std::string_view bytes);
// Tolerates blanks and line breaks (signers wrap long values); stops at the
// first character outside the alphabet.
std::string base64Decode(std::string_view text);
// Two upper-case hexadecimal digits per byte.
std::string hexUpper(std::string_view bytes);

} // namespace qv::codificacao
