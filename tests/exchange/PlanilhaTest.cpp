#include "exchange/ImportacaoPlanilha.h"
#include "exchange/Planilha.h"

#include "data/classes/entidades/TClassEmpresa.h"
#include "data/classes/entidades/TClassProduto.h"
#include "tests/exchange/Comando.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qv {
namespace {

using qv::test::saidaDoComando;

// A workbook as Excel writes one: shared strings, numbers, a date style.
std::string criarXlsx(const test::TempDir& dir, const std::string& nome, const std::string& script) {
    const auto caminho = (dir.path() / nome).string();
    const auto py = (dir.path() / (nome + ".py")).string();
    std::ofstream(py) << "import openpyxl, datetime\nwb = openpyxl.Workbook()\nws = wb.active\n" << script
                      << "\nwb.save(r'" << caminho << "')\n";
    saidaDoComando("/usr/bin/python3 " + py + " 2>&1");
    return caminho;
}

TEST(Planilha, NumberCellsReadAsTheTextExcelShows) {
    const struct {
        const char* xml;
        const char* texto;
    } casos[] = {{"7891234567890", "7891234567890"}, {"7.891234567890E+12", "7891234567890"},
                 {"12345678.0", "12345678"},         {"7.5", "7,5"},
                 {"-0.25", "-0,25"},                 {"100", "100"},
                 {"1E-3", "0,001"}};
    for (const auto& c : casos)
        EXPECT_EQ(TextoNumeroCelula(c.xml), c.texto) << c.xml;
}

TEST(Planilha, ExportedWorkbookReadsBackWithOpenpyxlAndOurReader) {
    test::TempDir dir;
    const std::string arquivo = (dir.path() / "produtos.xlsx").string();
    LinhasPlanilha linhas;
    linhas.push_back({});
    for (const auto& c : kPlanilhaProdutos)
        linhas[0].emplace_back(c.cabecalho);
    linhas.push_back({"Café 500 g", "UN", "7,5", "12,9", "09012100", "", "3", "7891234567890"});
    std::string erro;
    ASSERT_TRUE(GravarPlanilhaXlsx(arquivo, linhas, erro)) << erro;

    const std::string lido = saidaDoComando("/usr/bin/python3 -c \"import openpyxl; ws = openpyxl.load_workbook(r'" + arquivo +
                                      "').active; print('|'.join(str(c.value) for c in ws[1])); "
                                      "print('|'.join(str(c.value) for c in ws[2]))\"");
    std::string esperado;
    for (std::size_t i = 0; i < kPlanilhaProdutos.size(); ++i)
        esperado += std::string(i ? "|" : "") + kPlanilhaProdutos[i].cabecalho;
    // openpyxl reads every column of the header row; the 18 unwritten ones are None.
    esperado += "\nCafé 500 g|UN|7,5|12,9|09012100|None|3|7891234567890";
    for (int i = 0; i < 18; ++i)
        esperado += "|None";
    esperado += "\n";
    EXPECT_EQ(lido, esperado);

    const auto volta = LerPlanilhaXlsx(arquivo, erro);
    ASSERT_TRUE(volta) << erro;
    EXPECT_EQ((*volta)[0][25], "Estoque Inventário Inicial");
    EXPECT_EQ((*volta)[1][7], "7891234567890");
    EXPECT_EQ((*volta)[1][0], "Café 500 g");
}

TEST(Planilha, ASheetBecomesTheProductBatchByTheReadingRules) {
    test::TempDir dir;
    // Rows 2-4 data (row 3 without column 1), row 5 blank in 1-4, row 6 ignored.
    const std::string arquivo = criarXlsx(dir, "entrada.xlsx", R"(
ws.append(['Descrição', 'Unidade', 'Preço de Custo', 'Preço de Venda', 'Ncm', 'Cest', 'Referencia dos Dados Tributários', 'Codigo de Barras'])
ws.append(['Arroz "tipo 1" 5kg', 'un', '7,5', 12.9, '1006.30.21', '17.063.00', 2, 7891234567890])
ws.append([None, 'UN', 3])
ws.append(['Feijão 1/2 kg', 'UN', 'abc', 8, 7133319, None, None, '0789'])
ws.append([None, None, None, None, 'x'])
ws.append(['Depois do fim', 'UN', 1, 2])
)");
    std::string erro;
    const auto linhas = LerPlanilhaXlsx(arquivo, erro);
    ASSERT_TRUE(linhas) << erro;
    TClassImportaTabelaCompleto lote;
    LoteProdutos(*linhas, lote);
    ASSERT_EQ(lote.ListaClassImportaTabela.count(), 2u);
    const auto& a = lote.ListaClassImportaTabela[0];
    EXPECT_EQ(a.Descricao, "Arroz \"tipo 1\" 5kg");
    EXPECT_EQ(a.Unidade, "un");
    EXPECT_EQ(a.Custo, 7.5);
    EXPECT_EQ(a.Venda, 12.9);
    EXPECT_EQ(a.Ncm, "10063021");
    EXPECT_EQ(a.Cest, "1706300");
    EXPECT_EQ(a.RefDadosTributarios, 2);
    EXPECT_EQ(a.CodigoBarras, "7891234567890");
    const auto& b = lote.ListaClassImportaTabela[1];
    EXPECT_EQ(b.Descricao, "Feijão 1/2 kg");
    EXPECT_EQ(b.Custo, 0);
    EXPECT_EQ(b.Ncm, "7133319");
    EXPECT_EQ(b.CodigoBarras, "0789");
}

TEST(Planilha, ASheetBecomesThePartyBatchByItsRules) {
    test::TempDir dir;
    const std::string arquivo = criarXlsx(dir, "empresas.xlsx", R"(
ws.append(['Classificação', 'Razão Social', 'Nome Fantasia', 'CNPJ', 'CPF'] + [None] * 12 + ['Aniversário'] + [None, None, 'Tipo'])
ws.append(['A', None, None, '11.222.333/0001-81'] + [None] * 16 + ['Cliente'])
ws.append(['B', None, 'Sem tipo'] + [None] * 18)
ws.append(['C', 'Maria Silva', None, None, '111.444.777-35'] + [None] * 12 + [datetime.date(1990, 5, 17)] + [None, None, 'Cliente'])
ws.append([None, None, None, None, '12345678909'])
ws.append(['D', 'Depois', None, None] + [None] * 16 + ['Cliente'])
)");
    std::string erro;
    const auto linhas = LerPlanilhaXlsx(arquivo, erro);
    ASSERT_TRUE(linhas) << erro;
    TClassImportaTabelaCompletoE lote;
    LoteEmpresas(*linhas, lote);
    ASSERT_EQ(lote.ListaClassImportaTabela.count(), 2u);
    EXPECT_EQ(lote.ListaClassImportaTabela[0].CNPJ, "11.222.333/0001-81");
    EXPECT_EQ(lote.ListaClassImportaTabela[0].Tipo, "Cliente");
    EXPECT_EQ(lote.ListaClassImportaTabela[1].RazaoSocial, "Maria Silva");
    EXPECT_EQ(lote.ListaClassImportaTabela[1].Aniversario, "17/05/1990");
}

TEST(Planilha, BrokenWorkbooksAreRefusedWithAMessage) {
    test::TempDir dir;
    const std::string bom = criarXlsx(dir, "bom.xlsx", "ws.append(['Descrição'])\nws.append(['Arroz'])");
    std::ifstream in(bom, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The same workbook with its sheet cut in the middle of a row.
    const auto folhaCortada = (dir.path() / "folha.xlsx").string();
    saidaDoComando("/usr/bin/python3 -c \"import zipfile; a = zipfile.ZipFile(r'" + bom + "'); b = zipfile.ZipFile(r'" +
             folhaCortada + "', 'w'); [b.writestr(n, a.read(n)[:len(a.read(n)) // 2] if n.endswith('sheet1.xml') "
             "else a.read(n)) for n in a.namelist()]; b.close()\"");
    const auto zipSemPlanilha = (dir.path() / "outro.zip").string();
    saidaDoComando("/usr/bin/python3 -c \"import zipfile; b = zipfile.ZipFile(r'" + zipSemPlanilha +
             "', 'w'); b.writestr('leia-me.txt', 'nada'); b.close()\"");
    const std::string naoPlanilha = "O arquivo não é uma planilha do Excel (.xlsx) ou está corrompido.";
    const struct {
        const char* nome;
        std::string conteudo; // written unless empty and the file is one made above
        std::string erro;
    } casos[] = {{"vazio.xlsx", "", naoPlanilha},
                 {"texto.xlsx", "Descrição;Unidade\nArroz;UN\n", naoPlanilha},
                 {"cortado.xlsx", bytes.substr(0, bytes.size() / 2), naoPlanilha},
                 {"outro.zip", "", naoPlanilha},
                 {"folha.xlsx", "", "A folha da planilha está corrompida."},
                 {"nao-existe.xlsx", "", naoPlanilha}};
    for (const auto& c : casos) {
        const auto p = (dir.path() / c.nome).string();
        if (!c.conteudo.empty() || std::string(c.nome) == "vazio.xlsx")
            std::ofstream(p, std::ios::binary) << c.conteudo;
        std::string erro;
        EXPECT_FALSE(LerPlanilhaXlsx(p, erro)) << c.nome;
        EXPECT_EQ(erro, c.erro) << c.nome;
    }
}

} // namespace
} // namespace qv
