#include "app/QtMessageService.h"
#include "app/TfrmLogin.h"
#include "tests/app/QtApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

namespace qv {
namespace {

struct Caso {
    DialogKind kind;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons botoes;
};

TEST(QtMessageService, CadaTipoTemSeuIconeEBotoes) {
    test::garantirAplicacao();
    const Caso casos[] = {
        {DialogKind::Error, QMessageBox::Critical, QMessageBox::Ok},
        {DialogKind::Confirmation, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
        {DialogKind::Warning, QMessageBox::Warning, QMessageBox::Ok},
        {DialogKind::Information, QMessageBox::Information, QMessageBox::Ok},
    };
    for (const Caso& c : casos) {
        auto box = QtMessageService::criarCaixa(c.kind, "Registro gravado <b>já</b>");
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->standardButtons(), c.botoes);
        EXPECT_EQ(box->text(), QString::fromUtf8("Registro gravado <b>já</b>"));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
    }
}

// Over the login, whose captions are white on its dark background, a
// message still reads dark on the dialog's light background.
TEST(QtMessageService, SobreOLoginOTextoFicaLegivel) {
    test::garantirAplicacao();
    TfrmLogin login;
    auto box = QtMessageService::criarCaixa(DialogKind::Warning, "Usuário ou senha inválidos", &login);
    box->ensurePolished();
    QLabel* texto = nullptr;
    for (QLabel* l : box->findChildren<QLabel*>())
        if (l->text() == QString::fromUtf8("Usuário ou senha inválidos"))
            texto = l;
    ASSERT_NE(texto, nullptr);
    texto->ensurePolished();
    const QColor letra = texto->palette().color(texto->foregroundRole());
    const QColor fundo = box->palette().color(box->backgroundRole());
    EXPECT_GT(std::abs(letra.lightness() - fundo.lightness()), 100)
        << letra.name().toStdString() << " on " << fundo.name().toStdString();
}

// Presses `botao` on the modal box as soon as it shows.
void pressionarQuandoAbrir(QMessageBox::StandardButton botao) {
    QTimer::singleShot(0, [botao] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(botao)->click();
    });
}

TEST(QtMessageService, ConfirmacaoDevolveSimOuNao) {
    test::garantirAplicacao();
    QtMessageService servico;
    pressionarQuandoAbrir(QMessageBox::Yes);
    EXPECT_EQ(servico.show(DialogKind::Confirmation, "Deseja realmente fechar o sistema?"),
              DialogResult::Yes);
    pressionarQuandoAbrir(QMessageBox::No);
    EXPECT_EQ(servico.show(DialogKind::Confirmation, "Deseja realmente fechar o sistema?"), DialogResult::No);
    pressionarQuandoAbrir(QMessageBox::Ok);
    EXPECT_EQ(servico.show(DialogKind::Warning, "CNPJ inválido! Verifique a digitação."), DialogResult::Ok);
    EXPECT_EQ(static_cast<int>(DialogResult::Yes), 6);
}

} // namespace
} // namespace qv
