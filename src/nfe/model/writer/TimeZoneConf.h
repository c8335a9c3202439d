#pragma once

#include "nfe/model/validation/FusoHorario.h"
#include "platform/DateTime.h"

#include <string>
#include <string_view>

// Each writer holds its own time-zone setting, so documents generated on
// different threads never share one.
namespace qv::nfe {

// The seconds the computer's own zone is ahead of UTC at that local time.
long OffsetSistemaSegundos(DateTime quando);
// The offset under the setting for a local time in the given state.
std::string OffsetUTC(DateTime quando, std::string_view uf, const TTimeZoneConf& conf);
// YYYY-MM-DDThh:mm:ss followed by the offset.
std::string DataHoraComOffset(DateTime quando, std::string_view uf, const TTimeZoneConf& conf);

} // namespace qv::nfe
