#include "nfe/transmission/util/ValidadorCNPJCPF.h"
#include "nfe/transmission/util/ValidadoresDFe.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class ValidadoresDFeTest : public ::testing::Test {
protected:
    // Year-relative rules are checked in 2026.
    void SetUp() override { setCurrentClock(std::make_shared<FixedClock>(*DateTime::fromDate(2026, 6, 15))); }
    void TearDown() override { setCurrentClock(std::make_shared<SystemClock>()); }
};

TEST_F(ValidadoresDFeTest, CodesAndNumbers)
{
    struct Caso {
        const char* nome;
        bool esperado;
        bool obtido;
    };
    const Caso casos[] = {
        {"UF 35", true, ValidarCodigoUF(35)},
        {"UF 91", true, ValidarCodigoUF(91)},
        {"UF 10", false, ValidarCodigoUF(10)},
        {"UF EX", true, ValidarUF("EX")},
        {"UF sp", false, ValidarUF("sp")},
        {"AAMM 2413", false, ValidarAAMM("2413")},
        {"AAMM 2412", true, ValidarAAMM("2412")},
        {"municipio 9999999", true, ValidarCodigoMunicipio(9999999)},
        {"municipio 3550308", true, ValidarCodigoMunicipio(3550308)},
        {"municipio 3550309", false, ValidarCodigoMunicipio(3550309)},
        {"municipio 2201919", true, ValidarCodigoMunicipio(2201919)},
        {"municipio 2201910", false, ValidarCodigoMunicipio(2201910)},
        {"municipio 3500000", false, ValidarCodigoMunicipio(3500000)},
        {"servico 1401", true, ValidarCodigoListaServico("1401")},
        {"servico 1707", false, ValidarCodigoListaServico("1707")},
        {"modelo 2 em 3.10", false, ValidarModeloNFReferenciada(2, 3.10)},
        {"modelo 2 em 4.00", true, ValidarModeloNFReferenciada(2, 4.00)},
        {"RE zeros", true, ValidarNumeroRE("000000000000")},
        {"RE deste ano", true, ValidarNumeroRE("261234567001")},
        {"RE tres anos", false, ValidarNumeroRE("231234567001")},
        {"RE sequencia 000", false, ValidarNumeroRE("261234567000")},
        {"drawback", true, ValidarNumeroDrawback("261234560")},
        {"drawback 11 digitos", true, ValidarNumeroDrawback("20261234560")},
        {"drawback digito errado", false, ValidarNumeroDrawback("261234561")},
        {"RECOPI", true, ValidarNumeroRECOPI("20120101000000000133")},
        {"RECOPI errado", false, ValidarNumeroRECOPI("20120101000000000134")},
        {"NVE AB1234", true, ValidarCodigoNVE("AB1234")},
        {"NVE A12345", false, ValidarCodigoNVE("A12345")},
        {"SUFRAMA com pontuacao", true, ValidarSUFRAMA("1000.0000-1")},
        {"SUFRAMA errado", false, ValidarSUFRAMA("100000002")},
        {"GTIN-13", true, ValidarGTIN("7891000315507")},
        {"GTIN-13 errado", false, ValidarGTIN("7891000315508")},
        {"numerico", true, ValidarNumerico("0123")},
        {"numerico vazio", false, ValidarNumerico("")},
        {"CNPJ", true, ValidarCNPJ("11.222.333/0001-81")},
        {"CNPJ repetido", false, ValidarCNPJ("11111111111111")},
        {"CPF", true, ValidarCPF("111.444.777-35")},
        {"CPF errado", false, ValidarCPF("11144477736")},
        {"CNPJ ou CPF", true, ValidarCNPJouCPF("11144477735")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.obtido, c.esperado) << c.nome;
}

TEST_F(ValidadoresDFeTest, CountryCodes)
{
    EXPECT_EQ(ValidarCodigoPais(1058), 1);
    EXPECT_EQ(ValidarCodigoPais(132), 0); // right check digit, not in the table
    EXPECT_EQ(ValidarCodigoPais(133), -1);
    DefinirTabelaPaises({132});
    EXPECT_EQ(ValidarCodigoPais(132), 1);
    EXPECT_EQ(ValidarCodigoPais(1058), 1);
    DefinirTabelaPaises({});
}

TEST_F(ValidadoresDFeTest, HashCSRT)
{
    // Oracle: Python's hashlib over the same bytes.
    EXPECT_EQ(GerarHashCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", "35240312345678000195550010000000011000000019"),
              "DjbnKZqonnLYvxFIosqn1E4j42c=");
}

} // namespace
} // namespace qv

#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/transmission/util/DataHoraFuso.h"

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
