#include <gtest/gtest.h>

#include <random>

#include "records/model/TClassRegistroCompleto.h"
#include "tests/records/panels/PainelTeste.h"

namespace qv {
namespace {

using teste::AmbientePainel;
using teste::m;
using teste::Painel;

using Chamadas = std::vector<std::pair<int, bool>>;

struct CasoEtiqueta {
    const char* balanca;
    const char* casas;
    const char* codigo;
    std::int32_t produto; // 0: refused
    const char* quantidade;
    const char* mensagem;
};

TEST(PainelItens, ScaleLabelsInTheirSixLayouts) {
    const CasoEtiqueta casos[] = {
        // Price label: 12.50 ÷ 5.00.
        {"C", "2", "200123001250", 123, "2.500", ""},
        {"C", "3", "200123012500", 123, "2.500", ""},
        // Weight labels.
        {"E", "3", "200004501500", 45, "1.500", ""},
        {"E", "2", "200004501500", 45, "15.000", ""},
        {"B", "3", "2012300015000", 123, "15.000", "Etiqueta de balança inválida: o dígito verificador não confere. Passe o produto novamente."},
        {"B", "3", "2012300015002", 123, "1.500", ""},
        {"D", "2", "2000450001501", 45, "1.500", ""},
        {"A", "2", "2004500008007", 45, "1.000", ""},
        {"F", "2", "2000123008004", 123, "1.600", ""},
        // Not labels: eight characters, or no scale configured.
        {"C", "2", "20000123", 0, "", "Produto não existe."},
        {"", "2", "200123001250", 0, "", "Produto não existe."},
        // A label with letters is refused like a bad check digit.
        {"C", "2", "2001230A1250", 0, "", "Etiqueta de balança inválida: o dígito verificador não confere. Passe o produto novamente."},
    };
    for (const CasoEtiqueta& c : casos) {
        SCOPED_TRACE(c.codigo);
        AmbientePainel amb;
        Painel p(ConfiguracaoItens{c.balanca, c.casas, "N", false});
        p.painel->SetarProdutoNFCe(c.codigo);
        const std::vector<std::string> msgs = *c.mensagem ? std::vector<std::string>{c.mensagem}
                                                          : std::vector<std::string>{};
        if (std::string(c.mensagem).rfind("Etiqueta", 0) == 0 && c.produto) {
            // A wrong check digit: nothing sold.
            EXPECT_EQ(p.linhas(), std::vector<std::string>{});
            EXPECT_EQ(amb.textos(), msgs);
            EXPECT_EQ(p.chamadas, (Chamadas{{-1, false}}));
            continue;
        }
        EXPECT_EQ(amb.textos(), msgs);
        if (c.produto) {
            ASSERT_EQ(p.painel->LinhaAtual().Produto_Ref, c.produto);
            EXPECT_EQ(p.painel->LinhaAtual().Quantidade.toPointString(3), c.quantidade);
            EXPECT_EQ(p.chamadas, (Chamadas{{0, false}}));
        } else {
            EXPECT_EQ(p.linhas(), std::vector<std::string>{});
            EXPECT_EQ(p.chamadas, (Chamadas{{-1, false}}));
        }
        EXPECT_TRUE(p.painel->TotaisConferem());
    }
}

struct CasoEntrada {
    const char* linha;
    std::vector<std::string> linhas;
    Chamadas chamadas;
    std::vector<std::string> mensagens;
};

TEST(PainelItens, CheckoutEntryStrings) {
    const CasoEntrada casos[] = {
        {"3*789", {"789 3.000 x 25.90 = 77.70"}, {{0, false}}, {}},
        {"*789", {"789 1.000 x 25.90 = 25.90"}, {{0, false}}, {}},
        {"0*789", {"789 1.000 x 25.90 = 25.90"}, {{0, false}}, {}},
        {"789", {"789 1.000 x 25.90 = 25.90"}, {{0, false}}, {}},
        {"2,5*789", {"789 2.500 x 25.90 = 64.75"}, {{0, false}}, {}},
        {"abc*789", {"789 1.000 x 25.90 = 25.90"}, {{0, false}}, {}},
        {"7891000100103", {"789 1.000 x 25.90 = 25.90"}, {{0, false}}, {}},
        {"3*", {}, {{-1, false}}, {}},
        {"", {}, {{-1, false}}, {}},
        {"1*2*3", {}, {{-1, false}}, {"Produto não existe."}},
        {"99999", {}, {{-1, false}}, {"Produto não existe."}},
        // A dot would read as a thousands separator (2.5 as 25): refused, nothing sold.
        {"2.5*789", {}, {{-1, false}}, {"Quantidade inválida: use a vírgula para as casas decimais (por exemplo 2,5*789)."}},
        {"1.000*789", {}, {{-1, false}}, {"Quantidade inválida: use a vírgula para as casas decimais (por exemplo 2,5*789)."}},
        {"12", {}, {{-1, false}}, {"Produto não existe."}}, // the point-of-sale list holds active products only
        {"11", {"11 1.000 x 15.00 = 15.00"}, {{0, false}}, {}},
        {"13", {}, {{0, false}}, {"Produto com valor unitário zerado."}},
    };
    for (const CasoEntrada& c : casos) {
        SCOPED_TRACE(c.linha);
        AmbientePainel amb;
        Painel p;
        p.painel->SetarProdutoNFCe(c.linha);
        EXPECT_EQ(p.linhas(), c.linhas);
        EXPECT_EQ(p.chamadas, c.chamadas);
        EXPECT_EQ(amb.textos(), c.mensagens);
        EXPECT_TRUE(p.painel->TotaisConferem());
    }
}

TEST(PainelItens, AnInactiveProductIsReportedFoundWithALineWithoutValue) {
    AmbientePainel amb;
    Painel p;
    // A list that holds inactive products (the incoming mode) on an outgoing sale.
    p.consulta->BuscarTabelaProduto(0, false, false);
    p.painel->SetarProdutoNFCe("3*789");
    p.painel->SetarProdutoNFCe("12");
    EXPECT_EQ(p.chamadas, (Chamadas{{0, false}, {0, false}}));
    EXPECT_EQ(amb.textos(), (std::vector<std::string>{"Produto Inativo"}));
    EXPECT_EQ(p.painel->LinhaAtual().ValorTotal, Currency());
    EXPECT_EQ(p.linhas(), (std::vector<std::string>{"789 3.000 x 25.90 = 77.70"}));
}

TEST(PainelItens, KitsSplitTheirValueAndTheRestGoesOnTheKitsLastLine) {
    AmbientePainel amb;
    Painel p;
    p.itens->kits[7] = {7, "KIT LIMPEZA", m("100.00")};
    p.itens->itensKit[7] = {{71, 20, m("1"), m("33.33")}, {72, 21, m("1"), m("33.33")}, {73, 22, m("1"), m("33.33")}};
    p.itens->kits[8] = {8, "KIT SEM ITENS", m("10.00")};
    p.itens->kits[9] = {9, "KIT ZERADO", m("0")};

    p.painel->SetarProdutoNFCe("KIT");
    EXPECT_EQ(amb.textos(), (std::vector<std::string>{"Kit não encontrado."}));
    EXPECT_EQ(p.itens->kitsPedidos, (std::vector<std::int32_t>{0}));
    p.painel->SetarProdutoNFCe("kit 9");
    p.painel->SetarProdutoNFCe("KIT8");
    EXPECT_EQ(amb.textos(), (std::vector<std::string>{"Kit não encontrado.", "Kit não encontrado.",
                                                      "Itens do Kit não encontrados."}));
    EXPECT_TRUE(p.chamadas.empty());
    amb.limpar();

    p.painel->SetarProdutoNFCe("KIT7");
    EXPECT_EQ(p.linhas(), (std::vector<std::string>{"20 1.000 x 33.33 = 33.33", "21 1.000 x 33.33 = 33.33",
                                                    "22 1.000 x 33.33 = 33.34"}));
    EXPECT_EQ(p.painel->Linhas()[2].AcressimoItem, m("0.01"));
    EXPECT_EQ(p.painel->Linhas()[2].KitProdutoItem_Ref, 73);
    EXPECT_EQ(p.textosVenda, (std::vector<std::string>{"Acrescimo Item R$ : 0,01"}));
    EXPECT_EQ(p.chamadas, (Chamadas{{0, false}, {0, false}, {0, false}}));
    EXPECT_EQ(p.painel->ValorTotalProdutos(), m("100.00"));
    EXPECT_TRUE(amb.textos().empty());

    p.chamadas.clear();
    p.painel->SetarProdutoNFCe("2*kit7");
    EXPECT_EQ(p.chamadas, (Chamadas{{0, false}, {0, false}, {0, false}}));
    EXPECT_EQ(p.painel->ValorTotalProdutos(), m("300.00"));
    EXPECT_EQ(p.painel->Linhas()[3].Quantidade, m("2"));
    EXPECT_TRUE(p.painel->TotaisConferem());
}

TEST(PainelItens, AKitEnteredMidListCorrectsItsOwnLastLine) {
    AmbientePainel amb;
    Painel p;
    p.itens->kits[7] = {7, "KIT", m("100.00")};
    p.itens->itensKit[7] = {{71, 20, m("1"), m("33.33")}, {72, 21, m("1"), m("33.33")}, {73, 22, m("1"), m("33.33")}};
    p.painel->SetarProdutoNFCe("789");
    p.painel->SetarProdutoNFCe("123");
    p.painel->MoverLinha(-1); // back on the first line
    p.painel->SetCodigo("KIT7");
    p.painel->edtProdutoKeyUp(TeclaItem::Enter, U'\r');
    std::vector<Currency> acrescimos;
    for (const LinhaItem& l : p.painel->Linhas())
        acrescimos.push_back(l.AcressimoItem);
    // Only the kit's last line carries the cent.
    ASSERT_GE(acrescimos.size(), 5u);
    EXPECT_EQ(acrescimos[0], Currency());
    EXPECT_EQ(acrescimos[1], Currency());
    EXPECT_EQ(acrescimos[4], m("0.01"));
    EXPECT_TRUE(p.painel->TotaisConferem());
}

TEST(PainelItens, StockBlockingAdjustsOrRefuses) {
    AmbientePainel amb;
    Painel p(ConfiguracaoItens{"", "", "S", false});
    // Product 10 has stock 3.
    p.painel->SetarProdutoNFCe("2*10");
    p.painel->SetarProdutoNFCe("5*10");
    EXPECT_EQ(amb.textos(),
              (std::vector<std::string>{"Produto com estoque negativo. Quantidade ajustada para o máximo permitido."}));
    EXPECT_EQ(p.painel->LinhaAtual().Quantidade, m("1"));
    amb.limpar();
    p.painel->SetarProdutoNFCe("10");
    EXPECT_EQ(amb.textos(), (std::vector<std::string>{"Produto com estoque negativo. Venda bloqueada."}));
    EXPECT_EQ(p.painel->LinhaAtual().ValorTotal, Currency());

    AmbientePainel amb2;
    Painel q(ConfiguracaoItens{"", "", "S", false});
    q.painel->SetarProdutoNFCe("2*10");
    q.painel->SetarProdutoNFCe("1*10");
    EXPECT_TRUE(amb2.textos().empty());
    // Raising a line above the stock in the quantity field is cut down too.
    q.painel->SelecionarLinha(0);
    EXPECT_TRUE(q.painel->edtQuantidadeExit("5", "7,49"));
    EXPECT_EQ(q.painel->LinhaAtual().Quantidade, m("2"));
    EXPECT_TRUE(q.painel->TotaisConferem());
}

TEST(PainelItens, IncomingRecordsTakeTheCostAndIgnoreStatusStockAndPromotion) {
    AmbientePainel amb;
    DadosProdutos d = teste::produtosPadrao();
    d.produtos[5].Custo = m("1.75");
    Painel p(ConfiguracaoItens{"", "", "S", false}, PoliticaItens::Registro, d);
    p.painel->TipoRegistro = "D";
    p.painel->BuscarTabelaProduto(0, false);
    p.painel->SetCodigo("12"); // inactive
    EXPECT_TRUE(p.painel->AdicionarProduto(false, m("1")));
    EXPECT_EQ(p.painel->LinhaAtual().ValorUnitario, m("1.75"));
    p.painel->AdicionarLinhaProduto();
    p.painel->SetCodigo("13"); // cost zero
    EXPECT_TRUE(p.painel->AdicionarProduto(false, m("1")));
    EXPECT_EQ(p.painel->LinhaAtual().ValorUnitario, Currency());
    EXPECT_TRUE(p.painel->edtQuantidadeExit("2", "0"));
    EXPECT_EQ(p.painel->LinhaAtual().ValorUnitario, m("1"));
    p.painel->AdicionarLinhaProduto();
    p.painel->SetCodigo("123"); // promotional price 4.50 does not apply
    p.painel->AdicionarProduto(false, m("1"));
    EXPECT_TRUE(p.painel->edtQuantidadeExit("1", "2,00"));
    EXPECT_EQ(p.painel->LinhaAtual().ValorUnitario, m("2.00"));
    EXPECT_TRUE(amb.textos().empty());
}

TEST(PainelItens, QuantityAndPriceEdits) {
    struct Caso {
        const char* quantidade;
        const char* preco;
        bool liberar;
        bool aceito;
        const char* esperado;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"2", "5,00", false, true, "123 2.000 x 5.00 = 10.00", ""},
        {"1,2345", "5,00", false, true, "123 1.235 x 5.00 = 6.18", ""},
        {"0", "5,00", false, true, "123 1.000 x 5.00 = 5.00", ""},
        {"", "", false, true, "123 1.000 x 4.50 = 4.50", ""}, // emptied: 1, and the price up to the promotion
        {"1", "4,00", false, true, "123 1.000 x 4.50 = 4.50", ""}, // promotional floor
        {"3", "5,1234", false, true, "123 3.000 x 5.12 = 15.36", ""},
        {"3", "5,1234", true, true, "123 3.000 x 5.12 = 15.37", ""},
        {"abc", "5,00", false, false, "123 1.000 x 5.00 = 5.00",
         "Quantidade inválida. Digite somente números, com vírgula para as casas decimais."},
        {"-2", "5,00", false, false, "123 1.000 x 5.00 = 5.00", "Quantidade não pode ser negativa."},
        {"2", "-5,00", false, false, "123 1.000 x 5.00 = 5.00", "Valor unitário não pode ser negativo."},
        {"2", "5,0x", false, false, "123 1.000 x 5.00 = 5.00",
         "Valor unitário inválido. Digite somente números, com vírgula para as casas decimais."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.quantidade) + " / " + c.preco);
        AmbientePainel amb;
        Painel p(ConfiguracaoItens{"", "", "N", c.liberar});
        p.painel->SetarProdutoNFCe("123");
        const Currency antes = p.painel->ValorTotalProdutos();
        EXPECT_EQ(p.painel->edtQuantidadeExit(c.quantidade, c.preco), c.aceito);
        EXPECT_EQ(p.linhas(), std::vector<std::string>{c.esperado});
        EXPECT_EQ(amb.textos(), *c.mensagem ? std::vector<std::string>{c.mensagem} : std::vector<std::string>{});
        if (!c.aceito) {
            EXPECT_EQ(p.painel->ValorTotalProdutos(), antes);
        }
        EXPECT_TRUE(p.painel->TotaisConferem());
    }
}

TEST(PainelItens, TheSameCodeAgainChangesNothingAndABarCodeBecomesTheCode) {
    AmbientePainel amb;
    Painel p;
    p.painel->SetCodigo("7891000100103");
    p.painel->edtProdutoKeyUp(TeclaItem::Enter, U'\r');
    EXPECT_EQ(p.painel->Codigo(), "789");
    EXPECT_EQ(p.painel->LinhaAtual().Produto_Ref, 789);
    EXPECT_TRUE(p.painel->edtQuantidadeExit("2", "25,90"));
    p.painel->edtProdutoExit(); // leaving the field confirms the code again
    p.painel->edtProdutoKeyUp(TeclaItem::Enter, U'\r');
    EXPECT_EQ(p.linhas(), (std::vector<std::string>{"789 2.000 x 25.90 = 51.80"}));
    EXPECT_EQ(p.painel->Linhas().size(), 1u);
}

TEST(PainelItens, DiscountSurchargeCancellationAndTotals) {
    AmbientePainel amb;
    Painel p;
    p.painel->SetarProdutoNFCe("2*789");
    p.painel->SetarProdutoNFCe("123");
    p.painel->SetDescontoItem(m("1.00"));
    p.painel->SetDescontoItem(m("1.00"));
    EXPECT_EQ(p.painel->LinhaAtual().DescontoItem, m("1.00"));
    EXPECT_EQ(p.painel->ValorTotalDesconto(), m("1.00"));
    EXPECT_EQ(p.painel->ValorTotalProdutos(), m("55.80"));
    p.painel->SetAcressimoItem(m("0.50"));
    EXPECT_EQ(p.painel->ValorTotalProdutos(), m("56.30"));
    EXPECT_EQ(p.painel->ValorTotalQuantidade(), m("3"));

    EXPECT_FALSE(p.painel->SetarCancelamentoNFCe(9));
    EXPECT_EQ(p.painel->ValorTotalProdutos(), m("56.30"));
    EXPECT_TRUE(p.painel->SetarCancelamentoNFCe(1));
    EXPECT_EQ(p.linhas(), (std::vector<std::string>{"123 1.000 x 5.00 = 4.50"}));
    EXPECT_EQ(p.painel->ValorTotalProdutos(), m("4.50"));
    EXPECT_EQ(p.host.pedidos.back(), std::make_tuple(true, false, true));
    // The cancelled number is not reused.
    p.painel->SetarProdutoNFCe("45");
    EXPECT_EQ(p.painel->LinhaAtual().ItemSequencial, 3);
    EXPECT_TRUE(p.painel->TotaisConferem());
}

TEST(PainelItens, LoadingARecordWithAndWithoutItsFiscalValues) {
    for (bool fiscal : {false, true}) {
        SCOPED_TRACE(fiscal);
        AmbientePainel amb;
        Painel p;
        LinhaItem l;
        l.Produto_Ref = 789;
        l.Quantidade = m("2");
        l.ValorUnitario = m("25.90");
        l.DescontoItem = m("0.80");
        l.Desconto = m("3.00");
        l.Rateio_Frete = m("1.00");
        l.ValorTotal = m("48.80");
        p.itens->registros[55] = {l};
        EXPECT_TRUE(p.painel->Carregar(55, fiscal));
        EXPECT_TRUE(p.painel->AchouProduto());
        ASSERT_EQ(p.painel->Linhas().size(), 2u); // and the empty line to type on
        const LinhaItem& c = p.painel->Linhas()[0];
        EXPECT_EQ(c.ItemSequencial, 1);
        if (fiscal) {
            EXPECT_EQ(c.ValorTotal, m("48.80"));
            EXPECT_EQ(c.Rateio_Frete, m("1.00"));
            EXPECT_EQ(p.painel->ValorTotalProdutos(), m("51.80"));
        } else {
            EXPECT_EQ(c.ValorTotal, m("51.00"));
            EXPECT_EQ(c.Desconto, Currency());
            EXPECT_EQ(c.Rateio_Frete, Currency());
            EXPECT_EQ(p.painel->ValorTotalProdutos(), m("51.00"));
        }
        EXPECT_TRUE(p.painel->TotaisConferem());
        EXPECT_FALSE(p.painel->Carregar(56, fiscal));
        EXPECT_EQ(p.painel->ValorTotalProdutos(), Currency());
    }
}

TEST(PainelItens, OrderPadsAndBudgetImports) {
    AmbientePainel amb;
    Painel p;
    p.itens->comandas[4] = {{901, 789, m("0")}, {902, 123, m("0")}};
    EXPECT_FALSE(p.painel->ImportarComanda(4));
    EXPECT_EQ(amb.textos(), (std::vector<std::string>{"Comanda não encontrada."}));
    p.itens->comandas[5] = {{911, 789, m("2")}, {912, 123, m("0")}, {913, 45, m("1.5")}};
    EXPECT_TRUE(p.painel->ImportarComanda(5));
    EXPECT_EQ(p.linhas(), (std::vector<std::string>{"789 2.000 x 25.90 = 51.80", "45 1.500 x 8.00 = 12.00"}));
    EXPECT_EQ(p.painel->Linhas()[1].Comanda_Ref, 913);
    EXPECT_TRUE(p.painel->LinhaAtual().Vazia());

    LinhaItem o;
    o.Produto_Ref = 123;
    o.Quantidade = m("2");
    o.ValorUnitario = m("4.80");
    o.DescontoItem = m("1.00");
    p.painel->ImportarItensOrcamento({o});
    // The quote's own line discount comes along.
    EXPECT_EQ(p.linhas().back(), "123 2.000 x 4.80 = 8.60");
    Currency descontoImportado;
    for (const LinhaItem& l : p.painel->Linhas())
        if (l.Produto_Ref == 123)
            descontoImportado = l.DescontoItem;
    EXPECT_EQ(descontoImportado, m("1.00"));
    EXPECT_TRUE(p.painel->TotaisConferem());
}

// A recipe or dismembering run: lines without value, one of them negative,
// each kept as its own line in the record (none takes another's place);
// a zero quantity or an unknown product is left out.
TEST(PainelItens, ARunsLinesWithoutValueAreEachKept) {
    AmbientePainel amb;
    Painel p;
    p.painel->TipoRegistro = "C";
    auto linha = [](std::int32_t produto, const char* quantidade, const char* serie = "") {
        LinhaItem l;
        l.Produto_Ref = produto;
        l.Quantidade = m(quantidade);
        l.Serie = serie;
        return l;
    };
    p.painel->ImportarItensExecucao({linha(789, "-16", "L1"), linha(123, "1.5"), linha(45, "0"), linha(99999, "2"),
                                     linha(45, "0.25")});
    EXPECT_EQ(p.linhas(), (std::vector<std::string>{"789 -16.000 x 0.00 = 0.00", "123 1.500 x 0.00 = 0.00",
                                                    "45 0.250 x 0.00 = 0.00"}));
    TClassRegistroCompleto r;
    p.painel->PreencherRegistroProduto(r);
    ASSERT_EQ(r.ListaRegistroItem.count(), 3u);
    EXPECT_EQ(r.ListaRegistroItem[0].Serie, "L1");
    EXPECT_EQ(r.ListaRegistroItem[0].Quantidade, m("-16"));
    EXPECT_EQ(r.ListaRegistroItem[2].Quantidade, m("0.25"));
}

TEST(PainelItens, TheRecordObjectGetsNoEmptyOrRefusedLine) {
    AmbientePainel amb;
    Painel p;
    p.painel->SetarProdutoNFCe("2*789");
    p.painel->SetarProdutoNFCe("12");      // refused
    p.painel->SetarProdutoNFCe("1,5*45");
    p.painel->AdicionarLinhaProduto();     // an empty line to type on
    TClassRegistroCompleto r;
    p.painel->PreencherRegistroProduto(r);
    ASSERT_EQ(r.ListaRegistroItem.count(), 2u);
    EXPECT_EQ(r.ListaRegistroItem[0].Produto_Ref, 789);
    EXPECT_EQ(r.ListaRegistroItem[0].ItemSequencial, 1);
    EXPECT_EQ(r.ListaRegistroItem[1].Produto_Ref, 45);
    EXPECT_EQ(r.ListaRegistroItem[1].Quantidade, m("1.5"));
    EXPECT_EQ(r.ListaRegistroItem[1].ValorTotal, m("12.00"));
    EXPECT_DOUBLE_EQ(r.ListaRegistroItem[1].ValorUnitario, 8.0);
}

TEST(PainelItens, KeysOfTheCodeFieldAndThePickList) {
    AmbientePainel amb;
    Painel p;
    p.painel->RepasseFuncaoAdicionaProdutoNFce(nullptr); // the record editor: no point-of-sale callback
    std::vector<CampoPainel> focos;
    p.painel->PedirFoco = [&](CampoPainel c) { focos.push_back(c); };

    p.painel->SetCodigo("78+");
    p.painel->edtProdutoKeyUp(TeclaItem::Outra, U'+');
    EXPECT_EQ(p.painel->Codigo(), "78");
    EXPECT_TRUE(p.painel->ConsultaVisivel());
    EXPECT_EQ(focos.back(), CampoPainel::ConsultaProduto);
    // Typing in the search narrows, arrows move, Enter picks.
    p.painel->ConsultaProdutoKeyUp(TeclaItem::Outra, true, "kg");
    EXPECT_EQ(p.consulta->Quantidade(), 5u);
    p.painel->ConsultaProdutoKeyUp(TeclaItem::Baixo, true, "kg");
    const std::int32_t escolhido = p.consulta->ProdutoAtual()->referencia;
    p.painel->ConsultaProdutoKeyUp(TeclaItem::Enter, true, "kg");
    EXPECT_FALSE(p.painel->ConsultaVisivel());
    EXPECT_EQ(p.painel->Codigo(), std::to_string(escolhido));
    EXPECT_EQ(focos.back(), CampoPainel::Produto);
    p.painel->edtProdutoKeyUp(TeclaItem::Enter, U'\r');
    EXPECT_EQ(p.painel->LinhaAtual().Produto_Ref, escolhido);
    EXPECT_EQ(focos.back(), CampoPainel::Quantidade);

    // Arrows walk the lines; an empty appended line goes when the cursor leaves it.
    p.painel->IncluirProduto();
    EXPECT_EQ(p.painel->Linhas().size(), 2u);
    p.painel->edtProdutoKeyUp(TeclaItem::Cima, 0);
    EXPECT_EQ(p.painel->Linhas().size(), 1u);
    EXPECT_EQ(p.painel->Codigo(), std::to_string(escolhido));
    // "-" opens the kit list; nothing picked, nothing happens.
    p.painel->SetCodigo("-");
    p.painel->edtProdutoKeyUp(TeclaItem::Outra, U'-');
    EXPECT_EQ(p.painel->Codigo(), "");
    EXPECT_EQ(p.painel->Linhas().size(), 1u);
    // Delete: the next line becomes current and its code shows.
    p.painel->ExcluirProduto();
    EXPECT_TRUE(p.linhas().empty());
    EXPECT_TRUE(p.painel->TotaisConferem());
}

TEST(PainelItens, PickListAtThePointOfSaleAddsWithTheQuantityAsked) {
    AmbientePainel amb;
    Painel p;
    p.painel->AbrirConsultaProdutoNfCe(m("3"));
    EXPECT_TRUE(p.painel->ConsultaVisivel());
    p.painel->ConsultaProdutoKeyUp(TeclaItem::Outra, true, "presunto");
    p.painel->ConsultaProdutoKeyUp(TeclaItem::Enter, true, "presunto");
    EXPECT_EQ(p.linhas(), (std::vector<std::string>{"45 3.000 x 8.00 = 24.00"}));
    EXPECT_EQ(p.chamadas, (Chamadas{{0, false}}));
    p.painel->ConsultaProdutoKeyUp(TeclaItem::Escape, true, "");
    EXPECT_EQ(p.chamadas, (Chamadas{{0, false}, {-1, false}}));
    p.painel->VisualizarVendas();
    EXPECT_FALSE(p.painel->ConsultaVisivel());
}

// The budget's twin differs only where its rules say so.
TEST(PainelItens, BudgetDifferences) {
    AmbientePainel amb;
    Painel r(ConfiguracaoItens{"", "", "S", true}, PoliticaItens::Registro);
    Painel o(ConfiguracaoItens{"", "", "S", true}, PoliticaItens::Orcamento);
    o.itens->kits[7] = r.itens->kits[7] = {7, "KIT", m("10.00")};
    o.itens->itensKit[7] = r.itens->itensKit[7] = {{71, 789, m("1"), m("25.90")}};

    // A kit: the record panel makes its lines, the budget does not know the entry.
    r.painel->SetarProdutoNFCe("KIT7");
    o.painel->SetarProdutoNFCe("KIT7");
    EXPECT_EQ(r.linhas().size(), 1u);
    EXPECT_TRUE(o.linhas().empty());
    EXPECT_FALSE(o.painel->CaractereAceito(U'K'));
    EXPECT_TRUE(r.painel->CaractereAceito(U'K'));
    // No stock rule on a budget: product 11 has none.
    amb.limpar();
    r.painel->SetarProdutoNFCe("11");
    o.painel->SetarProdutoNFCe("5*11");
    EXPECT_EQ(amb.textos(), (std::vector<std::string>{"Produto com estoque negativo. Venda bloqueada."}));
    EXPECT_EQ(o.linhas(), (std::vector<std::string>{"11 5.000 x 15.00 = 75.00"}));
    // A filled line: the record asks the host to re-split, the budget only to recompute.
    EXPECT_EQ(o.host.pedidos.back(), std::make_tuple(true, false, true));
    r.host.pedidos.clear();
    r.painel->SetarProdutoNFCe("45");
    EXPECT_EQ(r.host.pedidos.front(), std::make_tuple(true, true, true));
    // Unit prices: the budget always rounds to two decimals.
    EXPECT_TRUE(r.painel->edtQuantidadeExit("1", "8,1234"));
    EXPECT_TRUE(o.painel->edtQuantidadeExit("1", "8,1234"));
    EXPECT_EQ(r.painel->LinhaAtual().ValorUnitario, m("8.1234"));
    EXPECT_EQ(o.painel->LinhaAtual().ValorUnitario, m("8.12"));
    // No order pads on a budget.
    o.itens->comandas[5] = {{911, 789, m("2")}};
    EXPECT_FALSE(o.painel->ImportarComanda(5));
    EXPECT_FALSE(o.painel->BotaoComandaVisivel());
    // Deleting: the record shows the new current line's code, the budget leaves the field empty.
    r.painel->SetarProdutoNFCe("123");
    o.painel->SetarProdutoNFCe("123");
    r.painel->SelecionarLinha(0);
    o.painel->SelecionarLinha(0);
    r.painel->ExcluirProduto();
    o.painel->ExcluirProduto();
    EXPECT_NE(r.painel->Codigo(), "");
    EXPECT_EQ(o.painel->Codigo(), "");
    // Zerar empties the record's code field only.
    r.painel->SetCodigo("45");
    o.painel->SetCodigo("45");
    r.painel->Zerar();
    o.painel->Zerar();
    EXPECT_EQ(r.painel->Codigo(), "");
    EXPECT_EQ(o.painel->Codigo(), "45");
    // Loading keeps a budget line's stored total.
    LinhaItem l;
    l.Produto_Ref = 789;
    l.Quantidade = m("2");
    l.ValorUnitario = m("25.90");
    l.Desconto = m("1.80");
    l.ValorTotal = m("50.00");
    o.itens->registros[3] = r.itens->registros[3] = {l};
    r.painel->Carregar(3, false);
    o.painel->Carregar(3, false);
    EXPECT_EQ(r.painel->Linhas()[0].ValorTotal, m("51.80"));
    EXPECT_EQ(o.painel->Linhas()[0].ValorTotal, m("50.00"));
    EXPECT_EQ(o.painel->ValorTotalProdutos(), m("51.80"));
    EXPECT_TRUE(o.painel->TotaisConferem());
}

// Any sequence of operations keeps the running totals on the sums over the lines.
TEST(PainelItens, RunningTotalsFollowTheLinesThroughRandomWork) {
    AmbientePainel amb;
    Painel p(ConfiguracaoItens{"C", "2", "S", false});
    p.itens->kits[7] = {7, "KIT", m("100.00")};
    p.itens->itensKit[7] = {{71, 20, m("1"), m("33.33")}, {72, 21, m("2"), m("33.33")}};
    const char* entradas[] = {"789", "3*123", "2,5*45", "KIT7", "10", "12", "99", "200123001250", "7891000200209"};
    const char* textos[] = {"1", "2,5", "0", "abc", "-1", "3,333"};
    std::mt19937 gerador(43);
    for (int passo = 0; passo < 400; ++passo) {
        switch (gerador() % 8) {
        case 0:
        case 1: p.painel->SetarProdutoNFCe(entradas[gerador() % std::size(entradas)]); break;
        case 2: p.painel->edtQuantidadeExit(textos[gerador() % std::size(textos)], textos[gerador() % std::size(textos)]); break;
        case 3: p.painel->MoverLinha(gerador() % 2 ? 1 : -1); break;
        case 4: p.painel->ExcluirProduto(); break;
        case 5: p.painel->SetDescontoItem(Currency::fromRaw(static_cast<std::int64_t>(gerador() % 5000))); break;
        case 6: p.painel->SetarCancelamentoNFCe(static_cast<std::int32_t>(gerador() % 20)); break;
        case 7: p.painel->SetAcressimoItem(Currency::fromRaw(static_cast<std::int64_t>(gerador() % 5000))); break;
        }
        ASSERT_TRUE(p.painel->TotaisConferem()) << "step " << passo;
    }
}

} // namespace
} // namespace qv
