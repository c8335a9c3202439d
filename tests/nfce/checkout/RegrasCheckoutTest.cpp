// The checkout's rules without its screen: the entry, the scale, the CPF
// panel, the discount bounds and the payments with their shares and change.

#include "nfce/checkout/FinalizacaoCheckout.h"
#include "nfce/checkout/RegrasCheckout.h"
#include "nfce/checkout/VendaCheckout.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelParcelas.h"
#include "tests/records/panels/PainelTeste.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using teste::m;

TEST(EntradaCheckout, QuantityPrefixAndCode) {
    struct Caso {
        const char* entrada;
        const char* quantidade;
        const char* codigo;
    } const casos[] = {
        {"2,5*789100", "2.5", "789100"}, {"0*789100", "1", "789100"}, {"abc*789100", "1", "789100"},
        {"-3*789100", "1", "789100"},    {"789100", "1", "789100"},   {"*789100", "1", "789100"},
        {"3*kit12", "3", "kit12"},       {"KIT12", "1", "KIT12"},     {"2*3*5", "2", "3*5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(QuantidadeDaEntrada(c.entrada), m(c.quantidade));
        EXPECT_EQ(CodigoDaEntrada(c.entrada), c.codigo);
    }
}

TEST(EntradaCheckout, OnlyTheEntrysCharactersStayAndTheSearchesStartASale) {
    for (char32_t c : std::u32string(U"0123456789*,kitKIT"))
        EXPECT_TRUE(CaractereDaEntrada(c) && IniciaVenda(c)) << static_cast<int>(c);
    for (char32_t c : std::u32string(U"abFfBb.x/ çé"))
        EXPECT_FALSE(CaractereDaEntrada(c) || IniciaVenda(c)) << static_cast<int>(c);
    EXPECT_FALSE(CaractereDaEntrada(U'+') || CaractereDaEntrada(U'-'));
    EXPECT_TRUE(IniciaVenda(U'+') && IniciaVenda(U'-'));
}

TEST(BalancaCheckout, TheWeightRewritesTheEntry) {
    struct Caso {
        const char* entrada;
        const char* peso;
        const char* resultado;
    } const casos[] = {
        {"123", "0,75", "0,75*123"},    {"5*123", "0,75", "0,75*123"}, {"5*123", "0", "123"},
        {"*", "0", ""},                 {"123", "0", "123"},           {"", "1,2", "1,2*"},
        {"2*3*5", "0,5", "0,5*3*5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.entrada) + " / " + c.peso);
        EXPECT_EQ(ReescreverEntradaBalanca(c.entrada, c.peso), c.resultado);
    }
    EXPECT_EQ(TextoQuantidade(m("0.75")), "0,75");
    EXPECT_EQ(TextoQuantidade(m("1")), "1");
    EXPECT_EQ(TextoQuantidade(m("2.3456")), "2,346");
}

TEST(BalancaCheckout, ReadingsRewriteOnlyWhenTheWeightChanges) {
    LeituraBalanca b;
    // An empty scale before any weight leaves a typed quantity alone.
    EXPECT_EQ(b.Ler(Currency(), "5*123"), std::nullopt);
    EXPECT_EQ(b.Ler(m("0.75"), "5*123"), "0,75*123");
    EXPECT_EQ(b.ANT_RETORNO_BALANCA, "0,75");
    // The same weight at the next tick does not rewrite again.
    EXPECT_EQ(b.Ler(m("0.75"), "0,75*123"), std::nullopt);
    // The product taken off the scale: the weight goes.
    EXPECT_EQ(b.Ler(Currency(), "0,75*123"), "123");
    EXPECT_EQ(b.Ler(Currency(), "123"), std::nullopt);
    // No answer from the scale (a negative reading is none) changes nothing.
    EXPECT_EQ(b.Ler(m("-1"), "123"), std::nullopt);
    EXPECT_EQ(b.Ler(m("1.5"), "123"), "1,5*123");
}

TEST(CpfCheckout, ThePanelShowsUntilACpfAndANameAreTypedOrItWasDismissed) {
    struct Caso {
        const char *cpf, *nome;
        bool abortado, mostra;
    } const casos[] = {
        {"", "", false, true},
        {"___.___.___-__", "JOSE", false, true},
        {"123.456.789-09", "", false, true},
        {"123.456.789-09", "  ", false, true},
        {"123.456.789-09", "JOSE", false, false},
        {"", "", true, false},
        {"123.456.789-09", "JOSE", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cpf) + "/" + c.nome + (c.abortado ? " abortado" : ""));
        EXPECT_EQ(MostrarPainelCPF(c.cpf, c.nome, c.abortado), c.mostra);
    }
    EXPECT_TRUE(CpfInformado("123.456.789-09"));
    EXPECT_FALSE(CpfInformado("___.___.___-__"));
}

TEST(AjusteCheckout, TheMinusKeySwitchesTheType) {
    PainelAjuste p;
    EXPECT_STREQ(p.Tipo(), "Desconto");
    EXPECT_EQ(p.info, "Pressione \"-\" para alterar para Acréscimo.");
    p.Alternar();
    EXPECT_STREQ(p.Tipo(), "Acréscimo");
    EXPECT_EQ(p.info, "Pressione \"-\" para alterar para Desconto.");
    p.Alternar();
    EXPECT_STREQ(p.Tipo(), "Desconto");
}

TEST(AjusteCheckout, BoundsOfTheDiscountsAndTheirTapeLines) {
    const auto D = TipoAjuste::Desconto, A = TipoAjuste::Acrescimo;
    struct Caso {
        const char* nome;
        bool item;
        TipoAjuste tipo;
        const char *valor, *total, *descontoTotal, *valorItem;
        const char* alerta;
        const char* fita;
    } const casos[] = {
        // Sub total 100.00 with 10.00 off the total: 90.00 shown, bound 80.00.
        {"total discount below the bound", false, D, "79.99", "90", "10", "", "", "Desconto Total R$ : 79,99"},
        {"total discount at the bound", false, D, "80", "90", "10", "",
         "Alerta#Valor de desconto maior que o total não permitido. Máximo Desconto Permitido : R$ 80,00.", ""},
        {"item discount at the bound", true, D, "80", "90", "10", "100", "", "Desconto Item R$ : 80,00"},
        {"item discount above the bound", true, D, "80.01", "90", "10", "100",
         "Alerta#Valor de desconto maior que o total não permitido. Máximo Desconto Permitido : R$ 80,00.", ""},
        {"item discount above the item itself", true, D, "5", "100", "0", "5.00",
         "Alerta#Valor de desconto maior que o total não permitido. Máximo Desconto Permitido : R$ 4,99.", ""},
        {"surcharges have no bound", true, A, "1500", "90", "10", "100", "", "Acrescimo Item R$ : 1.500,00"},
        {"total surcharge", false, A, "2.5", "90", "0", "", "", "Acrescimo Total R$ : 2,50"},
        {"nothing typed applies nothing", false, D, "0", "90", "0", "", "", ""},
        {"a negative surcharge applies nothing", true, A, "-3", "90", "0", "100", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Ajuste a = c.item ? AjusteItem(c.tipo, m(c.valor), m(c.total), m(c.descontoTotal), m(c.valorItem))
                                : AjusteTotal(c.tipo, m(c.valor), m(c.total), m(c.descontoTotal));
        EXPECT_EQ(a.alerta, c.alerta);
        EXPECT_EQ(a.fita, c.fita);
        EXPECT_EQ(a.aplicar, *c.fita != '\0');
    }
}

struct SemUsuarios final : FonteUsuariosLiberacao {
    std::optional<UsuarioLiberacao> PorReferencia(std::string_view) override { return std::nullopt; }
    std::optional<UsuarioLiberacao> PorLogin(std::string_view) override { return std::nullopt; }
};

// A sale at the checkout's models: items typed, discounts set, payments taken.
struct VendaTeste {
    teste::AmbientePainel ambiente;
    teste::Painel painel{ConfiguracaoItens{"", "2", "N", false}};
    std::shared_ptr<PainelItens> itens;
    std::shared_ptr<PainelParcelas> parcelas = std::make_shared<PainelParcelas>(PoliticaParcelas::Registro);
    std::shared_ptr<PainelComplemento> complemento = std::make_shared<PainelComplemento>();
    SemUsuarios usuarios;
    std::unique_ptr<VendaCheckout> venda;

    VendaTeste() {
        itens = std::shared_ptr<PainelItens>(std::move(painel.painel));
        VendaCheckout::Servicos s;
        s.lerConfiguracao = [] {
            ConfiguracaoNFCe c;
            c.Serie = "001";
            return c;
        };
        venda = std::make_unique<VendaCheckout>(itens, parcelas, complemento, usuarios, s);
        venda->CarregarConfiguracaoNFCe();
        venda->Zerar();
        parcelas->FuncaoSucessoDmTipoDocumento({{1, "DINHEIRO", 0, "", 0, "", "Ativo"},
                                                {2, "CARTÃO DE CRÉDITO", 0, "", 0, "", "Ativo"}});
    }
    void vender(const char* entrada) { itens->SetarProdutoNFCe(entrada); }
};

TEST(PagamentoCheckout, SharesOfPartialPaymentsAndTheChange) {
    // Total 50.00 (11 × 5.00 with 5.00 off the total): 20,00 carries 40 % of
    // the discount, the empty entry the rest of it.
    {
        VendaTeste t;
        t.vender("11*123");
        t.venda->Complemento().SetDesconto(m("5.00"));
        t.venda->CalculoValorTotal(false, false, false);
        ASSERT_EQ(t.venda->TotalGeral, m("50"));
        auto p1 = t.venda->Pagar("DINHEIRO", VendaCheckout::ValorDigitado("20,00"));
        ASSERT_TRUE(p1);
        EXPECT_EQ(p1->valor, m("20"));
        EXPECT_EQ(p1->desconto, m("2"));
        EXPECT_EQ(p1->troco, Currency());
        EXPECT_FALSE(p1->completa);
        EXPECT_EQ(p1->fita, (std::vector<std::string>{"", "", "", "DINHEIRO   R$        20,00"}));
        auto p2 = t.venda->Pagar("DINHEIRO", VendaCheckout::ValorDigitado(""));
        ASSERT_TRUE(p2);
        EXPECT_EQ(p2->valor, m("30"));
        EXPECT_EQ(p2->desconto, m("3"));
        EXPECT_TRUE(p2->completa);
        EXPECT_EQ(p2->fita, (std::vector<std::string>{"DINHEIRO   R$        30,00"}));
        const auto& l = t.parcelas->Linhas();
        ASSERT_EQ(l.size(), 2u);
        EXPECT_EQ(l[0].v.ValorTotal, m("20"));
        EXPECT_EQ(l[0].v.Desconto, m("2"));
        EXPECT_EQ(l[0].v.Valor, m("22"));
        EXPECT_EQ(l[0].v.ValorOriginal, m("55"));
        EXPECT_EQ(l[1].v.ValorTotal, m("30"));
        EXPECT_EQ(l[1].v.Desconto, m("3"));
        EXPECT_EQ(l[1].v.NumeroParcela, 2);
    }
    // Total 50.00, 100 tendered in cash: 50.00 of change.
    {
        VendaTeste t;
        t.vender("10*123");
        t.venda->CalculoValorTotal(false, false, false);
        auto p = t.venda->Pagar("DINHEIRO", VendaCheckout::ValorDigitado("100"));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->troco, m("50"));
        EXPECT_TRUE(p->completa);
        EXPECT_EQ(p->fita, (std::vector<std::string>{"", "", "", "DINHEIRO   R$       100,00", "",
                                                     "Troco R$        50,00"}));
        EXPECT_EQ(t.parcelas->Linhas()[0].v.ValorTotal, m("50"));
        EXPECT_EQ(t.parcelas->Linhas()[0].Troco, m("50"));
        EXPECT_EQ(t.venda->TotalTroco, m("50"));
    }
    // Thirds of a surcharge: the shares never pass what is left of it, and
    // the last payment takes the rest (100.00 + 50.00 surcharge).
    {
        VendaTeste t;
        t.vender("20*123");
        t.venda->Complemento().SetDespesas(m("50"));
        t.venda->CalculoValorTotal(false, false, false);
        ASSERT_EQ(t.venda->TotalGeral, m("150"));
        auto p1 = t.venda->Pagar("DINHEIRO", m("120"));
        auto p2 = t.venda->Pagar("DINHEIRO", Currency());
        ASSERT_TRUE(p1 && p2);
        EXPECT_EQ(p1->despesa, m("40"));
        EXPECT_EQ(p2->despesa, m("10"));
        EXPECT_EQ(t.venda->TotalPagoDespesa, m("50"));
    }
    // A card is never charged more than the rest; an empty entry charges the rest.
    {
        VendaTeste t;
        t.vender("10*123");
        t.venda->CalculoValorTotal(false, false, false);
        EXPECT_EQ(t.venda->ValorCartao(Currency()), m("50"));
        EXPECT_EQ(t.venda->ValorCartao(m("80")), m("50"));
        EXPECT_EQ(t.venda->ValorCartao(m("20")), m("20"));
        // A later cash payment carries the card transaction's data.
        t.venda->TEF_NSU = "000123";
        t.venda->TEF_Rede = "REDE";
        t.venda->TEF_RedeCNPJ = "01425787000104";
        ASSERT_TRUE(t.venda->Pagar("CARTÃO DE CRÉDITO", m("20")));
        ASSERT_TRUE(t.venda->Pagar("DINHEIRO", Currency()));
        EXPECT_EQ(t.parcelas->Linhas()[1].TEF_NSU, "000123");
        EXPECT_EQ(t.parcelas->Linhas()[1].TEF_RedeCNPJ, "01425787000104");
    }
    // A type the payment panel does not know takes no payment.
    {
        VendaTeste t;
        t.vender("10*123");
        t.venda->CalculoValorTotal(false, false, false);
        EXPECT_FALSE(t.venda->Pagar("CHEQUE", Currency()));
        EXPECT_EQ(t.venda->TotalPago, Currency());
    }
}

TEST(PagamentoCheckout, SideTotalsShowTheItemsAtListPrice) {
    VendaTeste t;
    t.vender("10*123"); // 50.00
    t.itens->SetDescontoItem(m("4"));
    t.vender("2*45");   // 16.00
    t.itens->SetAcressimoItem(m("1"));
    t.venda->Complemento().SetDesconto(m("2"));
    t.venda->Complemento().SetDespesas(m("3"));
    const auto tot = t.venda->Lateral();
    EXPECT_EQ(tot.subTotal, m("66"));
    EXPECT_EQ(tot.desconto, m("6"));
    EXPECT_EQ(tot.acressimo, m("4"));
    EXPECT_EQ(tot.total, m("64"));
}

TEST(DesfechoCheckout, EachOutcomeOfTheSalesDocument) {
    using E = nfce::TEstadoDocumentoVenda;
    const std::string naoAutorizada = "Alerta#Nota Fiscal não foi autorizada. Consulte o Log para mais detalhes.";
    const std::string erroGravar = "Alerta#Erro ao gravar a NFCe. Tente gravar novamente.";
    struct Caso {
        const char* nome;
        E estado;
        const char* email;
        bool direto;
        bool encerrada, vendida, imprimir, duasVias, perguntar, desfazer;
        std::vector<std::string> fita, alertas;
    } const casos[] = {
        {"authorised, print question", E::Emitida, "", false, true, true, false, false, true, false, {}, {}},
        {"authorised, printed at once, e-mail line", E::Emitida, "Email enviado com sucesso", true, true, true, true,
         false, false, false, {"Email enviado com sucesso"}, {}},
        {"issued offline: two copies, no question", E::OffLine, "", false, true, true, true, true, false, false, {}, {}},
        {"rejected and voided: over, no document, card undone", E::Inutilizada, "", true, true, false, false, false,
         false, true, {"NFCe Inutilizada"}, {naoAutorizada}},
        {"denied: over, card undone", E::Denegada, "", true, true, false, false, false, false, true, {},
         {naoAutorizada}},
        {"rejected, voiding failed: a resend", E::Rejeitada, "", true, false, false, false, false, false, false, {},
         {naoAutorizada, erroGravar}},
        {"pending: a resend", E::Pendente, "", true, false, false, false, false, false, false, {},
         {naoAutorizada, erroGravar}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        nfce::TResultadoEmissao r;
        r.Estado = c.estado;
        r.Email = c.email;
        const DesfechoVenda d = Desfecho(r, c.direto);
        EXPECT_EQ(d.encerrada, c.encerrada);
        EXPECT_EQ(d.vendida, c.vendida);
        EXPECT_EQ(d.imprimir, c.imprimir);
        EXPECT_EQ(d.duasVias, c.duasVias);
        EXPECT_EQ(d.perguntarImpressao, c.perguntar);
        EXPECT_EQ(d.desfazerTef, c.desfazer);
        EXPECT_EQ(d.fita, c.fita);
        EXPECT_EQ(d.alertas, c.alertas);
    }
    // Not saved: the tape says so and the sale waits for the finishing key.
    nfce::TResultadoEmissao naoGravada;
    naoGravada.xMotivo = "Erro ao gravar a NFCe. Tente gravar novamente para reenviar.";
    naoGravada.ErroBackEnd = naoGravada.xMotivo;
    const DesfechoVenda d = Desfecho(naoGravada, true);
    EXPECT_FALSE(d.encerrada || d.desfazerTef);
    EXPECT_EQ(d.fita, (std::vector<std::string>{"", "Erro ao gravar a NFCe. Tente gravar novamente para reenviar."}));
    EXPECT_EQ(d.alertas, (std::vector<std::string>{erroGravar}));
}

} // namespace
} // namespace qv
