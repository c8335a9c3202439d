#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>
#include <filesystem>

#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelParcelas.h"
#include "records/screens/TextoTela.h"
#include "records/screens/TfrmRegistroComplemento.h"
#include "records/screens/TfrmRegistroParcela.h"
#include "records/screens/TfrmRegistroProduto.h"
#include "records/screens/TfrmRegistroProdutoConsulta.h"
#include "tests/app/QtApp.h"
#include "tests/records/panels/PainelTeste.h"
#include "tests/support/TempDir.h"

namespace qv {
namespace {

using teste::m;

// Where the screens are drawn: QUORVEL_PNG_DIR when set (to look at them), else a temporary folder.
std::filesystem::path pastaImagens(const test::TempDir& tmp) {
    const char* d = std::getenv("QUORVEL_PNG_DIR");
    std::filesystem::path p = d && *d ? std::filesystem::path(d) : tmp.path();
    std::filesystem::create_directories(p);
    return p;
}

void desenhar(QWidget* w, const std::filesystem::path& arquivo) {
    QApplication::processEvents();
    ASSERT_TRUE(w->grab().save(QString::fromStdString(arquivo.string())));
}

void sair(QWidget* w) {
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

template <class T> T* filho(QWidget* w, const char* nome) {
    T* c = w->findChild<T*>(nome);
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

// A host window as the record editor would be: the item panel, the running
// totals, the installment and complement panels, every host request seen.
struct Janela final : HostTotais {
    std::shared_ptr<teste::FonteProdutosMemoria> produtos = std::make_shared<teste::FonteProdutosMemoria>();
    std::shared_ptr<teste::FonteItensMemoria> itens = std::make_shared<teste::FonteItensMemoria>();
    std::shared_ptr<PainelItens> painelItens;
    std::shared_ptr<PainelParcelas> painelParcelas = std::make_shared<PainelParcelas>(PoliticaParcelas::Registro);
    std::shared_ptr<PainelComplemento> painelComplemento = std::make_shared<PainelComplemento>();
    QWidget janela;
    TfrmRegistroProduto* telaItens = nullptr;
    TfrmRegistroParcela* telaParcelas = nullptr;
    std::unique_ptr<TfrmRegistroComplemento> telaComplemento; // a page of its own
    QLabel* totais = nullptr;
    std::vector<std::tuple<bool, bool, bool>> pedidos;

    Currency CalculoValorTotal(bool somente, bool reorganizar, bool alterar) override {
        pedidos.emplace_back(somente, reorganizar, alterar);
        const Currency total = painelItens->ValorTotalProdutos() - painelComplemento->RetornoDesconto() +
                               painelComplemento->RetornoJuros() + painelComplemento->RetornoFrete() +
                               painelComplemento->RetornoDespesas();
        if (reorganizar || alterar)
            painelParcelas->ReorganizarParcelas(somente, painelItens->ValorTotalProdutos(),
                                                painelComplemento->RetornoDesconto(), painelComplemento->RetornoJuros(),
                                                painelComplemento->RetornoFrete(), painelComplemento->RetornoDespesas());
        totais->setText(QString("Produtos: R$ %1    Itens: %2    Total: R$ %3")
                            .arg(dinheiro(painelItens->ValorTotalProdutos()))
                            .arg(quantidade(painelItens->ValorTotalQuantidade()))
                            .arg(dinheiro(total)));
        return total;
    }

    explicit Janela(const PoliticaItens& politica = PoliticaItens::Registro) {
        produtos->dados = teste::produtosPadrao();
        itens->kits[7] = {7, "KIT LIMPEZA", m("100.00")};
        itens->itensKit[7] = {{71, 20, m("1"), m("33.33")}, {72, 21, m("1"), m("33.33")}, {73, 22, m("1"), m("33.33")}};
        itens->kitEscolhido = 7;
        auto consulta = std::make_shared<ConsultaProduto>(produtos);
        painelItens = std::make_shared<PainelItens>(politica, consulta, itens, ConfiguracaoItens{"C", "2", "N", false});
        painelItens->TipoRegistro = "C";
        painelItens->ModeloRegistro = "IT";
        auto* layout = new QVBoxLayout(&janela);
        telaItens = politica.kits ? new TfrmRegistroProduto(painelItens) : new TfrmOrcamentoProduto(painelItens);
        totais = new QLabel("Produtos: R$ 0,00");
        totais->setObjectName("lblTotais");
        telaParcelas = new TfrmRegistroParcela(painelParcelas);
        telaComplemento = std::make_unique<TfrmRegistroComplemento>(painelComplemento);
        layout->addWidget(telaItens, 3);
        layout->addWidget(totais);
        layout->addWidget(telaParcelas, 2);
        painelItens->RepasseFrmPadrao(this);
        painelParcelas->RepasseFrmPadrao(this);
        painelParcelas->RepasseFrmRegistroComplemento(painelComplemento.get());
        painelComplemento->RepasseFrmPadrao(this);
        painelComplemento->RepasseFrmRegistroParcela(painelParcelas.get());
        painelParcelas->FuncaoSucessoDmTipoDocumento(
            {{1, "Dinheiro", 1, "Caixa", 3, "Vendas à vista", "Ativo"}, {2, "Cartão de Crédito", 2, "Banco do Brasil", 4, "Cartões", "Ativo"}});
        painelComplemento->FuncaoSucessoDmVendedor({{1, "Ana Souza", 0}, {2, "Bruno Lima", 0}});
        painelComplemento->FuncaoSucessoDmFreteTipo({{1, "Entrega própria"}, {2, "Correios"}});
        painelComplemento->FuncaoSucessoDmTransportadora({{1, "Transportes Rápido Ltda"}});
        painelComplemento->FuncaoSucessoDmBanco({{1, "Banco do Brasil"}});
        painelComplemento->FuncaoSucessoDmPlanoContas({{3, "Vendas à vista"}});
        painelItens->Zerar();
        painelItens->BuscarTabelaProduto(0, false);
        painelParcelas->Zerar();
        painelComplemento->Zerar();
        painelComplemento->SetDescricao("Venda balcão");
        janela.resize(1000, 720);
        janela.show();
        QApplication::processEvents();
    }

    QLineEdit* edt(const char* nome) { return filho<QLineEdit>(&janela, nome); }
    void digitarCodigo(const QString& codigo) {
        QLineEdit* e = edt("edtProduto");
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, codigo);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    }
    std::vector<std::string> linhas() const {
        std::vector<std::string> r;
        for (const LinhaItem& l : painelItens->Linhas())
            if (l.Produto_Ref > 0)
                r.push_back(std::to_string(l.Produto_Ref) + " " + l.Quantidade.toPointString(3) + " = " +
                            l.ValorTotal.toPointString(2));
        return r;
    }
};

TEST(PaineisTela, TheNamedControlsOfEachPanelExist) {
    test::garantirAplicacao();
    teste::AmbientePainel amb;
    Janela j;
    for (const char* nome : {"edtProduto", "edtProduto_Desc", "edtQuantidade", "edtValorUnitario", "edtValorTotal",
                             "edtSerie", "lvwRegistroItem", "rtgDadosAuxiliares", "rtgImportarComanda",
                             "rtgProdutoConsulta", "edtNumeroComanda", "edtNumeroPedido", "edtObs",
                             "edtProdutoConsulta", "lgdProduto", "lblAdicionarProduto", "lblCancelarProduto",
                             "imgProdutoAtualiza", "rtgAguarde", "cbxTipoDocumentoDescrIcao",
                             "edtTipoDocumentoNumParcela", "btnIncluir", "btnReparcelar", "lblResumo", "lvwParcela",
                             "lytEdicao", "edtValor", "edtJuros", "edtDesconto", "cbxTipoDocumento_Desc", "edtPrazo",
                             "edtVencimento", "btnExcluirEnd"})
        EXPECT_NE(j.janela.findChild<QWidget*>(nome), nullptr) << nome;
    TfrmRegistroComplemento c(j.painelComplemento);
    for (const char* nome : {"edtDataEmissao", "edtDescricao", "edtDocumento", "edtValor", "edtJuros", "edtDesconto",
                             "edtFrete", "edtDespesa", "cbxVendedor", "cbxFreteTipo", "cbxTransportadora",
                             "cbxClassificacaoConta", "cbxBanco", "edtDataPrevisaoEntrega", "memObservacao"})
        EXPECT_NE(c.findChild<QWidget*>(nome), nullptr) << nome;
    Janela o(PoliticaItens::Orcamento);
    EXPECT_NE(o.janela.findChild<QWidget*>("lvwOrcamentoItem"), nullptr);
}

TEST(PaineisTela, TypingCodesEditsKeysAndDeletionDriveThePanels) {
    test::garantirAplicacao();
    teste::AmbientePainel amb;
    test::TempDir tmp;
    const auto pasta = pastaImagens(tmp);
    Janela j;

    // A code, then its quantity and price edited.
    j.digitarCodigo("789");
    EXPECT_EQ(j.linhas(), (std::vector<std::string>{"789 1.000 = 25.90"}));
    EXPECT_EQ(j.pedidos.back(), std::make_tuple(true, true, true));
    j.edt("edtQuantidade")->setText("3");
    sair(j.edt("edtQuantidade"));
    EXPECT_EQ(j.linhas(), (std::vector<std::string>{"789 3.000 = 77.70"}));
    EXPECT_EQ(j.edt("edtValorTotal")->text(), "77,70");
    EXPECT_EQ(j.pedidos.back(), std::make_tuple(true, false, true));
    j.edt("edtValorUnitario")->setText("24,5");
    sair(j.edt("edtValorUnitario"));
    EXPECT_EQ(j.linhas(), (std::vector<std::string>{"789 3.000 = 73.50"}));
    // Bad input: refused with its message, the line as it was.
    j.edt("edtQuantidade")->setText("abc");
    sair(j.edt("edtQuantidade"));
    j.edt("edtValorUnitario")->setText("-2");
    sair(j.edt("edtValorUnitario"));
    EXPECT_EQ(j.linhas(), (std::vector<std::string>{"789 3.000 = 73.50"}));
    EXPECT_EQ(j.edt("edtQuantidade")->text(), "3,000");
    EXPECT_EQ(amb.textos(), (std::vector<std::string>{
                                "Quantidade inválida. Digite somente números, com vírgula para as casas decimais.",
                                "Valor unitário não pode ser negativo."}));
    amb.limpar();

    // A bar code and a scale label; letters that are not of "KIT" never reach the field.
    QTest::mouseClick(filho<QPushButton>(&j.janela, "CornerButton1"), Qt::LeftButton);
    j.digitarCodigo("7891000200209");
    EXPECT_EQ(j.edt("edtProduto")->text(), "10");
    QTest::mouseClick(filho<QPushButton>(&j.janela, "CornerButton1"), Qt::LeftButton);
    j.digitarCodigo("200123001250");
    QTest::keyClicks(j.edt("edtProduto"), "xyz");
    EXPECT_EQ(j.edt("edtProduto")->text(), "");
    EXPECT_EQ(j.linhas(), (std::vector<std::string>{"789 3.000 = 73.50", "10 1.000 = 7.49", "123 2.500 = 12.50"}));
    desenhar(&j.janela, pasta / "TfrmRegistroProduto.png");

    // "+" opens the pick list; typing narrows it, Enter picks.
    j.edt("edtProduto")->setFocus();
    QTest::keyClicks(j.edt("edtProduto"), "+");
    QApplication::processEvents();
    EXPECT_TRUE(filho<QWidget>(&j.janela, "rtgProdutoConsulta")->isVisible());
    auto* busca = filho<QLineEdit>(&j.janela, "edtProdutoConsulta");
    QTest::keyClicks(busca, "pres");
    EXPECT_EQ(j.painelItens->Consulta().Quantidade(), 1u);
    desenhar(j.telaItens->fProdutoConsulta(), pasta / "TfrmRegistroProdutoConsulta.png");
    QTest::keyClick(busca, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(filho<QWidget>(&j.janela, "rtgProdutoConsulta")->isVisible());
    EXPECT_EQ(j.edt("edtProduto")->text(), "45");
    QTest::keyClick(j.edt("edtProduto"), Qt::Key_Return);
    EXPECT_EQ(j.linhas().back(), "45 1.000 = 8.00");

    // "-" opens the kit list (kit 7 picked), "KIT7" typed does the same.
    QTest::mouseClick(filho<QPushButton>(&j.janela, "CornerButton1"), Qt::LeftButton);
    j.edt("edtProduto")->setFocus();
    QTest::keyClicks(j.edt("edtProduto"), "-");
    EXPECT_EQ(j.linhas().size(), 7u);
    j.digitarCodigo("kit7");
    EXPECT_EQ(j.linhas().size(), 10u);
    EXPECT_EQ(j.painelItens->ValorTotalProdutos(), m("301.49"));

    // Arrows walk the lines; delete takes the current one out of the totals.
    QTest::keyClick(j.edt("edtProduto"), Qt::Key_Up);
    QTest::keyClick(j.edt("edtProduto"), Qt::Key_Up);
    EXPECT_EQ(j.edt("edtProduto")->text(), "21");
    QTest::keyClick(j.edt("edtProduto"), Qt::Key_Down);
    EXPECT_EQ(j.edt("edtProduto")->text(), "22");
    QTest::mouseClick(filho<QPushButton>(&j.janela, "btnExcluirEnd"), Qt::LeftButton);
    EXPECT_EQ(j.painelItens->ValorTotalProdutos(), m("268.15"));
    EXPECT_TRUE(j.painelItens->TotaisConferem());
    EXPECT_TRUE(amb.textos().empty());
    EXPECT_EQ(j.totais->text(), "Produtos: R$ 268,15    Itens: 12,500    Total: R$ 268,15");

    // The host gave the sale one installment with its first line; "ReParcelar" makes two, the first edited down.
    EXPECT_EQ(j.painelParcelas->Linhas().size(), 1u);
    j.edt("edtTipoDocumentoNumParcela")->setText("2");
    QTest::mouseClick(filho<QPushButton>(&j.janela, "btnReparcelar"), Qt::LeftButton);
    EXPECT_EQ(j.painelParcelas->Linhas().size(), 2u);
    EXPECT_EQ(j.painelParcelas->SomaValorTotal(), m("268.15"));
    j.painelParcelas->SelecionarLinha(0);
    j.edt("edtValor")->setText("100,00");
    sair(j.edt("edtValor"));
    EXPECT_EQ(j.painelParcelas->Linhas()[1].v.ValorTotal, m("168.15"));
    desenhar(&j.janela, pasta / "Janela.png");
    desenhar(j.telaParcelas, pasta / "TfrmRegistroParcela.png");
    j.telaComplemento->resize(520, 620);
    desenhar(j.telaComplemento.get(), pasta / "TfrmRegistroComplemento.png");
}

TEST(PaineisTela, AuxiliaryDataAndOrderPadPopUps) {
    test::garantirAplicacao();
    teste::AmbientePainel amb;
    test::TempDir tmp;
    const auto pasta = pastaImagens(tmp);
    Janela j;
    j.itens->comandas[12] = {{1, 789, m("2")}};
    j.digitarCodigo("45");
    QTest::mouseClick(filho<QPushButton>(&j.janela, "lblDadosAuxiliares"), Qt::LeftButton);
    EXPECT_TRUE(filho<QWidget>(&j.janela, "rtgDadosAuxiliares")->isVisible());
    j.edt("edtNumeroPedido")->setText("PED-991");
    j.edt("edtDataValidade")->setText("31/12/2025");
    desenhar(&j.janela, pasta / "TfrmRegistroProduto_DadosAuxiliares.png");
    QTest::mouseClick(filho<QPushButton>(&j.janela, "lblbtnDadosAuxiliaresFechar"), Qt::LeftButton);
    EXPECT_EQ(j.painelItens->LinhaAtual().NumeroPedido, "PED-991");
    EXPECT_EQ(j.painelItens->LinhaAtual().DataValidade, teste::dia(2025, 12, 31));

    QTest::mouseClick(filho<QPushButton>(&j.janela, "btnImportarComanda"), Qt::LeftButton);
    EXPECT_TRUE(filho<QWidget>(&j.janela, "rtgImportarComanda")->isVisible());
    QTest::keyClicks(j.edt("edtNumeroComanda"), "12");
    desenhar(&j.janela, pasta / "TfrmRegistroProduto_Comanda.png");
    QTest::keyClick(j.edt("edtNumeroComanda"), Qt::Key_Return);
    EXPECT_FALSE(filho<QWidget>(&j.janela, "rtgImportarComanda")->isVisible());
    EXPECT_EQ(j.linhas(), (std::vector<std::string>{"45 1.000 = 8.00", "789 2.000 = 51.80"}));
}

} // namespace
} // namespace qv
