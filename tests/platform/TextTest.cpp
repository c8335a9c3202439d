#include "platform/Text.h"

#include <gtest/gtest.h>

namespace text = qv::text;

TEST(Text, CountsCharactersNotBytes) {
    EXPECT_EQ(text::length("ação"), 4u);
    EXPECT_EQ(text::copy("ação é", 2, 3), "ção");
    EXPECT_EQ(text::copy("abc", 0, 2), "ab");
    EXPECT_EQ(text::copy("abc", 5, 2), "");
    EXPECT_EQ(text::left("çãõ", 2), "çã");
    EXPECT_EQ(text::right("çãõ", 2), "ãõ");
    EXPECT_EQ(text::padLeft("ção", 5, '0'), "00ção");
    EXPECT_EQ(text::padRight("ção", 4), "ção ");
    EXPECT_EQ(text::length("\xff\xfe"), 2u);   // invalid bytes count one each
}

TEST(Text, CaseOfAccentedLetters) {
    EXPECT_EQ(text::upper("ação çé"), "AÇÃO ÇÉ");
    EXPECT_EQ(text::lower("AÇÃO ÇÉ"), "ação çé");
    EXPECT_EQ(text::asciiUpper("ação"), "AçãO");
    EXPECT_EQ(text::upper("×÷"), "×÷");
}

TEST(Text, TrimRemovesControlCharacters) {
    EXPECT_EQ(text::trim(" \t\r\n abc \r\n"), "abc");
    EXPECT_EQ(text::trimLeft("  a "), "a ");
    EXPECT_EQ(text::trimRight("  a "), "  a");
    EXPECT_EQ(text::trimmedView("\t a b \n"), "a b");
    EXPECT_EQ(text::trimmedView("   "), "");
}

TEST(Text, SearchAndReplace) {
    EXPECT_EQ(text::replaceAll("a/b/c", "/", "!@"), "a!@b!@c");
    EXPECT_EQ(text::replaceAllIgnoreCase("<S1> e <s1>", "<S1>", "x"), "x e x");
    EXPECT_EQ(text::split("a&b&", "&"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_TRUE(text::iequals("Equipamento", "EQUIPAMENTO"));
    EXPECT_TRUE(text::icontains("Sem Registros!", "registros"));
    EXPECT_EQ(text::digitsOnly("12.345-678/0001"), "123456780001");
}

TEST(Text, Latin1RoundTrip) {
    const std::string utf8 = "Ação €";
    const std::string latin1 = text::utf8ToLatin1(utf8);
    EXPECT_EQ(latin1, "A\xe7\xe3o ?");
    EXPECT_EQ(text::latin1ToUtf8(latin1), "Ação ?");
    EXPECT_TRUE(text::isValidUtf8(utf8));
    EXPECT_FALSE(text::isValidUtf8(latin1));
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE0\x80\xAF"}) {
        EXPECT_FALSE(text::isValidUtf8(bad)) << bad;
    }
    EXPECT_TRUE(text::isValidUtf8("\xF0\x9F\x98\x80"));
}
