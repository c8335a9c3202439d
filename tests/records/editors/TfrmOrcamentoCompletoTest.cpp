#include "records/editors/TfrmOrcamentoCompleto.h"

#include "ui_TfrmOrcamentoCompleto.h"

#include "app/TEsperaProcesso.h"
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

#include <fstream>
#include <memory>
#include <sstream>

namespace qv::test {
namespace {

Currency m(const char* t) { return *Currency::parsePoint(t); }

class OrcamentoCompletoTest : public EditoresTeste {
protected:
    std::unique_ptr<TfrmOrcamentoCompleto> abrir() {
        std::unique_ptr<TfrmOrcamentoCompleto> f(CriarFormulario<TfrmOrcamentoCompleto>(nullptr, ModoCriacao::Create));
        f->resize(1280, 800);
        f->show();
        f->btnBuscarNovoClick(nullptr);
        esperar();
        return f;
    }
    void adicionar(TfrmOrcamentoCompleto& f, std::int64_t produto, const char* quantidade) {
        auto* e = f.findChild<QLineEdit*>(QStringLiteral("edtProduto"));
        ASSERT_NE(e, nullptr);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, QString::number(produto));
        QTest::keyClick(e, Qt::Key_Return);
        auto* q = f.findChild<QLineEdit*>(QStringLiteral("edtQuantidade"));
        ASSERT_NE(q, nullptr);
        q->setText(QString::fromLatin1(quantidade));
        QFocusEvent fora(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(q, &fora);
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("CornerButton1")), Qt::LeftButton);
        esperar(10);
    }
    // A budget of two lines in two installments, saved through the screen.
    std::int32_t criarOrcamento(TfrmOrcamentoCompleto& f) {
        f.btnInserirClick(f.btnInserir);
        EXPECT_TRUE(f.Empresa().Carregar(static_cast<std::int32_t>(clienteMaria)));
        f.lblLateralAvancarClick();
        EXPECT_EQ(f.PaginaAtual(), "tbiProduto");
        esperar(300);
        adicionar(f, produtos[0], "2");
        adicionar(f, produtos[1], "3");
        f.lblLateralAvancarClick();
        EXPECT_EQ(f.PaginaAtual(), "tbiParcela");
        f.OrcamentoParcela().SetNumeroParcelas("2");
        f.OrcamentoParcela().btnReparcelarClick();
        f.lblLateralAvancarClick();
        EXPECT_EQ(f.PaginaAtual(), "tbiComplemento");
        EXPECT_EQ(f.TotalExibido(), m("77.27"));
        responder(DialogResult::Yes);
        f.btnGravarClick(f.btnGravar);
        EXPECT_FALSE(f.rtgEdicao->isVisible());
        EXPECT_EQ(textos(), std::vector<std::string>{"Deseja realmente incluir um novo registro ?"});
        const auto j = pedir("GET", "Orcamento/excluido=false&empresa_Ref=" + std::to_string(clienteMaria) + "&");
        EXPECT_TRUE(j.is_array()) << j.dump();
        if (!j.is_array() || j.empty())
            return 0;
        return j.front().value("parcela_Ref", 0);
    }
};

TEST_F(OrcamentoCompletoTest, CriadoAlteradoEExcluido) {
    auto f = abrir();
    const std::int32_t grupo = criarOrcamento(*f);
    ASSERT_GT(grupo, 0);
    auto linhas = pedir("GET", "Orcamento/excluido=false&parcela_ref=" + std::to_string(grupo) + "&");
    ASSERT_EQ(linhas.size(), 2u);
    auto itens = pedir("GET", "OrcamentoItem/excluido=false&codorcamento=" + std::to_string(grupo) + "&");
    ASSERT_EQ(itens.size(), 2u);

    // Altered: a discount of 7.27 spread over the lines, the rows re-split.
    selecionar(*f, 0);
    f->btnAlterarClick(f->btnAlterar);
    ASSERT_TRUE(f->rtgEdicao->isVisible());
    EXPECT_EQ(f->TotalExibido(), m("77.27"));
    EXPECT_EQ(f->OrcamentoProduto().ValorTotalProdutos(), m("77.27"));
    f->RegistroComplemento().edtDinheiroExit(PainelComplemento::Desconto, "7,27");
    EXPECT_EQ(f->TotalExibido(), m("70.00"));
    responder(DialogResult::Yes);
    f->btnGravarClick(f->btnGravar);
    EXPECT_FALSE(f->rtgEdicao->isVisible());
    linhas = pedir("GET", "Orcamento/excluido=false&parcela_ref=" + std::to_string(grupo) + "&");
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_DOUBLE_EQ(linhas[0].value("valorTotal", 0.0) + linhas[1].value("valorTotal", 0.0), 70.0);
    itens = pedir("GET", "OrcamentoItem/excluido=false&codorcamento=" + std::to_string(grupo) + "&");
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_DOUBLE_EQ(itens[0].value("desconto", 0.0) + itens[1].value("desconto", 0.0), 7.27);
    EXPECT_EQ(textos(), std::vector<std::string>{"Deseja realmente gravar este registro ?"});

    // Deleted with both rows and lines.
    selecionar(*f, 0);
    responder(DialogResult::Yes);
    f->btnExcluirClick(f->btnExcluir);
    EXPECT_EQ(pedir("GET", "Orcamento/excluido=false&parcela_ref=" + std::to_string(grupo) + "&"), "Sem registros!");
}

TEST_F(OrcamentoCompletoTest, ExecutadoNaoSeAlteraNemExclui) {
    auto f = abrir();
    const std::int32_t grupo = criarOrcamento(*f);
    ASSERT_GT(grupo, 0);
    textos();
    pedir("POST", "ExecutarOrcamento/" + std::to_string(grupo) + "/" + std::to_string(ana.refCliente));
    f->btnBuscarNovoClick(nullptr);
    selecionar(*f, 0);
    f->btnAlterarClick(f->btnAlterar);
    EXPECT_FALSE(f->rtgEdicao->isVisible());
    f->btnExcluirClick(f->btnExcluir);
    EXPECT_EQ(textos(), (std::vector<std::string>{
                            "Orçamento Executado. Não pode ser alterado ou visualizado.",
                            "Deseja realmente excluir este registro ?",
                            "Orçamento não pode ser excluído, pois o mesmo esta executado.",
                        }));
    // Viewing still opens it.
    f->btnVisualizaClick(f->btnVisualizar);
    EXPECT_TRUE(f->rtgEdicao->isVisible());
    desenhar(f.get(), "orcamento-visualizar");
}

} // namespace
} // namespace qv::test
