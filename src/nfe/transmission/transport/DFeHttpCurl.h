#pragma once

#include "nfe/transmission/ssl/DFeSSLHttpClass.h"

#include <memory>
#include <string>

namespace qv {

// The HTTPS transport of TDFeSSL on libcurl. The client certificate comes from
// the facade's loaded PKCS#12 data, in memory; the peer and its host name are
// always verified, never below TLS 1.2, and redirections are not followed.
class TDFeHttpCurl : public TDFeSSLHttpClass {
public:
    explicit TDFeHttpCurl(TDFeSSL& ssl);
    ~TDFeHttpCurl() override;

    void ConfigurarConexao() override;
    std::string LastErrorDesc() const override;
    void Execute() override;
    // Safe from another thread: the running exchange ends at once.
    void Abortar() override;

    // CA bundle (PEM) that the server must chain to; empty: the system store.
    std::string ArquivoCA;

    static constexpr const char* UserAgent = "libcurl Qv/1.0";

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Installs a curl transport in the facade, keeping the CA bundle.
void instalarTransporteCurl(TDFeSSL& ssl, const std::string& arquivoCA = {});

} // namespace qv
