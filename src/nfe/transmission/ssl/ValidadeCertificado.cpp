#include "nfe/transmission/ssl/ValidadeCertificado.h"

#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "platform/Clock.h"

namespace qv {

void VerificarValidadeCertificado(TDFeSSL& ssl)
{
    const DateTime venc = ssl.CertDataVenc();
    if (venc < currentClock().now())
        throw EQvDFeException("Data de Validade do Certificado já expirou: " + venc.format("dd/mm/yyyy"));
}

} // namespace qv
