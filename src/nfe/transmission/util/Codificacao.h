#pragma once

#include <string>
#include <string_view>

// Byte codings shared by the signer and the certificate back ends (Base64
// is platform/Base64.h).
namespace qv::codificacao {

// Two upper-case hexadecimal digits per byte.
std::string hexUpper(std::string_view bytes);

} // namespace qv::codificacao
