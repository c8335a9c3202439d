#include "app/AplicacaoQuorvel.h"
#include "app/QtMessageService.h"
#include "data/base/TDmBase.h"
#include "tests/app/QtApp.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace qv {
namespace {

TEST(AplicacaoQuorvel, UmaExcecaoNoTratadorRecusaAAcaoEOProgramaContinua) {
    test::garantirAplicacao();
    ASSERT_NE(dynamic_cast<AplicacaoQuorvel*>(QCoreApplication::instance()), nullptr);
    test::MensagensRoteiro mensagens;
    QPushButton botao("Gravar");
    int cliques = 0;
    enum class Falha { Nenhuma, Abortada, Erro } falha = Falha::Abortada;
    QObject::connect(&botao, &QPushButton::clicked, [&] {
        ++cliques;
        if (falha == Falha::Abortada)
            throw AcaoAbortada(); // no connectivity: its message was shown already
        if (falha == Falha::Erro)
            throw std::runtime_error("disco cheio");
    });
    botao.show();

    QTest::mouseClick(&botao, Qt::LeftButton);
    EXPECT_EQ(cliques, 1);
    EXPECT_TRUE(mensagens->texts().empty());

    falha = Falha::Erro;
    QTest::mouseClick(&botao, Qt::LeftButton);
    ASSERT_EQ(mensagens->shown().size(), 1u);
    EXPECT_EQ(mensagens->shown()[0].kind, DialogKind::Error);
    EXPECT_EQ(mensagens->shown()[0].text, "Não foi possível concluir esta ação: disco cheio\n"
                                          "O programa continua; tente de novo ou avise o suporte.");

    falha = Falha::Nenhuma;
    QTest::mouseClick(&botao, Qt::LeftButton);
    EXPECT_EQ(cliques, 3);
    EXPECT_EQ(mensagens->shown().size(), 1u);
}

TEST(AplicacaoQuorvel, BotoesPadraoEmPortugues) {
    test::garantirAplicacao();
    ASSERT_TRUE(CarregarTraducoesQt(*QCoreApplication::instance()));
    auto caixa = QtMessageService::criarCaixa(DialogKind::Confirmation, "Deseja realmente gravar este registro ?");
    EXPECT_EQ(caixa->button(QMessageBox::Yes)->text().remove('&'), "Sim");
    EXPECT_EQ(caixa->button(QMessageBox::No)->text().remove('&'), QString::fromUtf8("Não"));
}

} // namespace
} // namespace qv
