// Product synchronisation against the stand-in back end and the platform
// stand-in: the marks, the stop at a product without department, the jobs.

#include "operations/screens/TfrmSincronizacaoIntegracao.h"

#include "app/TEsperaProcesso.h"
#include "app/TListView.h"
#include "tests/app/TelaServidorTeste.h"
#include "tests/standins/integracao/IntegracaoStandIn.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

namespace qv::test {
namespace {

class TfrmSincronizacaoIntegracaoTest : public TelaServidorTeste<TfrmSincronizacaoIntegracao> {
protected:
    void SetUp() override {
        TelaServidorTeste::SetUp();
        plataformas = std::make_unique<IntegracaoStandIn>(pastaPlataformas.path());
        setenv("QUORVEL_INTEGRACAO", plataformas->host().c_str(), 1);
        setenv("QUORVEL_INTEGRACAO_CA", plataformas->caPem().c_str(), 1);
        ana.publicar();
        auto& store = service->stores().open(ana.refCliente);
        ref = store.insert(*service->registry().byTable("Integracao"),
                           nlohmann::json{{"nome", "IFOOD"}, {"tipo", "MarketPlace"}, {"status", "Ativo"}}.dump(), 0, {},
                           service->now())
                  .referencia;
        for (auto [v, valor] : {std::pair{"ClientId", "loja"}, std::pair{"ClientSecret", "segredo"}})
            store.insert(*service->registry().byTable("IntegracaoDados"),
                         nlohmann::json{{"integracao_Ref", ref}, {"variavel", v}, {"valor", valor}}.dump(), 0, {},
                         service->now());
        for (auto [d, dep] : {std::pair{"X-Salada", "Lanches"}, std::pair{"Suco", ""}, std::pair{"Refrigerante", "Bebidas"}})
            store.insert(*service->registry().byTable("produto"),
                         nlohmann::json{{"descricao", d}, {"venda", 10.5}, {"departamento", dep}, {"status", "Ativo"}}.dump(),
                         0, {}, service->now());
    }
    void TearDown() override {
        form.reset();
        unsetenv("QUORVEL_INTEGRACAO");
        unsetenv("QUORVEL_INTEGRACAO_CA");
        plataformas.reset();
        TelaServidorTeste::TearDown();
    }
    int links(const char* status) {
        auto& store = service->stores().open(ana.refCliente);
        int n = 0;
        for (const auto& r : store.query(*service->registry().byTable("ProdutoRefIntegracao"), {}))
            if (nlohmann::json::parse(r.document).value("status", "") == status)
                ++n;
        return n;
    }
    bool ate(const std::function<bool()>& pronto) {
        return ambiente->esperar([&] {
            QApplication::processEvents();
            return pronto();
        });
    }
    void desenhar(QWidget* w, const std::string& nome) {
        const char* d = std::getenv("QUORVEL_PNG_DIR");
        const std::filesystem::path pasta = d && *d ? std::filesystem::path(d) : dir.path();
        w->show();
        QApplication::processEvents();
        ASSERT_TRUE(w->grab().save(QString::fromStdString((pasta / (nome + ".png")).string())));
    }

    TempDir pastaPlataformas;
    std::unique_ptr<IntegracaoStandIn> plataformas;
    std::int64_t ref = 0;
};

TEST_F(TfrmSincronizacaoIntegracaoTest, AProductWithoutDepartmentStopsTheMarksAndTheJobsRunToTheEnd) {
    auto& f = abrirTela(ModoCriacao::Create);
    f.TimerEsperaProcesso->opcoes.primeiroIntervalo = std::chrono::milliseconds(10);
    f.TimerEsperaProcesso->opcoes.intervalo = std::chrono::milliseconds(10);
    ASSERT_EQ(linhas(), 1);
    f.btnAlterarClick(f.btnAlterar);
    ASSERT_TRUE(f.isEmEdicao);
    ASSERT_EQ(f.lvwListagemSincronizacaoIntegracao->count(), 3);
    f.MarcarTodos(true);
    desenhar(&f, "sincronizacao-integracao");
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    const auto t = textos();
    ASSERT_FALSE(t.empty());
    EXPECT_NE(std::find(t.begin(), t.end(),
                        "Sincronização desmarcada por erro de cadastro. Verifique o Departamento. (Produto : 2)"),
              t.end());
    EXPECT_TRUE(f.isEmEdicao) << "the marks stay for the user to fix";
    ASSERT_TRUE(ate([&] { return !f.TimerEsperaProcesso->aguardando(); }));
    EXPECT_EQ(links("Ativo"), 1) << "the first product's change is sent, the third is not";

    f.lvwListagemSincronizacaoIntegracao->item(1)->setCheckState(Qt::Unchecked);
    responder(DialogResult::Yes);
    f.btnGravarClick(nullptr);
    ASSERT_TRUE(ate([&] { return !f.TimerEsperaProcesso->aguardando(); }));
    EXPECT_FALSE(f.isEmEdicao);
    EXPECT_EQ(links("Ativo"), 2);

    f.lblbtnSincronizacaoIntegracaoClick();
    ASSERT_TRUE(ate([&] { return !f.TimerEsperaProcesso->aguardando(); }));
    EXPECT_EQ(plataformas->produtosRecebidos("IFOOD"), 2);
    EXPECT_EQ(f.RefProcessoIntegracao, 0);
    EXPECT_TRUE(f.rtgProcesso->isHidden());
}

} // namespace
} // namespace qv::test
