#include "nfe/model/reader/TLeitor.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::nfe {
namespace {

using enum TfisTipoCampo;

TLeitor comGrupo(std::string grupo) {
    TLeitor l;
    l.SetGrupo(std::move(grupo));
    return l;
}

TEST(TLeitor, CampoTextoDecodificaUmaVezEEspecialFicaCru) {
    const auto l = comGrupo("<emit><xNome>A &amp; B &amp;lt; C &#233;</xNome></emit>");
    EXPECT_EQ(std::get<std::string>(l.rCampo(tcStr, "xNome")), "A & B &lt; C \xC3\xA9");
    EXPECT_EQ(std::get<std::string>(l.rCampo(tcEsp, "xNome")), "A &amp; B &amp;lt; C &#233;");
}

TEST(TLeitor, CampoCasaATagInteiraEmQualquerCaixa) {
    const auto l = comGrupo("<ICMS><vBCST>5.00</vBCST><VBC>10.00</VBC></ICMS>");
    EXPECT_DOUBLE_EQ(std::get<double>(l.rCampo(tcDe2, "vBC")), 10.0);
    EXPECT_DOUBLE_EQ(l.rCampoDecimal("vBCST"), 5.0);
    EXPECT_EQ(l.rCampoTexto("pICMS"), "");
    EXPECT_EQ(l.rCampoInteiro("pICMS"), 0);
}

TEST(TLeitor, NumerosTolerantes) {
    struct Caso {
        const char* conteudo;
        double decimal;
        std::int64_t bruto; // Currency, 1/10 000
    };
    const Caso casos[] = {{"10,50", 10.5, 105000},
                          {"10.50", 10.5, 105000},
                          {"1.234,56", 1234.56, 12345600},
                          {"1,234.56", 1234.56, 12345600},
                          {"abc", 0, 0},
                          {"-2.5", -2.5, -25000},
                          {"0.00005", 0.00005, 0},
                          {"0.00015", 0.00015, 2},
                          {"1.23456", 1.23456, 12346},
                          {"0.000050001", 0.000050001, 1},
                          {"", 0, 0},
                          {"1e2", 100, 1000000},
                          {"99999999999999999999", 1e20, 0}};
    for (const auto& c : casos) {
        const auto l = comGrupo(std::string("<g><v>") + c.conteudo + "</v></g>");
        EXPECT_DOUBLE_EQ(l.rCampoDecimal("v"), c.decimal) << c.conteudo;
        EXPECT_EQ(l.rCampoValor("v").raw(), c.bruto) << c.conteudo;
    }
}

TEST(TLeitor, InteirosGuardamSoOsDigitos) {
    EXPECT_EQ(std::get<std::int32_t>(comGrupo("<g><n>-12</n></g>").rCampo(tcInt, "n")), 12);
    EXPECT_EQ(std::get<std::int32_t>(comGrupo("<g><n>1.5</n></g>").rCampo(tcInt, "n")), 15);
    EXPECT_EQ(std::get<std::int64_t>(comGrupo("<g><n>12345678901</n></g>").rCampo(tcInt64, "n")),
              12345678901);
    EXPECT_EQ(std::get<std::int32_t>(comGrupo("<g><n>x</n></g>").rCampo(tcInt, "n")), 0);
    EXPECT_THROW(comGrupo("<g><n>12345678901</n></g>").rCampo(tcInt, "n"), EConversaoLeitor);
}

TEST(TLeitor, DatasEHorasPorTipo) {
    struct Caso {
        TfisTipoCampo tipo;
        const char* conteudo;
        const char* esperado; // yyyy-mm-dd hh:nn:ss
    };
    const Caso casos[] = {
        {tcDatHor, "2024-04-10T13:45:00-03:00", "2024-04-10 13:45:00"},
        {tcDatHor, "10/04/2024 13:45:00", "2024-04-10 13:45:00"},
        {tcDatHor, "10/04/2024T13:45:00", "2024-04-10 13:45:00"},
        {tcDatHor, "10/04/202413:45:00", "2024-04-10 13:45:00"},
        {tcDatHor, "2024-04-10T13:45", "2024-04-10 13:45:00"},
        {tcDat, "2024-02-29", "2024-02-29 00:00:00"},
        {tcHor, "08:15:30", "1899-12-30 08:15:30"},
        {tcDatCFe, "20240410", "2024-04-10 00:00:00"},
        {tcHorCFe, "081530", "1899-12-30 08:15:30"},
        {tcDatVcto, "10/04/2024", "2024-04-10 00:00:00"},
        {tcDatHorCFe, "20240410081530", "2024-04-10 08:15:30"},
        {tcDatBol, "10042024", "2024-04-10 00:00:00"},
    };
    for (const auto& c : casos) {
        const auto l = comGrupo(std::string("<g><d>") + c.conteudo + "</d></g>");
        EXPECT_EQ(l.rCampoData(c.tipo, "d").toSqlDateTime(), c.esperado) << c.conteudo;
    }
    EXPECT_TRUE(comGrupo("<g><d> </d></g>").rCampoData(tcDatHor, "d").isZero());
    EXPECT_TRUE(comGrupo("<g></g>").rCampoData(tcDat, "d").isZero());
}

TEST(TLeitor, DataForaDeFaixaLevantaErroDeConversao) {
    const char* ruins[] = {"2024-13-10T13:45:00", "2023-02-29", "2024-04-10T24:00:00", "2024-04-xxT10:00:00",
                           "2024"};
    for (const char* r : ruins) {
        const auto tipo = std::string(r).size() == 10 ? tcDat : tcDatHor;
        EXPECT_THROW(comGrupo(std::string("<g><d>") + r + "</d></g>").rCampoData(tipo, "d"), EConversaoLeitor)
            << r;
    }
    try {
        comGrupo("<g><d>2024-13-10</d></g>").rCampoData(tcDat, "d");
        FAIL();
    } catch (const EConversaoLeitor& e) {
        EXPECT_STREQ(e.what(), "'2024-13-10' não é uma data válida");
    }
}

TEST(TLeitor, TipoNaoSuportadoLevantaComATagEOConteudo) {
    const auto l = comGrupo("<prod><vUnCom>1.5</vUnCom></prod>");
    for (auto tipo : {tcDe1, tcBoolStr, tcStrOrig, tcNumStr}) {
        try {
            l.rCampo(tipo, "vUnCom");
            FAIL();
        } catch (const EQvException& e) {
            EXPECT_STREQ(e.what(), "Tag <VUNCOM> com conteúdo inválido. 1.5");
        }
    }
}

TEST(TLeitor, TagDeParada) {
    const auto l = comGrupo("<det><infAdProd>x</infAdProd><prod><cProd>1</cProd></prod><xPed>P</xPed></det>");
    EXPECT_EQ(l.rCampoTexto("xPed", "prod"), "");
    EXPECT_EQ(l.rCampoTexto("infAdProd", "prod"), "x");
    EXPECT_EQ(l.rCampoTexto("infAdProd", "ausente"), "x");
}

TEST(TLeitor, ExtraiPorNivelEOcorrencia) {
    TLeitor l;
    l.SetArquivo("<NFe><ide><cUF>35</cUF><NFref><refNFe>A</refNFe></NFref><NFref><refNFe>B</refNFe></NFref></"
                 "ide></NFe>");
    EXPECT_EQ(l.rExtrai(1, "ide").substr(0, 5), "<ide>");
    EXPECT_EQ(l.rExtrai(2, "NFref", "", 2), "<NFref><refNFe>B</refNFe></NFref>");
    EXPECT_EQ(l.rCampoEsp("refNFe"), "B");
    EXPECT_EQ(l.rExtrai(2, "NFref", "", 1), "<NFref><refNFe>A</refNFe></NFref>");
    EXPECT_EQ(l.rExtrai(2, "NFref", "", 2), "<NFref><refNFe>B</refNFe></NFref>");
    EXPECT_EQ(l.rExtrai(2, "NFref", "", 3), "");
    EXPECT_EQ(l.Grupo(), "");
    // Levels outside 1 to 10 are refused.
    EXPECT_EQ(l.rExtrai(0, "ide"), "");
    EXPECT_EQ(l.rExtrai(11, "ide"), "");
}

TEST(TLeitor, GrupoSemFechamentoEAusenteEONivelGuardaOAnterior) {
    TLeitor l;
    l.SetArquivo("<a><b>1</b></a><c><d>2</d>");
    EXPECT_FALSE(l.rExtrai(1, "a").empty());
    EXPECT_EQ(l.rExtrai(1, "c"), "");
    // Level 2 still searches the last level-1 group found.
    EXPECT_EQ(l.rExtrai(2, "b"), "<b>1</b>");
    // A new Arquivo leaves the groups cut from the old one as they were.
    l.SetArquivo(std::string(40000, ' ') + "<x/>");
    EXPECT_EQ(l.Grupo(), "<b>1</b>");
    EXPECT_EQ(l.rCampoInteiro("b"), 1);
    EXPECT_EQ(l.rExtrai(2, "b"), "<b>1</b>");
    l.SetArquivo("<y/>");
    EXPECT_EQ(l.rExtrai(2, "b"), "<b>1</b>");
}

TEST(TLeitor, CampoLidoIgualEmGrupoProprioCortadoOuArquivo) {
    // Closing tags inside another's brackets count, as a search finds them.
    const std::string grupo = "<g><b>x</a</b><c>2</c></g>";
    const std::string longe(20000, ' '); // past the size that is indexed
    struct Caso {
        const char* nome;
        std::string arquivo;
        bool cortar;
    };
    const Caso casos[] = {{"grupo próprio", "", false},
                          {"cortado de um texto pequeno", "<doc>" + grupo + "</doc>", true},
                          {"cortado de um texto grande", "<doc>" + grupo + longe + "<z></z></doc>", true},
                          {"o texto inteiro", grupo, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TLeitor l;
        if (c.arquivo.empty()) {
            l.SetGrupo(grupo);
        } else {
            l.SetArquivo(c.arquivo);
            l.SetGrupoArquivo();
        }
        if (c.cortar)
            ASSERT_TRUE(l.Extrair(1, "g"));
        EXPECT_EQ(l.rCampoEsp("b"), "x</a");
        EXPECT_EQ(l.rCampoInteiro("c"), 2);
        EXPECT_EQ(l.rCampoEsp("a"), "");
    }
}

TEST(TLeitor, ExtraiTagDeInicioComAtributos) {
    TLeitor l;
    l.SetArquivo("<det nItem=\"2\"><prod/></det>  \n");
    EXPECT_EQ(l.rExtrai(1, "det nItem=\"2\"", "det"), "<det nItem=\"2\"><prod/></det>");
    EXPECT_EQ(l.rExtrai(1, "det nItem=\"1\"", "det"), "");
}

TEST(TLeitor, AtributoDoElementoPedidoNaoDoQueOEnvolve) {
    auto l = comGrupo(
        "<nfeProc versao=\"1.00\"><NFe><infNFe versao=\"4.00\" Id=\"NFe123\"></infNFe></NFe></nfeProc>");
    EXPECT_EQ(l.rAtributo("versao=", "infNFe"), "4.00");
    EXPECT_EQ(l.rAtributo("versao"), "1.00");
    EXPECT_EQ(l.rAtributo("Id", "infNFe"), "NFe123");
    EXPECT_EQ(l.rAtributo(" "), "");
    EXPECT_EQ(l.rAtributo("ausente"), "");
    l.SetGrupo("<obsCont xCampo='Lote &amp; validade'>");
    EXPECT_EQ(l.rAtributo("xCampo"), "Lote & validade");
    l.SetGrupo("<obsCont xCampo=\"\">");
    EXPECT_EQ(l.rAtributo("xCampo"), "");
}

TEST(TLeitor, PosLastEPilhaDeGrupos) {
    EXPECT_EQ(TLeitor::PosLast(">", "<a>\xC3\xA9<b>"), 7u); // characters, not bytes
    EXPECT_EQ(TLeitor::PosLast("x", "abc"), 0u);
    TLeitor l;
    l.SetArquivo("<doc/>");
    l.SetGrupo("<g1/>");
    l.GroupStore();
    l.SetGrupo("<g2/>");
    l.GroupRestore(false);
    EXPECT_EQ(l.Grupo(), "<g1/>");
    l.GroupRestore();
    EXPECT_EQ(l.Grupo(), "<g1/>");
    l.GroupRestore();
    EXPECT_EQ(l.Grupo(), "<doc/>");
}

TEST(TLeitor, CNPJOuCPF) {
    EXPECT_EQ(comGrupo("<dest><CNPJ>1</CNPJ></dest>").rCampoCNPJCPF(), "1");
    EXPECT_EQ(comGrupo("<dest><CNPJ> </CNPJ><CPF>2</CPF></dest>").rCampoCNPJCPF(), "2");
}

TEST(TLeitor, CarregaTextoComMarcaOuLatin1) {
    TLeitor l;
    l.CarregarArquivoTexto("\xEF\xBB\xBF<a>\xC3\xA3</a>");
    EXPECT_EQ(l.Arquivo(), "<a>\xC3\xA3</a>");
    l.CarregarArquivoTexto("<a>\xE3</a>");
    EXPECT_EQ(l.Arquivo(), "<a>\xC3\xA3</a>");
    l.CarregarArquivoTexto(std::string("\xFF\xFE<\0a\0>\0\xE3\0", 10));
    EXPECT_EQ(l.Arquivo(), "<a>\xC3\xA3");
    EXPECT_FALSE(l.CarregarArquivo("/nao/existe.xml"));
}

} // namespace
} // namespace qv::nfe
