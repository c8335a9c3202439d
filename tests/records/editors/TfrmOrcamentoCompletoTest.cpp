#include "records/editors/TfrmOrcamentoCompleto.h"
#include "app/ImpressaoRelatorio.h"

#include "ui_TfrmOrcamentoCompleto.h"

#include "app/TEsperaProcesso.h"
#include "app/TListView.h"
#include "data/common/Config.h"
#include "platform/dataset/Dataset.h"
#include "records/editors/PainelEmpresaEditor.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelItens.h"
#include "records/panels/PainelParcelas.h"
#include "tests/records/editors/EditoresTeste.h"
#include "tests/support/ValoresTeste.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace qv::test {
namespace {

using qv::teste::m;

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

std::string pdfTexto(const std::string& arquivo) {
    const std::string saida = arquivo + ".txt";
    const std::string comando = "pdftotext -layout '" + arquivo + "' '" + saida + "'";
    EXPECT_EQ(std::system(comando.c_str()), 0) << comando;
    std::ifstream in(saida);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Printing: the first row only, the report chosen by the setting, the job
// polled until the back end has the file, the PDF handed to the desktop.
TEST_F(OrcamentoCompletoTest, ImpressaoAguardaOTrabalhoEAbreOPdf) {
    auto f = abrir();
    const std::int32_t grupo = criarOrcamento(*f);
    ASSERT_GT(grupo, 0);
    std::vector<std::string> abertos;
    f->Impressao().AbrirArquivo = [&](const std::string& a) { abertos.push_back(a); };
    f->EsperaImpressao().opcoes.primeiroIntervalo = std::chrono::milliseconds(20);
    f->EsperaImpressao().opcoes.intervalo = std::chrono::milliseconds(40);
    auto linhaDaParcela = [&](int numero) {
        Dataset* t = f->TabelaPrincipal();
        int i = 0;
        for (t->first(); !t->eof(); t->next(), ++i)
            if (t->fieldByName("NumeroParcela").asInteger() == numero)
                return i;
        return -1;
    };
    selecionar(*f, linhaDaParcela(2));
    f->btnImprimirClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Para imprimir deve selecionar a primeira parcela do Orçamento."});
    EXPECT_FALSE(f->Imprimindo());

    selecionar(*f, linhaDaParcela(1));
    f->btnImprimirClick();
    EXPECT_TRUE(f->Imprimindo());
    EXPECT_FALSE(f->btnImprimir->isEnabled());
    f->btnImprimirClick(); // a second click while the job runs does nothing
    for (int i = 0; i < 200 && f->Imprimindo(); ++i)
        esperar(25);
    EXPECT_FALSE(f->Imprimindo());
    EXPECT_TRUE(f->btnImprimir->isEnabled());
    EXPECT_EQ(textos(), std::vector<std::string>{});
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(std::filesystem::path(abertos[0]).filename().string().substr(0, 3), "53_");
    const std::string texto = pdfTexto(abertos[0]);
    EXPECT_NE(texto.find("Orçamento Nº " + std::to_string(grupo)), std::string::npos) << texto;
    EXPECT_NE(texto.find("Maria Aparecida Souza"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Arroz Tipo 1 5kg"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Total: R$ 77,27"), std::string::npos) << texto;
    if (const char* d = std::getenv("QUORVEL_PNG_DIR"); d && *d)
        std::filesystem::copy_file(abertos[0], std::filesystem::path(d) / "orcamento.pdf",
                                   std::filesystem::copy_options::overwrite_existing);

    // The thermal setting picks report 54.
    updateConfig([](TConfig& c) { c.TipoImpressaoOrcamento = "t"; });
    f->btnImprimirClick();
    for (int i = 0; i < 200 && f->Imprimindo(); ++i)
        esperar(25);
    ASSERT_EQ(abertos.size(), 2u);
    EXPECT_EQ(std::filesystem::path(abertos[1]).filename().string().substr(0, 3), "54_");

    // A job that never ends is given up with a message, and the button comes back.
    f->EsperaImpressao().opcoes.limite = std::chrono::milliseconds(150);
    f->EsperaImpressao().setConsulta([](int) {
        EstadoProcesso e;
        e.lido = true;
        e.percentual = 40;
        return e;
    });
    f->btnImprimirClick();
    for (int i = 0; i < 200 && f->Imprimindo(); ++i)
        esperar(25);
    EXPECT_TRUE(f->btnImprimir->isEnabled());
    EXPECT_EQ(textos(), std::vector<std::string>{
                            "O relatório não ficou pronto a tempo. Tente imprimir novamente em alguns minutos."});
    EXPECT_EQ(abertos.size(), 2u);
}

} // namespace
} // namespace qv::test
