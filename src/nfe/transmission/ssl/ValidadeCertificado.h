#pragma once

namespace qv {

class TDFeSSL;

// Refuses an expired certificate (loading it when needed), before anything is
// sent with it: "Data de Validade do Certificado já expirou: DD/MM/YYYY".
void VerificarValidadeCertificado(TDFeSSL& ssl);

} // namespace qv
