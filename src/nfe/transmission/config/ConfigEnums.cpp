#include "nfe/transmission/config/ConfigEnums.h"

namespace qv::conf {

int codigoTipoEmissao(TfisTipoEmissao t) { return static_cast<int>(t) + 1; }

int codigoModelo(TfisModeloDF m) { return m == TfisModeloDF::moNFCe ? 65 : 55; }

int codigoAmbiente(TfisTipoAmbiente a) { return a == TfisTipoAmbiente::taProducao ? 1 : 2; }

} // namespace qv::conf
