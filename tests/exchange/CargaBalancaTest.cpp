#include "exchange/CargaBalanca.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/JsonRows.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace qv::test {
namespace {

TQvCargaBalItem item(std::int64_t codigo, const std::string& descricao, const char* venda,
                     TQvCargaBalTipoVenda tipo = TQvCargaBalTipoVenda::tpvPeso, int validade = 0) {
    TQvCargaBalItem i;
    i.Codigo = codigo;
    i.Descricao = descricao;
    i.ValorVenda = *Currency::parsePoint(venda);
    i.Tipo = tipo;
    i.Validade = validade;
    i.Setor.Codigo = 1;
    return i;
}

// The fields of the "Itensmgv.txt" version 4 record of Toledo's MGV7 manual
// (help.toledobrasil.com/mgv7, "Arquivos de cadastro", 01. Arquivo de itens),
// in order, with their published widths; "|" lists have no width.
struct CampoMGV {
    const char* nome;
    int largura; // 0: a "|…|" list
};
const CampoMGV kLeiauteMGV7[] = {
    {"DD", 2},    {"T", 1},      {"CCCCCC", 6}, {"PPPPPP", 6}, {"VVV", 3},  {"D1", 25},   {"D2", 25},
    {"RRRRRR", 6}, {"FFFF", 4},  {"IIIIII", 6}, {"DV", 1},     {"DE", 1},   {"CF", 4},    {"L", 12},
    {"G", 11},    {"Z", 1},      {"CS", 4},     {"CT", 4},     {"FR", 4},   {"CE1", 4},   {"CE2", 4},
    {"CON", 4},   {"EAN", 12},   {"GL", 6},     {"DA", 0},     {"D3", 35},  {"D4", 35},   {"CE3", 6},
    {"CE4", 6},   {"MIDIA", 6},  {"PROMO", 6},  {"SF", 1},     {"FORN", 0}, {"ST", 1},    {"BNA", 0},
    {"G1", 12},   {"PG", 4},     {"PFIM", 6},
};

// Cuts a line into the layout's fields; fails the test on a bad list.
std::map<std::string, std::string> campos(const std::string& linha) {
    std::map<std::string, std::string> f;
    std::size_t p = 0;
    for (const auto& c : kLeiauteMGV7) {
        if (c.largura == 0) {
            EXPECT_EQ(linha.substr(p, 1), "|") << c.nome;
            const auto fim = linha.find('|', p + 1);
            EXPECT_NE(fim, std::string::npos) << c.nome;
            f[c.nome] = linha.substr(p + 1, fim - p - 1);
            p = fim + 1;
        } else {
            f[c.nome] = linha.substr(p, static_cast<std::size_t>(c.largura));
            p += static_cast<std::size_t>(c.largura);
        }
    }
    EXPECT_EQ(p, linha.size()) << "the record has characters past its last field";
    return f;
}

TEST(CargaBalancaTest, ToledoMgv7ItemLineFollowsTheMakersLayoutFieldByField) {
    const auto f = campos(LinhaItensMGV7(
        item(123, "Queijo Minas Frescal Artesanal da Serra", "39.9", TQvCargaBalTipoVenda::tpvPeso, 12)));
    const std::map<std::string, std::string> esperado = {
        {"DD", "01"},
        {"T", "0"},
        {"CCCCCC", "000123"},
        {"PPPPPP", "003990"},
        {"VVV", "012"},
        {"D1", "QUEIJO MINAS FRESCAL ARTE"},
        {"D2", "SANAL DA SERRA           "},
        {"RRRRRR", "000000"},
        {"CT", "0000"},
        {"FR", "0000"},
        {"CE1", "0000"},
        {"CE2", "0000"},
        {"CON", "0000"},
        {"GL", "000000"},
        {"CS", "0000"},
        {"DA", ""},
        {"D3", std::string(35, ' ')},
    };
    for (const auto& [nome, valor] : esperado)
        EXPECT_EQ(f.at(nome), valor) << nome;
    for (const char* zerado : {"FFFF", "IIIIII", "CF", "L", "G", "EAN", "CE3", "CE4", "MIDIA", "PROMO", "G1", "PG"})
        EXPECT_EQ(f.at(zerado).find_first_not_of('0'), std::string::npos) << zerado;
}

TEST(CargaBalancaTest, ToledoMgv7FieldsKeepTheirWidthsWhateverTheProductHolds) {
    struct Caso {
        TQvCargaBalItem item;
        const char* campo;
        std::string esperado;
    };
    const Caso casos[] = {
        {item(7, "Pão de Açúcar", "5.5", TQvCargaBalTipoVenda::tpvUnidade), "D1", "PAO DE ACUCAR            "},
        {item(7, "Pão", "5.5", TQvCargaBalTipoVenda::tpvUnidade), "T", "1"},
        {item(7, "Linguiça | fina", "5.555"), "D1", "LINGUICA   FINA          "},
        {item(7, "Linguiça", "5.555"), "PPPPPP", "000556"},
        {item(7, "Carne", "10", TQvCargaBalTipoVenda::tpvPeso, 4000), "VVV", "990"},
        {item(999999, "Carne", "10"), "CCCCCC", "999999"},
    };
    for (const auto& c : casos) {
        const std::string linha = LinhaItensMGV7(c.item);
        EXPECT_EQ(campos(linha).at(c.campo), c.esperado) << c.item.Descricao;
    }
}

TEST(CargaBalancaTest, GeneratesItensmgvWithOneCrLfLinePerProduct) {
    TempDir pasta;
    TQvCargaBal carga;
    carga.Modelo = TQvCargaBalModelo::modToledoMGV7;
    carga.Produtos = {item(1, "Banana", "4.99"), item(2, "Alface", "2.5", TQvCargaBalTipoVenda::tpvUnidade)};
    const auto gerados = carga.GerarArquivos(pasta.path());
    ASSERT_EQ(gerados.size(), 1u);
    EXPECT_EQ(gerados[0].filename(), "Itensmgv.txt");
    std::ifstream in(gerados[0], std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), LinhaItensMGV7(carga.Produtos[0]) + "\r\n" + LinhaItensMGV7(carga.Produtos[1]) + "\r\n");
}

TEST(CargaBalancaTest, RefusesWhatWouldGiveTheScaleWrongPrices) {
    TempDir pasta;
    struct Caso {
        std::vector<TQvCargaBalItem> itens;
        TQvCargaBalModelo modelo;
        std::string erro;
    };
    const Caso casos[] = {
        {{item(0, "Sem código", "1")}, TQvCargaBalModelo::modToledoMGV7,
         "O produto \"Sem código\" não tem código numérico para a balança. Nenhum arquivo foi gerado."},
        {{item(7891234567890, "Arroz", "1")}, TQvCargaBalModelo::modToledoMGV7,
         "O código 7891234567890 do produto \"Arroz\" não cabe nos 6 dígitos da balança. Nenhum arquivo foi gerado."},
        {{item(5, "Maçã", "1"), item(5, "Pera", "2")}, TQvCargaBalModelo::modToledoMGV7,
         "Os produtos \"Maçã\" e \"Pera\" têm o mesmo código 5 na balança. Nenhum arquivo foi gerado."},
        {{item(5, "Ouro", "10000")}, TQvCargaBalModelo::modToledoMGV7,
         "O preço do produto \"Ouro\" passa do maior valor que a balança aceita. Nenhum arquivo foi gerado."},
        {{item(5, "Maçã", "1")}, TQvCargaBalModelo::modFilizola,
         "A balança Filizola ainda não recebe arquivos deste sistema: o leiaute do fabricante não pôde ser "
         "confirmado. Escolha Toledo MGV7 (ToledoMGV7)."},
    };
    for (const auto& c : casos) {
        TQvCargaBal carga;
        carga.Modelo = c.modelo;
        carga.Produtos = c.itens;
        try {
            carga.GerarArquivos(pasta.path());
            ADD_FAILURE() << c.erro;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), c.erro);
        }
        EXPECT_FALSE(std::filesystem::exists(pasta.path() / "Itensmgv.txt")) << c.erro;
    }
}

TEST(CargaBalancaTest, ItemsFromProductRows) {
    Dataset d("memProduto");
    for (const char* n : {"unidade", "Referencia", "CodigoBarras", "Descricao", "DiasValidade", "Composicao"})
        d.addField(n, FieldType::Text, 200);
    d.addField("Venda", FieldType::Currency);
    d.open();
    ASSERT_TRUE(loadJsonRows(d, R"([
      {"unidade":"un","Referencia":"12","CodigoBarras":"7891000100103","Descricao":"Pão","Venda":1.5,"DiasValidade":"3","Composicao":"Farinha, água"},
      {"unidade":" KG ","Referencia":"13","CodigoBarras":"sem","Descricao":"Queijo","Venda":40,"DiasValidade":"","Composicao":"  "}
    ])"));
    TQvCargaBal carga;
    MontarItensBalanca(d, 2, false, carga);
    ASSERT_EQ(carga.Produtos.size(), 2u);
    EXPECT_EQ(carga.Produtos[0].Tipo, TQvCargaBalTipoVenda::tpvUnidade);
    EXPECT_EQ(carga.Produtos[0].ModeloEtiqueta, 1);
    EXPECT_EQ(carga.Produtos[1].Tipo, TQvCargaBalTipoVenda::tpvPeso);
    EXPECT_EQ(carga.Produtos[0].Codigo, 12);
    EXPECT_EQ(carga.Produtos[0].ValorVenda, *Currency::parsePoint("1.5"));
    EXPECT_EQ(carga.Produtos[0].Validade, 3);
    EXPECT_EQ(carga.Produtos[0].InformacaoExtra.Codigo, 1);
    EXPECT_EQ(carga.Produtos[0].InformacaoExtra.Receita, "Farinha, água");
    EXPECT_EQ(carga.Produtos[1].InformacaoExtra.Codigo, 0);
    EXPECT_EQ(carga.Produtos[1].Setor.Codigo, 1);
    EXPECT_EQ(carga.Produtos[1].Setor.Descricao, "GERAL");

    MontarItensBalanca(d, 0, true, carga);
    EXPECT_EQ(carga.Produtos[0].Tipo, TQvCargaBalTipoVenda::tpvPeso);
    EXPECT_EQ(carga.Produtos[0].Codigo, 7891000100103);
    EXPECT_EQ(carga.Produtos[1].Codigo, 0) << "a bar code that is not a number gives 0";
    MontarItensBalanca(d, 1, false, carga);
    EXPECT_EQ(carga.Produtos[1].Tipo, TQvCargaBalTipoVenda::tpvUnidade);
}

TEST(CargaBalancaTest, FilterAndDestinationFolder) {
    EXPECT_EQ(FiltroProdutosBalanca(" KG ", "FRIOS/LATICINIOS & CIA"),
              "&unidade=KG&departamento=FRIOS!@LATICINIOS !~ CIA");
    EXPECT_EQ(FiltroProdutosBalanca("", " "), "");
    TempDir pasta;
    EXPECT_EQ(PastaDestinoBalanca(pasta.path().string()), pasta.path());
    EXPECT_EQ(PastaDestinoBalanca((pasta.path() / "carga.txt").string()), pasta.path());
}

TEST(CargaBalancaTest, ExpBalIniIsReadBackByAnIndependentReader) {
    ScopedUserFolder usuario;
    GravarExpBal({"ToledoMGV7", "KG", "Venda por Peso", "FRIOS", "Codigo de Barras", "/tmp/balanca"});
    const auto caminho = usuario.path() / "ExpBal.ini";
    ASSERT_TRUE(std::filesystem::exists(caminho));
    const std::string py = "import configparser,sys\nc=configparser.ConfigParser()\nc.optionxform=str\nc.read(sys.argv[1])\n"
                           "print('|'.join(c['CONFIG'][k] for k in ['TIPO BALANCA','UNIDADE','TIPO VENDA','DEPARTAMENTO','CAMPO CODIGO','ARQUIVO']))\n";
    const auto script = usuario.path() / "ler.py";
    std::ofstream(script) << py;
    FILE* p = ::popen(("/usr/bin/python3 " + script.string() + " " + caminho.string()).c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512] = {};
    std::string saida = std::fgets(buf, sizeof buf, p) ? buf : "";
    ::pclose(p);
    EXPECT_EQ(saida, "ToledoMGV7|KG|Venda por Peso|FRIOS|Codigo de Barras|/tmp/balanca\n");
    const OpcoesExpBal lido = LerExpBal();
    EXPECT_EQ(lido.TipoBalanca, "ToledoMGV7");
    EXPECT_EQ(lido.Arquivo, "/tmp/balanca");
}

} // namespace
} // namespace qv::test
