// The selling road's own controls on the offscreen checkout with its
// sources in memory: the scale on a pseudo-terminal, the CPF panel with its
// lookup and consumer registration, the discount panels and item cancel.

#include "tests/pos/CheckoutTeste.h"
#include "tests/standins/balanca/BalancaStandIn.h"

#include <gmock/gmock.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace qv::teste {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class VendaTelaTeste : public CheckoutTeste {
protected:
    // The checkout on its sale tab, with the CPF sources of this test.
    void abrirComCpf() {
        encaminhar.tela = nullptr;
        tela.reset();
        DependenciasCheckout d = dependencias();
        d.empresaPorCpf = [this](const std::string& cpf) -> std::optional<EmpresaCheckout> {
            consultados.push_back(cpf);
            auto it = porCpf.find(cpf);
            return it == porCpf.end() ? std::nullopt : std::optional(it->second);
        };
        d.cadastrarConsumidor = [this](const std::string& cpf, const std::string& nome) {
            cadastrados.emplace_back(cpf, nome);
            porCpf[cpf] = {77, nome, cpf, 0, "Ativo"};
            return true;
        };
        tela.reset(CriarFormulario<TfrmNFCe>(nullptr, ModoCriacao::Create, std::move(d)));
        tela->resize(1366, 700);
        tela->show();
        QApplication::processEvents();
        encaminhar.tela = tela.get();
        apertar(tela->ui().lblCaixaBotao, Qt::Key_Return);
        textos();
    }
    std::vector<std::string> fita() const { return tela->Fita(); }

    std::map<std::string, EmpresaCheckout> porCpf;
    std::vector<std::string> consultados;
    std::vector<std::pair<std::string, std::string>> cadastrados;
};

TEST_F(VendaTelaTeste, TheScaleOnItsSerialLineRewritesTheQuantity) {
    test::BalancaStandIn balanca;
    estacao.ModeloBalanca = "balToledo";
    estacao.PortaBalanca = balanca.dispositivo();
    estacao.BalancaAutomatica = false; // read with B
    abrirNaVenda();
    QLineEdit* entrada = tela->ui().edtVendaEdit;
    digitar("5*123");
    balanca.peso(750);
    soltar(entrada, Qt::Key_B, "B");
    EXPECT_EQ(entrada->text().toStdString(), "0,75*123");
    EXPECT_EQ(entrada->cursorPosition(), entrada->text().size());
    // The same weight again does not rewrite what the cashier changed.
    entrada->setText("0,75*124");
    balanca.peso(750);
    soltar(entrada, Qt::Key_B, "B");
    EXPECT_EQ(entrada->text().toStdString(), "0,75*124");
    // Taken off the scale: the weight goes.
    balanca.peso(0);
    soltar(entrada, Qt::Key_B, "B");
    EXPECT_EQ(entrada->text().toStdString(), "124");
    // A scale that answers nothing leaves the entry.
    balanca.silenciosa(true);
    soltar(entrada, Qt::Key_B, "B");
    EXPECT_EQ(entrada->text().toStdString(), "124");
    EXPECT_THAT(textos(), IsEmpty());
}

TEST_F(VendaTelaTeste, TheCpfPanelLooksTheCustomerUpAndRegistersAConsumer) {
    estacao.SolicitarCPF = true;
    porCpf["529.982.247-25"] = {40, "LOJA INATIVA", "529.982.247-25", 0, "Inativo"};
    abrirComCpf();
    auto& u = tela->ui();
    // The first key of a sale offers the panel.
    digitar("1");
    ASSERT_FALSE(u.rtgInformarCPF->isHidden());
    u.edtCPF->setText("111.111.111-12");
    tela->lblInformarCPFConfirmarClick();
    EXPECT_THAT(textos(), ElementsAre("CPF inválido! Verifique a digitação."));
    u.edtCPF->setText("529.982.247-25");
    tela->lblInformarCPFConfirmarClick();
    EXPECT_THAT(textos(), ElementsAre("Empresa Inativa!\rSomente empresas ativas podem ser utilizadas."));
    EXPECT_EQ(tela->Venda().FEmpresaCodigo, 0);
    // A CPF nobody has: registered with the typed name, then identified.
    u.edtCPF->setText("111.444.777-35");
    u.edtNome->setText("JOSE DA SILVA");
    tela->lblInformarCPFConfirmarClick();
    EXPECT_THAT(cadastrados, ElementsAre(std::pair<std::string, std::string>{"111.444.777-35", "JOSE DA SILVA"}));
    EXPECT_EQ(tela->Venda().FEmpresaCodigo, 77);
    EXPECT_EQ(u.lblEmpresaIdentificacao->text().toStdString(), "JOSE DA SILVA");
    EXPECT_TRUE(u.rtgInformarCPF->isHidden());
    // Searched as typed, mask and all.
    EXPECT_EQ(consultados.back(), "111.444.777-35");
}

TEST_F(VendaTelaTeste, AnAbortedCpfPanelIsNotOfferedAgainInTheSale) {
    estacao.SolicitarCPF = true;
    abrirComCpf();
    digitar("1");
    ASSERT_FALSE(tela->ui().rtgInformarCPF->isHidden());
    tela->lblInformarCPFAbortarClick();
    EXPECT_TRUE(tela->ui().rtgInformarCPF->isHidden());
    digitar("123\r");
    EXPECT_TRUE(tela->ui().rtgInformarCPF->isHidden());
    EXPECT_EQ(tela->Venda().TotalGeral, m("5.00"));
}

TEST_F(VendaTelaTeste, DiscountsWithTheirBoundsAndItemCancelOnTheTape) {
    abrirNaVenda();
    digitar("10*123\r"); // 50.00
    auto& u = tela->ui();
    tela->ExecutarAcao({AcaoCheckout::PainelDescontoAcrescimoItem, {}, {}});
    u.edtDescontoAcressimoItem->setText("60");
    tela->lblDescontoAcressimoItemOKClick();
    EXPECT_THAT(textos(), ElementsAre("Valor de desconto maior que o total não permitido. Máximo Desconto "
                                      "Permitido : R$ 49,99."));
    tela->ExecutarAcao({AcaoCheckout::PainelDescontoAcrescimoItem, {}, {}});
    u.edtDescontoAcressimoItem->setText("5");
    tela->lblDescontoAcressimoItemOKClick();
    EXPECT_EQ(fita().back(), "Desconto Item R$ : 5,00");
    EXPECT_EQ(tela->Venda().TotalGeral, m("45"));
    EXPECT_EQ(u.lblLateralTotalValorSubTotal->text().toStdString(), "50,00");
    EXPECT_EQ(u.lblLateralTotalValorDesconto->text().toStdString(), "5,00");
    // The total discount must stay below the bound: the total shown (45.00) less the total discount (0).
    tela->ExecutarAcao({AcaoCheckout::PainelDescontoAcrescimoTotal, {}, {}});
    u.edtDescontoAcressimoTotal->setText("45");
    tela->lblDescontoAcressimoTotalOkClick();
    EXPECT_THAT(textos(), ElementsAre("Valor de desconto maior que o total não permitido. Máximo Desconto "
                                      "Permitido : R$ 45,00."));
    digitar("45\r"); // 8.00
    tela->ExecutarAcao({AcaoCheckout::ListaCancelarItem, {}, {}});
    ASSERT_EQ(u.lbxCancelarItem->count(), 2);
    u.lbxCancelarItem->setCurrentRow(1);
    const std::string texto = u.lbxCancelarItem->item(1)->text().toStdString();
    EXPECT_EQ(texto, "2)PRESUNTO KG :  Valor 8,00");
    tela->CancelarItemSelecionado();
    const auto f = fita();
    EXPECT_EQ(std::vector<std::string>(f.end() - 3, f.end()),
              (std::vector<std::string>{"", "Item Cancelado : 2)PRESUNTO KG :  Valor 8,00", ""}));
    EXPECT_EQ(tela->Venda().TotalGeral, m("45"));
}

} // namespace
} // namespace qv::teste
