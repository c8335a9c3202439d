#include "nfe/model/validation/Estados.h"
#include "nfe/model/writer/TNFeW.h"
#include "nfe/model/writer/TimeZoneConf.h"
#include "tests/nfe/model/writer/FixturesNFe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace qv::nfe {
namespace {

std::string gerar(TNFe& nfe, const TTimeZoneConf& fuso = {}) {
    TNFeW w(nfe);
    w.TimeZoneConf = fuso;
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

TEST(TimeZoneConf, OffsetPorEstadoManualESistema) {
    const DateTime t = *DateTime::fromDate(2026, 7, 1);
    struct Caso {
        int cUF;
        const char* offset;
    };
    for (const Caso& c : {Caso{12, "-05:00"}, Caso{13, "-04:00"}, Caso{51, "-04:00"}, Caso{35, "-03:00"},
                          Caso{53, "-03:00"}, Caso{91, "-03:00"}, Caso{77, "-03:00"}})
        EXPECT_EQ(OffsetUTC(t, UFDoCodigo(c.cUF), {}), c.offset) << c.cUF;
    EXPECT_EQ(OffsetUTC(t, "AC", {TTimeZoneModoDeteccao::tzManual, "-02:00"}), "-02:00");
    // The computer's zone, here Sao Paulo (no daylight saving since 2019).
    const char* antes = std::getenv("TZ");
    const std::string anterior = antes ? antes : "";
    setenv("TZ", "America/Sao_Paulo", 1);
    tzset();
    EXPECT_EQ(OffsetUTC(t, "AC", {TTimeZoneModoDeteccao::tzSistema, ""}), "-03:00");
    EXPECT_EQ(OffsetUTC(*DateTime::fromDate(2018, 1, 10), "AC", {TTimeZoneModoDeteccao::tzSistema, ""}),
              "-02:00");
    if (antes)
        setenv("TZ", anterior.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(TNFeWVersoes, DhEmiDoEstadoDoEmitente) {
    TNFe nfe = test::NFCeConsumidorNaoIdentificado();
    nfe.Ide.cUF = 12;
    EXPECT_NE(gerar(nfe).find("<dhEmi>2026-03-10T14:30:05-05:00</dhEmi>"), std::string::npos);
    EXPECT_NE(gerar(nfe, {TTimeZoneModoDeteccao::tzManual, "-03:00"})
                  .find("<dhEmi>2026-03-10T14:30:05-03:00</dhEmi>"),
              std::string::npos);
}

TEST(TNFeWVersoes, Layout200TemDatasSeparadasEIndPag) {
    TNFe nfe = test::NFeEmpresaComTransporte();
    nfe.infNFe.SetVersao(2.0);
    nfe.Ide.hSaiEnt = nfe.Ide.dSaiEnt;
    const std::string xml = gerar(nfe);
    EXPECT_NE(xml.find("<infNFe versao=\"2.00\""), std::string::npos);
    EXPECT_NE(xml.find("<natOp>VENDA DE MERCADORIA</natOp><indPag>0</indPag><mod>55</mod>"),
              std::string::npos);
    EXPECT_NE(
        xml.find("<dEmi>2026-03-10</dEmi><dSaiEnt>2026-03-10</dSaiEnt><hSaiEnt>16:00:00</hSaiEnt><tpNF>"),
        std::string::npos);
    EXPECT_EQ(xml.find("<dhEmi>"), std::string::npos);
    EXPECT_EQ(xml.find("<indFinal>"), std::string::npos);
    EXPECT_EQ(xml.find("<pag>"), std::string::npos);
    EXPECT_EQ(xml.find("<infRespTec>"), std::string::npos);
}

TEST(TNFeWVersoes, Layout310SemIndicadoresNovos) {
    TNFe nfe = test::NFeEmpresaComTransporte();
    nfe.infNFe.SetVersao(3.10);
    const std::string xml = gerar(nfe);
    EXPECT_NE(xml.find("<indPag>0</indPag>"), std::string::npos);
    EXPECT_NE(xml.find("<indIEDest>1</indIEDest>"), std::string::npos);
    EXPECT_EQ(xml.find("<vFCP>"), std::string::npos);
    EXPECT_EQ(xml.find("<indIntermed>"), std::string::npos);
    EXPECT_EQ(xml.find("SEM GTIN"), std::string::npos);
}

TEST(TNFeWVersoes, VersaoNaoInformadaValeComo200) {
    TNFe nfe = test::NFCeConsumidorNaoIdentificado();
    nfe.infNFe = TInfNFe{};
    TNFeW w(nfe);
    w.GerarXml();
    EXPECT_EQ(w.Versao(), "2.00");
}

} // namespace
} // namespace qv::nfe
