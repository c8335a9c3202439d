#include "exchange/screens/TfrmGerarArquivoFiscal.h"

#include "app/ServicosTela.h"
#include "app/TEsperaProcesso.h"
#include "tests/app/QtApp.h"
#include "tests/exchange/CompraTeste.h"
#include "tests/support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace qv::test {
namespace {

class TfrmGerarArquivoFiscalTest : public CompraTeste {
protected:
    void SetUp() override {
        garantirAplicacao();
        CompraTeste::SetUp();
        usuario = std::make_unique<ScopedUserFolder>();
        servicos = std::make_shared<ServicosTelaRoteiro>();
        setServicosTela(servicos);
    }
    void TearDown() override {
        setServicosTela(nullptr);
        usuario.reset();
        CompraTeste::TearDown();
    }
    template <class F>
    std::unique_ptr<TfrmGerarArquivoFiscal> abrir() {
        std::unique_ptr<TfrmGerarArquivoFiscal> f(CriarFormulario<F>(nullptr, ModoCriacao::Create));
        for (auto* t : {f->TimerEsperaProcesso, f->TimerEsperaProcesso2}) {
            t->opcoes.primeiroIntervalo = std::chrono::milliseconds(20);
            t->opcoes.intervalo = std::chrono::milliseconds(20);
        }
        f->Preparar();
        return f;
    }
    bool gerar(TfrmGerarArquivoFiscal& f) {
        f.lblbtnGravarClick();
        return ambiente->esperar([&] {
            QCoreApplication::processEvents();
            return !f.Gerando() && !f.Recalculando();
        });
    }
    // The requests sent, percent-decoded.
    std::vector<std::string> pedidos(const std::string& prefixo) const {
        std::vector<std::string> r;
        for (const auto& c : transporte->caminhos()) {
            std::string d;
            for (std::size_t i = 0; i < c.size(); ++i)
                if (c[i] == '%' && i + 2 < c.size()) {
                    d += static_cast<char>(std::stoi(c.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    d += c[i];
                }
            if (d.starts_with(prefixo))
                r.push_back(d);
        }
        return r;
    }
    static std::string ler(const std::string& caminho) {
        std::ifstream in(caminho, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string texto(TfrmGerarArquivoFiscal& f, const char* nome) {
        if (auto* e = f.findChild<QLineEdit*>(QString::fromLatin1(nome)))
            return e->text().toStdString();
        if (auto* c = f.findChild<QComboBox*>(QString::fromLatin1(nome)))
            return c->currentText().toStdString();
        return "?";
    }
    void foto(QWidget& w, const QString& nome) {
        w.show();
        QTest::qWait(30);
        ASSERT_FALSE(w.grab().isNull());
        if (const char* saida = std::getenv("QUORVEL_SCREEN_PNG"); saida && *saida)
            w.grab().save(QDir(QString::fromLocal8Bit(saida)).filePath(nome), "PNG");
    }

    std::unique_ptr<ScopedUserFolder> usuario;
    std::shared_ptr<ServicosTelaRoteiro> servicos;
};

TEST_F(TfrmGerarArquivoFiscalTest, FebruarySintegraRecalculatesStockFirstThenGeneratesAndDownloads) {
    auto f = abrir<TfrmGerarSintegra>();
    f->edtDataIventario->setDate(QDate(2023, 12, 31));
    f->edtMesAno->setDate(QDate(2024, 2, 1));
    EXPECT_TRUE(f->chkReg74Inventario->isChecked());
    f->edtMesAno->setDate(QDate(2024, 3, 1));
    EXPECT_FALSE(f->chkReg74Inventario->isChecked());
    f->edtMesAno->setDate(QDate(2024, 2, 1));
    transporte->limpar();
    ASSERT_TRUE(gerar(*f));

    EXPECT_TRUE(f->EstoqueRecalculado());
    const auto recalculo = pedidos("GET RecalcularEstoqueProcesso/");
    ASSERT_EQ(recalculo.size(), 1u);
    EXPECT_EQ(recalculo[0].substr(0, 55), "GET RecalcularEstoqueProcesso/datainventario=2023-12-31");
    const auto geracao = pedidos("GET GerarSintegra/");
    ASSERT_EQ(geracao.size(), 1u);
    EXPECT_EQ(geracao[0], "GET GerarSintegra/datai=2024-02-01&dataf=2024-02-29&registro=;50;61;53;54;57;74;75;"
                          "&datainventario=2023-12-31&&operacao=3 - Totalidade&&finalidade=1 - Normal&"
                          "&databasecliente=1&");

    const auto esperado = (usuario->path() / "SINTEGRA" / "SINTEGRA_202402.txt").string();
    EXPECT_EQ(f->ArquivoGerado(), esperado);
    EXPECT_EQ(ambiente->textos().back(),
              "SINTEGRA gerado com sucesso. Arquivo disponível no diretório do app. (" + esperado + ").");
    const std::string arquivo = ler(esperado);
    ASSERT_GE(arquivo.size(), 3u * 128u);
    std::istringstream linhas(arquivo);
    std::string l;
    int n = 0;
    while (std::getline(linhas, l)) {
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l.back(), '\r');
        EXPECT_EQ(l.size(), 127u) << l;
        EXPECT_EQ(l.substr(0, 2), n == 0 ? "10" : n == 1 ? "11" : "90");
        ++n;
    }
    EXPECT_EQ(n, 3);

    // The stock stays recalculated while the form lives.
    transporte->limpar();
    ASSERT_TRUE(gerar(*f));
    EXPECT_TRUE(pedidos("GET RecalcularEstoqueProcesso/").empty());
    EXPECT_EQ(pedidos("GET GerarSintegra/").size(), 1u);
}

TEST_F(TfrmGerarArquivoFiscalTest, UncheckingRegisters506061DropsItsDependents) {
    auto f = abrir<TfrmGerarSintegra>();
    f->edtMesAno->setDate(QDate(2024, 5, 1));
    f->chkReg51->setChecked(true);
    f->chkReg506061DF->setChecked(false);
    EXPECT_FALSE(f->chkReg51->isEnabled());
    EXPECT_FALSE(f->chkReg535457Itens->isChecked());
    transporte->limpar();
    ASSERT_TRUE(gerar(*f));
    const auto geracao = pedidos("GET GerarSintegra/");
    ASSERT_EQ(geracao.size(), 1u);
    EXPECT_NE(geracao[0].find("&registro=;75;&"), std::string::npos) << geracao[0];
}

TEST_F(TfrmGerarArquivoFiscalTest, SpedSettingsRoundTripWithTheirDefaults) {
    {
        auto f = abrir<TfrmGerarSpedFiscal>();
        EXPECT_EQ(texto(*f, "edtCodReceitaICMS"), "1206");
        EXPECT_EQ(texto(*f, "edtCodICMSSTRecolher"), "002");
        EXPECT_EQ(texto(*f, "cbxPerfil"), "A - Perfil A");
        f->findChild<QComboBox*>("cbxPerfil")->setCurrentIndex(1);
        f->findChild<QComboBox*>("cbxTipoAtividade")->setCurrentIndex(1);
        f->findChild<QCheckBox*>("chkBlocoK")->setChecked(true);
        f->edtMesAno->setDate(QDate(2024, 4, 1));
        ASSERT_TRUE(gerar(*f));
        EXPECT_FALSE(f->ArquivoGerado().empty());
        EXPECT_EQ(pedidos("GET GerarSpedFiscal/").back(), "GET GerarSpedFiscal/datai=2024-04-01&dataf=2024-04-30&databasecliente=1&");
    }
    {
        auto c = abrir<TfrmGerarSpedPisCofins>();
        EXPECT_EQ(texto(*c, "edtCOD_EST"), "001");
        EXPECT_EQ(texto(*c, "edtNUM_REC_ANTERIOR"), "");
        EXPECT_EQ(texto(*c, "cbxFinalidadeArquivo"), "0 - Remessa do Arquivo Original");
        EXPECT_EQ(c->findChild<QComboBox*>("cbxIND_ATIV")->currentIndex(), 0)
            << "the other form's activity matches no item here";
        c->findChild<QComboBox*>("cbxIND_ATIV")->setCurrentIndex(2);
        c->edtMesAno->setDate(QDate(2024, 4, 1));
        ASSERT_TRUE(gerar(*c));
    }
    {
        auto f = abrir<TfrmGerarSpedFiscal>();
        EXPECT_EQ(texto(*f, "edtCodReceitaICMS"), "1206");
        EXPECT_EQ(texto(*f, "edtCodICMSSTRecolher"), "002");
        EXPECT_EQ(texto(*f, "cbxPerfil"), "B - Perfil B");
        EXPECT_TRUE(f->findChild<QCheckBox*>("chkBlocoK")->isChecked());
        EXPECT_EQ(texto(*f, "cbxTipoAtividade"), "1 - Outros") << "each form keeps its own activity";
        auto c = abrir<TfrmGerarSpedPisCofins>();
        EXPECT_EQ(texto(*c, "cbxIND_ATIV"), "2 - Atividade de comércio");
        EXPECT_EQ(texto(*c, "edtCOD_EST"), "001");
    }
}

TEST_F(TfrmGerarArquivoFiscalTest, AFailedStartShowsItsReasonOnceAndNothingIsPolled) {
    auto f = abrir<TfrmGerarSpedPisCofins>();
    armar(R"({"modo":"status500","vezes":3,"recurso":"GerarSpedPisCofins"})");
    transporte->limpar();
    const auto antes = ambiente->textos().size();
    ASSERT_TRUE(gerar(*f));
    EXPECT_TRUE(pedidos("GET Processo/").empty());
    EXPECT_EQ(ambiente->textos().size(), antes + 1);
    EXPECT_TRUE(f->ArquivoGerado().empty());
    EXPECT_TRUE(f->pnlForm->isEnabled());
}

TEST_F(TfrmGerarArquivoFiscalTest, DesenhaAsTresTelas) {
    auto s = abrir<TfrmGerarSintegra>();
    foto(*s, QStringLiteral("sintegra.png"));
    auto f = abrir<TfrmGerarSpedFiscal>();
    foto(*f, QStringLiteral("sped_fiscal.png"));
    auto c = abrir<TfrmGerarSpedPisCofins>();
    foto(*c, QStringLiteral("sped_contribuicoes.png"));
}

} // namespace
} // namespace qv::test
