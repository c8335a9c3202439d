#include "records/rules/RegrasPagamento.h"
#include "records/rules/RegrasRegistroCompleto.h"
#include "records/rules/SelecaoRegistros.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

using qv::teste::m;

LinhaSelecao linha(std::int32_t ref, const char* tipo, const char* empresa, const char* valor, bool marcada = true,
                   const char* modelo = "IT", const char* executado = "Não", const char* origem = "") {
    return {ref, tipo, modelo, executado, empresa, origem, m(valor), marcada};
}

// The buttons and the closing permission follow the checked set.
TEST(SelecaoRegistros, BotoesEPermissaoPelasLinhasMarcadas) {
    struct Caso {
        const char* nome;
        std::vector<LinhaSelecao> linhas;
        std::string botao; // empty: hidden
        bool permite;
        std::string origem;
    };
    const Caso casos[] = {
        {"três vendas da mesma cliente",
         {linha(1, "C", "Maria", "10"), linha(2, "C", "Maria", "20"), linha(3, "C", " Maria ", "30")},
         "Executar Pgto Multiplo", true, ""},
        {"crédito e débito", {linha(1, "C", "Maria", "10"), linha(2, "D", "Maria", "5")}, "", false, ""},
        {"duas empresas", {linha(1, "C", "Maria", "10"), linha(2, "C", "João", "5")}, "Executar Pgto Multiplo", false,
         ""},
        {"uma executada",
         {linha(1, "C", "Maria", "10"), linha(2, "C", "Maria", "5", true, "IT", "SIM")}, "", false, ""},
        {"contas a receber", {linha(1, "C", "Maria", "10", true, "PR"), linha(2, "C", "Maria", "5", true, "PR")},
         "Executar Pgto Multiplo", false, ""},
        {"compras", {linha(1, "D", "Loja", "10"), linha(2, "D", "Loja", "5")}, "Executar Pgto Multiplo", false, ""},
        {"um fechamento entre elas",
         {linha(1, "C", "Maria", "10"), linha(7, "C", "Maria", "5", true, "IT", "Não", "transferencia"),
          linha(9, "C", "Maria", "5", true, "IT", "Não", "TRANSFERENCIA")},
         "Executar Pgto Multiplo", false, "7, 9"},
        {"empresa em branco não conta", {linha(1, "C", "", "10"), linha(2, "C", "Maria", "20")},
         "Executar Pgto Multiplo", true, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SelecaoRegistros s;
        s.Analisar(c.linhas, &c.linhas.front());
        EXPECT_EQ(s.ExecutarRecuperar.visivel, !c.botao.empty());
        if (!c.botao.empty()) {
            EXPECT_EQ(s.ExecutarRecuperar.caption, c.botao);
            EXPECT_EQ(s.ExecutarRecuperar.cor, "#E67E22");
        }
        EXPECT_EQ(s.PermiteFechamento, c.permite);
        EXPECT_EQ(s.OrigemTransferencia, c.origem);
        EXPECT_EQ(s.ListaRegistrosSelecionados.size(), c.linhas.size());
    }
}

// With nothing checked the clicked row decides both buttons.
TEST(SelecaoRegistros, SemMarcasOBotaoSegueALinha) {
    SelecaoRegistros s;
    std::vector<LinhaSelecao> linhas = {linha(1, "C", "Maria", "10", false),
                                        linha(2, "C", "Maria", "10", false, "IT", "Sim"),
                                        linha(3, "C", "Maria", "10", false, "PR", "Não", "TRANSFERENCIA")};
    s.Analisar(linhas, &linhas[0]);
    EXPECT_EQ(s.ExecutarRecuperar.caption, "Executar Pgto");
    EXPECT_EQ(s.ExecutarRecuperar.cor, "#16A085");
    EXPECT_EQ(s.FechamentoConta.caption, "Fechamento de Conta");
    EXPECT_EQ(s.FechamentoConta.cor, "#2980B9");
    s.Analisar(linhas, &linhas[1]);
    EXPECT_EQ(s.ExecutarRecuperar.caption, "Recuperar Pgto");
    EXPECT_EQ(s.ExecutarRecuperar.cor, "#E67E22");
    s.Analisar(linhas, &linhas[2]);
    EXPECT_EQ(s.FechamentoConta.caption, "Rec. Fechamento de Conta");
    EXPECT_EQ(s.FechamentoConta.cor, "#E67E22");
    EXPECT_TRUE(s.ListaRegistrosSelecionados.empty());
}

// The sums follow the marks; rows worth nothing stay checked.
TEST(SelecaoRegistros, SomasERowsSemValor) {
    SelecaoRegistros s;
    s.AtualizarTotaisSelecao('+', "C", m("100.50"));
    s.AtualizarTotaisSelecao('+', "D", m("40"));
    s.AtualizarTotaisSelecao('+', "X", m("999"));
    EXPECT_EQ(s.TextoCredito(), "100,50");
    EXPECT_EQ(s.TextoDebito(), "40,00");
    EXPECT_EQ(s.TextoSaldo(), "60,50");
    s.AtualizarTotaisSelecao('-', "C", m("100.50"));
    s.AtualizarTotaisSelecao('-', "D", m("40"));
    EXPECT_EQ(s.TextoSaldo(), "0,00");

    // A transfer and a loss worth 0 checked: the sums are 0, the marks count.
    std::vector<LinhaSelecao> zeradas = {linha(5, "C", "Loja", "0", true, "TR"), linha(6, "C", "Loja", "0", true, "PD")};
    s.SomarMarcadas(zeradas);
    s.Analisar(zeradas, &zeradas[0]);
    EXPECT_EQ(s.ListaRegistrosSelecionados, (std::vector<std::string>{"5", "6"}));
    EXPECT_TRUE(s.AvisoPagina(true));
    EXPECT_FALSE(s.AvisoPagina(false));

    // All of a page at once.
    std::vector<LinhaSelecao> pagina = {linha(1, "C", "A", "10"), linha(2, "D", "A", "4"), linha(3, "C", "A", "1")};
    s.MarcarTodos(true, pagina);
    EXPECT_EQ(s.SomaCredito(), m("11"));
    EXPECT_EQ(s.SomaDebito(), m("4"));
    s.MarcarTodos(false, pagina);
    EXPECT_EQ(s.SomaCredito(), Currency());
    s.Zerar();
    EXPECT_TRUE(s.ListaRegistrosSelecionados.empty());
    EXPECT_FALSE(s.AvisoPagina(true));
}

TEST(RegrasPagamento, ValorDaExecucaoEChecagens) {
    // With nothing checked the value stays between freight + expenses + 0,01
    // and the row's value with them.
    struct Caso {
        const char* valor;
        const char* esperado;
    };
    for (const Caso c : {Caso{"80", "52"}, Caso{"3", "4.01"}, Caso{"4", "4.01"}, Caso{"30", "30"}}) {
        ValoresExecucao e;
        e.Valor = m(c.valor);
        e.Juros = m("1.5");
        e.Desconto = m("0.5");
        CalcularValorExecucao(e, false, m("48"), m("3"), m("1"));
        EXPECT_EQ(e.Valor, m(c.esperado)) << c.valor;
        EXPECT_EQ(e.ValorTotal, m(c.esperado) + m("1"));
    }
    ValoresExecucao multiplo;
    multiplo.Valor = m("500");
    CalcularValorExecucao(multiplo, true, m("48"), m("3"), m("1"));
    EXPECT_EQ(multiplo.ValorTotal, m("500"));

    ValoresExecucao e;
    e.Valor = m("50");
    e.Juros = m("2");
    e.Desconto = m("1");
    e.ValorTotal = m("51");
    e.DataCadastro = DateTime::fromMilliseconds(DateTime::fromDate(2025, 3, 10)->milliseconds() + 15 * 3'600'000);
    e.Pagamento = DateTime::fromDate(2025, 3, 10).value();
    // Paid on the day it was registered, though earlier in the day.
    EXPECT_EQ(ValidarExecucaoPagamento(e).mensagem, "");
    e.Pagamento = DateTime::fromDate(2025, 3, 9).value();
    EXPECT_EQ(ValidarExecucaoPagamento(e).mensagem, "Alerta#Data de Pagamento menor que Data de Cadastro não permitido.");
    EXPECT_EQ(ValidarExecucaoPagamento(e).campo, "Pagamento");
    e.Pagamento = DateTime::fromDate(2025, 3, 11).value();
    e.ValorTotal = m("1.99");
    EXPECT_EQ(ValidarExecucaoPagamento(e).mensagem, "Alerta#Valor de pagamento menor que juros não permitido.");
    e.ValorTotal = m("51.01");
    EXPECT_EQ(ValidarExecucaoPagamento(e).mensagem,
              "Alerta#Valor de pagamento maior que total do registro não permitido.");
    e.ValorTotal = m("20");
    EXPECT_EQ(ValidarExecucaoPagamento(e).mensagem, ""); // a partial payment

    EXPECT_EQ(ValidarExecRecup("Cancelada", 0),
              "Alerta#Registros vinculados a uma nota fiscal cancelada não podem ser executados.");
    EXPECT_EQ(ValidarExecRecup("Emitida", 3), "Alerta#Registros do tipo devolução não podem ser executados.");
    EXPECT_EQ(ValidarExecRecup("", 0), "");
    EXPECT_EQ(TextoFreteDespesa(m("1000"), m("2.5")), "Frete + Despesas : R$ 1.002,50");
}

TEST(RegrasPagamento, FechamentoEImpressaoDoPedido) {
    EXPECT_EQ(ValidarAberturaFechamento(1, true, ""),
              "Alerta#Função Inativa!\rSó é possível utilizar a função quando tiver vários registros selecionados.");
    EXPECT_EQ(ValidarAberturaFechamento(3, false, "7, 9"),
              "Alerta#Não é possível fazer o fechamento quando tiver registros selecionados que já são de origem de "
              "fechamento.\rRegistro(s) com origem em fechamento: 7, 9");
    EXPECT_EQ(ValidarAberturaFechamento(2, false, ""),
              "Alerta#Função Inativa!\rSó é possível utilizar a função quando tiver registros selecionados da mesma "
              "empresa, sem nota fiscal, pagamento em aberto e que seja registro de venda.");
    EXPECT_EQ(ValidarAberturaFechamento(2, true, ""), "");
    ValoresExecucao f;
    f.DataCadastro = DateTime::fromDate(2025, 3, 10).value();
    f.Vencimento = DateTime::fromDate(2025, 3, 9).value();
    EXPECT_EQ(ValidarExecucaoFechamento(f), "Alerta#Data de Vencimento menor que Data de Cadastro não permitido.");
    EXPECT_EQ(ValidarRecuperacaoFechamento(4, "Emitida", "Não"),
              "Alerta#Fechamento de Conta possui Nota Fiscal e não pode ser recuperado.");
    EXPECT_EQ(ValidarRecuperacaoFechamento(4, "cancelada", "Sim"),
              "Alerta#Fechamento de Conta está executado e não pode ser recuperado.");
    EXPECT_EQ(ValidarRecuperacaoFechamento(0, "", "Não"), "");

    const struct {
        const char* tipo;
        const char* modelo;
        const char* impressao;
        int numero;
        std::string_view nome;
    } relatorios[] = {{"C", "IT", "", 28, "Pedido"},       {"C", "IT", "t", 29, "Pedido_Termico"},
                      {"D", "IT", "T", 30, "Compra"},      {"C", "TR", "", 40, "Transferencia"},
                      {"D", "TR", "T", 40, "Transferencia"}};
    for (const auto& r : relatorios) {
        const RelatorioPadrao p = RelatorioPedido(r.tipo, r.modelo, r.impressao);
        EXPECT_EQ(p.referencia, r.numero) << r.tipo << r.modelo;
        EXPECT_EQ(p.nome, r.nome);
    }
    const char* kSomente = "Alerta#Impressão está disponível somente para pedidos ou compras de mercadorias";
    EXPECT_EQ(ValidarImpressaoPedido(2, "C", "IT"), "Alerta#Para imprimir deve selecionar a primeira parcela do registro.");
    for (const char* modelo : {"PR", "DV", "PD"})
        EXPECT_EQ(ValidarImpressaoPedido(1, "C", modelo), kSomente) << modelo;
    EXPECT_EQ(ValidarImpressaoPedido(1, "D", "IT"), "");
    EXPECT_EQ(ValidarImpressaoPedido(1, "C", "TR"), "");
}

} // namespace
} // namespace qv
