#include "app/ReportPreview.h"
#include "app/ServicosTela.h"
#include "app/TfrmVisualizarRelatorio.h"
#include "backend/BuiltInReports.h"
#include "platform/MessageService.h"
#include "tests/app/QtApp.h"
#include "tests/support/TempDir.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv {
namespace {

struct ServicosPdfInstalados {
    std::shared_ptr<ServicosTelaRoteiro> s = std::make_shared<ServicosTelaRoteiro>();
    ServicosPdfInstalados() { setServicosTela(s); }
    ~ServicosPdfInstalados() { setServicosTela(std::make_shared<ServicosTela>()); }
};

std::string ler(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A PDF the report service made opens in the preview: its pages, moving
// between them, zoom, and "Salvar PDF" writing the same bytes.
TEST(VisualizarPdf, PaginasZoomESalvar) {
    test::garantirAplicacao();
    test::TempDir tmp;
    ServicosPdfInstalados servicos;
    std::string texto = "Código;Descrição\n";
    for (int i = 1; i <= 150; ++i)
        texto += std::to_string(i) + ";Linha " + std::to_string(i) + "\n";
    const std::string pdf = backend::listingPdf("Listagem de Teste", texto);
    const auto origem = tmp.path() / "relatorio.pdf";
    std::ofstream(origem, std::ios::binary) << pdf;
    const auto copia = tmp.path() / "copia.pdf";
    servicos.s->arquivos << QString::fromStdString(copia.string());

    int paginas = 0;
    servicos.s->aoExecutarModal = [&](QWidget* w) {
        auto* v = qobject_cast<TfrmVisualizarRelatorio*>(w);
        ASSERT_NE(v, nullptr);
        w->resize(900, 700);
        w->show();
        QTest::qWait(20);
        EXPECT_EQ(w->windowTitle().toStdString(), "Listagem de Teste");
        ReportPreview* p = v->Preview();
        paginas = p->pageCount();
        EXPECT_EQ(p->pageText().toStdString(), "Página 1 de " + std::to_string(paginas));
        auto* imagem = w->findChild<QLabel*>("imgPagina");
        const int largura = imagem->width();
        EXPECT_GT(largura, 700); // fitted to the window's width
        QTest::mouseClick(w->findChild<QToolButton*>("btnProxima"), Qt::LeftButton);
        EXPECT_EQ(p->currentPage(), 1);
        QTest::mouseClick(w->findChild<QToolButton*>("btnPaginaInteira"), Qt::LeftButton);
        EXPECT_LT(imagem->width(), largura);
        QTest::mouseClick(w->findChild<QToolButton*>("btnAumentar"), Qt::LeftButton);
        if (const char* d = std::getenv("QUORVEL_PNG_DIR"); d && *d)
            w->grab().save(QString::fromStdString((std::filesystem::path(d) / "visualizar-pdf.png").string()));
        QTest::mouseClick(w->findChild<QToolButton*>("btnSalvarPdf"), Qt::LeftButton);
        w->close();
    };
    EXPECT_TRUE(VisualizarPdf(origem.string(), "Listagem de Teste"));
    EXPECT_GE(paginas, 2);
    EXPECT_EQ(ler(copia), pdf);

    // Anything else is refused with a word, and no window opens.
    const auto falso = tmp.path() / "falso.pdf";
    std::ofstream(falso) << "ERRO ao gerar";
    servicos.s->aoExecutarModal = [](QWidget*) { ADD_FAILURE() << "no window for a file that is no PDF"; };
    test::MensagensRoteiro mensagens;
    EXPECT_FALSE(VisualizarPdf(falso.string(), "x"));
    EXPECT_EQ(mensagens->texts(), std::vector<std::string>{"O arquivo recebido não é um PDF que se possa mostrar."});
}

} // namespace
} // namespace qv
