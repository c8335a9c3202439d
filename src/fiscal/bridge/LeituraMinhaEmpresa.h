#pragma once

#include "nfce/MontagemNFCe.h"

#include <optional>

namespace qv {

// The own-company row as the tax pass and the NF-e read it; nothing when it
// cannot be read or is not registered. The NF-e environment (ambiente_NFe)
// goes where the component set-up reads the environment.
std::optional<nfce::TDadosMinhaEmpresa> LerMinhaEmpresa();

} // namespace qv
