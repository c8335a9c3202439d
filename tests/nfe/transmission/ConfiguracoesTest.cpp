#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/transmission/config/SchemaNFe.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "platform/Clock.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include "QuorvelCaminhos.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(ConfiguracoesTest, DefaultsAndValueRules)
{
    TConfiguracoesNFe cfg;
    EXPECT_EQ(cfg.SessaoIni, "NFe");
    EXPECT_EQ(cfg.WebServices().ResourceName, "QvNFeServicos");
    EXPECT_EQ(cfg.Geral().ModeloDFCodigo(), 55);
    EXPECT_EQ(cfg.Geral().FormaEmissaoCodigo(), 1);
    EXPECT_EQ(cfg.WebServices().AmbienteCodigo(), 2);
    EXPECT_EQ(cfg.Geral().FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    cfg.Geral().setFormatoAlerta("sem campos");
    EXPECT_EQ(cfg.Geral().FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    cfg.Geral().setFormatoAlerta("%MSG%");
    EXPECT_EQ(cfg.Geral().FormatoAlerta(), "%MSG%");

    auto& ws = cfg.WebServices();
    ws.setUF("sp");
    ws.setUF("XX");
    EXPECT_EQ(ws.UF(), "SP");
    EXPECT_EQ(ws.UFCodigo(), 35);
    ws.setUF("MG");
    EXPECT_EQ(ws.UFCodigo(), 31);
    ws.setTentativas(-3);
    EXPECT_EQ(ws.Tentativas(), 5);
    ws.setIntervaloTentativas(500);
    EXPECT_EQ(ws.IntervaloTentativas(), 1000u);
    ws.setIntervaloTentativas(1001);
    EXPECT_EQ(ws.IntervaloTentativas(), 1001u);

    cfg.Geral().setIdCSC("7");
    EXPECT_EQ(cfg.Geral().IdCSC(), "000007");
    cfg.Geral().setIdCSC("abc");
    EXPECT_EQ(cfg.Geral().IdCSC(), "000000");
    cfg.Geral().setCSC("  CSC123 ");
    EXPECT_EQ(cfg.Geral().CSC(), "CSC123");
    cfg.Certificados().setNumeroSerie("  1a 2b 3c ");
    EXPECT_EQ(cfg.Certificados().NumeroSerie(), "1A2B3C");
    cfg.Geral().setModeloDF(conf::TfisModeloDF::moNFCe);
    EXPECT_EQ(cfg.Geral().ModeloDFCodigo(), 65);

    auto& arq = cfg.Arquivos();
    arq.setSepararPorDia(true);
    EXPECT_TRUE(arq.SepararPorMes());
    arq.setSepararPorMes(false);
    EXPECT_FALSE(arq.SepararPorDia());

    test::TempDir dir;
    try {
        cfg.LerParams((dir.path() / "nada.ini").string());
        FAIL();
    } catch (const EQvDFeException& e) {
        EXPECT_EQ(std::string(e.what()), "Arquivo de Parâmetro não encontrado: " + (dir.path() / "nada.ini").string());
    }
    std::ofstream(dir.path() / "servicos.ini") << "[NFCe_SP_H]\r\nUsar=NFe_SVRS_H\r\n";
    cfg.LerParams((dir.path() / "servicos.ini").string());
    ASSERT_GE(ws.Params.size(), 2u);
    EXPECT_EQ(ws.Params[1], "Usar=NFe_SVRS_H");
}

TEST(ConfiguracoesTest, BackEndTrioAndForwarding)
{
    TDFeSSL ssl;
    TConfiguracoesNFe cfg(&ssl);
    auto& g = cfg.Geral();
    g.setSSLLib(libOpenSSL);
    EXPECT_EQ(ssl.SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(ssl.SSLXmlSignLib(), xsLibXml2);
    g.setSSLCryptLib(cryWinCrypt);
    EXPECT_EQ(g.SSLLib(), libCustom);
    g.setSSLHttpLib(httpWinHttp);
    g.setSSLXmlSignLib(xsLibXml2);
    EXPECT_EQ(g.SSLLib(), libWinCrypt);
    EXPECT_EQ(ssl.SSLCryptClass().ClassName(), "TDFeOpenSSL");
    try {
        g.setSSLLib(libCapicom);
        FAIL();
    } catch (const EQvDFeException& e) {
        EXPECT_STREQ(e.what(), "Suporte a libCapicom não disponível");
    }
    EXPECT_EQ(ssl.SSLCryptLib(), cryWinCrypt);
    EXPECT_EQ(g.SSLLib(), libWinCrypt);

    cfg.WebServices().setTimeOut(1500);
    cfg.WebServices().setProxyHost("proxy");
    EXPECT_EQ(ssl.TimeOut(), 1500);
    EXPECT_EQ(ssl.ProxyHost(), "proxy");

    // The same password twice is forwarded once: the loaded certificate stays.
    cfg.Certificados().setArquivoPFX(test::TestPki::get().empresaPfx.string());
    cfg.Certificados().setSenha(test::TestPki::get().senha);
    ssl.CarregarCertificado();
    cfg.Certificados().setSenha(test::TestPki::get().senha);
    EXPECT_TRUE(ssl.CertificadoLido());
    EXPECT_EQ(cfg.Certificados().Senha(), test::TestPki::get().senha);
}

TEST(ConfiguracoesTest, AssignKeepsTheTargetsOwnFlags)
{
    TConfiguracoesNFe a, b;
    a.Geral().IdentarXML = true;
    a.Certificados().VerificarValidade = false;
    a.Arquivos().SepararPorAno = true;
    a.Geral().setCSC("X1");
    a.Certificados().setSenha("segredo");
    a.WebServices().setUF("RJ");
    a.Arquivos().PathNFe = "/docs";
    a.SessaoIni = "Outra";
    b.Assign(a);
    EXPECT_FALSE(b.Geral().IdentarXML);
    EXPECT_TRUE(b.Certificados().VerificarValidade);
    EXPECT_FALSE(b.Arquivos().SepararPorAno);
    EXPECT_EQ(b.Geral().CSC(), "X1");
    EXPECT_EQ(b.Certificados().Senha(), "segredo");
    EXPECT_EQ(b.WebServices().UFCodigo(), 33);
    EXPECT_EQ(b.Arquivos().PathNFe, "/docs");
    EXPECT_EQ(b.SessaoIni, "NFe");
}

class PastasTest : public ::testing::Test {
protected:
    void SetUp() override { base = dir.path().string() + "/Docs"; }
    std::string rel(const std::string& p) const { return p.substr(base.size()); }

    test::TempDir dir;
    std::string base;
    TConfiguracoesNFe cfg;
    DateTime marco = *DateTime::fromDate(2024, 3, 5);
};

TEST_F(PastasTest, PointOfSaleTree)
{
    auto& a = cfg.Arquivos();
    a.setPathSalvar(base);
    EXPECT_EQ(a.GetPathNFe(marco, "12.345.678/0001-95", "", 65), base);

    TConfiguracoesNFe pdv;
    auto& p = pdv.Arquivos();
    p.setPathSalvar(base);
    p.SepararPorCNPJ = true;
    p.SepararPorModelo = true;
    p.setSepararPorMes(true);
    const std::string pasta = p.GetPathNFe(marco, "12.345.678/0001-95", "", 65);
    EXPECT_EQ(rel(pasta), "/12345678000195/NFCe/202403");
    EXPECT_TRUE(fs::is_directory(pasta));

    // The order is kept after the flags change.
    p.SepararPorCNPJ = false;
    EXPECT_EQ(rel(p.GetPathNFe(marco, "12345678000195", "", 65)), "/12345678000195/NFCe/202403");
}

TEST_F(PastasTest, YearMonthDayAndLiteral)
{
    auto& a = cfg.Arquivos();
    a.setPathSalvar(base);
    a.SepararPorAno = true;
    a.setSepararPorMes(true);
    a.AdicionarLiteral = true;
    EXPECT_EQ(rel(a.GetPathInu("", "")), "/" + currentClock().now().format("yyyy") + "/" +
                                              currentClock().now().format("mm") + "/Inu");
    EXPECT_EQ(rel(a.GetPath(base + "/Evento", "Evento", "", "", marco)), "/Evento/2024/03/Evento");
    EXPECT_EQ(rel(a.GetPathEvento("Cancelamento", "", "", marco)), "/2024/03/Evento/Cancelamento");

    TConfiguracoesNFe lit;
    lit.Arquivos().AdicionarLiteral = true;
    EXPECT_EQ(rel(lit.Arquivos().GetPath(base + "/Inu", "Inu")), "/Inu"); // not twice
}

TEST_F(PastasTest, CnpjFromTheLoadedCertificate)
{
    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    TConfiguracoesNFe comDono(&ssl);
    comDono.Certificados().setArquivoPFX(test::TestPki::get().empresaPfx.string());
    comDono.Certificados().setSenha(test::TestPki::get().senha);
    auto& a = comDono.Arquivos();
    a.setPathSalvar(base);
    a.SepararPorCNPJ = true;
    a.SepararPorModelo = true;
    EXPECT_EQ(rel(a.GetPathNFe(marco)), "/12345678000195/NFe");
    EXPECT_EQ(comDono.Arquivos().PathSchemas(), PastaSchemasPadrao());
}

// With nothing configured, the schemas come from the package shipped in the
// source tree (no folder beside the checkout needed); QUORVEL_DATA_DIR moves
// the data folder and a configured folder still wins.
TEST(PastaSchemasTest, InTreeDefaultIsUsedAndCanBeMoved)
{
    ASSERT_EQ(std::getenv("QUORVEL_DATA_DIR"), nullptr);
    const fs::path arvore = fs::path(QUORVEL_SOURCE_DIR) / "data" / "schemas" / "PL_009_V4";
    TDFeSSL ssl;
    TConfiguracoesNFe cfg(&ssl);
    EXPECT_EQ(fs::path(cfg.Arquivos().PathSchemas()), arvore / "");
    TLocalizadorSchemas schemas(cfg.Arquivos());
    double versao = 4.0;
    EXPECT_EQ(schemas.GerarNomeArqSchema("LayNfeAutorizacao", versao), (arvore / "nfe_v4.00.xsd").string());
    EXPECT_TRUE(fs::is_regular_file(arvore / "nfe_v4.00.xsd"));
    EXPECT_TRUE(fs::is_regular_file(arvore / "tiposBasico_v4.00.xsd"));

    test::TempDir outra;
    ::setenv("QUORVEL_DATA_DIR", outra.path().c_str(), 1);
    TConfiguracoesNFe movida(&ssl);
    const std::string pasta = movida.Arquivos().PathSchemas();
    ::unsetenv("QUORVEL_DATA_DIR");
    EXPECT_EQ(fs::path(pasta), outra.path() / "schemas" / "PL_009_V4" / "");

    TConfiguracoesNFe configurada(&ssl);
    configurada.Arquivos().setPathSchemas("/opt/esquemas");
    EXPECT_EQ(configurada.Arquivos().PathSchemas(), "/opt/esquemas/");
}

} // namespace
} // namespace qv
