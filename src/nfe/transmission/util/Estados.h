#pragma once

// The state table lives with the validators; kept here until the services
// include that header directly.
#include "nfe/model/validation/Estados.h"

namespace qv {

using nfe::codigoEstado;
using nfe::Estado;
using nfe::Estados;

} // namespace qv
