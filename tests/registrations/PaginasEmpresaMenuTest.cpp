#include "app/TfrmInicio.h"
#include "app/TfrmPrincipal.h"
#include "app/TfrmSuporte.h"
#include "registrations/CadastrosDesktop.h"
#include "registrations/TfrmConfiguracao.h"
#include "registrations/TfrmMinhaEmpresa.h"
#include "tests/registrations/CadastrosTeste.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>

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
