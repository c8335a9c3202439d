#include "app/ServicosTela.h"
#include "tests/app/QtApp.h"

#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ServicosTela, ExecutarModalVoltaQuandoAJanelaFecha) {
    test::garantirAplicacao();
    ServicosTela servicos;
    QWidget janela;
    bool vista = false;
    QTimer::singleShot(0, &janela, [&] {
        vista = janela.isVisible() && janela.windowModality() == Qt::ApplicationModal;
        janela.close();
    });
    servicos.ExecutarModal(&janela);
    EXPECT_TRUE(vista);
    EXPECT_FALSE(janela.isVisible());
}

TEST(ServicosTela, RoteiroRespondeEmOrdemEDesistencia) {
    test::garantirAplicacao();
    ServicosTelaRoteiro r;
    r.arquivos << "/tmp/a.pfx";
    r.textos << std::optional<QString>(QString("123")) << std::nullopt;
    EXPECT_EQ(r.EscolherArquivo(nullptr, "PFX", "*.pfx"), "/tmp/a.pfx");
    EXPECT_EQ(r.EscolherArquivo(nullptr, "PFX", "*.pfx"), "");
    EXPECT_EQ(r.PedirTexto(nullptr, "Senha", "Senha", ""), std::optional<QString>("123"));
    EXPECT_EQ(r.PedirTexto(nullptr, "Senha", "Senha", ""), std::nullopt);
    EXPECT_EQ(r.PedirTexto(nullptr, "Senha", "Senha", ""), std::nullopt);
    r.ExecutarModal(nullptr);
    EXPECT_EQ(r.modais.size(), 1);
}

} // namespace
} // namespace qv
