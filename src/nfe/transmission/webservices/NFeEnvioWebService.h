#pragma once

#include "nfe/transmission/webservices/DFeWebService.h"

#include <string>

namespace qv {

// Sends a message the caller prepared to the address and SOAP action it
// gives; RetWS is the SOAP body of the answer. Saves no files.
class TNFeEnvioWebService : public TNFeWebService {
public:
    explicit TNFeEnvioWebService(TDFeWebServiceOwner& owner);

    void Clear() override;
    std::string ClassName() const override { return "TNFeEnvioWebService"; }

    std::string XMLEnvio, URLEnvio, SoapActionEnvio;
    const std::string& Versao() const { return versao_; }

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string GerarVersaoDadosSoap() override;
    std::string MontarMsgErro(const std::exception& E) override;

private:
    std::string versao_;
};

} // namespace qv
