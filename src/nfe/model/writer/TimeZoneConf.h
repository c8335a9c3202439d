#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

// Where the UTC offset of the document's date-times comes from. Each writer
// holds its own setting, so documents generated on different threads never
// share one.
namespace qv::nfe {

enum class TTimeZoneModoDeteccao : std::uint8_t { tzSistema, tzFIS, tzManual };

struct TTimeZoneConf {
    TTimeZoneModoDeteccao ModoDeteccao = TTimeZoneModoDeteccao::tzFIS;
    std::string TimeZoneStr = "-03:00"; // used by tzManual, as "+hh:mm" or "-hh:mm"
};

// The state's abbreviation for an IBGE state code; codes 90, 91 and unknown
// codes count as DF.
std::string UFDoCodigo(int cUF);
// "-03:00", "-04:00" or "-05:00" by state (no daylight saving).
std::string OffsetDaUF(std::string_view uf);
// The offset under the setting for a local time in the given state.
std::string OffsetUTC(DateTime quando, std::string_view uf, const TTimeZoneConf& conf);
// YYYY-MM-DDThh:mm:ss followed by the offset.
std::string DataHoraComOffset(DateTime quando, std::string_view uf, const TTimeZoneConf& conf);

} // namespace qv::nfe
