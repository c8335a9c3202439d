#pragma once

#include "platform/DateTime.h"

#include <string>

namespace qv {

class TWebServicesConf;

// "now" in the configured zone: the system's, the state's, or a fixed
// "±hh:mm" (the system's when that text is not valid).
DateTime DataHoraFusoConfigurado(const TWebServicesConf& ws);

// A wall-clock time of this computer as the wall clock of the configured
// zone: the same instant, so a machine kept in UTC does not stamp documents
// hours ahead of the authority's clock. Unchanged for the system's zone.
DateTime ParaFusoConfigurado(DateTime local, const TWebServicesConf& ws);

} // namespace qv
