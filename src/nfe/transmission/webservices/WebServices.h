#pragma once

#include "nfe/transmission/webservices/NFeEnvioWebService.h"
#include "nfe/transmission/webservices/NFeStatusServico.h"

namespace qv {

class TDFeWebServiceOwner;

// The component's service objects, created once and reused.
class TWebServices {
public:
    explicit TWebServices(TDFeWebServiceOwner& owner) : owner_(owner), status_(owner), envio_(owner) {}

    TDFeWebServiceOwner& QvNFe() { return owner_; }
    TNFeStatusServico& StatusServico() { return status_; }
    TNFeEnvioWebService& EnvioWebService() { return envio_; }

private:
    TDFeWebServiceOwner& owner_;
    TNFeStatusServico status_;
    TNFeEnvioWebService envio_;
};

} // namespace qv
