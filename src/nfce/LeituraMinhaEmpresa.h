#pragma once

#include "nfce/ConfiguracaoQV.h"

namespace qv {
class Dataset;
}

namespace qv::nfce {

// The own-company row (the current record of the back end's "MinhaEmpresa"
// reply) as the NF-e and NFC-e engine takes it; the environment is the
// NFC-e's.
TDadosMinhaEmpresa DadosMinhaEmpresa(Dataset& d);

} // namespace qv::nfce
