#include "data/common/FuncoesApoio.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qv {
namespace {

TEST(Sistema, PasswordDigestIsMd5InOurFixedOrder) {
    // The plain MD5 of "abc" is 900150983CD24FB0D6963F7D28E17F72.
    const std::string plain = "900150983CD24FB0D6963F7D28E17F72";
    const std::string digest = TFuncoesApoio::MD5String("abc");
    ASSERT_EQ(digest.size(), 32u);
    std::string a = digest, b = plain;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b); // a rearrangement of the same characters
    EXPECT_EQ(digest, "89FE197C70070226023D15F4F96DD8B3");
    EXPECT_EQ(TFuncoesApoio::MD5String(""), "9D2FD87F9444C0E01E8E889B2D980C00");
    // Characters outside ASCII count as "?".
    EXPECT_EQ(TFuncoesApoio::MD5String("senhã"), TFuncoesApoio::MD5String("senh?"));
}

class ServicesTest : public ::testing::Test {
protected:
    void TearDown() override {
        TFuncoesApoio::setConnectionProbe(nullptr);
        TFuncoesApoio::setOpener(nullptr);
        TFuncoesApoio::setHttpGetter(nullptr);
    }
    test::ScopedUserFolder folder;
};

TEST_F(ServicesTest, ConnectivityTriesBothAddressesInOrder) {
    std::vector<std::string> tried;
    bool secondAnswers = true;
    TFuncoesApoio::setConnectionProbe([&](const std::string& address) {
        tried.push_back(address);
        return secondAnswers && address == "https://127.0.0.1:8446/";
    });
    EXPECT_TRUE(TFuncoesApoio::IsConnected());
    // By default the probe asks for the back end: no public site is needed.
    EXPECT_EQ(tried, (std::vector<std::string>{"https://127.0.0.1:8443/", "https://127.0.0.1:8446/"}));

    secondAnswers = false;
    const TTesteAcesso result = TFuncoesApoio::TesteCominucacao();
    EXPECT_FALSE(result.AcessoOk);
    EXPECT_EQ(result.Menssagem, "Sem acesso a Internet!");

    TFuncoesApoio::GravarConfiguracao("CONEXAO", "TESTEACESSO1", "https://exemplo.com.br/");
    tried.clear();
    TFuncoesApoio::setConnectionProbe([&](const std::string& address) {
        tried.push_back(address);
        return true;
    });
    const TTesteAcesso ok = TFuncoesApoio::TesteCominucacao();
    EXPECT_TRUE(ok.AcessoOk);
    EXPECT_EQ(ok.Menssagem, "");
    EXPECT_EQ(tried, (std::vector<std::string>{"https://exemplo.com.br/"}));
}

TEST_F(ServicesTest, OpenPassesOnlyWebAddressesAndLocalFiles) {
    std::vector<std::string> opened;
    TFuncoesApoio::setOpener([&](const std::string& target) { opened.push_back(target); });
    const test::TempDir dir;
    std::ofstream(dir.path() / "nota.pdf") << "x";
    TFuncoesApoio::Open("https://quorvel.com.br/ajuda");
    TFuncoesApoio::Open("HTTP://quorvel.com.br");
    TFuncoesApoio::Open((dir.path() / "nota.pdf").string());
    TFuncoesApoio::Open("file:///tmp/x.pdf");
    TFuncoesApoio::Open("javascript:alert(1)");
    TFuncoesApoio::Open("smb://servidor/pasta");
    TFuncoesApoio::Open("--help");
    TFuncoesApoio::Open((dir.path() / "nao-existe.pdf").string());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://quorvel.com.br/ajuda", "HTTP://quorvel.com.br",
                                                (dir.path() / "nota.pdf").string(), "file:///tmp/x.pdf"}));
}

TEST_F(ServicesTest, PostalCodeLookup) {
    std::string askedUrl, askedAgent;
    TFuncoesApoio::setHttpGetter([&](const std::string& url, const std::string& agent) {
        askedUrl = url;
        askedAgent = agent;
        return std::string("resultado=1&uf=SP&cidade=São Paulo");
    });
    EXPECT_EQ(TFuncoesApoio::BuscaCEP("01310-100"),
              (std::vector<std::string>{"resultado=1", "uf=SP", "cidade=São Paulo"}));
    EXPECT_EQ(askedUrl, "http://cep.republicavirtual.com.br/web_cep.php?cep=01310100&formato=json");
    EXPECT_EQ(askedAgent, "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2");

    TFuncoesApoio::GravarConfiguracao("CONEXAO", "SERVIDORCEP", "https://cep.exemplo.com.br");
    TFuncoesApoio::BuscaCEP("01310&x=1");
    EXPECT_EQ(askedUrl, "https://cep.exemplo.com.br/web_cep.php?cep=01310%26x%3D1&formato=json");

    TFuncoesApoio::setHttpGetter([](const std::string&, const std::string&) -> std::string {
        throw std::runtime_error("Falha na consulta: HTTP 500");
    });
    EXPECT_THROW(TFuncoesApoio::BuscaCEP("01310100"), std::runtime_error);
}

TEST(Sistema, DesktopShortcut) {
    const test::TempDir desktop;
    ::setenv("XDG_DESKTOP_DIR", desktop.path().c_str(), 1);
    EXPECT_TRUE(TFuncoesApoio::CreateShortcut("/opt/quorvel/Desktop Quorvel", "--perfil $HOME",
                                              "/opt/quorvel", "Quorvel"));
    EXPECT_FALSE(TFuncoesApoio::CreateShortcut("/opt/x", "", "/opt", "../Quorvel"));
    ::unsetenv("XDG_DESKTOP_DIR");
    std::ifstream in(desktop.path() / "Quorvel.desktop");
    std::ostringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "[Desktop Entry]\nType=Application\nName=Quorvel\n"
                             "Exec=\"/opt/quorvel/Desktop Quorvel\" \"--perfil\" \"\\\\$HOME\"\n"
                             "Path=/opt/quorvel\nTerminal=false\n");
    EXPECT_TRUE((std::filesystem::status(desktop.path() / "Quorvel.desktop").permissions() &
                 std::filesystem::perms::owner_exec) != std::filesystem::perms::none);
}

TEST(Sistema, LocalAddressIsDottedOrEmpty) {
    const std::string ip = TFuncoesApoio::LocalIP();
    if (!ip.empty()) {
        EXPECT_EQ(std::count(ip.begin(), ip.end(), '.'), 3) << ip;
        EXPECT_EQ(ip.find_first_not_of("0123456789."), std::string::npos) << ip;
    }
}

TEST(Sistema, ProgramVersionHasFourNumbers) {
    const std::string version = TFuncoesApoio::VersaoExe();
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
}

} // namespace
} // namespace qv
