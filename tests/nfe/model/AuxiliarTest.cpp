/*
 * Checks the text helpers used around the XML: escaping and its inverse, searching by character,
 * zero padding, and the validity of documents and key parts. Most tests are tables of input and
 * expected output, and one check feeds the output of PrepararTextoXML into DesfazerEscapeXML to
 * show that the text comes back. The helpers are called as free functions, so the cases do not
 * depend on their order.
 */
#include "nfe/model/Auxiliar.h"

#include <gtest/gtest.h>

using namespace qv::nfe;

TEST(Auxiliar, PrepararTextoXML) {
    // The fields follow the argument order of PrepararTextoXML: collapse and trim blanks, the
    // text, strip accents, and the replacement for a line break. The fifth argument, which turns
    // that replacement on, is true for the whole table.
    struct Caso {
        bool espacos;
        const char* texto;
        bool acentos;
        const char* quebra;
        const char* esperado;
    };
    const Caso casos[] = {
        {true, "  Pão  &   queijo\r\nfresco ", true, ";", "Pao &amp; queijo;fresco"},
        {true, "AÇÃO", true, ";", "ACAO"},
        {true, "AÇÃO", false, ";", "AÇÃO"},
        {false, "a  b", false, ";", "a  b"},
        {true, "<b>\"x\" 'y'</b>", false, "", "&lt;b&gt;&quot;x&quot; &#39;y&#39;&lt;/b&gt;"},
        {true, "&amp;", false, "", "&amp;amp;"}, // an existing entity is escaped again
        {true, "a\tb", true, "", "a b"},         // control characters become blanks
        {true, "x\ry\nz", false, "|", "x|y|z"},
        {true, "preço €5 😀", false, "", "preço ?5 ?"}, // beyond Latin-1
        {true, "\r\n", false, ";", ""},
        {true, " \r\n ", false, "|", ""},        // blank text: no break is written
        {true, "a \n b", false, " ", "a   b"},    // blanks collapse before breaks are replaced
        {true, "a\r\r\nb", false, "|", "a||b"},
        {true, "a\xff b", false, "", "a? b"},      // a malformed byte
        {true, "a\xff b", true, "", "a? b"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(PrepararTextoXML(c.espacos, c.texto, c.acentos, c.quebra, true), c.esperado) << c.texto;
    // With the last argument false the ";" is ignored and the line break stays.
    EXPECT_EQ(PrepararTextoXML(true, "a\nb", false, ";", false), "a\nb");
}

TEST(Auxiliar, DesfazerEscapeXMLIsTheInverseOfTheEscaping) {
    struct Caso {
        const char* texto;
        const char* esperado;
    };
    const Caso casos[] = {
        {"<![CDATA[a &amp; <b>]]>", "a &amp; <b>"},
        {"A &amp; B", "A & B"},
        {"&#x41;", "A"},
        {"&#X41;&#233;", "Aé"},
        {"&#x20AC;", "€"},
        {"&amp;lt;", "&lt;"}, // one pass: a typed "&lt;" survives
        {"&lt;&gt;&quot;&#39;&apos;", "<>\"''"},
        {"&#xZZ; &unknown; &", "&#xZZ; &unknown; &"},
        {"  x  ", "x"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DesfazerEscapeXML(c.texto), c.esperado) << c.texto;
    // Accents and blanks are left alone here, because removing them could not be undone. A typed
    // "&amp;" becomes "&amp;amp;" and must come back as typed.
    for (const char* t : {"Pão & queijo <x> \"q\" 'a' &amp;", "a&b"})
        EXPECT_EQ(DesfazerEscapeXML(PrepararTextoXML(false, t, false, "", false)), t);
}

TEST(Auxiliar, PosicaoAPartirDeCountsCharacters) {
    // Positions start at 1, the third argument is where the search begins, and 0 means not found.
    EXPECT_EQ(PosicaoAPartirDe("b", "abcabc", 1), 2u);
    EXPECT_EQ(PosicaoAPartirDe("b", "abcabc", 3), 5u);
    // Counted in characters, the second "ção" starts at 7; counted in UTF-8 bytes it would be 9.
    // Starting at 3 skips the first match at 2.
    EXPECT_EQ(PosicaoAPartirDe("ção", "ação ação", 3), 7u);
    EXPECT_EQ(PosicaoAPartirDe("abcd", "xxabc", 3), 0u);
    EXPECT_EQ(PosicaoAPartirDe("", "abc", 1), 0u);
    EXPECT_EQ(PosicaoAPartirDe("c", "abc", 9), 0u);
}

TEST(Auxiliar, FormatarInteiroComZeros) {
    EXPECT_EQ(FormatarInteiroComZeros(42, 5), "00042");
    // The width is exact, so a longer number loses its leading digits.
    EXPECT_EQ(FormatarInteiroComZeros(123456, 3), "456");
    // The minus sign counts as one of the four characters and the zeros go in front of it.
    EXPECT_EQ(FormatarInteiroComZeros(-5, 4), "00-5");
    EXPECT_EQ(FormatarInteiroComZeros(0, 15), "000000000000000");
}

TEST(Auxiliar, DocumentChecks) {
    EXPECT_TRUE(CNPJValido("11222333000181"));
    EXPECT_TRUE(CNPJValido("11.222.333/0001-81"));
    EXPECT_FALSE(CNPJValido("11222333000182"));
    EXPECT_FALSE(CNPJValido("1122233300018"));
    // All zeros satisfy the check-digit arithmetic, so this needs a refusal of its own; the CPF
    // made only of ones below is the same case.
    EXPECT_FALSE(CNPJValido("00000000000000"));
    EXPECT_TRUE(CPFValido("52998224725"));
    EXPECT_TRUE(CPFValido("529.982.247-25"));
    EXPECT_FALSE(CPFValido("52998224726"));
    EXPECT_FALSE(CPFValido("11111111111"));
    EXPECT_FALSE(CPFValido(""));
    EXPECT_TRUE(TextoNumerico("0123"));
    EXPECT_FALSE(TextoNumerico(""));
    EXPECT_FALSE(TextoNumerico("12a"));
}

TEST(Auxiliar, KeyPartChecks) {
    // 91 is accepted in a key although CodigoUFToUF has no state letters for it.
    EXPECT_TRUE(ValidarCUF(91));
    EXPECT_TRUE(ValidarCUF(35));
    EXPECT_FALSE(ValidarCUF(99));
    EXPECT_FALSE(ValidarCUF(1));
    EXPECT_TRUE(ValidarAnoMesChave("2412"));
    EXPECT_FALSE(ValidarAnoMesChave("2413"));
    EXPECT_FALSE(ValidarAnoMesChave("2400"));
    EXPECT_FALSE(ValidarAnoMesChave("241"));
    EXPECT_FALSE(ValidarAnoMesChave("24a1"));
}
