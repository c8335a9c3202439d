#include "exchange/screens/TFrmImportacaoXml.h"

#include "app/ServicosTela.h"
#include "exchange/ImportacaoXml.h"
#include "tests/app/QtApp.h"
#include "tests/exchange/CompraTeste.h"
#include "tests/exchange/XmlCompraTeste.h"
#include "tests/support/TempDir.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace qv::test {
namespace {

class TFrmImportacaoXmlTest : public CompraTeste {
protected:
    void SetUp() override {
        garantirAplicacao();
        CompraTeste::SetUp();
        servicos = std::make_shared<ServicosTelaRoteiro>();
        setServicosTela(servicos);
        inserir("MinhaEmpresa", {{"razaoSocial", "LOJA DEMO"}, {"uf", "SP"}, {"status", "Ativo"}});
        f.reset(CriarFormulario<TFrmImportacaoXml>(nullptr, ModoCriacao::Create));
        f->resize(1200, 680);
    }
    void TearDown() override {
        f.reset();
        setServicosTela(nullptr);
        CompraTeste::TearDown();
    }
    QString gravar(const std::string& nome, const std::string& texto) {
        const auto p = pasta.path() / nome;
        std::ofstream(p, std::ios::binary) << texto;
        return QString::fromStdString(p.string());
    }
    void foto(const QString& nome) {
        QTest::qWait(30);
        const QString arquivo = QString::fromStdString((pasta.path() / nome.toStdString()).string());
        ASSERT_TRUE(f->grab().save(arquivo, "PNG"));
        if (const char* saida = std::getenv("QUORVEL_SCREEN_PNG"); saida && *saida)
            f->grab().save(QDir(QString::fromLocal8Bit(saida)).filePath(nome), "PNG");
    }

    std::shared_ptr<ServicosTelaRoteiro> servicos;
    std::unique_ptr<TFrmImportacaoXml> f;
    TempDir pasta;
};

TEST_F(TFrmImportacaoXmlTest, ImportsAFileChosenByTheUserAndSavesIt) {
    f->show();
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Importação de XML"));
    EXPECT_TRUE(f->tbcPrincipal->tabBar()->isHidden());
    EXPECT_FALSE(f->btnGravarNF->isVisible());
    foto("exchange-importacao-inicio.png");

    auto n = nfeCincoItens();
    n.dups = {{"2025-04-10", "25.00"}, {"2025-05-10", "25.00"}};
    servicos->arquivos << gravar("compra-nfe.xml", xmlNFe(n));
    f->btnImportarClick();
    ASSERT_EQ(f->tbcPrincipal->count(), 3);
    EXPECT_EQ(f->tbcPrincipal->tabText(0), QStringLiteral("Dados (F2)"));
    EXPECT_EQ(f->tbcPrincipal->tabText(2), QStringLiteral("Pagamento (F4)"));
    EXPECT_TRUE(f->btnGravarNF->isVisible());
    EXPECT_EQ(f->edtCnpj->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(f->edtDataEmissao->text(), QStringLiteral("10/03/2025 09:30"));
    EXPECT_EQ(f->edtValor->text(), QStringLiteral("50,00"));
    EXPECT_TRUE(f->cbxCfopDescricao->currentText().startsWith(QStringLiteral("1.102-1")));
    EXPECT_EQ(f->lblAssinatura->text(), QString::fromUtf8("Atenção: O XML não tem assinatura digital."));
    foto("exchange-importacao-dados.png");

    f->tbcPrincipal->setCurrentWidget(f->tbiItens);
    ASSERT_EQ(f->grdProduto->rowCount(), 5);
    EXPECT_EQ(f->grdProduto->horizontalHeaderItem(25)->text(), QStringLiteral("Valor ICMS Subtituto"));
    EXPECT_EQ(f->grdProduto->item(2, 12)->text(), QStringLiteral("1403"));
    EXPECT_EQ(f->grdProduto->item(1, 3)->background().color().rgba(), 0xFFA01631u);
    EXPECT_TRUE(f->lblAssinaturaItens->isVisible());
    foto("exchange-importacao-itens.png");

    // The user links row 1 to nothing known, sets the rule of every row and pays by boleto.
    for (int l = 0; l < 5; ++l)
        ASSERT_TRUE(f->Importacao().PreencherTributacaoItem(l, std::to_string(regra)));
    f->tbcPrincipal->setCurrentWidget(f->tbiPagamento);
    ASSERT_EQ(f->grdPagamento->rowCount(), 2);
    f->grdPagamento->item(0, 3)->setText(QString::fromStdString(f->Importacao().OpcoesTipoDocumento.at(0)));
    f->grdPagamento->item(0, 4)->setText(QString::fromStdString(f->Importacao().OpcoesConta.at(0)));
    QTest::qWait(20);
    EXPECT_EQ(f->grdPagamento->item(1, 3)->text(), QString::fromStdString(f->Importacao().OpcoesTipoDocumento.at(0)));
    foto("exchange-importacao-pagamento.png");

    f->btnGravarNFClick();
    EXPECT_EQ(ambiente->textos().back(), "Nota Fiscal importada com sucesso");
    EXPECT_GT(f->Importacao().RegistroGravado(), 0);
}

TEST_F(TFrmImportacaoXmlTest, AForeignFileKeepsTheImportTab) {
    f->show();
    servicos->arquivos << gravar("outro.xml", "<?xml version=\"1.0\"?><pedido/>");
    f->btnImportarClick();
    EXPECT_EQ(ambiente->textos().back(), "Este XML não é de uma NFe. Só é permitida a importação de NFe.");
    EXPECT_EQ(f->tbcPrincipal->count(), 1);
    EXPECT_FALSE(f->btnGravarNF->isVisible());
}

} // namespace
} // namespace qv::test
