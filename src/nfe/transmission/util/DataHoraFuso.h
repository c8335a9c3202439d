#pragma once

#include "platform/DateTime.h"

#include <string>

namespace qv {

class TWebServicesConf;

// "now" in the configured zone: the system's, the state's, or a fixed
// "±hh:mm" (the system's when that text is not valid).
DateTime DataHoraFusoConfigurado(const TWebServicesConf& ws);

} // namespace qv
