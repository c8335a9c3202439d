#include "nfe/model/writer/TimeZoneConf.h"

#include <cstdio>
#include <ctime>

namespace qv::nfe {

long OffsetSistemaSegundos(DateTime quando) {
    const DateParts p = quando.parts();
    std::tm local{};
    local.tm_year = p.year - 1900;
    local.tm_mon = p.month - 1;
    local.tm_mday = p.day;
    local.tm_hour = p.hour;
    local.tm_min = p.minute;
    local.tm_sec = p.second;
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    std::tm convertido{};
    localtime_r(&t, &convertido);
    return convertido.tm_gmtoff;
}

namespace {

// The system's offset as "±hh:mm".
std::string offsetDoSistema(DateTime quando) {
    long segundos = OffsetSistemaSegundos(quando);
    const char sinal = segundos < 0 ? '-' : '+';
    if (segundos < 0)
        segundos = -segundos;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sinal, segundos / 3600, (segundos % 3600) / 60);
    return buf;
}

} // namespace

std::string OffsetUTC(DateTime quando, std::string_view uf, const TTimeZoneConf& conf) {
    switch (conf.ModoDeteccao) {
    case TTimeZoneModoDeteccao::tzSistema:
        return offsetDoSistema(quando);
    case TTimeZoneModoDeteccao::tzManual:
        return conf.TimeZoneStr;
    case TTimeZoneModoDeteccao::tzFIS:
        break;
    }
    return OffsetDaUF(uf);
}

std::string DataHoraComOffset(DateTime quando, std::string_view uf, const TTimeZoneConf& conf) {
    return quando.format("yyyy-mm-dd") + "T" + quando.format("hh:nn:ss") + OffsetUTC(quando, uf, conf);
}

} // namespace qv::nfe
