#include "data/common/Config.h"
#include "data/common/ConversionError.h"
#include "data/common/FuncoesApoio.h"

#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace qv {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ArquivosUsuario, SettingsReadBackInAnotherCase) {
    test::ScopedUserFolder folder;
    EXPECT_EQ(TFuncoesApoio::ResgatarConfiguracao("EQUIPAMENTO", "TOKEN"), "");
    TFuncoesApoio::GravarConfiguracao("EQUIPAMENTO", "TOKEN", "abc123");
    TFuncoesApoio::GravarConfiguracao("", "Tema", "Escuro");
    TFuncoesApoio::GravarConfiguracao("RELATORIO FAVORITO", "15", "S");
    TFuncoesApoio::GravarConfiguracao("relatorio favorito", "MARCADO", "S");

    EXPECT_EQ(TFuncoesApoio::ResgatarConfiguracao("equipamento", "token"), "abc123");
    EXPECT_EQ(TFuncoesApoio::ResgatarConfiguracao("CONFIG", "TEMA"), "Escuro");
    EXPECT_EQ(TFuncoesApoio::ResgatarConfiguracao("  ", "tema"), "Escuro");
    EXPECT_EQ(TFuncoesApoio::ResgatarConfiguracao("EQUIPAMENTO", "OUTRA"), "");
    EXPECT_EQ(TFuncoesApoio::ResgatarGrupoConfiguracao("Relatorio Favorito"),
              (std::vector<std::string>{"15", "MARCADO"}));
    EXPECT_TRUE(TFuncoesApoio::ResgatarGrupoConfiguracao("NFCE").empty());

    const std::filesystem::path file = folder.path() / "Configuracao.ini";
    EXPECT_TRUE(IniFile::load(file).sectionExists("CONFIG"));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u); // the file holds the device token
}

TEST(ArquivosUsuario, ASettingThatCannotBeStoredRaises) {
    const test::TempDir dir;
    const std::filesystem::path notAFolder = dir.path() / "arquivo";
    std::ofstream(notAFolder) << "x";
    ::setenv("QUORVEL_USER_FOLDER", notAFolder.c_str(), 1);
    EXPECT_THROW(TFuncoesApoio::GravarConfiguracao("EQUIPAMENTO", "TOKEN", "abc"), std::runtime_error);
    EXPECT_EQ(TFuncoesApoio::ResgatarConfiguracao("EQUIPAMENTO", "TOKEN"), "");
    ::unsetenv("QUORVEL_USER_FOLDER");
}

TEST(ArquivosUsuario, ASettingCannotWriteOtherKeys) {
    test::ScopedUserFolder folder;
    EXPECT_THROW(TFuncoesApoio::GravarConfiguracao("EQUIPAMENTO", "TOKEN", "x\r\n[OUTRA]\r\nCHAVE=1"),
                 std::runtime_error);
    EXPECT_THROW(TFuncoesApoio::GravarConfiguracao("A]B", "TOKEN", "x"), std::runtime_error);
    EXPECT_THROW(TFuncoesApoio::GravarConfiguracao("EQUIPAMENTO", "A=B", "x"), std::runtime_error);
    EXPECT_THROW(TFuncoesApoio::GravarConfiguracao("EQUIPAMENTO", " ", "x"), std::runtime_error);
    EXPECT_TRUE(TFuncoesApoio::ResgatarGrupoConfiguracao("OUTRA").empty());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Configuracao.ini"));
}

TEST(ArquivosUsuario, RememberedLoginsMostRecentFirst) {
    test::ScopedUserFolder folder;
    std::filesystem::remove_all(folder.path());
    EXPECT_TRUE(TFuncoesApoio::BuscarArquivoLMIni().empty());
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "LmIni.ini"));

    TFuncoesApoio::GravaArquivoLMIni("ana@loja.com");
    TFuncoesApoio::GravaArquivoLMIni("joão@loja.com");
    TFuncoesApoio::GravaArquivoLMIni("ana@loja.com");
    EXPECT_EQ(TFuncoesApoio::BuscarArquivoLMIni(),
              (std::vector<std::string>{"ana@loja.com", "joão@loja.com"}));
    TFuncoesApoio::GravaArquivoLMIni("ANA@loja.com");
    EXPECT_EQ(TFuncoesApoio::BuscarArquivoLMIni(),
              (std::vector<std::string>{"ANA@loja.com", "ana@loja.com", "joão@loja.com"}));
    // Windows ANSI text with CR LF line ends.
    EXPECT_EQ(readFile(folder.path() / "LmIni.ini"), "ANA@loja.com\r\nana@loja.com\r\njo\xE3o@loja.com\r\n");
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        setCurrentClock(clock);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        setCurrentClock(nullptr);
    }
    test::TempDir dir;
    std::filesystem::path previous;
    std::shared_ptr<FixedClock> clock =
        std::make_shared<FixedClock>(*DateTime::fromParts(DateParts{2024, 3, 5, 23, 59, 58, 7}));
};

TEST_F(LogTest, OneFilePerDayInTheWorkingFolder) {
    TFuncoesApoio::GravarLogSt("primeira");
    clock->advanceMs(1500);
    TFuncoesApoio::GravarLogSt("segunda");
    clock->advanceMs(1000);
    TFuncoesApoio::GravarLogSt("depois da meia-noite");
    EXPECT_EQ(readFile(dir.path() / "LogAPICnn_05_03_24.log"),
              "23:59:58:007 - primeira\r\n23:59:59:507 - segunda\r\n");
    EXPECT_EQ(readFile(dir.path() / "LogAPICnn_06_03_24.log"), "00:00:00:507 - depois da meia-noite\r\n");
}

TEST_F(LogTest, AFailureToWriteIsSwallowed) {
    std::filesystem::create_directory(dir.path() / "LogAPICnn_05_03_24.log");
    EXPECT_NO_THROW(TFuncoesApoio::GravarLogSt("perdida"));
}

TEST(ArquivosUsuario, AuditRecordCarriesTheLoggedInUser) {
    updateConfig([](TConfig& c) { c.RefUsuario = "15"; });
    std::vector<std::string> sent;
    TFuncoesApoio::setAuditLogSender(
        [&](const std::string& t, const std::string& a, int ref, const std::string& u) {
            sent.push_back(t + "|" + a + "|" + std::to_string(ref) + "|" + u);
        });
    TFuncoesApoio::GravarLog("Produto", "Alterar", "42");
    TFuncoesApoio::GravarLog("Produto", "Alterar", "");
    EXPECT_THROW(TFuncoesApoio::GravarLog("Produto", "Alterar", "4x"), ConversionError);
    EXPECT_EQ(sent, (std::vector<std::string>{"Produto|Alterar|42|15"}));
    TFuncoesApoio::setAuditLogSender(nullptr);
    publishConfig(TConfig{});
}

} // namespace
} // namespace qv
