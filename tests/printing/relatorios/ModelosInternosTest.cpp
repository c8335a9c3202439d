#include "platform/dataset/Dataset.h"
#include "printing/relatorios/ListaEtiquetas.h"
#include "printing/relatorios/TRelatorio.h"
#include "printing/report/JsonDatasets.h"
#include "printing/report/Report.h"
#include "printing/report/ReportRenderer.h"
#include "tests/printing/report/ReportTestTools.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include "QuorvelCaminhos.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using report::test::haveTool;
using report::test::quote;
using report::test::runCommand;

fs::path pastaDemo() { return fs::path(QUORVEL_SOURCE_DIR) / "tests/printing/relatorios/demo"; }
fs::path pastaModelos() { return fs::path(QUORVEL_SOURCE_DIR) / "data/relatorios/internos"; }

std::string lerArquivo(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One built-in template over its demo rows: "<template>.json" feeds
// frxDataSet_1, "<template>_N.json" frxDataSet_N, and every template gets
// the demo own company; the labels share one list of products.
struct Demo {
    std::map<std::string, std::unique_ptr<Dataset>> tabelas;
    std::unique_ptr<report::Report> relatorio;
};

Demo demo(const std::string& nome) {
    Demo d;
    d.relatorio = std::make_unique<report::Report>(report::ReportTemplate::fromFile(pastaModelos() / (nome + ".json")));
    // The DANFE preview prints the mirror's rows with the note's own totals.
    const std::string base = nome.rfind("frxEtiqueta_Produto", 0) == 0 ? "frxEtiqueta_Produto"
                             : nome == "frxPreviaDanfe"                ? "frxEspelhoNF"
                                                                       : nome;
    auto carregar = [&](const std::string& ds, const fs::path& arquivo) {
        if (!fs::exists(arquivo))
            return;
        auto t = std::make_unique<Dataset>(ds);
        report::loadJsonDataset(*t, d.relatorio->reportTemplate().findSchema(ds), lerArquivo(arquivo));
        d.relatorio->setDataset(ds, t.get());
        d.tabelas[ds] = std::move(t);
    };
    carregar("frxDataSet_1", pastaDemo() / (base + ".json"));
    for (int i = 2; i <= 6; ++i)
        carregar("frxDataSet_" + std::to_string(i), pastaDemo() / (base + "_" + std::to_string(i) + ".json"));
    if (base == "frxEspelhoNF")
        carregar("frxDataSet_1", pastaDemo() / "frxEspelhoNF_1.json");
    if (nome == "frxPreviaDanfe")
        carregar("frxDataSet_2", pastaDemo() / "frxPreviaDanfe_2.json");
    carregar("frxMEmpresa", pastaDemo() / "frxMEmpresa.json");
    if (base == "frxFluxoCaixaSintetico")
        SaldosFluxoCaixa(*d.tabelas["frxDataSet_1"], *d.tabelas["frxDataSet_2"], *d.tabelas["frxDataSet_3"]);
    return d;
}

std::vector<std::string> modelos() {
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(pastaModelos()))
        if (e.path().extension() == ".json")
            nomes.push_back(e.path().stem().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

// What a page says, as pdftotext reads it.
std::string textoPdf(const std::string& pdf, const fs::path& pasta) {
    const fs::path arq = pasta / "x.pdf";
    report::test::writeFile(arq, pdf);
    return runCommand("pdftotext -layout " + quote(arq) + " -").output;
}

TEST(ModelosInternos, CadaModeloSaiEmPdfDeSeusDadosDeDemonstracao) {
    if (!haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext (poppler-utils) missing";
    TempDir dir;
    const std::vector<std::string> nomes = modelos();
    ASSERT_GE(nomes.size(), 33u) << "the listings, the sheets and the ten label layouts";
    // QUORVEL_SCREEN_PNG=<folder> keeps each PDF and a picture of its first page there.
    const char* png = std::getenv("QUORVEL_SCREEN_PNG");
    for (const auto& nome : nomes) {
        SCOPED_TRACE(nome);
        Demo d = demo(nome);
        ASSERT_TRUE(d.tabelas.count("frxDataSet_1")) << "no demo rows for " << nome;
        const report::PreparedReport paginas = d.relatorio->prepare();
        ASSERT_FALSE(paginas.empty());
        EXPECT_TRUE(paginas.warnings.empty()) << paginas.warnings.front();
        const std::string pdf = report::renderPdf(paginas, {});
        const std::string texto = textoPdf(pdf, dir.path());
        if (nome.rfind("frxEtiqueta", 0) != 0 && nome != "frxPedido" && nome != "frxCompra" && nome != "frxPedidoTermico" &&
            nome != "frxEspelhoNF" && nome != "frxPreviaDanfe") {
            EXPECT_NE(texto.find(d.relatorio->reportTemplate().name), std::string::npos) << texto;
        }
        if (png && *png) {
            report::test::writeFile(fs::path(png) / (nome + ".png"), report::renderPng(paginas, 0, 110));
            report::test::writeFile(fs::path(png) / (nome + ".pdf"), pdf);
        }
    }
}

// A text taller than its box prints no line at all: every fixed text and
// every demo value fits its box.
TEST(ModelosInternos, NenhumTextoSomeDaCaixa) {
    for (const auto& nome : modelos()) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(report::test::textsOutOfBox(demo(nome).relatorio->prepare()), std::vector<std::string>{});
    }
}

TEST(ModelosInternos, TotaisDasFolhas) {
    if (!haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext (poppler-utils) missing";
    TempDir dir;
    struct Caso {
        const char* modelo;
        std::vector<std::string> linhas; // texts that must share one line
    };
    const std::vector<Caso> casos = {
        {"frxPedido", {"Total Produtos:", "97,18"}},   // 3 x 24,90 + 2,5 x 8,99
        {"frxPedido", {"Frete:", "7,50"}},             // 5,00 + 2,50 over the rows
        {"frxPedido", {"Valor Pedido:", "104,18"}},    // + 1,00 + 0,50 - 2,00
        {"frxCompra", {"Total Produtos:", "95,68"}},   // less the item discount 1,50
        {"frxCompra", {"Valor Pedido:", "102,68"}},
        {"frxPedidoTermico", {"Total R$:", "103,68"}}, // 97,18 - 2,00 + 7,50 + 1,00
        {"frxListagemCpr", {"A Pagar:", "550,00"}},
        {"frxListagemCpr", {"A Receber:", "120,00"}},
        {"frxListagemEntrada", {"Total geral:", "7,500", "123,26"}},
        {"frxFaturamentoEmpresa", {"Total:", "20.240,25"}},
        {"frxComissaoVendedor", {"TOTAL GERAL:", "14.000,00", "370,00"}},
        {"frxFluxoCaixaSintetico", {"03/12/2026", "470,50", "1.470,50"}},
        {"frxFechamentoCaixa", {"Saldo Total", "75,00"}},
        {"frxEspelhoNF", {"Arroz Tipo 1 5 kg", "1,335", "4,01"}},
        // The preview: no key, the stamp, and the note's totals rather than the items' sums.
        {"frxPreviaDanfe", {"PRÉVIA - SEM VALOR FISCAL"}},
        {"frxPreviaDanfe", {"Nº 000001234", "SÉRIE 1"}},
        {"frxPreviaDanfe", {"25,40", "4,57", "0,00", "28,90"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        Demo d = demo(c.modelo);
        const std::string texto = textoPdf(report::renderPdf(d.relatorio->prepare(), {}), dir.path());
        std::istringstream in(texto);
        bool achou = false;
        for (std::string linha; std::getline(in, linha) && !achou;)
            achou = std::all_of(c.linhas.begin(), c.linhas.end(),
                                [&](const std::string& s) { return linha.find(s) != std::string::npos; });
        EXPECT_TRUE(achou) << texto;
    }
}

// Every label's bar code read back by zbar gives the product's code.
TEST(ModelosInternos, CodigosDeBarrasDasEtiquetasDecodificam) {
    if (!haveTool("zbarimg"))
        GTEST_SKIP() << "zbarimg (zbar-tools) missing";
    TempDir dir;
    struct Caso {
        char letra;
        std::set<std::string> esperado; // zbar reads a repeated code once per page
        double largura, altura;            // the stock in mm
    };
    const std::vector<Caso> casos = {
        {'A', {"10", "11", "1234"}, 216, 280},
        {'C', {"7891234567895", "7896543210982"}, 87, 100}, // an 8-digit code gets no EAN-13
        {'D', {"10", "11", "1234"}, 105, 16},
        {'E', {"10", "11", "1234"}, 180, 11},
        {'G', {"10", "11", "1234"}, 100, 75},
        // UPC-E for the zero-suppressed code, EAN-13 for the others.
        {'H', {"01234565", "7891234567895", "7896543210982"}, 105, 59},
        {'I', {"10", "11", "1234"}, 60, 30},
        {'J', {"10", "11", "1234"}, 100, 30},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("layout ") + c.letra);
        Demo d = demo(std::string("frxEtiqueta_Produto") + c.letra);
        const report::PreparedReport paginas = d.relatorio->prepare();
        ASSERT_FALSE(paginas.empty());
        EXPECT_NEAR(paginas.pages[0].width, c.largura * report::pointsPerMm, 0.5);
        EXPECT_NEAR(paginas.pages[0].height, c.altura * report::pointsPerMm, 0.5);
        const auto lidos = report::test::decodeSymbols(paginas, dir.path());
        EXPECT_EQ(std::set<std::string>(lidos.begin(), lidos.end()), c.esperado);
    }
    // F: a QR code of each label's notes.
    Demo f = demo("frxEtiqueta_ProdutoF");
    const auto qr = report::test::decodeSymbols(f.relatorio->prepare(), dir.path());
    std::string todos;
    for (const auto& s : qr)
        todos += s;
    for (const char* obs : {"Lote 2212", "Lote 2213", "https://loja.example/p/1234"})
        EXPECT_NE(todos.find(obs), std::string::npos) << obs << " in " << todos;
}

TEST(ListaEtiquetas, QuantidadeLayoutELinhas) {
    const std::pair<const char*, int> quantidades[] = {{"2,5", 2}, {"3,5", 4}, {"0", 0}, {"", 0}, {"1", 1},
                                                        {"4,49", 4}, {"abc", 0}, {"-3", 0}};
    for (const auto& [texto, n] : quantidades)
        EXPECT_EQ(ListaEtiquetas::Quantidade(texto), n) << texto;
    const std::pair<const char*, const char*> layouts[] = {{"c", "C"}, {" j ", "J"}, {"K", "A"}, {"", "A"}, {"AB", "A"}};
    for (const auto& [guardado, letra] : layouts)
        EXPECT_EQ(ListaEtiquetas::Layout(guardado), letra) << guardado;

    ListaEtiquetas lista;
    EXPECT_FALSE(lista.Excluir()) << "nothing to delete";
    lista.ApagarTodos();
    Dataset produto("Produto");
    report::loadJsonDataset(produto, nullptr,
                            R"([{"Referencia": 10, "Descricao": "Arroz", "Venda": 24.9, "CodigoBarras": "7891234567895"},
                                {"Referencia": 0, "Descricao": "Sem código", "Venda": 1}])");
    produto.first();
    EXPECT_EQ(lista.Inserir(produto, 3), 3);
    EXPECT_EQ(lista.Inserir(produto, 0), 0);
    produto.next();
    EXPECT_EQ(lista.Inserir(produto, 2), 0) << "a product without code adds no labels";
    ASSERT_EQ(lista.Quantidade(), 3);
    lista.memItem.first();
    EXPECT_EQ(lista.memItem.fieldByName("produto_Ref").asInteger(), 10);
    EXPECT_EQ(lista.memItem.fieldByName("descricao").asString(), "Arroz");
    EXPECT_EQ(lista.memItem.fieldByName("Venda").asCurrency(), *Currency::parsePoint("24.9"));
    EXPECT_TRUE(lista.Excluir());
    EXPECT_EQ(lista.Quantidade(), 2);
    lista.ApagarTodos();
    EXPECT_EQ(lista.Quantidade(), 0);
}

} // namespace
} // namespace qv::test
