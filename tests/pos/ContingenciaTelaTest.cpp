// The contingency badge and counters of the offscreen checkout following
// a running contingency worker: its offline switch and the lists it
// reports from its folders.

#include "app/QtDispatcher.h"
#include "nfce/contingencia/ContingenciaNFCe.h"
#include "platform/Clock.h"
#include "platform/Dispatcher.h"
#include "pos/TfrmNFCe.h"
#include "tests/pos/CheckoutTeste.h"
#include "ui_TfrmNFCe.h"

#include <QLabel>

#include <fstream>

namespace qv {
namespace {

namespace fs = std::filesystem;

// A key of December 2026 with the number given.
std::string chave(int numero) {
    char n[10];
    std::snprintf(n, sizeof n, "%09d", numero);
    return std::string("4326121234567800019565001") + n + "9" + "00000001" + "1";
}

class ContingenciaTelaTest : public teste::CheckoutTeste {
protected:
    void SetUp() override {
        CheckoutTeste::SetUp();
        setMainDispatcher(std::make_shared<QtDispatcher>());
        ajustar = [this](DependenciasCheckout& d) {
            d.contingencia = [this](const nfce::TDadosMinhaEmpresa&, const nfce::TConfiguracaoNFCe&) {
                ++criados;
                return std::make_shared<nfce::TContingenciaNFCe>([](TQvNFe&) {}, pasta.path(), mainDispatcher(),
                                                                 currentClock(), 20);
            };
        };
    }
    void TearDown() override {
        CheckoutTeste::TearDown();
        setMainDispatcher(nullptr);
    }
    void arquivo(const std::string& dir, const std::string& k) {
        fs::create_directories(dir);
        std::ofstream(fs::path(dir) / (k + "-nfe.xml")) << "<NFe/>";
    }
    bool badge() const { return !tela->ui().rtgContingencia->isHidden(); }
    std::string contadores() const {
        const QLabel* l = tela->ui().lblNfceOffLine;
        return l->isHidden() ? "(oculto)" : l->text().toStdString();
    }

    test::TempDir pasta;
    int criados = 0;
};

TEST_F(ContingenciaTelaTest, TheBadgeAndCountersFollowTheWorker) {
    abrirNaVenda();
    ASSERT_EQ(criados, 1);
    nfce::TContingenciaNFCe* w = tela->Contingencia();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(badge());
    EXPECT_EQ(contadores(), "(oculto)");

    // Offline: the badge shows at the switch, the counters at the worker's next pass.
    const auto& cfg = w->ConfigContigencia();
    arquivo(cfg.PathOffLine, chave(21));
    arquivo(cfg.PathOffLine, chave(22));
    arquivo(cfg.PathNFCePendentes, chave(20));
    w->ChaveOnOff();
    EXPECT_TRUE(badge());
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(contadores()), QString("Pendente: 1  Offline: 2  "), 5000);

    // Lists that empty take their texts away; all empty hides the label.
    fs::remove(fs::path(cfg.PathNFCePendentes) / (chave(20) + "-nfe.xml"));
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(contadores()), QString("Offline: 2  "), 5000);
    fs::remove_all(cfg.PathOffLine);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(contadores()), QString("(oculto)"), 5000);

    // Back online: the badge goes.
    w->ChaveOnOff();
    EXPECT_FALSE(badge());
}

TEST_F(ContingenciaTelaTest, ACheckoutStartsOnlineWhateverTheStationWasLeftIn) {
    abrirNaVenda();
    tela->Contingencia()->ChaveOnOff();
    ASSERT_TRUE(tela->Contingencia()->EOffLine());
    EXPECT_TRUE(badge());
    // The next start of the checkout, on the same folders.
    abrirNaVenda();
    EXPECT_EQ(criados, 2);
    EXPECT_FALSE(tela->Contingencia()->EOffLine());
    EXPECT_FALSE(badge());
}

} // namespace
} // namespace qv
