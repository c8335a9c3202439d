#include <gtest/gtest.h>

#include "records/model/TClassRegistroCompleto.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelParcelas.h"
#include "tests/records/panels/PainelTeste.h"

namespace qv {
namespace {

using teste::AmbientePainel;
using teste::m;

// The checkout as a host: it reads the item totals and the complement's
// discount and expenses, and records every callback of the item panel.
struct Caixa final : HostTotais {
    PainelItens* itens = nullptr;
    PainelComplemento* complemento = nullptr;
    std::vector<std::string> fita; // what the checkout would show on its tape
    Currency CalculoValorTotal(bool, bool, bool) override {
        return itens->ValorTotalProdutos() - complemento->RetornoDesconto() + complemento->RetornoDespesas();
    }
};

struct Passo {
    const char* operacao;
    const char* argumento;
    const char* fitaEsperada; // the tape line the callback produced, "" for none
    const char* totalProdutos;
};

// One sale driven through the operations the checkout calls, in its order.
TEST(ContratoPontoVenda, ASaleFromFirstItemToTheSavedRecord) {
    AmbientePainel amb(teste::dia(2025, 6, 2));
    teste::Painel p(ConfiguracaoItens{"C", "2", "S", false});
    p.itens->kits[7] = {7, "KIT LIMPEZA", m("100.00")};
    p.itens->itensKit[7] = {{71, 20, m("1"), m("33.33")}, {72, 21, m("1"), m("33.33")}, {73, 22, m("1"), m("33.33")}};

    PainelComplemento complemento;
    PainelParcelas parcelas(PoliticaParcelas::Registro);
    Caixa caixa;
    caixa.itens = p.painel.get();
    caixa.complemento = &complemento;
    p.painel->RepasseFrmPadrao(&caixa);
    parcelas.RepasseFrmPadrao(&caixa);
    parcelas.RepasseFrmRegistroComplemento(&complemento);
    complemento.RepasseFrmPadrao(&caixa);
    parcelas.FuncaoSucessoDmTipoDocumento({{1, "Dinheiro", 0, "", 0, "", "Ativo"}, {2, "Cartão", 0, "", 0, "", "Ativo"}});
    // The tape: after each callback the current line is the one just handled.
    p.painel->RepasseFuncaoAdicionaProdutoNFce([&](int item, bool) {
        const LinhaItem& l = p.painel->LinhaAtual();
        if (item < 0)
            caixa.fita.push_back("não encontrado");
        else if (l.ValorTotal.isZero())
            caixa.fita.push_back("recusado");
        else
            caixa.fita.push_back(std::to_string(l.ItemSequencial) + " " + l.Produto_Desc + " " +
                                 l.Quantidade.toCommaString(3) + " x " + l.ValorUnitario.toCommaString(2) + " = " +
                                 l.ValorTotal.toCommaString(2));
    });
    p.painel->RepasseFuncaoAdicionaTextoNFce([&](const std::string& t) { caixa.fita.push_back(t); });

    p.painel->TipoRegistro = "C";
    p.painel->Zerar();
    p.painel->BuscarTabelaProduto(0, true);
    parcelas.Zerar();
    parcelas.SetOrigem("NFCe");
    complemento.Zerar();
    complemento.SetDescricao("Venda NFCe");

    const Passo passos[] = {
        {"SetarProdutoNFCe", "3*789", "1 ARROZ TIPO 1 5KG 3,000 x 25,90 = 77,70", "77.70"},
        {"SetarProdutoNFCe", "7891000200209", "2 FEIJAO CARIOCA 1KG 1,000 x 7,49 = 7,49", "85.19"},
        {"SetarProdutoNFCe", "200123001250", "3 QUEIJO PRATO KG 2,500 x 5,00 = 12,50", "97.69"},
        {"SetarProdutoNFCe", "2001230012500", "não encontrado", "97.69"},
        {"SetarProdutoNFCe", "99999", "não encontrado", "97.69"},
        {"SetarProdutoNFCe", "2.5*789", "não encontrado", "97.69"},
        {"SetarProdutoNFCe", "11", "recusado", "97.69"},
        {"SetarProdutoNFCe", "KIT7", "Acrescimo Item R$ : 0,01", "197.69"},
        {"SetDescontoItem", "1.50", "", "196.19"},
        {"SetarCancelamentoNFCe", "2", "", "188.70"},
        {"SetarCancelamentoNFCe", "42", "", "188.70"},
        {"SetarProdutoNFCe", "2*45", "7 PRESUNTO KG 2,000 x 8,00 = 16,00", "204.70"},
        {"SetAcressimoItem", "0.30", "", "205.00"},
    };
    for (const Passo& s : passos) {
        SCOPED_TRACE(std::string(s.operacao) + " " + s.argumento);
        const std::size_t antes = caixa.fita.size();
        const std::string op = s.operacao;
        if (op == "SetarProdutoNFCe") {
            p.painel->SetarProdutoNFCe(s.argumento);
        } else if (op == "SetDescontoItem") {
            p.painel->SetDescontoItem(m(s.argumento));
        } else if (op == "SetAcressimoItem") {
            p.painel->SetAcressimoItem(m(s.argumento));
        } else if (op == "SetarCancelamentoNFCe") {
            EXPECT_EQ(p.painel->SetarCancelamentoNFCe(std::stoi(s.argumento)), std::string(s.argumento) != "42");
        }
        if (*s.fitaEsperada) {
            ASSERT_GT(caixa.fita.size(), antes);
            EXPECT_EQ(caixa.fita.back(), s.fitaEsperada);
        } else {
            EXPECT_EQ(caixa.fita.size(), antes);
        }
        EXPECT_EQ(p.painel->ValorTotalProdutos(), m(s.totalProdutos));
        EXPECT_TRUE(p.painel->TotaisConferem());
    }
    EXPECT_EQ(amb.textos(), (std::vector<std::string>{
                                "Etiqueta de balança inválida: o dígito verificador não confere. Passe o produto "
                                "novamente.",
                                "Produto não existe.",
                                "Quantidade inválida: use a vírgula para as casas decimais (por exemplo 2,5*789).",
                                "Produto com estoque negativo. Venda bloqueada."}));

    // Payment: part in cash with change, the rest by card.
    const Currency total = caixa.CalculoValorTotal(false, false, false);
    EXPECT_EQ(total, m("205.00"));
    ASSERT_TRUE(parcelas.SetarParcela("Dinheiro", m("105.00"), Currency(), Currency(), total, m("15.00"), false));
    ASSERT_TRUE(parcelas.SetarParcela("Cartão", m("100.00"), Currency(), Currency(), total, Currency(), false));
    parcelas.SetarDadosTEF("000123", "REDE", "01425787000104", "QUORVEL");
    EXPECT_EQ(parcelas.CalcularResumo(), "1xDinheiro - 1xCartão");

    TClassRegistroCompleto registro;
    p.painel->PreencherRegistroProduto(registro);
    parcelas.PreencherRegistroParcela(registro, 0);
    ASSERT_EQ(registro.ListaRegistroItem.count(), 6u);
    ASSERT_EQ(registro.ListaRegistro.count(), 2u);
    Currency itens, pagos;
    for (const auto& i : registro.ListaRegistroItem)
        itens += i->ValorTotal;
    for (const auto& r : registro.ListaRegistro)
        pagos += r->ValorTotal;
    EXPECT_EQ(itens, pagos);
    EXPECT_EQ(registro.ListaRegistro[0].Origem, "NFCe");
    EXPECT_EQ(registro.ListaRegistro[0].Descricao, "Venda NFCe");
    EXPECT_EQ(registro.ListaRegistro[1].TEF_NSU, "000123");
    EXPECT_EQ(registro.ListaRegistro[0].Troco, m("15.00"));
}

} // namespace
} // namespace qv
