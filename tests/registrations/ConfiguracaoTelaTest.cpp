#include "app/TEsperaProcesso.h"
#include "app/TLoading.h"
#include "data/common/Config.h"
#include "data/modules/TDmConfiguracao.h"
#include "registrations/TfrmConfiguracao.h"
#include "tests/registrations/CadastrosTeste.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace qv::test {
namespace {

class ConfiguracaoTelaTest : public CadastrosTeste {
protected:
    void SetUp() override {
        CadastrosTeste::SetUp();
        ana.publicar();
    }
    std::unique_ptr<TfrmConfiguracao> abrir() {
        std::unique_ptr<TfrmConfiguracao> f(CriarFormulario<TfrmConfiguracao>(nullptr, ModoCriacao::Create, "QV"));
        for (TEsperaProcesso* e : {f->esperaEstoque, f->esperaTabelas}) {
            e->opcoes.primeiroIntervalo = std::chrono::milliseconds(5);
            e->opcoes.intervalo = std::chrono::milliseconds(5);
        }
        return f;
    }
    // What the company has stored, read as another station would.
    std::map<std::string, std::string> armazenadas() {
        TDmConfiguracao dm;
        EXPECT_TRUE(dm.Buscar());
        std::map<std::string, std::string> m;
        Dataset& t = dm.memTable(1);
        for (t.first(); t.isActive() && !t.eof(); t.next())
            m[t.fieldByName("Descricao").asString()] = t.fieldByName("Conteudo").asString();
        return m;
    }
    void gravar(const std::string& chave, const std::string& valor) {
        TDmConfiguracao dm;
        ASSERT_TRUE(dm.Buscar());
        dm.SetarConfiguracao(chave, valor);
        ASSERT_TRUE(dm.AtualizarChaves({chave}));
    }
    bool esperarQt(const std::function<bool()>& pronto) {
        const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pronto()) {
            if (std::chrono::steady_clock::now() > fim)
                return false;
            QCoreApplication::processEvents();
            ambiente->dispatcher().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};

TEST_F(ConfiguracaoTelaTest, EmptyCompanyOpensWithDefaultsAndSavesEveryKey) {
    // A company without any rows of the page's keys (the stand-in makes a
    // new company with defaults; they are renamed out of the way).
    const auto* config = service->registry().byResource("Configuracao");
    ASSERT_NE(config, nullptr);
    auto& store = service->stores().open(ana.refCliente);
    for (const auto& row : store.query(*config, backend::EntityQuery{})) {
        const auto doc = nlohmann::json::parse(row.document);
        store.update(*config, row.referencia,
                     nlohmann::json{{"descricao", "Antiga" + doc.value("descricao", std::string())}}.dump(),
                     service->now());
    }
    auto f = abrir();
    EXPECT_TRUE(f->rbDigitacao->isChecked());
    EXPECT_TRUE(f->rbNenhum->isChecked());
    EXPECT_TRUE(f->rbPrioridadeProdutoReferencia->isChecked());
    EXPECT_TRUE(f->rbA4->isChecked() && f->rbA4D->isChecked() && f->rbA4O->isChecked());
    EXPECT_FALSE(f->rb2Casas->isChecked() || f->rb3Casas->isChecked());
    EXPECT_FALSE(f->cbxPermitirEmpresaDuplicada->isChecked() || f->cbxPlanoFidelidade->isChecked());
    EXPECT_EQ(f->lblOrigemIntegracaoBase->text(), "...");

    f->btnGravarClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Gravação de Configuração concluída com sucesso! Para atualizar "
                                                  "deve-se sair do app e entrar novamente."}));
    auto m = armazenadas();
    EXPECT_EQ(m["CasasEtiqueta"], "2");
    EXPECT_EQ(m["FormaCampo"], "3");
    EXPECT_EQ(m["TipoImpressaoPDV"], "");
    EXPECT_EQ(m["TipoBalanca"], "");
    EXPECT_EQ(m["PermitirEmpresaDuplicada"], "N");
    EXPECT_EQ(m["EnviarEmailNFCe"], "N");
    ASSERT_TRUE(m.count("PlanoFidelidadeValor"));
    // Saving again creates no second row of any key.
    f->btnGravarClick();
    TDmConfiguracao dm;
    ASSERT_TRUE(dm.Buscar());
    EXPECT_EQ(dm.memTable(1).recordCount(), static_cast<int>(m.size()));
}

TEST_F(ConfiguracaoTelaTest, ChoicesLoadAndSaveByTheirKeys) {
    gravar("TipoBalanca", "C");
    gravar("CasasEtiqueta", "3");
    gravar("FormaCampo", "1");
    gravar("PermitirEmpresaDuplicada", "S");
    gravar("PrioridadeCodigoProduto", "CB");
    gravar("TipoImpressaoDesktop", "T");
    auto f = abrir();
    EXPECT_TRUE(f->rbC->isChecked());
    EXPECT_TRUE(f->rb3Casas->isChecked());
    EXPECT_TRUE(f->rbMinuscula->isChecked());
    EXPECT_TRUE(f->cbxPermitirEmpresaDuplicada->isChecked());
    EXPECT_TRUE(f->rbPrioridadeProdutoCodigoBarras->isChecked());
    EXPECT_TRUE(f->rbTermicaD->isChecked());

    f->rbTermicaO->setChecked(true);
    f->rbA4D->setChecked(true);
    f->rbF->setChecked(true);
    f->cbxPermitirEmpresaDuplicada->setChecked(false);
    f->btnGravarClick();
    auto m = armazenadas();
    EXPECT_EQ(m["TipoImpressaoOrcamento"], "T");
    EXPECT_EQ(m["TipoImpressaoDesktop"], "");
    EXPECT_EQ(m["TipoBalanca"], "F");
    EXPECT_EQ(m["PermitirEmpresaDuplicada"], "N");
    // The login state takes these at once.
    EXPECT_EQ(config()->TipoImpressaoOrcamento, "T");
    EXPECT_EQ(config()->TipoImpressaoDesktop, "");
    EXPECT_EQ(config()->PrioridadeCodigoProduto, "CB");
}

// The edition hides what it does not sell; a base fed by another one cannot
// be set up to feed itself and says where its products come from.
TEST_F(ConfiguracaoTelaTest, EditionAndIntegrationOriginShapeThePage) {
    const auto abrirEm = [](const char* edicao) {
        return std::unique_ptr<TfrmConfiguracao>(
            CriarFormulario<TfrmConfiguracao>(nullptr, ModoCriacao::Create, edicao));
    };
    const auto ocultos = [](TfrmConfiguracao& f) {
        std::vector<std::string> o;
        for (const auto& [legenda, b] : f.botoes)
            if (b->isHidden())
                o.push_back(legenda.toStdString());
        return o;
    };
    auto qv = abrirEm("QV");
    EXPECT_TRUE(ocultos(*qv).empty());
    EXPECT_FALSE(qv->pnlGeral->isHidden() || qv->pnlFiscal->isHidden());
    EXPECT_TRUE(qv->botoes["Configuração Integração"]->isEnabled());
    auto vx = abrirEm("VX");
    EXPECT_EQ(ocultos(*vx), (std::vector<std::string>{"Administração Comanda", "Configuração Integração"}));
    auto hv = abrirEm("HV");
    EXPECT_TRUE(hv->pnlGeral->isHidden() && hv->pnlFiscal->isHidden());
    EXPECT_FALSE(hv->pnlAdministracao->isHidden());
    EXPECT_EQ(ocultos(*hv), (std::vector<std::string>{"Administração Comanda", "Classificação de Conta Contábil",
                                                      "Configuração Integração", "Controle de Frete",
                                                      "Intermediador"}));

    updateConfig([](TConfig& c) { c.OrigemIntegracaoBaseProduto = "Loja Matriz"; });
    auto filial = abrir();
    EXPECT_FALSE(filial->botoes["Configuração Integração"]->isEnabled());
    EXPECT_EQ(filial->lblOrigemIntegracaoBase->text(), "Esta Base está recebendo dados da base : Loja Matriz");
    updateConfig([](TConfig& c) { c.OrigemIntegracaoBaseProduto.clear(); });
    EXPECT_TRUE(textos().empty());
}

TEST_F(ConfiguracaoTelaTest, KeysTheServerWritesAreNotOverwritten) {
    gravar("UltimoNSU", "100");
    auto f = abrir();
    // The back end moves on while the page is open.
    gravar("UltimoNSU", "250");
    f->cbxEnviarEmailNFCe->setChecked(true);
    f->btnGravarClick();
    auto m = armazenadas();
    EXPECT_EQ(m["UltimoNSU"], "250");
    EXPECT_EQ(m["EnviarEmailNFCe"], "S");
}

TEST_F(ConfiguracaoTelaTest, PointValueEditRefusesLettersAndASecondSeparator) {
    auto f = abrir();
    f->show();
    f->edtValorPorPonto->setFocus();
    f->edtValorPorPonto->clear();
    QTest::keyClicks(f->edtValorPorPonto, "1a2,5,x0");
    EXPECT_EQ(f->edtValorPorPonto->text(), "12,50");
    f->edtValorPorPontoExit();
    EXPECT_EQ(f->edtValorPorPonto->text(), "12,50");
    f->btnGravarClick();
    EXPECT_EQ(armazenadas()["PlanoFidelidadeValor"], "12,50");
}

TEST_F(ConfiguracaoTelaTest, BothJobsReportTheirOwnOutcome) {
    auto f = abrir();
    f->btnRecalcularEstoqueClick();
    EXPECT_TRUE(f->RecalculandoEstoque);
    // The same job is not started twice; the other one may run beside it.
    f->btnRecalcularEstoqueClick();
    f->btnAtualizaTabelasClick();
    EXPECT_TRUE(f->AtualizandoTabelas);
    ASSERT_TRUE(esperarQt([&] { return !f->RecalculandoEstoque && !f->AtualizandoTabelas; }));
    auto t = textos();
    std::sort(t.begin(), t.end());
    EXPECT_EQ(t, (std::vector<std::string>{"Atualização de Tabelas executada com Sucesso. ",
                                           "Recálculo de Estoque executado com Sucesso."}));
    EXPECT_EQ(f->ProgressBar1->value(), 0);
    EXPECT_FALSE(TLoading::overlayVisivel());
}

TEST_F(ConfiguracaoTelaTest, JobStartRefusedLeavesTheButtonUsable) {
    auto f = abrir();
    armar(R"({"modo":"status500","vezes":5,"recurso":"RecalcularEstoqueProcesso"})");
    f->btnRecalcularEstoqueClick();
    EXPECT_FALSE(f->RecalculandoEstoque);
    EXPECT_FALSE(TLoading::overlayVisivel());
    textos();
    ambiente->mensagens().clear();
}

// A job that never ends on the server stops being waited for at the limit,
// with a message, and its button works again.
TEST_F(ConfiguracaoTelaTest, JobPastItsTimeLimitEndsWithAMessage) {
    // The server's job threads are kept busy, so the recalculation stays at 0 %.
    auto liberar = std::make_shared<std::atomic<bool>>(false);
    for (int i = 0; i < 4; ++i)
        service->jobs().submit([liberar](const backend::JobRunner::Pause& pausa) {
            while (!*liberar && pausa(2)) {
            }
        });
    auto f = abrir();
    f->esperaEstoque->opcoes.limite = std::chrono::milliseconds(0);
    f->btnRecalcularEstoqueClick();
    ASSERT_TRUE(esperarQt([&] { return !f->RecalculandoEstoque; }));
    *liberar = true;
    EXPECT_EQ(textos(), (std::vector<std::string>{"Erro Recálculo de Estoque. Tempo de espera esgotado."}));
    EXPECT_FALSE(TLoading::overlayVisivel());
    EXPECT_EQ(f->ProgressBar1->value(), 0);
}

TEST_F(ConfiguracaoTelaTest, TestInvoicesAreDeletedOnlyAfterTheChallenge) {
    auto f = abrir();
    int perguntas = 0;
    f->desafio = [&] {
        ++perguntas;
        return false;
    };
    f->btnApagarNFHomologacaoClick();
    EXPECT_EQ(perguntas, 1);
    EXPECT_TRUE(textos().empty());
    bool pediu = false;
    for (const auto& e : transporte->enviadas())
        pediu |= e.caminho.find("DeletarHomologacao") != std::string::npos;
    EXPECT_FALSE(pediu);

    f->desafio = [] { return true; };
    responder(DialogResult::No);
    f->btnApagarNFHomologacaoClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Deseja realmente apagar as Notas Fiscais em Homologação?"}));

    const auto* notas = service->registry().byTable("notafiscal");
    auto& store = service->stores().open(ana.refCliente);
    store.insert(*notas, nlohmann::json{{"ambiente", "H"}}.dump(), 0, {}, service->now());
    const auto producao = store.insert(*notas, nlohmann::json{{"ambiente", "P"}}.dump(), 0, {}, service->now()).referencia;
    responder(DialogResult::Yes);
    f->btnApagarNFHomologacaoClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Deseja realmente apagar as Notas Fiscais em Homologação?",
                                                  "Notas Fiscais em Homologação apagadas com sucesso!"}));
    backend::EntityQuery vivas;
    vivas.excludeDeleted = true;
    const auto restam = store.query(*notas, vivas);
    ASSERT_EQ(restam.size(), 1u);
    EXPECT_EQ(restam.front().referencia, producao);
}

TEST_F(ConfiguracaoTelaTest, AuxiliaryScreenIsMadeOnceAndShownModally) {
    auto f = abrir();
    int feitas = 0;
    TfrmConfiguracao::RegistrarApoio("TfrmRota", [&](QWidget* dono) -> QWidget* {
        ++feitas;
        return new QWidget(dono);
    });
    f->botoes["Rota"]->click();
    f->botoes["Rota"]->click();
    EXPECT_EQ(feitas, 1);
    EXPECT_EQ(servicos->modais.size(), 2);
    // Without the screen in this build it says so.
    f->AbrirApoio("TfrmComanda");
    EXPECT_EQ(textos(), (std::vector<std::string>{"Administração Comanda ainda não está disponível nesta versão."}));
}

} // namespace
} // namespace qv::test
