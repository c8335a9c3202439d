#include "app/ReportPreview.h"
#include "app/ServicosTela.h"
#include "app/TfrmVisualizarRelatorio.h"
#include "printing/danfe/TQvNFeDANFeFR.h"
#include "tests/app/QtApp.h"
#include "tests/printing/danfe/DanfeAmostras.h"
#include "tests/support/TempDir.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include "QuorvelCaminhos.h"

namespace qv {
namespace {

// Set QUORVEL_IMPRESSOS to a folder to keep a picture of the windows.
void guardar(QWidget* w, const char* nome) {
    if (const char* pasta = std::getenv("QUORVEL_IMPRESSOS"); pasta && *pasta)
        w->grab().save(QString::fromStdString((std::filesystem::path(pasta) / nome).string()));
}

struct ServicosInstalados {
    std::shared_ptr<ServicosTelaRoteiro> s = std::make_shared<ServicosTelaRoteiro>();
    ServicosInstalados() { setServicosTela(s); }
    ~ServicosInstalados() { setServicosTela(std::make_shared<ServicosTela>()); }
};

} // namespace

TEST(TfrmVisualizarRelatorio, DanfeNaVisualizacaoComImpressaoESalvar) {
    test::garantirAplicacao();
    test::TempDir tmp;
    ServicosInstalados servicos;
    VisualizadorRelatorioQt visualizador;
    TQvNFeDANFEFR danfe;
    danfe.Visualizador = &visualizador;
    danfe.FastFile() = std::string(QUORVEL_FISCAL_TEMPLATES) + "/DANFeRetrato.fr3";
    danfe.MostraSetup = true;
    danfe.SetBorderIcon({true, false, false, false});
    const nfe::TNFe nota = test::AmostraDanfe("nfe-homologacao");
    const auto pdf = tmp.path() / "salvo.pdf";
    servicos.s->arquivos << QString::fromStdString(pdf.string());

    QStringList janelas;
    servicos.s->aoExecutarModal = [&](QWidget* w) {
        janelas << w->objectName();
        if (auto* v = qobject_cast<TfrmVisualizarRelatorio*>(w)) {
            w->resize(900, 700);
            w->show();
            QTest::qWait(20);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Nota Fiscal Eletrônica"));
            EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
            EXPECT_EQ(v->Preview()->pageCount(), 1);
            guardar(w, "visualizacao-danfe.png");
            QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("btnSalvarPdf")), Qt::LeftButton);
            QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton);
            w->close();
        } else if (auto* d = qobject_cast<TfrmEscolherImpressora*>(w)) {
            ASSERT_NE(d->findChild<QComboBox*>(QStringLiteral("cbxImpressora")), nullptr);
            auto* copias = d->findChild<QSpinBox*>(QStringLiteral("spnCopias"));
            ASSERT_NE(copias, nullptr);
            EXPECT_EQ(copias->value(), 1);
            w->show();
            guardar(w, "escolher-impressora.png");
            d->reject(); // nothing goes to a printer in the test
        }
    };
    danfe.ImprimirDANFE(&nota);
    EXPECT_EQ(janelas, (QStringList{QStringLiteral("TfrmVisualizarRelatorio"), QStringLiteral("TfrmEscolherImpressora")}));
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}

TEST(TfrmVisualizarRelatorio, EscolhaDaImpressoraEDasCopias) {
    test::garantirAplicacao();
    report::PrintJob job;
    job.printer = "fiscal";
    job.copies = 2;
    TfrmEscolherImpressora d({"padrao", "fiscal"}, job);
    EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("cbxImpressora"))->currentText(), QStringLiteral("fiscal"));
    EXPECT_EQ(d.findChild<QSpinBox*>(QStringLiteral("spnCopias"))->value(), 2);
    d.findChild<QComboBox*>(QStringLiteral("cbxImpressora"))->setCurrentIndex(0);
    d.findChild<QSpinBox*>(QStringLiteral("spnCopias"))->setValue(3);
    const auto escolhido = d.Trabalho();
    EXPECT_EQ(escolhido.printer, "padrao");
    EXPECT_EQ(escolhido.copies, 3);

    TfrmEscolherImpressora vazio({}, job);
    EXPECT_FALSE(vazio.findChild<QDialogButtonBox*>(QStringLiteral("botoes"))->button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_EQ(vazio.findChild<QLabel*>(QStringLiteral("lblAviso"))->text(),
              QStringLiteral("Nenhuma impressora encontrada no serviço de impressão (CUPS)."));
}

} // namespace qv
