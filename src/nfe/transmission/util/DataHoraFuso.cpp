#include "nfe/transmission/util/DataHoraFuso.h"

#include "nfe/model/validation/FusoHorario.h"
#include "nfe/model/writer/TimeZoneConf.h"
#include "nfe/transmission/config/WebServicesConf.h"
#include "platform/Clock.h"

#include <ctime>
#include <optional>

namespace qv {

namespace {

// Local wall clock of the process minus its own offset = UTC.
DateTime agoraUTC()
{
    const DateTime local = currentClock().now();
    const std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    return local.addMilliseconds(-static_cast<std::int64_t>(lt.tm_gmtoff) * 1000);
}

bool lerOffset(const std::string& s, int& minutos)
{
    if (s.size() != 6 || (s[0] != '+' && s[0] != '-') || s[3] != ':')
        return false;
    for (const int i : {1, 2, 4, 5})
        if (s[i] < '0' || s[i] > '9')
            return false;
    const int h = (s[1] - '0') * 10 + (s[2] - '0');
    const int m = (s[4] - '0') * 10 + (s[5] - '0');
    if (h > 14 || m > 59)
        return false;
    minutos = (h * 60 + m) * (s[0] == '-' ? -1 : 1);
    return true;
}

} // namespace

// The configured zone's offset in minutes; nothing for the system's zone.
std::optional<int> offsetConfigurado(const TWebServicesConf& ws)
{
    int minutos = 0;
    switch (ws.TimeZoneConf.ModoDeteccao) {
    case TTimeZoneModoDeteccao::tzSistema: return std::nullopt;
    case TTimeZoneModoDeteccao::tzFIS: return nfe::OffsetUTCEstado(ws.UF());
    case TTimeZoneModoDeteccao::tzManual:
        if (!lerOffset(ws.TimeZoneConf.TimeZoneStr, minutos))
            return std::nullopt;
        return minutos;
    }
    return std::nullopt;
}

DateTime DataHoraFusoConfigurado(const TWebServicesConf& ws)
{
    const auto minutos = offsetConfigurado(ws);
    if (!minutos)
        return currentClock().now();
    return agoraUTC().addMilliseconds(static_cast<std::int64_t>(*minutos) * 60'000);
}

DateTime ParaFusoConfigurado(DateTime local, const TWebServicesConf& ws)
{
    const auto minutos = offsetConfigurado(ws);
    if (!minutos || local.isZero())
        return local;
    // This computer's offset at that moment (its zone may keep summer time).
    const long proprio = nfe::OffsetSistemaSegundos(local);
    return local.addMilliseconds((static_cast<std::int64_t>(*minutos) * 60 - proprio) * 1000);
}

} // namespace qv
