// Order pads and orders brought into the offscreen checkout, typed as a
// cashier types them: what reaches the tape, the totals and the payment
// rows, and each refusal with its text.

#include "pos/TfrmNFCe.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelItens.h"
#include "records/panels/PainelParcelas.h"
#include "tests/pos/CheckoutTeste.h"
#include "ui_TfrmNFCe.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

namespace qv {
namespace {

using teste::m;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ParcelasMemoria final : public FonteParcelas {
public:
    std::map<std::int32_t, std::vector<LinhaParcela>> grupos;
    std::optional<std::vector<LinhaParcela>> BuscarParcelas(std::int32_t ref) override {
        auto it = grupos.find(ref);
        if (it == grupos.end())
            return std::nullopt;
        return it->second;
    }
    std::optional<std::int32_t> Incluir(TClassRegistroCompleto&) override { return std::nullopt; }
    bool Alterar(TClassRegistroCompleto&) override { return false; }
};

LinhaItem item(std::int32_t produto, const char* desc, const char* quantidade, const char* unitario) {
    LinhaItem l;
    l.Produto_Ref = produto;
    l.Produto_Desc = desc;
    l.Unidade = "UN";
    l.Quantidade = m(quantidade);
    l.ValorUnitario = m(unitario);
    l.ValorTotal = Currency::multiplyHalfAwayFromZero(l.Quantidade, l.ValorUnitario).cutThenHalfAwayFromZero(2);
    return l;
}

LinhaParcela parcela(std::int32_t ref, int numero, const char* valor, std::int32_t empresa) {
    LinhaParcela p;
    p.Referencia = ref;
    p.Parcela_Ref = 300;
    p.v.NumeroParcela = numero;
    p.v.Valor = p.v.ValorOriginal = p.v.ValorTotal = m(valor);
    p.TipoDocumento_Desc = "DINHEIRO";
    p.Empresa_Ref = empresa;
    p.TipoRegistro = "C";
    p.ModeloRegistro = "PD";
    return p;
}

class ImportacaoTelaTest : public teste::CheckoutTeste {
protected:
    void SetUp() override {
        CheckoutTeste::SetUp();
        ajustar = [this](DependenciasCheckout& d) {
            d.parcelas = fonteParcelas;
            d.parcelasPedido = [this](std::int32_t ref) -> std::optional<std::vector<ParcelaPedido>> {
                consultas.push_back(ref);
                auto it = pedidos.find(ref);
                if (it == pedidos.end())
                    return std::nullopt;
                return it->second;
            };
            d.empresaPorReferencia = [this](std::int32_t ref) -> std::optional<EmpresaCheckout> {
                for (const auto& e : cadastro)
                    if (e.Referencia == ref)
                        return e;
                return std::nullopt;
            };
        };
        // Order 300: two items, two installments of MERCADINHO.
        itens->registros[300] = {item(789, "ARROZ TIPO 1 5KG", "2", "25.90"), item(10, "FEIJAO CARIOCA 1KG", "1", "7.49")};
        fonteParcelas->grupos[300] = {parcela(300, 1, "29.69", 7), parcela(301, 2, "29.60", 7)};
        pedidos[300] = {{300, "Não", 0, 1}, {301, "Não", 0, 2}};
        cadastro = {{7, "MERCADINHO SAO JOSE", "11.444.777/0001-61", 0, "Ativo"}};
    }

    void abrirPedido() {
        apertar(tela->ui().edtVendaEdit, Qt::Key_F11);
        ASSERT_EQ(painelVisivel(), PainelCheckout::Pedido);
        EXPECT_TRUE(tela->ui().edtPedido->hasFocus());
    }
    void importarPedido(const char* numero) {
        abrirPedido();
        QTest::keyClicks(tela->ui().edtPedido, numero);
        apertar(tela->ui().edtPedido, Qt::Key_Return);
    }
    std::string fita() const { return tela->ui().MemoListaProdutos->toPlainText().toStdString(); }

    std::shared_ptr<ParcelasMemoria> fonteParcelas = std::make_shared<ParcelasMemoria>();
    std::map<std::int32_t, std::vector<ParcelaPedido>> pedidos;
    std::vector<EmpresaCheckout> cadastro;
    std::vector<std::int32_t> consultas;
};

constexpr const char* kFitaPedido = "1)Produto : 789  ARROZ TIPO 1 5KG\n"
                                    "                        Quant : 2,000 * 25,90 = 51,80\n"
                                    "2)Produto : 10  FEIJAO CARIOCA 1KG\n"
                                    "                        Quant : 1,000 * 7,49 = 7,49";

TEST_F(ImportacaoTelaTest, AnOrderBecomesTheSaleWithItsFirstInstallmentAndItsCustomer) {
    abrirNaVenda();
    // The last sale's closing lines are still on the tape.
    tela->ui().MemoListaProdutos->setPlainText("PRÓXIMO POR FAVOR");
    importarPedido("300");
    EXPECT_THAT(textos(), IsEmpty());
    EXPECT_EQ(painelVisivel(), std::nullopt);
    EXPECT_EQ(fita(), kFitaPedido);
    EXPECT_EQ(tela->ui().lblLateralTotalValorTotal->text().toStdString(), "59,29");
    EXPECT_EQ(tela->ui().lblEmpresaIdentificacao->text().toStdString(), "MERCADINHO SAO JOSE");
    EXPECT_EQ(tela->Venda().FEmpresaCodigo, 7);
    EXPECT_EQ(tela->Venda().Complemento().RetornoEmpresaRef(), 7);
    ASSERT_EQ(tela->Venda().Parcelas().Linhas().size(), 1u);
    EXPECT_EQ(tela->Venda().Parcelas().Linhas()[0].Referencia, 300);
    EXPECT_TRUE(tela->Venda().isImportacao);
    EXPECT_EQ(tela->Venda().Estado(), EstadoVenda::EmAndamento);
    EXPECT_TRUE(tela->ui().edtVendaEdit->hasFocus());
    // QUORVEL_PNG_DIR: the screen as the cashier sees it, to look at.
    if (const char* d = std::getenv("QUORVEL_PNG_DIR"); d && *d) {
        tela->resize(1366, 705);
        QApplication::processEvents();
        tela->grab().save(QString::fromStdString((std::filesystem::path(d) / "checkout-pedido-importado.png").string()));
    }
}

TEST_F(ImportacaoTelaTest, AnOrderThatCannotBeImportedIsRefusedAndTheSaleReset) {
    struct Caso {
        const char* nome;
        std::vector<ParcelaPedido> parcelas; // empty: the query fails
        const char* mensagem;
    };
    const Caso casos[] = {
        {"consulta recusada", {}, "Pedido não encontrado."},
        {"sem referência", {{0, "Não", 0, 1}}, "Pedido não encontrado."},
        {"segunda parcela executada", {{300, "Não", 0, 1}, {301, "Sim", 0, 2}},
         "Para importar pedido não podem haver parcelas executadas. Recupere todas as parcelas para importar o "
         "pedido."},
        {"com NF", {{300, "Não", 55, 1}, {301, "Não", 0, 2}}, "Pedido com NF vinculada. Não pode ser importado."},
        {"não é a primeira parcela", {{301, "Não", 0, 2}},
         "Para emitir Nota Fiscal deve selecionar a primeira parcela do pedido."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.parcelas.empty())
            pedidos.erase(300);
        else
            pedidos[300] = c.parcelas;
        abrirNaVenda();
        importarPedido("300");
        EXPECT_THAT(textos(), ElementsAre(c.mensagem));
        EXPECT_EQ(painelVisivel(), std::nullopt);
        EXPECT_EQ(fita(), "");
        EXPECT_EQ(tela->Venda().Estado(), EstadoVenda::SemVenda);
        EXPECT_FALSE(tela->Venda().isImportacao);
        EXPECT_EQ(tela->Venda().FEmpresaCodigo, 0);
        // The alert took the Enter: the next one does nothing more.
        apertar(tela->ui().edtVendaEdit, Qt::Key_Return);
        EXPECT_THAT(textos(), IsEmpty());
    }
}

TEST_F(ImportacaoTelaTest, AnInactiveCustomersOrderIsRefused) {
    cadastro[0].Status = "INATIVO";
    abrirNaVenda();
    importarPedido("300");
    EXPECT_THAT(textos(), ElementsAre("Empresa Inativa!\rSomente empresas ativas podem ser utilizadas."));
    EXPECT_EQ(tela->Venda().Estado(), EstadoVenda::SemVenda);
    EXPECT_EQ(fita(), "");
}

TEST_F(ImportacaoTelaTest, ANumberThatIsNotAnOrderClosesThePanelWithoutAQuery) {
    for (const char* typed : {"0", "abc", ""}) {
        SCOPED_TRACE(typed);
        abrirNaVenda();
        importarPedido(typed);
        EXPECT_EQ(painelVisivel(), std::nullopt);
        EXPECT_THAT(textos(), IsEmpty());
    }
    EXPECT_THAT(consultas, IsEmpty());
    // Esc closes it as well.
    abrirPedido();
    apertar(tela->ui().edtPedido, Qt::Key_Escape);
    EXPECT_EQ(painelVisivel(), std::nullopt);
}

TEST_F(ImportacaoTelaTest, AnOrderPadBringsItsRowsWithQuantityAndSkipsTheOthers) {
    itens->comandas[5] = {{51, 789, m("2")}, {52, 10, m("0")}, {53, 123, m("1.5")}};
    itens->comandas[6] = {{61, 789, m("0")}};
    abrirNaVenda();
    apertar(tela->ui().edtVendaEdit, Qt::Key_F6);
    ASSERT_EQ(painelVisivel(), PainelCheckout::Comanda);
    QLineEdit* edt = tela->ui().edtComanda;
    EXPECT_TRUE(edt->hasFocus());
    EXPECT_EQ(edt->placeholderText().toStdString(), "número da comanda");

    // Only rows with nothing to sell: refused, the panel stays.
    QTest::keyClicks(edt, "6");
    apertar(edt, Qt::Key_Return);
    EXPECT_THAT(textos(), ElementsAre("Comanda não encontrada."));
    EXPECT_EQ(painelVisivel(), PainelCheckout::Comanda);
    // F11 on that pad: the alert's mark swallows the first, then nothing to print either.
    apertar(edt, Qt::Key_F11);
    EXPECT_THAT(textos(), IsEmpty());
    apertar(edt, Qt::Key_F11);
    EXPECT_THAT(textos(), ElementsAre("Comanda não encontrada."));
    apertar(edt, Qt::Key_Escape); // swallowed as well: the panel stays
    EXPECT_EQ(painelVisivel(), PainelCheckout::Comanda);

    edt->clear();
    QTest::keyClicks(edt, "5");
    apertar(edt, Qt::Key_Return);
    EXPECT_THAT(textos(), IsEmpty());
    EXPECT_EQ(painelVisivel(), std::nullopt);
    EXPECT_EQ(fita(), "1)Produto : 789  ARROZ TIPO 1 5KG\n"
                      "                        Quant : 2,000 * 25,90 = 51,80\n"
                      "2)Produto : 123  QUEIJO PRATO KG\n"
                      "                        Quant : 1,500 * 5,00 = 7,50");
    std::vector<std::int32_t> ligadas;
    for (const auto& l : tela->Venda().Itens().Linhas())
        if (l.Produto_Ref > 0)
            ligadas.push_back(l.Comanda_Ref);
    EXPECT_THAT(ligadas, ElementsAre(51, 53));
    EXPECT_EQ(tela->Venda().Estado(), EstadoVenda::EmAndamento);
    // With a sale on screen the key no longer opens the panel.
    apertar(tela->ui().edtVendaEdit, Qt::Key_F6);
    EXPECT_EQ(painelVisivel(), std::nullopt);
}

} // namespace
} // namespace qv
