#include "nfe/model/Gerador.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <sstream>

using namespace qv::nfe;
using qv::Currency;
using qv::DateTime;
using T = TfisTipoCampo;

namespace {

struct CasoCampo {
    const char* nome;
    T tipo;
    int min, max, ocorrencias;
    TGeradorValor valor;
    std::string xml;
    const char* alerta; // "" for none
};

void conferir(const CasoCampo& c, const TGeradorOpcoes& opcoes = {}) {
    TGerador g;
    g.Opcoes = opcoes;
    g.wCampo(c.tipo, "X01", "campo", c.min, c.max, c.ocorrencias, c.valor, "Campo");
    EXPECT_EQ(g.ArquivoFormatoXML, c.xml) << c.nome;
    if (*c.alerta) {
        ASSERT_EQ(g.ListaDeAlertas.size(), 1u) << c.nome;
        EXPECT_EQ(g.ListaDeAlertas[0], std::string("TAG: ID:X01/campo(Campo) - ") + c.alerta + ".") << c.nome;
    } else {
        EXPECT_TRUE(g.ListaDeAlertas.empty())
            << c.nome << ": " << (g.ListaDeAlertas.empty() ? "" : g.ListaDeAlertas[0]);
    }
}

DateTime dataHora(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return *DateTime::fromParts({a, m, d, h, mi, s, 0});
}

} // namespace

TEST(Gerador, FormatsSizesAndPresenceByType) {
    const std::string nome61(61, 'N');
    const std::string alertaNome = "Tamanho maior que o máximo permitido [" + nome61 + "]";
    const CasoCampo casos[] = {
        {"de2 optional zero", T::tcDe2, 1, 15, 0, 0.0, "", ""},
        {"de2 mandatory zero", T::tcDe2, 1, 15, 1, 0.0, "<campo>0.00</campo>", ""},
        {"de2 currency", T::tcDe2, 1, 15, 0, Currency::fromRaw(12345), "<campo>1.23</campo>", ""},
        {"de2 currency half away", T::tcDe2, 1, 15, 0, Currency::fromRaw(12350), "<campo>1.24</campo>", ""},
        {"de4 currency", T::tcDe4, 1, 15, 0, Currency::fromRaw(-5), "<campo>-0.0005</campo>", ""},
        {"de10 double", T::tcDe10, 1, 21, 0, 1.2345678901, "<campo>1.2345678901</campo>", ""},
        {"de10 currency", T::tcDe10, 1, 21, 0, Currency::fromRaw(15000), "<campo>1.5000000000</campo>", ""},
        {"de3 negative zero", T::tcDe3, 1, 15, 1, -0.0001, "<campo>0.000</campo>", ""},
        {"de2 13 integer digits", T::tcDe2, 1, 15, 1, 1234567890123.45, "<campo>1234567890123.45</campo>",
         ""},
        {"de2 14 integer digits", T::tcDe2, 1, 15, 1, Currency::fromUnits(12345678901234),
         "<campo>12345678901234.00</campo>", "Tamanho maior que o máximo permitido [12345678901234]"},
        {"de2 text", T::tcDe2, 1, 15, 1, "abc", "<campo>0.00</campo>", ""},
        {"de2 text optional", T::tcDe2, 1, 15, 0, "abc", "", ""},
        {"de4 text mandatory", T::tcDe4, 1, 15, 1, "x", "<campo>0.00</campo>", ""},
        {"de2 point text", T::tcDe2, 1, 15, 0, " 2.345 ", "<campo>2.35</campo>", ""},
        {"de2 integer", T::tcDe2, 1, 15, 0, 7, "<campo>7.00</campo>", ""},
        {"int padded", T::tcInt, 2, 2, 1, 5, "<campo>05</campo>", ""},
        {"int text", T::tcInt, 1, 2, 1, "abc", "<campo>0</campo>", ""},
        {"int optional zero", T::tcInt, 1, 2, 0, 0, "", ""},
        {"int mandatory zero", T::tcInt, 1, 2, 1, 0, "<campo>0</campo>", ""},
        {"int double ties to even", T::tcInt, 1, 9, 1, 2.5, "<campo>2</campo>", ""},
        {"int too long", T::tcInt, 1, 2, 1, 123, "<campo>123</campo>",
         "Tamanho maior que o máximo permitido [123]"},
        {"int64", T::tcInt64, 1, 20, 1, 123456789012LL, "<campo>123456789012</campo>", ""},
        {"str empty mandatory", T::tcStr, 1, 60, 1, "", "<campo/>", "Nenhum valor informado"},
        {"str empty mandatory min 0", T::tcStr, 0, 60, 1, "", "<campo/>", ""},
        {"str empty optional", T::tcStr, 1, 60, 0, "  ", "", ""},
        {"str trimmed", T::tcStr, 1, 60, 0, "  a  ", "<campo>a</campo>", ""},
        {"str too long", T::tcStr, 2, 60, 1, nome61, "<campo>" + nome61 + "</campo>", alertaNome.c_str()},
        {"str too short", T::tcStr, 2, 60, 1, "A", "<campo>A</campo>",
         "Tamanho menor que o mínimo permitido [A]"},
        {"str escaped", T::tcStr, 1, 60, 1, "A & B", "<campo>A &amp; B</campo>", ""},
        {"str accents", T::tcStr, 1, 60, 1, "Ação", "<campo>Acao</campo>", ""},
        {"str counts characters", T::tcStr, 1, 4, 1, "Ação", "<campo>Acao</campo>", ""},
        {"numstr", T::tcNumStr, 3, 3, 1, " 7 ", "<campo>007</campo>", ""},
        {"esp digits", T::tcEsp, 1, 14, 1, "0123", "<campo>0123</campo>", ""},
        {"esp letters", T::tcEsp, 1, 14, 1, "12a", "<campo>12a</campo>", "Conteúdo inválido"},
        {"dat", T::tcDat, 10, 10, 1, dataHora(2024, 3, 9), "<campo>2024-03-09</campo>", ""},
        {"dat null optional", T::tcDat, 10, 10, 0, DateTime(), "", ""},
        {"dat null mandatory", T::tcDat, 10, 10, 1, DateTime(), "<campo/>", "Nenhum valor informado"},
        {"dathor", T::tcDatHor, 19, 19, 1, dataHora(2024, 12, 31, 23, 5, 9),
         "<campo>2024-12-31T23:05:09</campo>", ""},
        {"datvcto", T::tcDatVcto, 10, 10, 1, dataHora(2024, 1, 2), "<campo>02/01/2024</campo>", ""},
        {"datcfe", T::tcDatCFe, 8, 8, 1, dataHora(2024, 1, 2), "<campo>20240102</campo>", ""},
        {"dathorcfe", T::tcDatHorCFe, 14, 14, 1, dataHora(2024, 1, 2, 3, 4, 5),
         "<campo>20240102030405</campo>", ""},
        {"hor", T::tcHor, 8, 8, 1, dataHora(2024, 1, 2, 13, 45, 0), "<campo>13:45:00</campo>", ""},
        {"hor midnight optional", T::tcHor, 8, 8, 0, dataHora(2024, 1, 2), "", ""},
        {"horcfe", T::tcHorCFe, 6, 6, 1, dataHora(2024, 1, 2, 1, 2, 3), "<campo>010203</campo>", ""},
        {"bool", T::tcBoolStr, 4, 5, 0, false, "<campo>false</campo>", ""},
    };
    for (const auto& c : casos)
        conferir(c);
}

TEST(Gerador, DecimalOptions) {
    TGeradorOpcoes suprimir;
    suprimir.SuprimirDecimais = true;
    conferir({"whole", T::tcDe2, 1, 15, 1, Currency::fromUnits(12), "<campo>12</campo>", ""}, suprimir);
    conferir({"fraction", T::tcDe2, 1, 15, 1, 1.5, "<campo>1.50</campo>", ""}, suprimir);
    TGeradorOpcoes virgula;
    virgula.DecimalChar = ',';
    conferir({"comma", T::tcDe2, 1, 15, 1, 1.5, "<campo>1,50</campo>", ""}, virgula);
    TGeradorOpcoes longo;
    longo.TagVaziaNoFormatoResumido = false;
    conferir({"long empty", T::tcStr, 0, 5, 1, "", "<campo></campo>", ""}, longo);
}

TEST(Gerador, TextPreparationOptions) {
    TGerador g;
    g.wCampo(T::tcStr, "X", "a", 0, 60, 1, "A & B", "", false);
    g.Opcoes.RetirarAcentos = false;
    g.Opcoes.QuebraLinha = ";";
    g.wCampo(T::tcStr, "X", "b", 0, 60, 1, "Pão\r\nde  queijo");
    g.Opcoes.RetirarEspacos = false;
    g.wCampo(T::tcStr, "X", "c", 0, 60, 1, "a  b");
    g.wCampo(T::tcStr, "X", "d", 0, 60, 1, "ok", "", true, "  xCampo=\"1\" ");
    EXPECT_EQ(g.ArquivoFormatoXML, "<a>A & B</a><b>Pão;de queijo</b><c>a  b</c><d xCampo=\"1\">ok</d>");
}

TEST(Gerador, AlertsNameTheGroupPath) {
    TGerador g;
    g.IgnorarTagNivel = "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|";
    g.wGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    g.wGrupo("infNFe versao=\"4.00\" Id=\"NFe1\"");
    g.wGrupo("ide", "B01");
    g.wCampo(T::tcStr, "B04", "natOp", 1, 60, 1, "", "Descrição da Natureza da Operação");
    g.wGrupo("/ide");
    g.wGrupo("det nItem=\"1\"", "H01");
    g.wGrupo("prod", "I01");
    g.wCampo(T::tcStr, "I04", "xProd", 1, 3, 1, "ABCD", "Descrição");
    g.wGrupo("/prod");
    g.wGrupo("imposto", "M01");
    g.wGrupo("/imposto");
    g.wGrupo("/det");
    g.wCampo(T::tcStr, "W01", "x", 1, 3, 1, "", "x");
    ASSERT_EQ(g.ListaDeAlertas.size(), 3u);
    EXPECT_EQ(g.ListaDeAlertas[0],
              "TAG:<ide> ID:B04/natOp(Descrição da Natureza da Operação) - Nenhum valor informado.");
    EXPECT_EQ(
        g.ListaDeAlertas[1],
        "TAG:<det nItem=\"1\"><prod> ID:I04/xProd(Descrição) - Tamanho maior que o máximo permitido [ABCD].");
    EXPECT_EQ(g.ListaDeAlertas[2], "TAG: ID:W01/x(x) - Nenhum valor informado.");
    EXPECT_EQ(g.TagNivel(), "");

    g.Opcoes.FormatoAlerta = "%ID%|%TAG%|%MSG%|%DESCRICAO%";
    g.wAlerta("A1", "t", "  d  ", "m");
    g.wAlerta("A1", "t", "d", "   ");
    EXPECT_EQ(g.ListaDeAlertas.back(), "A1|t|m|d");
    EXPECT_EQ(g.ListaDeAlertas.size(), 4u);
}

TEST(Gerador, PrefixAndIndentation) {
    TGerador g;
    g.Opcoes.IdentarXML = true;
    g.Prefixo = "ds:";
    g.wGrupo("a");
    g.wCampo(T::tcStr, "", "b", 0, 5, 1, "x");
    g.wGrupo("c");
    g.wCampo(T::tcInt, "", "d", 0, 5, 0, 0);
    g.wCampo(T::tcStr, "", "e", 1, 5, 1, "");
    g.wGrupo("/c");
    g.wGrupo("Transform Algorithm=\"x\" /", "", false);
    g.wGrupo("/a");
    EXPECT_EQ(g.ArquivoFormatoXML,
              "<ds:a>\r\n   <ds:b>x</ds:b>\r\n   <ds:c>\r\n      <ds:e/>\r\n   </ds:c>\r\n"
              "   <ds:Transform Algorithm=\"x\" />\r\n</ds:a>\r\n");
    EXPECT_EQ(g.ListaDeAlertas,
              std::vector<std::string>{"TAG:<ds:a><ds:c> ID:/ds:e() - Nenhum valor informado."});
    g.wGrupo("/a"); // unbalanced: the level stays at 0
    EXPECT_EQ(g.Opcoes.NivelIdentacao, 0);
}

TEST(Gerador, IgnoredIndentationGroupIsWrittenOneLevelOut) {
    TGerador g;
    g.Opcoes.IdentarXML = true;
    g.Opcoes.TamanhoIdentacao = 2;
    g.IgnorarTagIdentacao = "|obsCont|";
    g.wGrupo("infAdic");
    g.wGrupo("obsCont xCampo=\"a\"");
    g.wCampo(T::tcStr, "", "xTexto", 0, 5, 1, "t");
    g.wGrupo("/obsCont");
    g.wGrupo("/infAdic");
    EXPECT_EQ(g.ArquivoFormatoXML,
              "<infAdic>\r\n<obsCont xCampo=\"a\">\r\n  <xTexto>t</xTexto>\r\n</obsCont>\r\n</infAdic>\r\n");
}

TEST(Gerador, SomenteValidarCollectsTheSameAlertsAndWritesNothing) {
    auto gerar = [](bool validar) {
        TGerador g;
        g.Opcoes.SomenteValidar = validar;
        g.wGrupo("ide", "B01");
        g.wCampo(T::tcStr, "B04", "natOp", 1, 60, 1, "");
        g.wCampo(T::tcInt, "B05", "cNF", 8, 8, 1, 123456789);
        g.wCampoCNPJCPF("C02", "C02a", "123");
        g.wGrupo("/ide");
        return g;
    };
    const auto normal = gerar(false);
    const auto validar = gerar(true);
    EXPECT_EQ(validar.ListaDeAlertas, normal.ListaDeAlertas);
    EXPECT_EQ(normal.ListaDeAlertas.size(), 3u);
    EXPECT_EQ(validar.ArquivoFormatoXML, "<ide></ide>"); // groups still frame the path
}

TEST(Gerador, CnpjOrCpf) {
    struct Caso {
        const char* documento;
        bool obrigatorio;
        const char* xml;
        std::vector<std::string> alertas;
    };
    const Caso casos[] = {
        {"529.982.247-25", true, "<CPF>52998224725</CPF>", {}},
        {"11.222.333/0001-81", true, "<CNPJ>11222333000181</CNPJ>", {}},
        {"1122233300018",
         true,
         "<CNPJ>01122233300018</CNPJ>",
         {"TAG: ID:C02/CNPJ(CNPJ) - Conteúdo inválido."}},
        {"1234", true, "<CPF>00000001234</CPF>", {"TAG: ID:C02a/CPF(CPF) - Conteúdo inválido."}},
        {"", false, "", {}},
        {"", true, "<CNPJ>00000000000000</CNPJ>", {"TAG: ID:C02/CNPJ(CNPJ) - Conteúdo inválido."}},
    };
    for (const auto& c : casos) {
        TGerador g;
        g.wCampoCNPJCPF("C02", "C02a", c.documento, c.obrigatorio);
        EXPECT_EQ(g.ArquivoFormatoXML, c.xml) << c.documento;
        EXPECT_EQ(g.ListaDeAlertas, c.alertas) << c.documento;
    }
    TGerador g;
    g.wCampoCNPJCPF("C02", "C02a", "12345", true, false);
    EXPECT_EQ(g.ArquivoFormatoXML, "<CPF>12345</CPF>");
    EXPECT_EQ(g.ListaDeAlertas.back(), "TAG: ID:C02-C02a/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido.");

    TGerador e;
    e.wCampoCNPJ("E02", "", 1600, true);
    e.wCampoCNPJ("E02", "11222333000181", 1058, true);
    EXPECT_EQ(e.ArquivoFormatoXML, "<CNPJ/><CNPJ>11222333000181</CNPJ>");
    EXPECT_TRUE(e.ListaDeAlertas.empty());
}

TEST(Gerador, SameBytesWhateverTheLocale) {
    auto gerar = [] {
        TGerador g;
        g.wCampo(T::tcDe2, "", "v", 1, 15, 1, 1234.5);
        g.wCampo(T::tcDe10, "", "u", 1, 21, 1, 0.1);
        g.wCampo(T::tcStr, "", "t", 1, 60, 1, 2.5);
        return g.ArquivoFormatoXML;
    };
    const std::string antes = gerar();
    const char* atual = std::setlocale(LC_ALL, nullptr);
    const std::string salvo = atual ? atual : "C";
    std::setlocale(LC_ALL, "pt_BR.UTF-8");
    EXPECT_EQ(gerar(), antes);
    std::setlocale(LC_ALL, salvo.c_str());
    EXPECT_EQ(antes, "<v>1234.50</v><u>0.1000000000</u><t>2.5</t>");
}

TEST(Gerador, TxtRendering) {
    TGerador g;
    g.LayoutArquivoTXT = {"<B01>     A|4.00|^ID^", "<B01>     B|CUF\xC2\xA8|NATOP\xC2\xA8|MOD\xC2\xA8",
                          "<H01>     H|NITEM\xC2\xA8|INFADPROD\xC2\xA8", "<I01>     I02A|CPROD\xC2\xA8",
                          "<N02>     N02|ORIG\xC2\xA8"};
    g.wGrupo("infNFe", "B01");
    g.wCampo(T::tcInt, "B02", "cUF", 2, 2, 1, 35);
    g.wCampo(T::tcStr, "B04", "natOp", 1, 60, 1, "VENDA");
    for (int i = 1; i <= 2; ++i) {
        g.wGrupo("det nItem=\"" + std::to_string(i) + "\"", "H01");
        g.wGrupo("prod", "I01");
        g.wCampo(T::tcStr, "I02", "cProd", 1, 60, 1, "P" + std::to_string(i));
        g.wGrupo("/prod");
        g.wGrupo("/det");
    }
    g.wGrupo("/infNFe");
    g.gtAjustarRegistros("NFe35");
    EXPECT_EQ(g.ArquivoFormatoTXT, "A|4.00|NFe35\r\nB|35|VENDA|\r\nH|1|\r\nI02a|P1\r\nH|2|\r\nI02a|P2");

    TGerador semLayout;
    semLayout.wGrupo("ide", "B01");
    semLayout.wCampo(T::tcStr, "B04", "natOp", 1, 60, 1, "x");
    semLayout.gtAjustarRegistros("x");
    EXPECT_EQ(semLayout.ArquivoFormatoTXT, "");
}

TEST(Gerador, SavesWithAFinalLineBreak) {
    qv::test::TempDir dir;
    TGerador g;
    g.wCampo(T::tcStr, "", "a", 0, 5, 1, "x");
    const auto arquivo = dir.path() / "a.xml";
    EXPECT_TRUE(g.SalvarArquivo(arquivo));
    std::ifstream in(arquivo, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "<a>x</a>\r\n");
    EXPECT_FALSE(g.SalvarArquivo(dir.path() / "nao-existe" / "a.xml"));
}
