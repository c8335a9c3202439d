#include "backend/Crypto.h"

#include "platform/Text.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace qv::backend::crypto {
namespace {

std::string toHex(const unsigned char* data, std::size_t size, bool upper)
{
    static constexpr char lowerDigits[] = "0123456789abcdef";
    static constexpr char upperDigits[] = "0123456789ABCDEF";
    const char* digits = upper ? upperDigits : lowerDigits;
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0x0F]);
    }
    return out;
}

std::vector<unsigned char> fromHex(std::string_view hex)
{
    std::vector<unsigned char> out;
    if (hex.size() % 2 != 0)
        return out;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return {};
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return out;
}

std::string digestHex(const EVP_MD* md, std::string_view data, bool upper)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), out, &size, md, nullptr) != 1)
        throw std::runtime_error("digest failed");
    return toHex(out, size, upper);
}

std::vector<unsigned char> pbkdf2(std::string_view password, const std::vector<unsigned char>& salt, int iterations)
{
    std::vector<unsigned char> out(32);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()), out.data()) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

} // namespace

std::string randomHex(std::size_t bytes)
{
    std::vector<unsigned char> buf(bytes);
    if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1)
        throw std::runtime_error("no random bytes available");
    return toHex(buf.data(), buf.size(), false);
}

std::string sha256Hex(std::string_view data)
{
    // Fetched once: every request digests its session token, and a digest
    // named by EVP_sha256() is looked up again in the provider on each call.
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return digestHex(sha256 ? sha256 : EVP_sha256(), data, false);
}

std::string md5UpperHex(std::string_view data) { return digestHex(EVP_md5(), data, true); }

std::string hashPassword(std::string_view password, int iterations)
{
    std::vector<unsigned char> salt = fromHex(randomHex(16));
    auto hash = pbkdf2(password, salt, iterations);
    return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + toHex(salt.data(), salt.size(), false) + "$" +
           toHex(hash.data(), hash.size(), false);
}

bool verifyPassword(std::string_view password, std::string_view stored)
{
    auto parts = text::split(stored, "$");
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256")
        return false;
    int iterations = 0;
    try {
        iterations = std::stoi(parts[1]);
    } catch (...) {
        return false;
    }
    auto salt = fromHex(parts[2]);
    if (iterations < 1 || salt.empty())
        return false;
    auto hash = pbkdf2(password, salt, iterations);
    return constantTimeEquals(toHex(hash.data(), hash.size(), false), parts[3]);
}

bool constantTimeEquals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace qv::backend::crypto
