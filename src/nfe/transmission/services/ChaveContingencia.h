#pragma once

#include <string>

namespace qv {

namespace nfe {
class TNFe;
}

// Modulus-11 digit of the 35 digits of a contingency data key (weights 2 to
// 9 from the right; remainders 0 and 1 give 0). ok: exactly 35 digits.
int DigitoChaveContingencia(const std::string& chave35, bool& ok);

// The 36-digit "DADOS DA NF-E" key printed for documents in contingency.
std::string GerarChaveContingencia(const nfe::TNFe& FNFe);

} // namespace qv
