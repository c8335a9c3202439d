#include "nfe/model/reader/TextoEntrada.h"

#include "platform/Text.h"

#include <gtest/gtest.h>

namespace qv::nfe {
namespace {

TEST(TextoEntrada, Utf8ValidoPorTrechos) {
    struct Caso {
        std::string texto;
        bool valido;
    };
    const Caso casos[] = {{"", true},
                          {"<a>ascii puro com mais de oito bytes</a>", true},
                          {"S\xC3\xA3o Jo\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x98\x80", true},
                          {"S\xE3o", false},
                          {"abcdefgh\xC3", false},
                          {"\xC3\xA3\xC3", false},
                          {"a\xE9"
                           "b",
                           false}};
    for (const auto& c : casos) {
        EXPECT_EQ(TextoUtf8Valido(c.texto), c.valido) << c.texto;
        EXPECT_EQ(TextoUtf8Valido(c.texto), text::isValidUtf8(c.texto)) << c.texto;
    }
}

TEST(TextoEntrada, DecodificaPelaMarcaPelaDeclaracaoOuPeloConteudo) {
    EXPECT_EQ(DecodificarTexto("\xEF\xBB\xBF<a>\xC3\xA9</a>"), "<a>\xC3\xA9</a>");
    EXPECT_EQ(DecodificarTexto("<a>\xE9</a>"), "<a>\xC3\xA9</a>");
    // Declared Latin-1: bytes that would also be valid UTF-8 are Latin-1.
    EXPECT_EQ(DecodificarTexto("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA9</a>"),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\x83\xC2\xA9</a>");
    EXPECT_EQ(DecodificarTexto(std::string("\xFE\xFF\0<\0a\0>\x20\xAC", 10)), "<a>\xE2\x82\xAC");
}

TEST(TextoEntrada, NeutralizaOQueNaoECampo) {
    EXPECT_EQ(NeutralizarMarcacao("<a><![CDATA[x<b>&amp;]]></a>"), "<a>x&lt;b&gt;&amp;amp;</a>");
    EXPECT_EQ(NeutralizarMarcacao("<?xml version=\"1.0\"?><a><!-- <b>1</b> -->2</a>"), "<a>2</a>");
    EXPECT_EQ(NeutralizarMarcacao("<!DOCTYPE a [<!ENTITY e \"<b>\">]><a>&e;</a>"), "<a>&e;</a>");
    // Unterminated markup swallows the rest instead of leaking it.
    EXPECT_EQ(NeutralizarMarcacao("<a>1</a><!-- <b>"), "<a>1</a>");
    EXPECT_EQ(NeutralizarMarcacao("<a><![CDATA[<b>"), "<a>&lt;b&gt;");
}

TEST(TextoEntrada, RemoveSoADeclaracaoDoNamespaceDaNFe) {
    EXPECT_EQ(RemoverNamespaceNFe("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                  "<NFe xmlns='http://www.portalfiscal.inf.br/nfe'>"
                                  "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"),
              "<nfeProc versao=\"4.00\"><NFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">");
    EXPECT_EQ(PrepararXmlNFe("\xEF\xBB\xBF<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">&amp;</NFe>"),
              "<NFe>&amp;</NFe>");
}

} // namespace
} // namespace qv::nfe
