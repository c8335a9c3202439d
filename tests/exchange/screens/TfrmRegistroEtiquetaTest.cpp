#include "exchange/screens/TfrmRegistroEtiqueta.h"

#include "app/TfrmPrincipal.h"
#include "exchange/screens/TrocaDadosDesktop.h"

#include "app/ServicosTela.h"
#include "app/TListView.h"
#include "app/TfrmGridPadrao.h"
#include "data/common/Config.h"
#include "data/modules/TDmConfiguracao.h"
#include "platform/dataset/Dataset.h"
#include "printing/report/ReportRenderer.h"
#include "printing/report/ReportViewer.h"
#include "tests/app/QtApp.h"
#include "tests/exchange/CompraTeste.h"
#include "tests/support/TempDir.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace qv::test {
namespace {

using Json = nlohmann::json;

// Keeps what would have opened in the preview window.
class Visualizador : public report::ReportViewer {
public:
    void show(const report::PreparedReport& r, const report::ViewerOptions&, const report::ViewerActions&) override {
        mostrados.push_back(r);
    }
    bool choosePrinter(report::PrintJob&) override { return false; }
    std::vector<report::PreparedReport> mostrados;
};

class TfrmRegistroEtiquetaTest : public CompraTeste {
protected:
    void SetUp() override {
        garantirAplicacao();
        CompraTeste::SetUp();
        servicos = std::make_shared<ServicosTelaRoteiro>();
        setServicosTela(servicos);
        arroz = inserir("Produto", {{"descricao", "Arroz Tipo 1 5 kg"}, {"unidade", "UN"}, {"venda", 24.9},
                                    {"custo", 18.5}, {"codigoBarras", "7891234567895"}, {"estoque", 12},
                                    {"status", "Ativo"}});
        feijao = inserir("Produto", {{"descricao", "Feijão Carioca 1 kg"}, {"unidade", "KG"}, {"venda", 8.99},
                                     {"codigoBarras", "7896543210982"}, {"status", "Ativo"}});
    }
    void TearDown() override {
        f.reset();
        updateConfig([](TConfig& c) {
            c.TipoEtiqueta.clear();
            c.EtiquetaMargemSuperior.clear();
            c.EtiquetaMargemEsquerda.clear();
        });
        setServicosTela(nullptr);
        CompraTeste::TearDown();
    }
    void abrir() {
        f.reset(CriarFormulario<TfrmRegistroEtiqueta>(nullptr, ModoCriacao::Create));
        f->Visualizador = &visualizador;
    }
    // A sale record whose items are (product, quantity).
    int registro(const std::vector<std::pair<int, double>>& itens) {
        Json linhas = Json::array();
        for (const auto& [produto, quantidade] : itens)
            linhas.push_back({{"produto_Ref", produto}, {"quantidade", quantidade}, {"valorUnitario", 10},
                              {"valorTotal", 10 * quantidade}});
        return inserir("RegistroCompleto",
                       {{"listaClassregistro",
                         {{"ownsObjects", true},
                          {"listHelper",
                           {{{"referencia", 0}, {"tipoRegistro", "C"}, {"modeloRegistro", "IT"}, {"executado", "Não"},
                             {"valor", 10}, {"valorTotal", 10}, {"numeroParcela", 1},
                             {"dataCadastro", "2026-12-10T09:00:00.000Z"}, {"vencimento", "2027-01-10T00:00:00.000Z"},
                             {"baseDadosCliente", ana.refCliente}}}}}},
                        {"listaClassregistroItem", {{"ownsObjects", true}, {"listHelper", linhas}}}});
    }
    std::vector<int> produtos() {
        std::vector<int> v;
        Dataset& m = f->memItem();
        for (int r = 0; r < m.recordCount(); ++r)
            v.push_back(static_cast<int>(std::get<std::int64_t>(m.valueAt(r, m.fieldIndex("produto_Ref")))));
        return v;
    }
    // The next modal list picks product `ref` with Ok.
    void escolher(int ref) {
        servicos->aoExecutarModal = [ref](QWidget* w) {
            auto* g = qobject_cast<TfrmGridPadrao*>(w);
            ASSERT_NE(g, nullptr);
            Dataset* t = g->TabelaPrincipal();
            int linha = 0;
            for (t->first(); !t->eof() && t->fieldByName("referencia").asInteger() != ref; t->next())
                ++linha;
            ASSERT_FALSE(t->eof()) << "produto " << ref;
            g->lvwListagem->setItemIndex(linha);
            t->moveTo(linha);
            g->btnOkClick(g->btnOk);
        };
    }
    std::map<std::string, std::string> armazenadas() {
        TDmConfiguracao dm;
        EXPECT_TRUE(dm.Buscar());
        std::map<std::string, std::string> m;
        Dataset& t = dm.memTable(1);
        for (t.first(); t.isActive() && !t.eof(); t.next())
            m[t.fieldByName("Descricao").asString()] = t.fieldByName("Conteudo").asString();
        return m;
    }
    void foto(QWidget* w, const QString& nome) {
        QTest::qWait(30);
        const QString arquivo = QString::fromStdString((pasta.path() / nome.toStdString()).string());
        ASSERT_TRUE(w->grab().save(arquivo, "PNG"));
        if (const char* saida = std::getenv("QUORVEL_SCREEN_PNG"); saida && *saida)
            w->grab().save(QDir(QString::fromLocal8Bit(saida)).filePath(nome), "PNG");
    }

    std::shared_ptr<ServicosTelaRoteiro> servicos;
    std::unique_ptr<TfrmRegistroEtiqueta> f;
    Visualizador visualizador;
    TempDir pasta;
    int arroz = 0, feijao = 0;
};

TEST_F(TfrmRegistroEtiquetaTest, OLayoutGuardadoEscolheACaixa) {
    const std::pair<const char*, const char*> casos[] = {{"c", "C"}, {"J", "J"}, {"Z", "A"}, {"", "A"}};
    for (const auto& [guardado, letra] : casos) {
        SCOPED_TRACE(guardado);
        updateConfig([&](TConfig& c) {
            c.TipoEtiqueta = guardado;
            c.EtiquetaMargemSuperior = "12,5";
        });
        abrir();
        EXPECT_EQ(f->cbxTipo->currentText().toStdString(), letra);
        EXPECT_EQ(f->cbxTipo->count(), 10);
        EXPECT_EQ(f->edtMargemSuperior->text(), "12,5");
        EXPECT_TRUE(f->edtMargemEsquerda->text().isEmpty());
    }
}

// A record's items become labels by their quantities (halves to the even
// neighbour); an item whose product is gone adds none.
TEST_F(TfrmRegistroEtiquetaTest, UmRegistroPreencheUmaEtiquetaPorUnidade) {
    abrir();
    f->Open(std::to_string(registro({{arroz, 3}, {feijao, 1}})));
    EXPECT_EQ(servicos->modais.size(), 1) << "shown modally";
    EXPECT_EQ(produtos(), (std::vector<int>{arroz, arroz, arroz, feijao}));
    EXPECT_TRUE(f->edtProduto_Ref->text().isEmpty());
    Dataset& m = f->memItem();
    m.first();
    EXPECT_EQ(m.fieldByName("descricao").asString(), "Arroz Tipo 1 5 kg");
    EXPECT_EQ(m.fieldByName("CodigoBarras").asString(), "7891234567895");
    EXPECT_EQ(m.fieldByName("Venda").asCurrency(), Currency::parsePoint("24.9").value());
    EXPECT_EQ(f->lvwEtiqueta->model()->rowCount(), 4);

    f->btnApagarTodosClick();
    f->PreencherRegistro(std::to_string(registro({{arroz, 2.5}, {feijao, 3.5}, {999999, 2}})));
    EXPECT_EQ(produtos(), (std::vector<int>{arroz, arroz, feijao, feijao, feijao, feijao}));
    f->btnApagarTodosClick();
    f->PreencherRegistro("0");
    f->PreencherRegistro("abc");
    EXPECT_TRUE(produtos().empty());
}

TEST_F(TfrmRegistroEtiquetaTest, InserirExcluirEApagarTodos) {
    abrir();
    f->btnApagarTodosClick(); // on an empty list: nothing
    f->btnProdExcluirClick();
    escolher(feijao);
    f->btnProdInserirClick();
    EXPECT_EQ(f->edtProduto_Ref->text().toInt(), feijao);
    EXPECT_EQ(f->edtDescricao->text(), QString::fromUtf8("Feijão Carioca 1 kg"));
    f->edtQuantidade->setText(QStringLiteral("3,5"));
    f->edtQuantidadeExit();
    EXPECT_EQ(f->edtQuantidade->text(), "4");
    EXPECT_TRUE(f->edtProduto_Ref->text().isEmpty());
    // Leaving the quantity again, with no product shown, adds nothing more.
    f->edtQuantidadeExit();
    escolher(arroz);
    f->btnProdInserirClick();
    f->edtQuantidade->setText(QStringLiteral("2,5"));
    f->edtQuantidadeExit();
    EXPECT_EQ(f->edtQuantidade->text(), "2");
    EXPECT_EQ(produtos(), (std::vector<int>{feijao, feijao, feijao, feijao, arroz, arroz}));
    // The row chosen in the list goes.
    f->lvwEtiqueta->setItemIndex(4);
    f->btnProdExcluirClick();
    EXPECT_EQ(produtos(), (std::vector<int>{feijao, feijao, feijao, feijao, arroz}));
    f->btnApagarTodosClick();
    EXPECT_TRUE(produtos().empty());
}

// Printing stores the layout and margins for the company, and the labels
// open in the preview on the chosen stock with the typed margin.
TEST_F(TfrmRegistroEtiquetaTest, ImprimirGuardaOsAjustesEMostraAsEtiquetas) {
    abrir();
    f->btnImprimirClick();
    EXPECT_EQ(ambiente->textos(),
              std::vector<std::string>{"Inclua ao menos um produto na lista para imprimir as etiquetas."});
    EXPECT_TRUE(visualizador.mostrados.empty());

    f->PreencherRegistro(std::to_string(registro({{arroz, 2}, {feijao, 2}})));
    f->cbxTipo->setCurrentText(QStringLiteral("D"));
    f->edtMargemSuperior->setText(QStringLiteral("12,5"));
    f->edtMargemEsquerda->clear();
    f->btnImprimirClick();
    const auto guardadas = armazenadas();
    EXPECT_EQ(guardadas.at("TipoEtiqueta"), "D");
    EXPECT_EQ(guardadas.at("EtiquetaMargemSuperior"), "12,5");
    EXPECT_EQ(guardadas.at("EtiquetaMargemEsquerda"), "");
    EXPECT_EQ(config()->TipoEtiqueta, "D");
    EXPECT_EQ(config()->EtiquetaMargemSuperior, "12,5");

    ASSERT_EQ(visualizador.mostrados.size(), 1u) << ::testing::PrintToString(ambiente->textos());
    const report::PreparedReport& r = visualizador.mostrados[0];
    ASSERT_FALSE(r.pages.empty());
    EXPECT_NEAR(r.pages[0].width, 105 * report::pointsPerMm, 0.5) << "layout D's stock";
    double topo = 1e9;
    for (const auto& p : r.pages)
        for (const auto& item : p.items)
            if (const auto* t = std::get_if<report::TextItem>(&item))
                topo = std::min(topo, t->y);
    EXPECT_GE(topo, 12.5 * report::pointsPerMm - 0.01) << "the typed top margin";
    EXPECT_LT(topo, 16 * report::pointsPerMm);

    // A new screen opens with what was stored.
    abrir();
    EXPECT_EQ(f->cbxTipo->currentText(), "D");
    EXPECT_EQ(f->edtMargemSuperior->text(), "12,5");
}

// The side menu's entry opens the screen with an empty list, modally.
TEST_F(TfrmRegistroEtiquetaTest, OMenuAbreATela) {
    TfrmPrincipal janela("QV");
    RegistrarTrocaDados(janela);
    QStringList abertas;
    int linhas = -1;
    servicos->aoExecutarModal = [&](QWidget* w) {
        abertas << QString::fromLatin1(w->metaObject()->className());
        if (auto* e = qobject_cast<TfrmRegistroEtiqueta*>(w))
            linhas = e->memItem().recordCount();
    };
    janela.AbrirMenu(QStringLiteral("Etiquetas"));
    EXPECT_EQ(abertas, QStringList{QStringLiteral("qv::TfrmRegistroEtiqueta")});
    EXPECT_EQ(linhas, 0);
    janela.duracaoAnimacaoMenu = std::chrono::milliseconds(0);
    janela.resize(1200, 760);
    janela.show();
    janela.MostrarMenu();
    foto(&janela, QStringLiteral("menu-etiquetas.png"));
}

// QUORVEL_SCREEN_PNG=<folder> keeps the screen with a list and each layout's labels.
TEST_F(TfrmRegistroEtiquetaTest, DesenhaATelaEAsEtiquetas) {
    abrir();
    f->PreencherRegistro(std::to_string(registro({{arroz, 2}, {feijao, 1}})));
    f->resize(760, 560);
    f->show();
    foto(f.get(), QStringLiteral("exchange-etiquetas.png"));
    const char* saida = std::getenv("QUORVEL_SCREEN_PNG");
    for (char c = 'A'; c <= 'J'; ++c) {
        f->cbxTipo->setCurrentText(QString(QChar(c)));
        f->btnImprimirClick();
        ASSERT_EQ(visualizador.mostrados.size(), static_cast<std::size_t>(c - 'A' + 1)) << c;
        const std::string png = report::renderPng(visualizador.mostrados.back(), 0, 150);
        EXPECT_EQ(png.rfind("\x89PNG", 0), 0u);
        if (saida && *saida)
            std::ofstream(std::string(saida) + "/etiqueta-" + c + ".png", std::ios::binary) << png;
    }
}

} // namespace
} // namespace qv::test
