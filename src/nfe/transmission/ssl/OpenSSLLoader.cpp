#include "nfe/transmission/ssl/OpenSSLLoader.h"

#include <openssl/err.h>
#include <openssl/provider.h>

#include <mutex>

namespace qv::openssl {

bool carregarBibliotecas()
{
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] {
        // Loading any provider explicitly stops the implicit default one, so both.
        OSSL_PROVIDER* def = OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER_load(nullptr, "legacy");
        ERR_clear_error();
        loaded = def != nullptr;
    });
    return loaded;
}

} // namespace qv::openssl
