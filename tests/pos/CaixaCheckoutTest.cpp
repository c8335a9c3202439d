// The checkout's cash tab on screen (offscreen) against the stand-in back
// end: opening and closing the period with their print questions,
// withdrawals and supplies, and the cash documents polled and printed or
// opened, as the request log and the printed files show them.

#include "app/ImpressaoRelatorio.h"
#include "app/TEsperaProcesso.h"
#include "operations/TDmFechamentoCaixa.h"
#include "records/panels/FontesBackEnd.h"
#include "tests/support/CupsPrivado.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/pos/CheckoutTeste.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <thread>
#include <nlohmann/json.hpp>
#include <sstream>

namespace qv {
namespace {

using namespace std::chrono_literals;

class CaixaCheckoutTest : public test::ServidorTeste {
protected:
    void SetUp() override {
        ServidorTeste::SetUp();
        test::garantirAplicacao();
        produtos->dados = teste::produtosPadrao();
        usuarios->porRef[std::to_string(ana.usuarioRef)] = {"MASTER", ""};
        estacao.Serie = "1";
        qApp->installEventFilter(&encaminhar);
        transporte->limpar();
    }
    void TearDown() override {
        qApp->removeEventFilter(&encaminhar);
        encaminhar.tela = nullptr;
        tela.reset();
        ServidorTeste::TearDown();
    }

    DependenciasCheckout dependencias() {
        DependenciasCheckout d;
        d.produtos = produtos;
        d.itens = std::make_shared<teste::FonteItensMemoria>();
        d.usuarios = usuarios;
        d.empresas = [] { return std::vector<EmpresaCheckout>{}; };
        d.configurar = [](nfce::TDadosMinhaEmpresa&, nfce::TConfiguracaoNFCe&) {};
        d.usuarioLogado = [this] { return std::to_string(ana.usuarioRef); };
        d.configuracaoItens = ConfiguracaoItens{"", "2", "N", false};
        d.tiposDocumento = [] { return std::vector<TipoDocumentoPicker>{}; };
        d.servicos.lerConfiguracao = [this] { return estacao; };
        d.servicos.novaReferenciaLocal = [this] { return ++referencias; };
        d.imprimirNaoFiscal = [this](const std::string& arquivo, bool rolo57, std::string&) {
            impressos.push_back(ler(arquivo));
            rolos57.push_back(rolo57);
            return true;
        };
        d.abrirPdf = [this](const std::string& arquivo) { abertos.push_back(ler(arquivo)); };
        return d;
    }
    void abrir() {
        encaminhar.tela = nullptr;
        tela.reset(CriarFormulario<TfrmNFCe>(nullptr, ModoCriacao::Create, dependencias()));
        tela->resize(1366, 700);
        tela->show();
        tela->activateWindow();
        QApplication::processEvents();
        encaminhar.tela = tela.get();
        auto& o = tela->ImpressaoCaixa().Espera().opcoes;
        o.primeiroIntervalo = 5ms;
        o.intervalo = 5ms;
    }
    static std::string ler(const std::string& arquivo) {
        std::ifstream in(arquivo, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void apertar(QWidget* alvo, int tecla) {
        QTest::keyPress(alvo, static_cast<Qt::Key>(tecla));
        soltar(alvo, tecla);
    }
    void soltar(QWidget* alvo, int tecla) {
        QKeyEvent e(QEvent::KeyRelease, tecla, Qt::NoModifier);
        QApplication::sendEvent(alvo, &e);
    }
    // The question's own key release, which the checkout swallows.
    void responder(DialogResult r) { ambiente->mensagens().answerNext(r); }
    std::vector<std::string> textos() {
        auto t = ambiente->textos();
        ambiente->mensagens().clear();
        return t;
    }
    // The report requests sent: relatório, tabela and filtro of each.
    std::vector<std::string> pedidos() {
        std::vector<std::string> r;
        for (const auto& e : transporte->enviadas())
            if (e.caminho.find("EmitirRelatorio") != std::string::npos) {
                const auto j = nlohmann::json::parse(e.corpo);
                const auto& t = j["listaClassEmitirRelatorioTabela"]["listHelper"][0];
                r.push_back(std::to_string(j["referencia_Ref"].get<int>()) + "|" + t["tabela"].get<std::string>() +
                            "|" + t["filtro"].get<std::string>());
            }
        return r;
    }
    int movimentos() {
        int n = 0;
        for (const auto& e : transporte->enviadas())
            n += e.metodo == "PUT" && e.caminho.rfind("RegistroCaixa", 0) == 0;
        return n;
    }
    std::int32_t periodo() {
        TDmFechamentoCaixa dm;
        EXPECT_TRUE(dm.Buscar(FiltroCaixaAberto(ana.usuarioRef, "1")));
        return dm.ReferenciaCaixa();
    }
    // The wait itself, which a reset of the sale does not end.
    bool aguardarDocumento() {
        for (int i = 0; i < 2000 && tela->ImpressaoCaixa().Imprimindo(); ++i)
            QTest::qWait(5);
        return !tela->ImpressaoCaixa().Imprimindo() && !tela->Venda().isGerandoRelatorio;
    }
    bool visivel(QWidget* w) { return !w->isHidden(); }

    std::shared_ptr<teste::FonteProdutosMemoria> produtos = std::make_shared<teste::FonteProdutosMemoria>();
    std::shared_ptr<teste::UsuariosMemoria> usuarios = std::make_shared<teste::UsuariosMemoria>();
    ConfiguracaoNFCe estacao;
    int referencias = 0;
    std::vector<std::string> impressos, abertos;
    std::vector<bool> rolos57;
    teste::EncaminharTeclas encaminhar;
    test::ScopedUserFolder pasta;
    std::unique_ptr<TfrmNFCe> tela;
};

TEST_F(CaixaCheckoutTest, OpeningAndClosingWithThePrintQuestionSendTheirTableAndFilter) {
    abrir();
    auto& u = tela->ui();
    apertar(u.lblCaixaBotao, Qt::Key_Return);
    ASSERT_TRUE(visivel(u.rtgAbrirCaixa)) << "the register starts closed";
    EXPECT_FALSE(visivel(u.rtgCaixa));
    EXPECT_FALSE(tela->AbaVenda());

    responder(DialogResult::Yes);
    apertar(u.lblAbrirCaixaConfirmar, Qt::Key_Return);
    EXPECT_EQ(textos(), std::vector<std::string>{"Deseja imprimir a abertura de caixa?"});
    EXPECT_TRUE(tela->AbaVenda());
    ASSERT_TRUE(aguardarDocumento());
    const std::string p = std::to_string(periodo());
    ASSERT_NE(p, "0");
    EXPECT_EQ(pedidos(), std::vector<std::string>{"45|FechamentoCaixa|F.Referencia = " + p});
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_NE(impressos[0].find("Abertura de Caixa"), std::string::npos);
    EXPECT_EQ(tela->ImprimirDANFETipo, "AberturaCaixa");

    // Closing from the administration list, printed too.
    transporte->limpar();
    soltar(u.edtVendaEdit, Qt::Key_Return); // the question's own key
    tela->AbrirAdm();
    u.lbxAdm->setCurrentRow(0);
    apertar(u.lbxAdm, Qt::Key_Return);
    ASSERT_TRUE(visivel(u.rtgFecharCaixa));
    responder(DialogResult::Yes);
    apertar(u.lblFecharCaixaConfirmar, Qt::Key_Return);
    EXPECT_EQ(textos(), std::vector<std::string>{"Deseja imprimir o fechamento de caixa?"});
    ASSERT_TRUE(aguardarDocumento());
    EXPECT_EQ(pedidos(), std::vector<std::string>{"41|FechamentoCaixa|F.Referencia = " + p +
                                                  " And R.Caixa_NFCe = '1'"});
    ASSERT_EQ(impressos.size(), 2u) << ::testing::PrintToString(textos());
    EXPECT_NE(impressos[1].find("Fechamento de Caixa"), std::string::npos);
    EXPECT_TRUE(visivel(u.rtgCaixa));

    // The back end holds it closed: entering asks to open again.
    soltar(u.lblCaixaBotao, Qt::Key_Return);
    apertar(u.lblCaixaBotao, Qt::Key_Return);
    EXPECT_TRUE(visivel(u.rtgAbrirCaixa));
    // Declining the question prints nothing.
    responder(DialogResult::No);
    transporte->limpar();
    apertar(u.lblAbrirCaixaConfirmar, Qt::Key_Return);
    EXPECT_TRUE(tela->AbaVenda());
    EXPECT_TRUE(pedidos().empty());
}

TEST_F(CaixaCheckoutTest, WithdrawalsAndSuppliesAreRecordedPrintedOrOpened) {
    ASSERT_TRUE(TDmFechamentoCaixa().AbrirCaixa(ana.usuarioRef, "1"));
    abrir();
    auto& u = tela->ui();
    apertar(u.lblCaixaBotao, Qt::Key_Return);
    ASSERT_TRUE(tela->AbaVenda());
    transporte->limpar();
    auto lancar = [&](const char* valor, bool suprimento, const char* obs) {
        apertar(u.edtVendaEdit, Qt::Key_F5);
        ASSERT_TRUE(visivel(u.rtgSangriaSuprimento));
        EXPECT_EQ(u.lblSangriaSuprimentoTipo->text().toStdString(), "Sangria");
        if (suprimento) {
            QTest::keyClick(u.edtSangriaSuprimento, '-');
            EXPECT_EQ(u.lblSangriaSuprimentoTipo->text().toStdString(), "Suprimento");
            EXPECT_EQ(u.lblSangriaSuprimentoDica->text().toStdString(), "Pressione \"-\" para alterar para Sangria.");
        }
        QTest::keyClicks(u.edtSangriaSuprimento, valor);
        apertar(u.edtSangriaSuprimento, Qt::Key_Return);
        QTest::keyClicks(u.edtSangriaSuprimentoObs, obs);
        apertar(u.edtSangriaSuprimentoObs, Qt::Key_Return);
    };

    // Nothing to record: no movement, and the sale state is reset.
    lancar("0", false, "");
    EXPECT_EQ(movimentos(), 0);
    EXPECT_FALSE(visivel(u.rtgSangriaSuprimento));
    EXPECT_TRUE(tela->AbaVenda());
    EXPECT_FALSE(tela->Venda().isGerandoRelatorio);

    lancar("20,00", false, " troco ");
    EXPECT_EQ(movimentos(), 1);
    EXPECT_EQ(tela->Fita().back(), "Sangria(-) R$ : 20,00");
    ASSERT_TRUE(aguardarDocumento());
    ASSERT_EQ(pedidos().size(), 1u);
    EXPECT_EQ(pedidos()[0].substr(0, 32), "42|Registro_Caixa|R.Referencia =");
    ASSERT_TRUE(visivel(u.rtgImprimirDANFE)) << ::testing::PrintToString(textos());
    EXPECT_EQ(u.lblImprimirDANFEMensagem->text().toStdString(), "Deseja imprimir a Sangria?");
    EXPECT_TRUE(impressos.empty());
    apertar(u.edtVendaEdit, Qt::Key_Return);
    EXPECT_FALSE(visivel(u.rtgImprimirDANFE));
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_NE(impressos[0].find("Sangria N"), std::string::npos);
    EXPECT_NE(impressos[0].find("troco"), std::string::npos);
    EXPECT_EQ(rolos57, std::vector<bool>{false});

    // With "GERAR PDF CAIXA" the supply's document opens as a PDF after the question.
    estacao.GerarPdfCaixa = true;
    tela->CarregarConfiguracaoNFCe();
    lancar("1000,00", true, "");
    EXPECT_EQ(tela->Fita().back(), "Suprimento(+) R$ : 1.000,00");
    ASSERT_TRUE(aguardarDocumento());
    ASSERT_TRUE(visivel(u.rtgImprimirDANFE));
    EXPECT_EQ(u.lblImprimirDANFEMensagem->text().toStdString(), "Deseja imprimir o Suprimento?");
    apertar(u.edtVendaEdit, Qt::Key_Return);
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_NE(abertos[0].find("1.000,00"), std::string::npos);
    EXPECT_EQ(impressos.size(), 1u);
    EXPECT_EQ(movimentos(), 2);
}

TEST_F(CaixaCheckoutTest, AFailedOrEndlessDocumentEndsTheWaitWithItsAlert) {
    ASSERT_TRUE(TDmFechamentoCaixa().AbrirCaixa(ana.usuarioRef, "1"));
    abrir();
    // The back end's process ends in "ERRO": no such movement.
    ASSERT_TRUE(tela->GerarRelatorioCaixa("Sangria:999999"));
    EXPECT_FALSE(tela->GerarRelatorioCaixa("TotalizacaoParcialCaixa")) << "one document at a time";
    ASSERT_TRUE(aguardarDocumento());
    EXPECT_EQ(textos(), std::vector<std::string>{"Erro ao Emitir Relatório. Emissão Abortada"});
    EXPECT_TRUE(impressos.empty());

    // A process that never ends is given up at the wait's limit.
    auto& espera = tela->ImpressaoCaixa().Espera();
    espera.opcoes.limite = 40ms;
    espera.setConsulta([](int) {
        EstadoProcesso e;
        e.lido = true;
        e.percentual = 50;
        return e;
    });
    tela->TotalizacaoParcialCaixa();
    ASSERT_TRUE(aguardarDocumento());
    EXPECT_EQ(textos(), std::vector<std::string>{
                            "O relatório não ficou pronto a tempo. Tente imprimir novamente em alguns minutos."});
    EXPECT_TRUE(impressos.empty());
}

// F11 on the order-pad panel: the pad's document comes from the back end and
// goes, as it is, to the station's default CUPS queue, even where cash
// documents open as PDF.
TEST_F(CaixaCheckoutTest, AnOrderPadIsPrintedOnTheDefaultQueue) {
    test::CupsPrivado cups;
    if (const std::string porque = cups.iniciar(); !porque.empty())
        GTEST_SKIP() << porque;
    const auto saida = cups.pasta() / "comanda.pdf";
    ASSERT_EQ(cups.adicionarFila("Balcao", "arquivo:" + saida.string()), "");
    // The station's CUPS and its default printer, as the desktop configures them.
    struct ImpressoraPadrao {
        explicit ImpressoraPadrao(const std::string& servidor) {
            ::setenv("CUPS_SERVER", servidor.c_str(), 1);
            ::setenv("PRINTER", "Balcao", 1);
        }
        ~ImpressoraPadrao() {
            ::unsetenv("CUPS_SERVER");
            ::unsetenv("PRINTER");
        }
    } ambienteCups(cups.servidor());
    auto& loja = service->stores().open(ana.refCliente);
    const auto* comanda = service->registry().byTable("Comanda");
    for (const auto& [desc, q, v] : {std::tuple{"Pao de queijo", 3.0, 2.5}, std::tuple{"Cafe expresso", 1.0, 6.0}})
        loja.insert(*comanda,
                    nlohmann::json{{"numero_Comanda", 12}, {"produto_Ref", 789}, {"descricao_Item", desc},
                                   {"quantidade", q}, {"venda", v}, {"status_Item", true}}
                        .dump(),
                    0, {}, service->now());
    ASSERT_TRUE(TDmFechamentoCaixa().AbrirCaixa(ana.usuarioRef, "1"));
    estacao.GerarPdfCaixa = true;
    encaminhar.tela = nullptr;
    auto d = dependencias();
    d.itens = std::make_shared<FonteItensBackEnd>();
    d.imprimirNaoFiscal = nullptr;
    tela.reset(CriarFormulario<TfrmNFCe>(nullptr, ModoCriacao::Create, std::move(d)));
    tela->resize(1366, 700);
    tela->show();
    QApplication::processEvents();
    encaminhar.tela = tela.get();
    tela->ImpressaoCaixa().Espera().opcoes.primeiroIntervalo = 5ms;
    tela->ImpressaoCaixa().Espera().opcoes.intervalo = 5ms;
    auto& u = tela->ui();
    apertar(u.lblCaixaBotao, Qt::Key_Return);
    ASSERT_TRUE(tela->AbaVenda());
    transporte->limpar();
    apertar(u.edtVendaEdit, Qt::Key_F6);
    ASSERT_TRUE(visivel(u.rtgComanda));
    QTest::keyClicks(u.edtComanda, "12");
    apertar(u.edtComanda, Qt::Key_F11);
    EXPECT_FALSE(visivel(u.rtgComanda));
    ASSERT_TRUE(aguardarDocumento());
    EXPECT_EQ(textos(), std::vector<std::string>{});
    EXPECT_EQ(pedidos(), std::vector<std::string>{"56|Comanda|C.Numero_Comanda = 12"});
    EXPECT_TRUE(abertos.empty());
    std::string impresso;
    for (int i = 0; i < 200 && impresso.find("%%EOF") == std::string::npos; ++i) {
        impresso = ler(saida.string());
        if (impresso.find("%%EOF") == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(impresso.rfind("%PDF-", 0), 0u) << cups.logErros();
    for (const char* t : {"Comanda N", "Pao de queijo", "7,50", "Cafe expresso", "13,50"})
        EXPECT_NE(impresso.find(t), std::string::npos) << t;
}

} // namespace
} // namespace qv
