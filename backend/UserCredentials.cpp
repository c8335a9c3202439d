#include "backend/UserCredentials.h"

#include "backend/Crypto.h"
#include "data/common/FuncoesApoio.h"
#include "platform/Text.h"

namespace qv::backend {

std::string clientPasswordDigest(std::string_view password)
{
    return TFuncoesApoio::MD5String(password);
}

std::string credentialFromPassword(std::string_view password, int iterations)
{
    return credentialFromDigest(clientPasswordDigest(password), iterations);
}

std::string credentialFromDigest(std::string_view digest, int iterations)
{
    return crypto::hashPassword(text::asciiUpper(digest), iterations);
}

bool passwordMatches(std::string_view password, std::string_view credential)
{
    return crypto::verifyPassword(clientPasswordDigest(password), credential);
}

bool digestMatches(std::string_view digest, std::string_view credential)
{
    return crypto::verifyPassword(text::asciiUpper(digest), credential);
}

} // namespace qv::backend
