#include "nfe/transmission/config/ConfigEnums.h"

#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"

#include <string>

namespace qv::conf {

int codigoTipoEmissao(TfisTipoEmissao t) { return std::stoi(nfe::TipoEmissaoToStr(t)); }

int codigoModelo(TfisModeloDF m) { return std::stoi(nfe::ModeloDFToStr(m)); }

int codigoAmbiente(TfisTipoAmbiente a) { return std::stoi(nfe::TipoAmbienteToStr(a)); }

} // namespace qv::conf
