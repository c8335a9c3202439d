#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/transmission/util/DataHoraFuso.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace qv
