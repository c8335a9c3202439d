#pragma once

#include "nfe/transmission/ssl/DadosCertificado.h"
#include "nfe/transmission/ssl/SSLTypes.h"

#include <string>
#include <string_view>

namespace qv {

class TDFeSSL;

// Certificate and crypto back end of TDFeSSL. This base offers only the
// certificate sources that need no library and refuses the rest.
class TDFeSSLCryptClass {
public:
    explicit TDFeSSLCryptClass(TDFeSSL& ssl);
    virtual ~TDFeSSLCryptClass();
    TDFeSSLCryptClass(const TDFeSSLCryptClass&) = delete;
    TDFeSSLCryptClass& operator=(const TDFeSSLCryptClass&) = delete;

    virtual std::string ClassName() const { return "TDFeSSLCryptClass"; }

    virtual std::string CertPFXData();
    virtual void CarregarCertificadoDeArquivoPFX();
    virtual void CarregarCertificadoDeURLPFX();
    virtual void CarregarCertificadoDeDadosPFX();
    virtual void CarregarCertificadoDeNumeroSerie();
    virtual void CarregarDadosCertificado();
    virtual void Clear();
    virtual std::string Versao();
    // Raw digest of the data or, with assina, the RSA signature of it.
    virtual std::string CalcHash(std::string_view dados, TSSLDgst digest, bool assina);
    virtual bool ValidarHash(std::string_view dados, TSSLDgst digest, std::string_view hash, bool assinado);
    virtual void DescarregarCertificado();
    virtual std::string SelecionarCertificado();
    virtual void LerCertificadosStore();
    virtual bool CarregarCertificadoPublico(const std::string& dadosX509Base64);

    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    bool CertificadoLido() const { return certificadoLido_; }
    TDadosCertificado& DadosCertificado() { return dados_; }
    TListaCertificados& ListaCertificados() { return lista_; }

protected:
    [[noreturn]] void naoSuportado(const std::string& operacao) const;

    TDFeSSL& ssl_;
    bool certificadoLido_ = false;
    TDadosCertificado dados_;
    TListaCertificados lista_;
};

} // namespace qv
