#include "data/common/Config.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

#include <atomic>
#include <map>
#include <thread>

namespace qv {
namespace {

class ConfigTest : public ::testing::Test {
protected:
    void TearDown() override { publishConfig(TConfig{}); }
    test::ScopedUserFolder estacao; // the station's counter of local references
};

TEST_F(ConfigTest, EmptyBeforeTheFirstLogin) {
    const auto state = config();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->DataBase, "");
    EXPECT_EQ(state->RefCliente, 0);
    EXPECT_FALSE(state->Administrador);
}

TEST_F(ConfigTest, ASnapshotKeepsItsValuesWhileANewStateIsPublished) {
    updateConfig([](TConfig& c) {
        c.DataBase = "ana@loja.com";
        c.Token = "t1";
        c.RefCliente = 7;
    });
    const auto during = config();
    updateConfig([](TConfig& c) {
        c.Token = "t2";
        c.RefCliente = 9;
    });
    EXPECT_EQ(during->Token, "t1");
    EXPECT_EQ(during->RefCliente, 7);
    EXPECT_EQ(config()->Token, "t2");
    EXPECT_EQ(config()->DataBase, "ana@loja.com");
}

TEST_F(ConfigTest, ReadersSeeWholeStatesOnly) {
    std::atomic<bool> stop{false};
    std::atomic<bool> torn{false};
    std::thread reader([&] {
        while (!stop) {
            const auto c = config();
            // Every published state pairs the token with its company.
            if (c->Token != (c->RefCliente == 0 ? "" : "t" + std::to_string(c->RefCliente))) {
                torn = true;
            }
        }
    });
    for (int i = 1; i <= 2000; ++i) {
        updateConfig([i](TConfig& c) {
            c.RefCliente = i;
            c.Token = "t" + std::to_string(i);
        });
    }
    stop = true;
    reader.join();
    EXPECT_FALSE(torn);
}

TEST_F(ConfigTest, LocalReferencesCountUpWithoutLoss) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 250; ++i) {
                nextReferenciaLocal();
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(config()->ReferenciaLocal, 1000);
}

// The back end knows an insert again by its local reference across the login
// sessions of a station, so a new login, or the station's other program,
// never gets a reference the station used before.
TEST_F(ConfigTest, LocalReferencesNeverRepeatOnAStationAcrossLogins) {
    std::set<int> vistas;
    for (int login = 0; login < 3; ++login) {
        publishConfig(TConfig{}); // a login starts its state afresh
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(vistas.insert(nextReferenciaLocal()).second) << "login " << login;
    }
    // A block spent moves on to the next one.
    for (int i = 0; i < 2500; ++i)
        EXPECT_TRUE(vistas.insert(nextReferenciaLocal()).second);
    // Another station (user folder) counts on its own.
    test::ScopedUserFolder outra;
    publishConfig(TConfig{});
    EXPECT_EQ(nextReferenciaLocal(), 1);
}

TEST_F(ConfigTest, CompanySettingsFillTheirFields) {
    const std::map<std::string, std::string> settings = {
        {"FormaCampo", "2"},
        {"TipoBalanca", "C"},
        {"TipoMercadoriaPadraoNF", "  REVENDA   DE MERCADORIA "},
        {"NaoPreencherFormaPagamentoOBS", "S"},
        {"ExibirPrecoSugerido", "N"},
        {"TipoImpressaoDesktop", "T"},
    };
    TConfig state;
    applyCompanySettings(state, [&](std::string_view key) {
        const auto it = settings.find(std::string(key));
        return it == settings.end() ? std::string() : it->second;
    });
    EXPECT_EQ(state.formaCampo, 2);
    EXPECT_EQ(state.TipoBalanca, "C");
    EXPECT_EQ(state.TipoMercadoriaPadraoNF, "Revenda De Mercadoria");
    EXPECT_TRUE(state.NaoPreencherFormaPagamentoOBS);
    EXPECT_FALSE(state.ExibirPrecoSugerido);
    EXPECT_EQ(state.TipoImpressaoDesktop, "T");
    EXPECT_EQ(state.TipoImpressaoOrcamento, "");

    TConfig missing;
    missing.formaCampo = 5;
    applyCompanySettings(missing, [](std::string_view) { return std::string(); });
    EXPECT_EQ(missing.formaCampo, 0); // a missing FormaCampo means capitals
}

} // namespace
} // namespace qv
