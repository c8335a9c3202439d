#pragma once

#include "platform/DateTime.h"

#include <string>

namespace qv {

class TWebServicesConf;

// UTC offset of a state in minutes (no daylight saving since 2019);
// Brasília time for the others.
int OffsetUTCEstado(const std::string& uf);
// "now" in the configured zone: the system's, the state's, or a fixed
// "±hh:mm" (the system's when that text is not valid).
DateTime DataHoraFusoConfigurado(const TWebServicesConf& ws);

} // namespace qv
