#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv::nfe {

// Where the UTC offset of a document's date-times comes from: the computer's
// zone, the state's, or a fixed text.
enum class TTimeZoneModoDeteccao : std::uint8_t { tzSistema, tzFIS, tzManual };

struct TTimeZoneConf {
    TTimeZoneModoDeteccao ModoDeteccao = TTimeZoneModoDeteccao::tzFIS;
    std::string TimeZoneStr = "-03:00"; // used by tzManual, as "+hh:mm" or "-hh:mm"
};

// UTC offset of a state in minutes (no daylight saving since 2019); Brasília
// time for the others.
int OffsetUTCEstado(std::string_view uf);
// The same as "-03:00", "-04:00" or "-05:00".
std::string OffsetDaUF(std::string_view uf);
// Minutes as "+hh:mm" / "-hh:mm".
std::string FormatarOffsetUTC(int minutos);

} // namespace qv::nfe
