#include "platform/IniFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using qv::IniFile;

TEST(IniFile, NamesCompareWithoutCaseAndKeepTheirOrder) {
    IniFile ini = IniFile::parse("[Equipamento]\r\nToken = abc \r\n[NFCE]\nCaixa=1\nImpressora=X\n");
    EXPECT_EQ(ini.readString("EQUIPAMENTO", "TOKEN"), "abc");
    EXPECT_EQ(ini.readString("equipamento", "token"), "abc");
    EXPECT_EQ(ini.keys("nfce"), (std::vector<std::string>{"Caixa", "Impressora"}));
    ini.writeString("NFCE", "CAIXA", "2");
    EXPECT_EQ(ini.keys("NFCE"), (std::vector<std::string>{"Caixa", "Impressora"}));
    EXPECT_EQ(ini.readInteger("nfce", "caixa"), 2);
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Equipamento", "NFCE"}));
}

TEST(IniFile, MissingValuesReadAsFallbacks) {
    IniFile ini = IniFile::parse("[A]\nB=S\nC=n\nD=talvez\nE=12x\n");
    EXPECT_EQ(ini.readString("X", "Y"), "");
    EXPECT_EQ(ini.readString("A", "Y", "z"), "z");
    EXPECT_TRUE(ini.readBool("A", "B"));
    EXPECT_FALSE(ini.readBool("A", "C", true));
    EXPECT_TRUE(ini.readBool("A", "D", true));
    EXPECT_EQ(ini.readInteger("A", "E", -1), -1);
    EXPECT_TRUE(ini.keys("nada").empty());
}

TEST(IniFile, SavesAtomicallyAndReadsBack) {
    qv::test::TempDir dir;
    const auto path = dir.path() / "Configuracao.ini";
    IniFile ini;
    ini.writeString("EQUIPAMENTO", "TOKEN", "xyz");
    ini.writeBool("NFCE", "Contingencia", true);
    ini.save(path, true);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    IniFile back = IniFile::load(path);
    EXPECT_EQ(back.readString("equipamento", "token"), "xyz");
    EXPECT_EQ(back.readString("NFCE", "Contingencia"), "S");
    EXPECT_FALSE(IniFile::load(dir.path() / "absent.ini").sectionExists("A"));
}

TEST(IniFile, EraseAndDelete) {
    IniFile ini = IniFile::parse("[A]\nx=1\ny=2\n[B]\nz=3\n");
    ini.deleteKey("a", "X");
    EXPECT_EQ(ini.keys("A"), (std::vector<std::string>{"y"}));
    ini.eraseSection("b");
    EXPECT_FALSE(ini.sectionExists("B"));
}
