#include "exchange/screens/TfrmExportarBalanca.h"

#include "app/ServicosTela.h"
#include "tests/app/QtApp.h"
#include "tests/exchange/CompraTeste.h"
#include "tests/support/TempDir.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace qv::test {
namespace {

class TfrmExportarBalancaTest : public CompraTeste {
protected:
    void SetUp() override {
        garantirAplicacao();
        CompraTeste::SetUp();
        usuario = std::make_unique<ScopedUserFolder>();
        servicos = std::make_shared<ServicosTelaRoteiro>();
        setServicosTela(servicos);
        inserir("Departamento", {{"descricao", "Frios"}, {"status", "Ativo"}});
        inserir("Produto", {{"descricao", "Queijo prato"}, {"unidade", "KG"}, {"venda", 42.9}, {"diasValidade", 20},
                            {"departamento", "FRIOS"}, {"status", "Ativo"}});
        inserir("Produto", {{"descricao", "Pão de queijo"}, {"unidade", "un"}, {"venda", 1.5}, {"status", "Ativo"}});
    }
    void TearDown() override {
        setServicosTela(nullptr);
        usuario.reset();
        CompraTeste::TearDown();
    }
    std::unique_ptr<TfrmExportarBalanca> abrir() {
        std::unique_ptr<TfrmExportarBalanca> f(CriarFormulario<TfrmExportarBalanca>(nullptr, ModoCriacao::Create));
        EXPECT_TRUE(f->Preparar());
        return f;
    }
    std::unique_ptr<ScopedUserFolder> usuario;
    std::shared_ptr<ServicosTelaRoteiro> servicos;
    TempDir destino;
};

TEST_F(TfrmExportarBalancaTest, WritesTheToledoFileAndRemembersTheChoices) {
    auto f = abrir();
    EXPECT_EQ(f->cbxModelo->count(), 11);
    EXPECT_EQ(f->cbxModelo->currentText(), "Filizola");
    EXPECT_EQ(f->edtVenda->currentText(), "Utilizar UN do Produto");
    EXPECT_NE(f->edtUnidade->findText("KG"), -1);
    EXPECT_NE(f->edtUnidade->findText("UN"), -1);
    EXPECT_NE(f->edtDepartamento->findText("FRIOS"), -1);

    f->cbxModelo->setCurrentText("ToledoMGV7");
    // A file name typed inside an existing folder writes into that folder.
    f->edtArquivo->setText(QString::fromStdString((destino.path() / "carga.txt").string()));
    f->btnExportarClick();
    EXPECT_EQ(ambiente->textos().back(), "Arquivo gerado com sucesso!");
    std::ifstream in(destino.path() / "Itensmgv.txt", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string arquivo = ss.str();
    const auto fim = arquivo.find("\r\n");
    ASSERT_NE(fim, std::string::npos);
    std::string queijo = arquivo.substr(0, fim), pao = arquivo.substr(fim + 2);
    if (queijo.find("QUEIJO PRATO") == std::string::npos)
        std::swap(queijo, pao);
    EXPECT_EQ(queijo.substr(2, 1), "0") << "KG is sold by weight";
    EXPECT_EQ(queijo.substr(9, 9), "004290020");
    EXPECT_EQ(pao.substr(2, 1), "1") << "un is sold by unit";

    // Reopened: model, unit, sale type, code field and folder come back; the department does not.
    f->edtUnidade->setCurrentText("KG");
    f->edtDepartamento->setCurrentText("FRIOS");
    f->edtCampo->setCurrentIndex(1);
    f->btnExportarClick(); // no product has a numeric bar code: refused, but the choices were kept
    EXPECT_EQ(ambiente->textos().back().rfind("Ocorreu o seguinte erro:\n", 0), 0u) << ambiente->textos().back();
    auto g = abrir();
    EXPECT_EQ(g->cbxModelo->currentText(), "ToledoMGV7");
    EXPECT_EQ(g->edtUnidade->currentText(), "KG");
    EXPECT_EQ(g->edtCampo->currentText(), "Codigo de Barras");
    EXPECT_EQ(g->edtDepartamento->currentText(), "");
    EXPECT_EQ(g->edtArquivo->text(), f->edtArquivo->text());

    g->show();
    QTest::qWait(30);
    ASSERT_FALSE(g->grab().isNull());
    if (const char* saida = std::getenv("QUORVEL_SCREEN_PNG"); saida && *saida)
        g->grab().save(QDir(QString::fromLocal8Bit(saida)).filePath("exp-balanca.png"), "PNG");
}

TEST_F(TfrmExportarBalancaTest, ABlankFolderIsRefusedBeforeAnythingIsRead) {
    auto f = abrir();
    f->edtArquivo->setText("  ");
    transporte->limpar();
    f->btnExportarClick();
    EXPECT_EQ(ambiente->textos().back(), "Nome do arquivo em branco. Operação abortada.");
    EXPECT_TRUE(transporte->caminhos().empty());
}

} // namespace
} // namespace qv::test
