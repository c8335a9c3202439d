#include "app/TfrmInicio.h"
#include "app/TfrmPrincipal.h"
#include "app/TfrmSuporte.h"
#include "registrations/CadastrosDesktop.h"
#include "registrations/TfrmConfiguracao.h"
#include "registrations/TfrmMinhaEmpresa.h"
#include "tests/registrations/CadastrosTeste.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <tuple>

namespace qv::test {
namespace {

class PaginasEmpresaMenuTest : public CadastrosTeste {
protected:
    void SetUp() override {
        CadastrosTeste::SetUp();
        ana.publicar();
    }
    void desenhar(QWidget* w, const char* nome) {
        const char* pasta = std::getenv("QUORVEL_SCREEN_PNG");
        if (!pasta || !*pasta)
            return;
        w->show();
        QTest::qWait(50);
        ASSERT_TRUE(w->grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(QString::fromLatin1(nome)), "PNG"));
    }
};

// The side menu reaches the settings, own-company and start pages, and the
// support screen opens over the window.
TEST_F(PaginasEmpresaMenuTest, MenuReachesEveryPage) {
    inserir("MinhaEmpresa", {{"razaoSocial", "Loja da Ana Ltda"}, {"cnpjCpf", "11.444.777/0001-61"},
                             {"regime", "Simples Nacional"}, {"cidade", "São Paulo"}, {"uf", "SP"},
                             {"cep", "01001-000"}, {"logradouro", "Praça da Sé"}, {"bairro", "Sé"}});
    // Records of this month and the support material, as the demo has them.
    const auto* registro = service->registry().byTable("registro");
    const auto* material = service->registry().byTable("MaterialSuporte");
    auto& store = service->stores().open(ana.refCliente);
    const std::string hoje = service->now().format("yyyy-mm-dd") + "T10:00:00.000Z";
    for (const auto& [tipo, modelo, valor, pago] :
         {std::tuple{"C", "IT", 150.0, "Sim"}, {"C", "IT", 800.0, "Não"}, {"C", "PR", 250.0, "Não"},
          {"D", "PR", 600.0, "Não"}})
        store.insert(*registro,
                     nlohmann::json{{"tipoRegistro", tipo}, {"modeloRegistro", modelo}, {"dataCadastro", hoje},
                                    {"vencimento", hoje}, {"valor", valor}, {"executado", pago}}
                         .dump(),
                     0, {}, service->now());
    for (const char* t : {"Cadastro de produtos", "Registro de vendas"})
        store.insert(*material,
                     nlohmann::json{{"grupo", "Primeiros passos"}, {"titulo", t},
                                    {"descricao", "Passo a passo em vídeo."}, {"link", "https://exemplo.com.br"}}
                         .dump(),
                     0, {}, service->now());
    TfrmPrincipal janela("QV");
    RegistrarCadastros(janela, "QV");
    janela.RegistrarFormulario("TfrmInicio", [](QWidget* dono) { return new TfrmInicio(dono); });
    int suporte = 0;
    janela.RegistrarDialogo("TfrmSuporte", [&] { ++suporte; });
    janela.resize(1280, 800);

    janela.AbrirMenu("Inicio");
    auto* inicio = qobject_cast<TfrmInicio*>(janela.fActiveForm);
    ASSERT_NE(inicio, nullptr);
    EXPECT_TRUE(inicio->btnProduto->isEnabled());
    inicio->btnDashBoardClick();
    inicio->lblDashBoardOpcoesClick(1);
    ASSERT_TRUE(ambiente->esperar([&] { return inicio->lblTotVenda->text().startsWith("R$"); }));
    EXPECT_EQ(inicio->lblTotVenda->text(), "R$ 950,00");
    EXPECT_EQ(inicio->lblTotalSaldoAberto->text(), "R$ 450,00");
    desenhar(&janela, "company-inicio.png");

    janela.AbrirMenu("Config");
    auto* config = qobject_cast<TfrmConfiguracao*>(janela.fActiveForm);
    ASSERT_NE(config, nullptr);
    desenhar(&janela, "company-configuracao.png");

    janela.AbrirMenu("MinhaEmpresa");
    auto* minha = qobject_cast<TfrmMinhaEmpresa*>(janela.fActiveForm);
    ASSERT_NE(minha, nullptr);
    ASSERT_TRUE(ambiente->esperar([&] { return minha->btnGravar->isEnabled(); }));
    desenhar(&janela, "company-minhaempresa.png");
    QImage logo(200, 80, QImage::Format_RGB32);
    logo.fill(QColor("#8b0000"));
    const QString arquivoLogo = QString::fromStdString((pasta.path() / "logo.png").string());
    ASSERT_TRUE(logo.save(arquivoLogo, "PNG"));
    EXPECT_TRUE(minha->CarregarImagem(0, arquivoLogo));
    for (int i = 2; i < minha->tbcDados->count(); ++i) {
        minha->tbcDados->setCurrentIndex(i);
        desenhar(&janela, QStringLiteral("company-minhaempresa-%1.png").arg(i).toLatin1().constData());
    }

    janela.AbrirMenu("Suporte");
    EXPECT_EQ(suporte, 1);
    EXPECT_EQ(janela.fActiveForm, minha);
    if (std::getenv("QUORVEL_SCREEN_PNG")) {
        TfrmSuporte s("QV");
        s.resize(760, 560);
        desenhar(&s, "company-suporte.png");
    }
    EXPECT_TRUE(textos().empty());
}

} // namespace
} // namespace qv::test
