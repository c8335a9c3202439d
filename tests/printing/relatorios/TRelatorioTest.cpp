#include "data/base/TDmBase.h"
#include "data/common/Config.h"
#include "data/common/FuncoesApoio.h"
#include "data/modules/DmRelatorios.h"
#include "platform/dataset/Dataset.h"
#include "printing/relatorios/DespachoRelatorio.h"
#include "printing/relatorios/TRelatorio.h"
#include "printing/report/JsonDatasets.h"
#include "printing/report/Report.h"
#include "printing/report/ReportRenderer.h"
#include "printing/report/ReportViewer.h"
#include "tests/data/connection/AmbienteTeste.h"
#include "tests/data/connection/TransportesTeste.h"
#include "tests/printing/report/ReportTestTools.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include "QuorvelCaminhos.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

fs::path pastaDemoRelatorio() { return fs::path(QUORVEL_SOURCE_DIR) / "tests/printing/relatorios/demo"; }
fs::path pastaModelosRelatorio() { return fs::path(QUORVEL_SOURCE_DIR) / "data/relatorios/internos"; }

std::string conteudoArquivo(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Records what the runner would have shown instead of opening a window.
class VisualizadorGravador : public report::ReportViewer {
public:
    void show(const report::PreparedReport& r, const report::ViewerOptions& o, const report::ViewerActions&) override {
        mostrados.push_back(r);
        titulos.push_back(o.title);
    }
    bool choosePrinter(report::PrintJob&) override { return false; }
    std::vector<report::PreparedReport> mostrados;
    std::vector<std::string> titulos;
};

// The text of one prepared page, item by item, with the pango markup's
// entities undone (enough for figures and titles).
std::vector<std::string> textos(const report::PreparedReport& r) {
    std::vector<std::string> out;
    for (const auto& p : r.pages)
        for (const auto& item : p.items)
            if (const auto* t = std::get_if<report::TextItem>(&item)) {
                std::string s = t->markup;
                for (auto [de, para] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}}) {
                    for (std::size_t at; (at = s.find(de)) != std::string::npos;)
                        s.replace(at, std::string(de).size(), para);
                }
                out.push_back(s);
            }
    return out;
}

bool contem(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// The runner against a scripted report service: every GET gets the next
// reply of the script (or a one-row listing when the script is empty).
class TRelatorioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ConexaoSettings conexao;
        conexao.hostPrincipal = conexao.hostConfiguracao = "servidor.teste";
        conexao.hostRelatorio = "relatorio.teste";
        ambiente = std::make_unique<AmbienteDados>(std::make_shared<TDmPrincipal>(conexao, roteiro));
        updateConfig([](TConfig& t) {
            t.DataBase = "ana@loja.com.br";
            t.Token = "t";
            t.RefCliente = 7;
            t.ReferenciaLogin = 3;
        });
        relatorio = std::make_unique<TRelatorio>(std::make_unique<TDmRelatorio>());
        relatorio->PastaModelos = pastaModelosRelatorio();
        relatorio->Visualizador = &visualizador;
    }
    void responder(std::string corpo, int n = 1) {
        for (int i = 0; i < n; ++i)
            roteiro->responder(TransporteRoteiro::resposta(200, corpo));
    }
    std::vector<std::string> caminhos() {
        std::vector<std::string> out;
        for (const auto& e : roteiro->enviadas())
            out.push_back(e.metodo + " " + e.url.substr(e.url.find("://") + 3, e.url.find('/', 8) - e.url.find("://") - 3) +
                          " " + e.caminho);
        return out;
    }
    std::string modelo() { return relatorio->frxReport() ? relatorio->frxReport()->reportTemplate().name : ""; }

    std::shared_ptr<TransporteRoteiro> roteiro = std::make_shared<TransporteRoteiro>();
    std::unique_ptr<AmbienteDados> ambiente;
    VisualizadorGravador visualizador;
    std::unique_ptr<TRelatorio> relatorio;
};

TEST_F(TRelatorioTest, CadaNomeFazOGetDaTabela) {
    struct Caso {
        const char* rel;
        const char* filtro;
        std::vector<std::string> esperado;
        const char* titulo;
    };
    const std::string rel = "GET relatorio.teste ";
    const std::string adm = "GET servidor.teste MinhaEmpresa/databasecliente=7";
    const std::vector<Caso> casos = {
        {"ListagemEmpresa", "idi=1&idf=9", {rel + "Relatorio/ListagemEmpresa/idi=1&idf=9&databasecliente=7"}, "Listagem Empresa"},
        {"FaturamentoEmpresa", "", {rel + "Relatorio/FaturamentoEmpresa/&databasecliente=7"}, "Faturamento por Empresa"},
        {"InventarioFinanceiro", "x=1", {rel + "Relatorio/InventarioFinanceiro/x=1&databasecliente=7"}, "Inventário Financeiro"},
        {"ListagemProdutoDepartamento", "", {rel + "Relatorio/ListagemProdutoDepartamento/&databasecliente=7"},
         "Listagem de Produtos / Departamento"},
        {"ListagemBanco", "", {rel + "Banco/&databasecliente=7"}, "Listagem Banco"},
        {"ListagemPlanoContas", "", {rel + "PlanoContas/&databasecliente=7"}, "Listagem Classificação de Conta"},
        {"ListagemTipoDocumento", "", {rel + "TipoDocumento/&databasecliente=7"}, "Listagem Forma de Pagamento"},
        {"ListagemVendedor", "", {rel + "Vendedor/&databasecliente=7"}, "Listagem Vendedor"},
        {"ListagemUsuario", "", {rel + "Usuario/&databasecliente=7"}, "Listagem Usuário"},
        {"ListagemCpr", "", {rel + "Relatorio/ListagemCpr/&databasecliente=7"}, "Listagem Contas a Pagar e Receber"},
        {"ListagemEntrada", "", {rel + "Relatorio/ListagemEntradaSaida/tipo=D&modeloreg=it&databasecliente=7"}, "Listagem Entrada"},
        {"EntradaProduto", "di=1", {rel + "Relatorio/ListagemEntradaSaida/tipo=D&modeloreg=it&di=1&databasecliente=7"},
         "Entrada por Produto"},
        {"ListagemSaida", "", {rel + "Relatorio/ListagemEntradaSaida/tipo=C&modeloreg=it&databasecliente=7"}, "Listagem Saída"},
        {"SaidaProduto", "", {rel + "Relatorio/ListagemEntradaSaida/tipo=C&modeloreg=it&databasecliente=7"}, "Saída por Produto"},
        {"PerdaProduto", "p=2", {rel + "Relatorio/ListagemEntradaSaida/modeloreg=pd&tipo=C&p=2&databasecliente=7"},
         "Perda por Produto"},
        {"FluxoCaixaSintetico", "d=1",
         {rel + "Relatorio/FluxoCaixaDia/d=1&databasecliente=7", rel + "Relatorio/FluxoCaixaMes/d=1&databasecliente=7",
          rel + "Relatorio/SaldoCaixa/d=1&databasecliente=7"},
         "Fluxo de Caixa (Sintético)"},
        {"TotPlanoContas", "", {rel + "Relatorio/TotPlanoContas/&databasecliente=7"}, "Totalização Classificação de Conta"},
        {"Pedido", "T123", {adm, rel + "Relatorio/Pedido/id=123&databasecliente=7"}, "Cupom de Venda"},
        {"Pedido", "12a3", {adm, rel + "Relatorio/Pedido/id=123&databasecliente=7"}, "Pedido"},
        {"Compra", "T45", {adm, rel + "Relatorio/Pedido/id=45&databasecliente=7"}, "Compra de Mercadoria"},
        {"ListagemNF", "", {rel + "Relatorio/ListagemNF/&databasecliente=7"}, "Listagem Notas Fiscais"},
        {"ComissaoVendedor", "", {rel + "Relatorio/ComissaoVendedor/&databasecliente=7"}, "Comissão de Vendedor"},
    };
    std::vector<std::string> vistos;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.rel) + " " + c.filtro);
        vistos.push_back(c.rel);
        roteiro->limpar();
        responder(R"([{"referencia": 1, "descricao": "Linha"}, {"referencia": 2, "descricao": "Outra"}])", 3);
        EXPECT_TRUE(relatorio->Carregar(c.rel, c.filtro));
        EXPECT_EQ(caminhos(), c.esperado);
        EXPECT_EQ(modelo(), c.titulo);
        EXPECT_TRUE(ambiente->textos().empty()) << ambiente->textos().front();
    }
    // Every name of the table is covered above.
    for (const auto& n : relatorios::NomesRelatorios())
        EXPECT_NE(std::find(vistos.begin(), vistos.end(), n), vistos.end()) << n;
}

TEST_F(TRelatorioTest, SemRegistrosAvisaENaoMostra) {
    for (const char* corpo : {R"("Sem registro(s)!")", R"([{"mensagem": "Sem registro(s)!"}])", "[]", "Sem registros!"}) {
        SCOPED_TRACE(corpo);
        responder(corpo);
        relatorio->Gerar("ListagemBanco", "");
        EXPECT_EQ(ambiente->textos(), std::vector<std::string>{"Não há registros a serem mostrados"});
        ambiente->mensagens().clear();
    }
    EXPECT_TRUE(visualizador.mostrados.empty());
    // An order without items has its own warning.
    responder(R"([{"nomeFantasia": "Loja"}])");
    responder(R"("Sem registro(s)!")");
    EXPECT_FALSE(relatorio->Carregar("Pedido", "77"));
    EXPECT_EQ(ambiente->textos(), std::vector<std::string>{"Não existe(m) item(ns) para este registro"});
    ambiente->mensagens().clear();
    // A name outside the table asks nothing of the server.
    roteiro->limpar();
    EXPECT_FALSE(relatorio->Carregar("ListagemInexistente", ""));
    EXPECT_EQ(ambiente->textos(), std::vector<std::string>{"Nenhum arquivo configurado para o relatório escolhido"});
    EXPECT_TRUE(roteiro->enviadas().empty());
}

TEST_F(TRelatorioTest, SemConexaoAvisaEAbortaSemPedir) {
    TFuncoesApoio::setConnectionProbe([](const std::string&) { return false; });
    EXPECT_THROW(relatorio->Gerar("ListagemUsuario", ""), AcaoAbortada);
    EXPECT_EQ(ambiente->textos(), std::vector<std::string>{"Opa!! não consigo acessar a internet. : Sem acesso a Internet!"});
    EXPECT_TRUE(roteiro->enviadas().empty());
    EXPECT_TRUE(visualizador.mostrados.empty());
}

TEST_F(TRelatorioTest, RecusaDoServidorNaoViraRelatorioVazio) {
    roteiro->responder(TransporteRoteiro::resposta(500, R"({"error": "falha no banco"})"));
    EXPECT_THROW(relatorio->Carregar("ListagemBanco", ""), std::runtime_error);
    EXPECT_TRUE(visualizador.mostrados.empty());
}

TEST_F(TRelatorioTest, ListagemDeUsuariosMostraSimENao) {
    responder(R"([{"referencia": 1, "nome": "Ana", "sobrenome": "Lima", "login": "ana", "administrador": "S", "Status": "Ativo"},
                 {"referencia": 2, "nome": "Bruno", "sobrenome": "Alves", "login": "bruno", "administrador": "N", "Status": "Ativo"},
                 {"referencia": 3, "nome": "Caio", "sobrenome": "Reis", "login": "caio", "administrador": "", "Status": "Ativo"}])");
    relatorio->Gerar("ListagemUsuario", "");
    ASSERT_EQ(visualizador.mostrados.size(), 1u);
    const auto t = textos(visualizador.mostrados[0]);
    EXPECT_EQ(std::count(t.begin(), t.end(), "Sim"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "Não"), 2);
    EXPECT_TRUE(contem(t, "Ana Lima"));
    EXPECT_EQ(visualizador.titulos[0], "Listagem Usuário");
}

// A table of the caller, as the screens hand them in.
std::unique_ptr<Dataset> tabela(const std::string& nome, const std::string& json) {
    auto ds = std::make_unique<Dataset>(nome);
    report::loadJsonDataset(*ds, nullptr, json);
    return ds;
}

TEST_F(TRelatorioTest, FechamentoDeCaixaSomaComoAFolhaDiz) {
    auto ds = tabela("memFechamento", R"([
        {"DataHoraAbertura": "2026-12-15T08:00:00", "Nome": "Ana", "TipoRegistro": "C ", "TotalTipo": 100.00, "suprimento": 0, "sangria": 0},
        {"DataHoraAbertura": "2026-12-15T08:00:00", "Nome": "Ana", "TipoRegistro": "D", "TotalTipo": 30.00, "suprimento": 10.00, "sangria": 5.00}])");
    relatorio->FechamentoCaixa(*ds);
    ASSERT_EQ(visualizador.mostrados.size(), 1u);
    const auto t = textos(visualizador.mostrados[0]);
    // Received, paid, supply and withdrawal of the last row, the balance.
    for (const char* v : {"100,00", "30,00", "10,00", "5,00", "75,00"})
        EXPECT_TRUE(contem(t, v)) << v;
    EXPECT_TRUE(roteiro->enviadas().empty()) << "the closing reads only the caller's rows";
}

// The printed closing gives the figures the cash screen shows for the same
// rows: "DC" is money received, "X" counts nowhere, and supplies and
// withdrawals are summed whichever row carries them (the server puts the
// period's on its first row).
TEST_F(TRelatorioTest, FechamentoDeCaixaImpressoBateComATela) {
    auto ds = tabela("memFechamento", R"([
        {"DataHoraAbertura": "2026-12-15T08:00:00", "Nome": "Ana", "TipoRegistro": "C", "TotalTipo": 100.00, "suprimento": 40.00, "sangria": 20.00},
        {"DataHoraAbertura": "2026-12-15T08:00:00", "Nome": "Ana", "TipoRegistro": "D", "TotalTipo": 30.00, "suprimento": 0, "sangria": 0},
        {"DataHoraAbertura": "2026-12-15T08:00:00", "Nome": "Ana", "TipoRegistro": "DC", "TotalTipo": 50.00, "suprimento": 0, "sangria": 0},
        {"DataHoraAbertura": "2026-12-15T08:00:00", "Nome": "Ana", "TipoRegistro": "X", "TotalTipo": 999.00, "suprimento": 0, "sangria": 0}])");
    relatorio->FechamentoCaixa(*ds);
    ASSERT_EQ(visualizador.mostrados.size(), 1u);
    const auto t = textos(visualizador.mostrados[0]);
    for (const char* v : {"150,00", "140,00"})
        EXPECT_TRUE(contem(t, v)) << v;
    EXPECT_FALSE(contem(t, "70,00")) << "the balance of C and D only";
}

TEST_F(TRelatorioTest, EspelhoCortaEmTresCasasEArredondaParaCima) {
    responder(R"([{"razao": "Maria da Silva", "cnpj": "", "cpf": "123.456.789-09", "estado": "ba"}])");
    responder(conteudoArquivo(pastaDemoRelatorio() / "frxMEmpresa.json"));
    auto nf = tabela("nf", conteudoArquivo(pastaDemoRelatorio() / "frxEspelhoNF_2.json"));
    auto itens = tabela("itens", R"([{"produto_Ref": 10, "produto_Desc": "Arroz", "quantidade": 3, "valorUnitario": 1.335, "desconto": 0},
                                     {"produto_Ref": 11, "produto_Desc": "Feijão", "quantidade": 2, "valorUnitario": 1.0025, "desconto": 0}])");
    auto pag = tabela("pag", conteudoArquivo(pastaDemoRelatorio() / "frxEspelhoNF_4.json"));
    auto transp = tabela("transp", conteudoArquivo(pastaDemoRelatorio() / "frxEspelhoNF_5.json"));
    auto veic = tabela("veic", conteudoArquivo(pastaDemoRelatorio() / "frxEspelhoNF_6.json"));
    relatorio->Espelho(*nf, *itens, *pag, *transp, *veic, false, "");
    EXPECT_EQ(caminhos(), (std::vector<std::string>{
                              "GET relatorio.teste Relatorio/ListagemEmpresa/idi=7&idf=7&databasecliente=7",
                              "GET servidor.teste MinhaEmpresa/databasecliente=7"}));
    ASSERT_EQ(visualizador.mostrados.size(), 1u);
    const auto t = textos(visualizador.mostrados[0]);
    EXPECT_TRUE(contem(t, "4,01")) << "3 x 1,335 = 4,005: cut to 4,005, then 4,01";
    EXPECT_TRUE(contem(t, "2,01")) << "2 x 1,0025 = 2,005: 2,01";
    EXPECT_TRUE(contem(t, "BA")) << "the state upper-cased";
    EXPECT_TRUE(contem(t, "123.456.789-09")) << "a CPF when the CNPJ is short";
}

// A note not yet issued: the same rows as the mirror, the note's own totals,
// stamped, and always on screen.
TEST_F(TRelatorioTest, PreviaDanfeSemValorFiscalComOsTotaisDaNota) {
    responder(R"([{"razao": "Maria da Silva", "cnpj": "12.345.678/0001-95"}])");
    responder(conteudoArquivo(pastaDemoRelatorio() / "frxMEmpresa.json"));
    auto nf = tabela("nf", conteudoArquivo(pastaDemoRelatorio() / "frxPreviaDanfe_2.json"));
    auto itens = tabela("itens", conteudoArquivo(pastaDemoRelatorio() / "frxEspelhoNF_3.json"));
    auto vazio = tabela("vazio", "[]");
    relatorio->PreviaDanfe(*nf, *itens, *vazio, *vazio, *vazio);
    EXPECT_EQ(modelo(), "Prévia DANFE");
    EXPECT_EQ(caminhos(), (std::vector<std::string>{
                              "GET relatorio.teste Relatorio/ListagemEmpresa/idi=7&idf=7&databasecliente=7",
                              "GET servidor.teste MinhaEmpresa/databasecliente=7"}));
    ASSERT_EQ(visualizador.mostrados.size(), 1u);
    const auto t = textos(visualizador.mostrados[0]);
    for (const char* v : {"PRÉVIA - SEM VALOR FISCAL", "25,40", "4,57", "1,23", "28,90", "Maria da Silva"})
        EXPECT_TRUE(contem(t, v)) << v;
}

TEST_F(TRelatorioTest, EspelhoEmPdfQuandoPedidoComNome) {
    TempDir dir;
    responder("[]");
    responder(conteudoArquivo(pastaDemoRelatorio() / "frxMEmpresa.json"));
    auto nf = tabela("nf", conteudoArquivo(pastaDemoRelatorio() / "frxEspelhoNF_2.json"));
    auto itens = tabela("itens", conteudoArquivo(pastaDemoRelatorio() / "frxEspelhoNF_3.json"));
    auto vazio = tabela("vazio", "[]");
    const fs::path pdf = dir.path() / "espelho.pdf";
    relatorio->Espelho(*nf, *itens, *vazio, *vazio, *vazio, true, pdf.string());
    EXPECT_TRUE(visualizador.mostrados.empty());
    EXPECT_EQ(conteudoArquivo(pdf).rfind("%PDF", 0), 0u);
    EXPECT_TRUE(ambiente->textos().empty()) << "the party lookup is silent";
}

// A company without its own row still prints its labels.
TEST_F(TRelatorioTest, EtiquetasSemAEmpresaPropria) {
    auto rotulos = tabela("memItem", R"([{"referencia": 1, "produto_Ref": 10, "descricao": "Arroz"}])");
    responder("Sem registros!");
    relatorio->Etiqueta_Produto("D", *rotulos);
    EXPECT_EQ(visualizador.mostrados.size(), 1u);
    EXPECT_TRUE(ambiente->textos().empty());
}

TEST_F(TRelatorioTest, EtiquetasComMargensDaEmpresaEOLayoutEmQualquerCaixa) {
    auto rotulos = tabela("memItem", R"([{"referencia": 1, "produto_Ref": 10, "descricao": "Arroz", "Venda": 24.9},
                                        {"referencia": 2, "produto_Ref": 10, "descricao": "Arroz", "Venda": 24.9}])");
    struct Caso {
        const char* tipo;
        const char* superior;
        const char* esquerda;
        const char* modelo;
        double topo, esq; // mm
    };
    const Caso casos[] = {
        {"b", "12,5", "3", "Etiqueta B", 12.5, 3},
        {"A", "", "", "Etiqueta A", 14, 14}, // blank keeps the layout's own
        {" j", "0,5", "", "Etiqueta J", 0.5, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        updateConfig([&](TConfig& t) {
            t.EtiquetaMargemSuperior = c.superior;
            t.EtiquetaMargemEsquerda = c.esquerda;
        });
        roteiro->limpar();
        responder(R"([{"nomeFantasia": "Loja"}])");
        relatorio->Etiqueta_Produto(c.tipo, *rotulos);
        EXPECT_EQ(modelo(), c.modelo);
        const auto* p = relatorio->frxReport()->reportTemplate().findPage("Page1");
        ASSERT_NE(p, nullptr);
        EXPECT_DOUBLE_EQ(p->margins.top, c.topo);
        EXPECT_DOUBLE_EQ(p->margins.left, c.esq);
        EXPECT_EQ(caminhos(), std::vector<std::string>{"GET servidor.teste MinhaEmpresa/databasecliente=7"});
    }
    EXPECT_EQ(visualizador.mostrados.size(), 3u);
    relatorio->Etiqueta_Produto("K", *rotulos);
    EXPECT_EQ(ambiente->textos(), std::vector<std::string>{"Nenhum arquivo configurado para o relatório escolhido"});
    EXPECT_EQ(visualizador.mostrados.size(), 3u);
}

TEST_F(TRelatorioTest, FluxoDeCaixaAcumulaOsSaldosLinhaALinha) {
    std::string dias = "[";
    for (int d = 1; d <= 90; ++d)
        dias += std::string(d > 1 ? "," : "") + R"({"vencimento": "2026-10-01", "credito": 10.10, "debito": 0.05})";
    dias += "]";
    responder(dias);
    responder(R"([{"vencimento": "2026-10-01", "credito": 100, "debito": 40}, {"vencimento": "2026-11-01", "credito": 5, "debito": 0}])");
    responder(R"([{"saldo": 1000.00}])");
    ASSERT_TRUE(relatorio->Carregar("FluxoCaixaSintetico", ""));
    Dataset& t = relatorio->DmRelatorio().memTable;
    t.last();
    // 90 x 10,05 on top of the balance, past the first page.
    EXPECT_EQ(t.fieldByName("SomaDia").asCurrency(), *Currency::parsePoint("904.5"));
    EXPECT_EQ(t.fieldByName("SaldoBanco").asCurrency(), *Currency::parsePoint("1904.5"));
    Dataset& m = relatorio->DmRelatorio().memTable2;
    m.last();
    EXPECT_EQ(m.fieldByName("SomaMes").asCurrency(), *Currency::parsePoint("65"));
    EXPECT_GT(relatorio->Preparar().pages.size(), 1u);
}

} // namespace
} // namespace qv::test
