#pragma once

#include "nfce/ConfiguracaoQV.h"

#include <string>

namespace qv::nfce {

// The check list of the checkout: the tax authority's service, the company's
// registration and the certificate. Each check runs on a fresh component set
// up by ConfigurarQV and answers a text for the list; none ever raises.
class TVerificacaoNFCe {
public:
    TVerificacaoNFCe(TDadosMinhaEmpresa empresa, TConfiguracaoNFCe configuracao);

    // Status code + " : " + reason; "107" means the service is running.
    std::string VerificarConexaoSEFAZ();
    // The cadastre answer for the company's state and CNPJ, as code + " : " + reason.
    std::string VerificarCadastroSEFAZ();
    std::string VerificarCertificado();

private:
    TDadosMinhaEmpresa empresa_;
    TConfiguracaoNFCe configuracao_;
};

} // namespace qv::nfce
