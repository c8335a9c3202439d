#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Small wrappers over OpenSSL for the server's secrets and file checks.
namespace qv::backend::crypto {

// Bytes from the operating system's CSPRNG, as lower-case hexadecimal.
std::string randomHex(std::size_t bytes);
std::string sha256Hex(std::string_view data);
// 32 upper-case hexadecimal digits, the form the clients compare.
std::string md5UpperHex(std::string_view data);

// Salted password hash in one self-describing text:
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
std::string hashPassword(std::string_view password, int iterations = 100000);
bool verifyPassword(std::string_view password, std::string_view stored);

// Comparison whose time does not depend on where the texts differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

} // namespace qv::backend::crypto
