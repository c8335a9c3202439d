#include "records/editors/TfrmRegistroCompleto.h"

#include "ui_TfrmRegistroCompleto.h"

#include "app/TListView.h"
#include "platform/dataset/Dataset.h"
#include "records/editors/PainelEmpresaEditor.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelItens.h"
#include "records/panels/PainelParcelas.h"
#include "tests/records/editors/EditoresTeste.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace qv::test {
namespace {

Currency m(const char* t) { return *Currency::parsePoint(t); }

class RegistroCompletoTest : public EditoresTeste {
protected:
    std::unique_ptr<TfrmRegistroCompleto> abrir() {
        std::unique_ptr<TfrmRegistroCompleto> f(CriarFormulario<TfrmRegistroCompleto>(nullptr, ModoCriacao::Create));
        f->resize(1280, 800);
        f->show();
        f->btnBuscarNovoClick(nullptr);
        esperar();
        return f;
    }
    // The company list on the row of `referencia`.
    void escolherEmpresa(TfrmRegistroCompleto& f, std::int64_t referencia) {
        ASSERT_TRUE(f.Empresa().Carregar(static_cast<std::int32_t>(referencia)));
        auto e = f.Empresa().Atual();
        ASSERT_TRUE(e.has_value());
        ASSERT_EQ(e->referencia, referencia);
    }
    void digitarCodigo(TfrmRegistroCompleto& f, const QString& codigo) {
        auto* e = f.findChild<QLineEdit*>(QStringLiteral("edtProduto"));
        ASSERT_NE(e, nullptr);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, codigo);
        QTest::keyClick(e, Qt::Key_Return);
        esperar(10);
    }
    // A line as a user enters it: the code, Enter, the quantity, then the next line.
    void adicionar(TfrmRegistroCompleto& f, std::int64_t produto, const char* quantidade) {
        digitarCodigo(f, QString::number(produto));
        auto* q = f.findChild<QLineEdit*>(QStringLiteral("edtQuantidade"));
        ASSERT_NE(q, nullptr);
        q->setText(QString::fromLatin1(quantidade));
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(q, &e);
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("CornerButton1")), Qt::LeftButton);
        esperar(10);
    }
    std::string nomePagina(TfrmRegistroCompleto& f) {
        return f.tbcDados->currentWidget()->objectName().toStdString();
    }
};

// Every kind of the menu: its title, whether it has items and the page walk.
TEST_F(RegistroCompletoTest, CadaEspecieTemTituloPaginasEOrdem) {
    struct Caso {
        const char* botao;
        const char* titulo;
        bool itens;
        std::vector<std::string> paginas; // after the company page, until it comes back
    };
    const Caso casos[] = {
        {"rtgNovaVenda", "- Venda", true, {"tbiProduto", "tbiParcela", "tbiComplemento", "tbiEmpresa"}},
        {"rtgNovaCompra", "- Compra", true, {"tbiProduto", "tbiParcela", "tbiComplemento", "tbiEmpresa"}},
        {"rtgNovaContaReceber", "- Conta a Receber", false, {"tbiComplemento", "tbiParcela", "tbiEmpresa"}},
        {"rtgNovaContaPagar", "- Conta a Pagar", false, {"tbiComplemento", "tbiParcela", "tbiEmpresa"}},
        {"rtgNovaDevolEntrada", "- Devolução (Entrada)", true, {"tbiProduto", "tbiParcela", "tbiComplemento", "tbiEmpresa"}},
        {"rtgNovaDevolSaida", "- Devolução (Saida)", true, {"tbiProduto", "tbiParcela", "tbiComplemento", "tbiEmpresa"}},
        {"rtgNovaTransfEntrada", "- Transferência (Entrada)", true,
         {"tbiProduto", "tbiParcela", "tbiComplemento", "tbiEmpresa"}},
        {"rtgNovaTransfSaida", "- Transferênca (Saida)", true, {"tbiProduto", "tbiParcela", "tbiComplemento", "tbiEmpresa"}},
    };
    auto f = abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao);
        f->btnInserirClick(f->btnInserir);
        ASSERT_TRUE(f->MenuNovoRegistroVisivel());
        auto* b = f->findChild<QPushButton*>(QString::fromLatin1(c.botao));
        ASSERT_NE(b, nullptr);
        b->click();
        EXPECT_FALSE(f->MenuNovoRegistroVisivel());
        EXPECT_EQ(f->TituloEspecie().toStdString(), c.titulo);
        EXPECT_EQ(f->lblFrmPadraoTitulo->text().toStdString(), "Registros");
        EXPECT_EQ(f->PaginaItensVisivel(), c.itens);
        EXPECT_EQ(nomePagina(*f), "tbiEmpresa");
        escolherEmpresa(*f, clienteMaria);
        std::vector<std::string> andadas;
        for (std::size_t i = 0; i < c.paginas.size(); ++i) {
            f->lblLateralAvancarClick();
            andadas.push_back(nomePagina(*f));
        }
        EXPECT_EQ(andadas, c.paginas);
        // Without items the value is typed on the complement.
        EXPECT_EQ(f->Controles().tbiComplemento->findChild<QLineEdit*>(QStringLiteral("edtValor"))->isEnabled(), !c.itens);
        f->btnCancelarClick(nullptr);
        EXPECT_TRUE(f->TituloEspecie().isEmpty());
    }
    textos();
}

// A loss is entered on the items page alone, with the own company chosen.
TEST_F(RegistroCompletoTest, PerdaVaiDiretoAosItensComAEmpresaPropria) {
    auto f = abrir();
    f->EmpresaPadrao = static_cast<std::int32_t>(clienteMaria);
    f->btnInserirClick(f->btnInserir);
    f->findChild<QPushButton*>(QStringLiteral("rtgNovaPerda"))->click();
    EXPECT_EQ(f->TituloEspecie().toStdString(), "- Perda de Produto");
    EXPECT_EQ(nomePagina(*f), "tbiProduto");
    EXPECT_TRUE(f->getisPerdaProduto());
    EXPECT_FALSE(f->Controles().rtgLateralAvancar->isVisible());
    EXPECT_EQ(f->RegistroComplemento().RetornoDescricao(), "Perda de Produto");
    ASSERT_TRUE(f->Empresa().Atual().has_value());
    EXPECT_EQ(f->Empresa().Atual()->referencia, clienteMaria);
    f->btnCancelarClick(nullptr);
    textos();
}

// The in-program sale: three products to a registered customer in two
// installments, saved, found again in the list, altered.
TEST_F(RegistroCompletoTest, VendaDeTresProdutosEmDuasParcelas) {
    auto f = abrir();
    f->btnInserirClick(f->btnInserir);
    f->findChild<QPushButton*>(QStringLiteral("rtgNovaVenda"))->click();
    escolherEmpresa(*f, clienteMaria);
    f->lblLateralAvancarClick();
    ASSERT_EQ(nomePagina(*f), "tbiProduto");
    esperar(300); // the product cache refresh
    adicionar(*f, produtos[0], "2");
    adicionar(*f, produtos[1], "1");
    adicionar(*f, produtos[2], "1");
    EXPECT_EQ(f->RegistroProduto().ValorTotalProdutos(), m("67.64"));
    EXPECT_EQ(textos(), std::vector<std::string>{});
    f->lblLateralAvancarClick();
    ASSERT_EQ(nomePagina(*f), "tbiParcela");
    f->RegistroParcela().SetNumeroParcelas("2");
    f->RegistroParcela().btnReparcelarClick();
    ASSERT_EQ(f->RegistroParcela().Linhas().size(), 2u);
    EXPECT_EQ(f->RegistroParcela().Linhas()[0].v.ValorTotal, m("33.82"));
    EXPECT_EQ(f->RegistroParcela().Linhas()[1].v.ValorTotal, m("33.82"));
    f->lblLateralAvancarClick();
    ASSERT_EQ(nomePagina(*f), "tbiComplemento");
    EXPECT_EQ(f->TotalExibido(), m("67.64"));
    EXPECT_EQ(f->Controles().Label8->text().toStdString(), "67,64");

    responder(DialogResult::Yes);
    f->btnGravarClick(f->btnGravar);
    EXPECT_FALSE(f->rtgEdicao->isVisible());
    const auto lidas = pedir("GET", "Registro/excluido=false&empresa_Ref=" + std::to_string(clienteMaria) + "&");
    ASSERT_TRUE(lidas.is_array()) << lidas.dump();
    ASSERT_EQ(lidas.size(), 2u);
    textos();

    // Found again: the list holds both installment rows; alter the first.
    Dataset* t = f->TabelaPrincipal();
    ASSERT_NE(t, nullptr);
    EXPECT_GE(t->recordCount(), 2);
    selecionar(*f, 0);
    f->btnAlterarClick(f->btnAlterar);
    ASSERT_TRUE(f->rtgEdicao->isVisible());
    EXPECT_EQ(f->RegistroProduto().ValorTotalProdutos(), m("67.64"));
    EXPECT_EQ(f->TotalExibido(), m("67.64"));
    EXPECT_EQ(f->TituloEspecie().toStdString(), "- Venda");
    ASSERT_TRUE(f->Empresa().Atual().has_value());
    EXPECT_EQ(f->Empresa().Atual()->referencia, clienteMaria);
    desenhar(f.get(), "registro-alterar-empresa");
}

} // namespace
} // namespace qv::test
