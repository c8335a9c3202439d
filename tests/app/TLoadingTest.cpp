#include "app/TLoading.h"
#include "tests/app/QtApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace qv {
namespace {

QList<QObject*> descendentes(QWidget& w) {
    return w.findChildren<QObject*>();
}

class TLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::garantirAplicacao();
        TLoading::setEscalaTempo(0.01);
        dono = std::make_unique<QWidget>();
        dono->resize(600, 400);
        new QLineEdit(dono.get());
        dono->show();
    }
    void TearDown() override {
        TLoading::Hide();
        TLoading::setEscalaTempo(1.0);
    }
    std::unique_ptr<QWidget> dono;
    QWidget& form() { return *dono; }
};

TEST_F(TLoadingTest, HideSemOverlayNaoFazNada) {
    const auto antes = descendentes(form());
    TLoading::Hide();
    EXPECT_EQ(descendentes(form()), antes);
    EXPECT_FALSE(TLoading::overlayVisivel());
}

TEST_F(TLoadingTest, ShowCobreOFormularioEHideNaoDeixaResto) {
    const auto antes = descendentes(form());
    TLoading::Show(&form(), "Carregando...");
    ASSERT_TRUE(TLoading::overlayVisivel());
    auto* veu = form().findChild<QWidget*>("TLoadingVeu");
    ASSERT_NE(veu, nullptr);
    EXPECT_EQ(veu->geometry(), form().rect());
    auto* rotulo = form().findChild<QLabel*>("TLoadingRotulo");
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->text(), "Carregando...");
    EXPECT_EQ(rotulo->width(), 500);
    form().resize(800, 500);
    EXPECT_EQ(veu->geometry(), form().rect());
    QTest::qWait(20); // the fade-in ends
    TLoading::Hide();
    EXPECT_EQ(descendentes(form()), antes);
    EXPECT_FALSE(TLoading::overlayVisivel());
}

TEST_F(TLoadingTest, SegundoShowSubstituiOPrimeiroEFechamentoDoFormLibera) {
    auto* outro = new QWidget;
    outro->resize(300, 200);
    TLoading::Show(outro, "Carregando...");
    TLoading::Show(&form(), "Atualizando Tabelas...");
    auto* rotulo = form().findChild<QLabel*>("TLoadingRotulo");
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->text(), "Atualizando Tabelas...");
    delete outro; // freed with its form
    TLoading::Hide();
    EXPECT_EQ(form().findChild<QWidget*>("TLoadingVeu"), nullptr);
}

TEST_F(TLoadingTest, ToastSucessoEhVerdeESomeSozinho) {
    const auto antes = descendentes(form());
    TLoading::ToastMessage(&form(), "Sucesso#Registro gravado", Qt::AlignTop, 0xFF333333, 0xFFFFFFFF, 6);
    auto* rotulo = form().findChild<QLabel*>("TLoadingToastRotulo");
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->text(), "Registro gravado");
    auto* layout = form().findChild<QWidget*>("TLoadingToastLayout");
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(layout->y(), 200);
    auto* ret = form().findChild<QWidget*>("TLoadingToastRetangulo");
    EXPECT_EQ(ret->geometry(), QRect(20, 20, 560, 40));
    EXPECT_TRUE(QTest::qWaitFor([] { return !TLoading::toastVisivel(); }, 5000));
    QTest::qWait(5);
    EXPECT_EQ(descendentes(form()), antes);
}

TEST_F(TLoadingTest, ToastDeOutroTipoMostraOTextoInteiro) {
    TLoading::ToastMessage(&form(), "Falha#X", Qt::AlignBottom, 0xFF333333, 0xFFFFFFFF, 2);
    auto* rotulo = form().findChild<QLabel*>("TLoadingToastRotulo");
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->text(), "Falha#X");
    EXPECT_TRUE(QTest::qWaitFor([] { return !TLoading::toastVisivel(); }, 5000));
}

TEST(TLoadingCurva, OpacidadeDoToast) {
    // duracao 6 s: opaque from 1 s to 5 s, gone at 6 s.
    EXPECT_DOUBLE_EQ(TLoading::opacidadeToast(0, 6000), 0.0);
    EXPECT_DOUBLE_EQ(TLoading::opacidadeToast(500, 6000), 0.5);
    EXPECT_DOUBLE_EQ(TLoading::opacidadeToast(1000, 6000), 1.0);
    EXPECT_DOUBLE_EQ(TLoading::opacidadeToast(3000, 6000), 1.0);
    EXPECT_DOUBLE_EQ(TLoading::opacidadeToast(5000, 6000), 1.0);
    EXPECT_DOUBLE_EQ(TLoading::opacidadeToast(5500, 6000), 0.5);
    EXPECT_DOUBLE_EQ(TLoading::opacidadeToast(6000, 6000), 0.0);
}

} // namespace
} // namespace qv
