#pragma once

#include "nfe/transmission/ssl/DFeSSLCryptClass.h"

#include <memory>
#include <string>

namespace qv {

// Certificate and crypto back end on OpenSSL 3: PKCS#12 data (the legacy
// provider is loaded so RC2-40 files open), digests and RSA signatures.
class TDFeOpenSSL : public TDFeSSLCryptClass {
public:
    explicit TDFeOpenSSL(TDFeSSL& ssl);
    ~TDFeOpenSSL() override;

    std::string ClassName() const override { return "TDFeOpenSSL"; }

    void CarregarCertificadoDeDadosPFX() override;
    void Clear() override;
    std::string Versao() override;
    std::string CalcHash(std::string_view dados, TSSLDgst digest, bool assina) override;
    bool ValidarHash(std::string_view dados, TSSLDgst digest, std::string_view hash, bool assinado) override;
    void DescarregarCertificado() override;
    bool CarregarCertificadoPublico(const std::string& dadosX509Base64) override;

    std::string OpenSSLVersion();
    bool OpenSSLOldVersion();

    // The oldest error of the library's queue as "Error: %d - %s".
    static std::string GetOpenSSLErrorText();

private:
    void preencherDados();

    struct Impl;
    std::unique_ptr<Impl> d_;
};

// PEM utilities of the same family.
bool IsPEM(const std::string& text);
std::string ConvertPEMToDER(const std::string& text);

} // namespace qv
