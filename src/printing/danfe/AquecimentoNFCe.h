#pragma once

#include <string>

namespace qv {

class TQvNFe;

// Pays, ahead of the first sale, for what a fresh process does only once:
// the authorisation schema compiled, the certificate and the signer's
// algorithms loaded, the receipt template read and its fonts opened. Runs
// on any thread; nothing it meets is an error (the sale will say so).
void AquecerNFCe(TQvNFe& qv, const std::string& modeloRecibo);

} // namespace qv
