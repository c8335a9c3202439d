#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/transmission/util/DataHoraFuso.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace qv {
namespace {

TEST(DataHoraFuso, ConfiguredZone)
{
    // TZ is America/Sao_Paulo (UTC-3) in the test runs.
    setCurrentClock(std::make_shared<FixedClock>(*DateTime::fromParts({2024, 3, 5, 10, 0, 0, 0})));
    TConfiguracoesNFe cfg;
    auto& ws = cfg.WebServices();
    EXPECT_EQ(DataHoraFusoConfigurado(ws).format("hh:nn"), "10:00");
    ws.TimeZoneConf.ModoDeteccao = TTimeZoneModoDeteccao::tzFIS;
    ws.setUF("AM");
    EXPECT_EQ(DataHoraFusoConfigurado(ws).format("hh:nn"), "09:00");
    ws.TimeZoneConf.ModoDeteccao = TTimeZoneModoDeteccao::tzManual;
    ws.TimeZoneConf.TimeZoneStr = "-05:00";
    EXPECT_EQ(DataHoraFusoConfigurado(ws).format("hh:nn"), "08:00");
    setCurrentClock(std::make_shared<SystemClock>());
}

// A computer kept in another zone stamps the same instant in the
// configured one; in the configured zone itself nothing moves.
TEST(DataHoraFuso, LocalTimeInTheConfiguredZone)
{
    const char* antes = std::getenv("TZ");
    const std::string tzAntes = antes ? antes : "";
    const DateTime local = *DateTime::fromParts({2026, 12, 17, 22, 55, 0, 0});
    TConfiguracoesNFe cfg;
    auto& ws = cfg.WebServices();
    ws.TimeZoneConf.ModoDeteccao = TTimeZoneModoDeteccao::tzManual;
    ws.TimeZoneConf.TimeZoneStr = "-03:00";
    const struct {
        const char* tz;
        TTimeZoneModoDeteccao modo;
        const char* uf;
        const char* esperado;
    } casos[] = {{"UTC", TTimeZoneModoDeteccao::tzManual, "SP", "19:55"},
                 {"America/Sao_Paulo", TTimeZoneModoDeteccao::tzManual, "SP", "22:55"},
                 {"America/Sao_Paulo", TTimeZoneModoDeteccao::tzFIS, "AM", "21:55"},
                 {"UTC", TTimeZoneModoDeteccao::tzSistema, "SP", "22:55"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tz);
        ::setenv("TZ", c.tz, 1);
        ::tzset();
        ws.TimeZoneConf.ModoDeteccao = c.modo;
        ws.setUF(c.uf);
        EXPECT_EQ(ParaFusoConfigurado(local, ws).format("dd/mm hh:nn"), std::string("17/12 ") + c.esperado);
    }
    if (antes)
        ::setenv("TZ", tzAntes.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

} // namespace
} // namespace qv
