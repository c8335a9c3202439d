#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "data/common/FuncoesApoio.h"
#include "pos/TfrmNFCe.h"
#include "pos/TfrmRegistroParcelaConsulta.h"
#include "records/panels/PainelItens.h"
#include "tests/pos/CheckoutTeste.h"
#include "ui_TfrmNFCe.h"

namespace qv {
namespace {

using teste::CheckoutTeste;

const char* const kCheckList = "CheckList somente é permitido quando não tiver venda sendo realizada.";
const char* const kDescontoFora = "Acréssimo / Desconto somente é permitido durante a venda.";
const char* const kSangria = "Sangria / Suprimento somente é permitido quando não tiver venda sendo realizada.";
const char* const kCancelamentos =
    "Cancelamentos somente são permitidos durante a venda ou da última NFCe emitida antes de fechar o sistema.";
const char* const kCancelamentoReenvio =
    "Cancelamentos somente são permitidos durante a venda ou da última NFCe emitida antes de fechar o "
    "sistema.\rEnvie a finalização novamente para poder cancelar.";
const char* const kPedido = "Não é permitido importar pedido quando tiver venda sendo realizada.";
const char* const kSemUltima = "Sem a última referencia emitida.";
const char* const kSemTef = "TEF não está configurado.";

TEST_F(CheckoutTeste, EntrarRefusesAStationWithoutSeriesAndOpensTheSaleWithOne) {
    struct Caso {
        const char* serie;
        bool abreVenda;
        std::vector<std::string> mensagens;
    };
    const Caso casos[] = {
        {"", false,
         {"Não foi localizada a configuração para este caixa. Favor entrar na configuração e ajustar as "
          "informações."}},
        {"   ", false,
         {"Não foi localizada a configuração para este caixa. Favor entrar na configuração e ajustar as "
          "informações."}},
        {"001", true, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.serie);
        estacao.Serie = c.serie;
        abrir();
        EXPECT_FALSE(tela->AbaVenda()) << "the checkout opens on its cash tab";
        EXPECT_TRUE(tela->PainelVisivel(PainelCheckout::Caixa));
        apertar(tela->ui().lblCaixaBotao, Qt::Key_Return);
        EXPECT_EQ(tela->AbaVenda(), c.abreVenda);
        EXPECT_EQ(textos(), c.mensagens);
        if (c.abreVenda)
            EXPECT_TRUE(tela->ui().edtVendaEdit->hasFocus());
    }
}

// What each function key does in each state of the sale.
TEST_F(CheckoutTeste, FunctionKeysFollowTheStateOfTheSale) {
    using P = PainelCheckout;
    struct Esperado {
        std::optional<P> painel;
        const char* alerta = nullptr;
    };
    struct Linha {
        int tecla;
        Esperado sem, andamento, pagando, reenvio;
    };
    const Esperado nada{};
    auto painel = [](P p) { return Esperado{p, nullptr}; };
    auto alerta = [](const char* a) { return Esperado{std::nullopt, a}; };
    const Linha tabela[] = {
        {Qt::Key_F1, painel(P::Adm), nada, nada, nada},
        {Qt::Key_F2, painel(P::FuncoesNFCe), alerta(kCheckList), alerta(kCheckList), alerta(kCheckList)},
        {Qt::Key_F3, alerta(kDescontoFora), painel(P::DescontoAcressimoItem), nada, nada},
        {Qt::Key_F4, alerta(kDescontoFora), painel(P::DescontoAcressimoTotal), nada, nada},
        {Qt::Key_F5, painel(P::SangriaSuprimento), alerta(kSangria), alerta(kSangria), alerta(kSangria)},
        {Qt::Key_F6, painel(P::Comanda), nada, nada, nada},
        {Qt::Key_F7, alerta(kCancelamentos), painel(P::CancelarItem), nada, nada},
        {Qt::Key_F8, alerta(kCancelamentos), painel(P::CancelarNFCe), painel(P::CancelarNFCe),
         alerta(kCancelamentoReenvio)},
        {Qt::Key_F9, painel(P::EmpresaConsulta), painel(P::EmpresaConsulta), painel(P::EmpresaConsulta), nada},
        {Qt::Key_F10, alerta(kSemUltima), alerta(kSemUltima), alerta(kSemUltima), nada},
        {Qt::Key_F11, painel(P::Pedido), alerta(kPedido), alerta(kPedido), alerta(kPedido)},
        {Qt::Key_F12, alerta(kSemTef), alerta(kSemTef), alerta(kSemTef), alerta(kSemTef)},
    };
    const EstadoVenda estados[] = {EstadoVenda::SemVenda, EstadoVenda::EmAndamento, EstadoVenda::Pagando,
                                   EstadoVenda::Reenvio};
    for (const auto& linha : tabela) {
        const Esperado* esperados[] = {&linha.sem, &linha.andamento, &linha.pagando, &linha.reenvio};
        for (int e = 0; e < 4; ++e) {
            SCOPED_TRACE("tecla F" + std::to_string(linha.tecla - Qt::Key_F1 + 1) + ", estado " + std::to_string(e));
            abrirNaVenda();
            colocarEmEstado(estados[e]);
            apertar(tela->ui().edtVendaEdit, linha.tecla);
            const Esperado& x = *esperados[e];
            EXPECT_EQ(painelVisivel(), x.painel);
            EXPECT_EQ(textos(), x.alerta ? std::vector<std::string>{x.alerta} : std::vector<std::string>{});
        }
    }
}

TEST_F(CheckoutTeste, TheFinishingKeyOpensThePaymentPanelOnlyDuringTheSale) {
    struct Caso {
        EstadoVenda estado;
        bool tecla; // the F key in the entry field, or the grid cell
        bool abre;
        std::vector<std::string> mensagens;
    };
    const Caso casos[] = {
        {EstadoVenda::SemVenda, true, false, {}},
        {EstadoVenda::SemVenda, false, false, {"Finalização somente é permitida durante a venda."}},
        {EstadoVenda::EmAndamento, true, true, {}},
        {EstadoVenda::EmAndamento, false, true, {}},
        // After a partial payment the key opens the list again for the next one.
        {EstadoVenda::Pagando, true, true, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.estado) * 10 + c.tecla);
        abrirNaVenda();
        colocarEmEstado(c.estado);
        if (c.tecla)
            digitar("F");
        else
            tela->CelulaClicada("F");
        EXPECT_EQ(tela->PainelVisivel(PainelCheckout::Finalizador), c.abre);
        EXPECT_EQ(textos(), c.mensagens);
        if (c.abre)
            EXPECT_TRUE(tela->fParcelaConsulta()->ltbParcela()->hasFocus());
    }
}

TEST_F(CheckoutTeste, AnEnterThatClosedAnAlertDoesNotAlsoActOnThePanel) {
    abrirNaVenda();
    // F2 during a sale: the alert; the Enter release that closes it is swallowed.
    colocarEmEstado(EstadoVenda::EmAndamento);
    apertar(tela->ui().edtVendaEdit, Qt::Key_F2);
    EXPECT_EQ(textos(), std::vector<std::string>{kCheckList});
    EXPECT_TRUE(tela->Venda().Teclas.isMensagemAtiva);
    soltar(tela->ui().edtVendaEdit, Qt::Key_Escape);
    EXPECT_FALSE(tela->Venda().Teclas.isMensagemAtiva);
    EXPECT_TRUE(fechou.empty()) << "the swallowed Esc did not ask the window to close";
    soltar(tela->ui().edtVendaEdit, Qt::Key_Escape);
    EXPECT_EQ(fechou.size(), 1u) << "the next Esc on the sale tab asks the window to close";

    // Any other key clears the mark, so the next Enter counts again.
    tela->Venda().Teclas.isMensagemAtiva = true;
    mostrar(PainelCheckout::FuncoesNFCe);
    soltar(tela->ui().edtVendaEdit, Qt::Key_A, "a");
    soltar(tela->ui().edtVendaEdit, Qt::Key_Return);
    EXPECT_FALSE(tela->PainelVisivel(PainelCheckout::FuncoesNFCe));
}

// The payment picker takes Enter and Esc on their press; their release
// reaches the sale tab and must not act there again.
TEST_F(CheckoutTeste, ThePickersKeyIsNotTakenAgainByTheSale) {
    abrirNaVenda();
    colocarEmEstado(EstadoVenda::EmAndamento);
    digitar("F");
    ASSERT_TRUE(tela->PainelVisivel(PainelCheckout::Finalizador));
    QListWidget* lista = tela->fParcelaConsulta()->ltbParcela();
    QTest::keyPress(lista, Qt::Key_Escape);
    EXPECT_FALSE(tela->PainelVisivel(PainelCheckout::Finalizador));
    soltar(tela->ui().edtVendaEdit, Qt::Key_Escape); // the focus went back to the entry
    EXPECT_TRUE(fechou.empty()) << "the Esc that closed the picker does not also ask to close the window";
    EXPECT_TRUE(textos().empty());
    soltar(tela->ui().edtVendaEdit, Qt::Key_Escape);
    EXPECT_EQ(fechou.size(), 1u);

    // A click on its buttons leaves the next key alone.
    fechou.clear();
    digitar("F");
    tela->fParcelaConsulta()->lblCancelarTipoDocumentoClick();
    EXPECT_FALSE(tela->Venda().Teclas.isMensagemAtiva);
}

// When several panels are on screen the first of the order takes the key.
TEST_F(CheckoutTeste, ThePanelsTakeKeysInTheirOrder) {
    using P = PainelCheckout;
    struct Caso {
        std::vector<P> visiveis;
        int tecla;
        std::vector<P> depois; // what stays visible
    };
    const Caso casos[] = {
        {{P::ImprimirDANFE, P::FuncoesNFCe}, Qt::Key_Escape, {P::FuncoesNFCe}},
        {{P::FuncoesNFCe, P::Comanda}, Qt::Key_Return, {P::Comanda}},
        {{P::CancelarNFCe, P::Adm}, Qt::Key_Escape, {P::Adm}},
        {{P::Comanda, P::Pedido}, Qt::Key_Escape, {P::Pedido}},
        {{P::Pedido, P::Adm}, Qt::Key_Escape, {P::Adm}},
        {{P::LiberarUsuario, P::Adm}, Qt::Key_Escape, {P::Adm}},
        // The hosted panels keep their own keys: Esc closes nothing.
        {{P::Finalizador, P::Adm}, Qt::Key_Escape, {P::Adm, P::Finalizador}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.visiveis.front()));
        abrirNaVenda();
        colocarEmEstado(EstadoVenda::EmAndamento);
        for (P p : c.visiveis)
            mostrar(p);
        soltar(tela->ui().edtVendaEdit, c.tecla);
        std::vector<P> depois;
        for (P p : {P::ImprimirDANFE, P::FuncoesNFCe, P::CancelarNFCe, P::Comanda, P::Pedido, P::Finalizador,
                    P::LiberarUsuario, P::Adm})
            if (tela->PainelVisivel(p))
                depois.push_back(p);
        std::vector<P> esperado = c.depois;
        std::sort(esperado.begin(), esperado.end());
        std::sort(depois.begin(), depois.end());
        EXPECT_EQ(depois, esperado);
    }
}

TEST_F(CheckoutTeste, TheSupervisorRelease) {
    usuarios->porRef["5"] = {"OPERADOR", ""};
    usuarios->porRef["7"] = {"supervisor", ""};
    usuarios->porLogin["chefe"] = {"MASTER", TFuncoesApoio::MD5String("s3nha")};
    usuarios->porLogin["caixa"] = {"OPERADOR", TFuncoesApoio::MD5String("s3nha")};

    // A supervisor stored in lower case needs no release.
    usuarioLogado = "7";
    abrirNaVenda();
    colocarEmEstado(EstadoVenda::EmAndamento);
    apertar(tela->ui().edtVendaEdit, Qt::Key_F3);
    EXPECT_EQ(painelVisivel(), PainelCheckout::DescontoAcressimoItem);

    // An operator is asked for a supervisor's login and password.
    usuarioLogado = "5";
    abrirNaVenda();
    colocarEmEstado(EstadoVenda::EmAndamento);
    apertar(tela->ui().edtVendaEdit, Qt::Key_F3);
    ASSERT_EQ(painelVisivel(), PainelCheckout::LiberarUsuario);
    auto& u = tela->ui();
    EXPECT_TRUE(u.edtUsuarioMaster->hasFocus());
    struct Tentativa {
        const char* login;
        const char* senha;
        bool liberou;
        std::vector<std::string> mensagens;
    };
    const Tentativa tentativas[] = {
        {"chefe", "", false, {}},                                  // no password: nothing
        {"chefe", "errada", false, {"Usuário ou senha inválidos"}}, // wrong password
        {"caixa", "s3nha", false, {"Usuário ou senha inválidos"}},  // not a supervisor
        {"ninguem", "s3nha", false, {"Usuário ou senha inválidos"}},
        {"chefe", "s3nha", true, {}},
    };
    for (const auto& t : tentativas) {
        SCOPED_TRACE(std::string(t.login) + "/" + t.senha);
        u.edtUsuarioMaster->setText(t.login);
        soltar(u.edtUsuarioMaster, Qt::Key_A, "a"); // typing clears the swallow mark
        u.edtSenhaMaster->setText(t.senha);
        soltar(u.edtSenhaMaster, Qt::Key_Return);
        EXPECT_EQ(textos(), t.mensagens);
        if (t.liberou) {
            EXPECT_EQ(painelVisivel(), PainelCheckout::DescontoAcressimoItem);
            EXPECT_TRUE(u.edtDescontoAcressimoItem->hasFocus());
            // The Enter that confirmed does not also apply the discount.
            soltar(u.edtDescontoAcressimoItem, Qt::Key_Return);
            EXPECT_EQ(painelVisivel(), PainelCheckout::DescontoAcressimoItem);
        } else {
            EXPECT_EQ(painelVisivel(), PainelCheckout::LiberarUsuario);
            EXPECT_TRUE(u.edtSenhaMaster->text().isEmpty()) << "a refused password is emptied";
        }
    }

    // Esc on the release panel goes back to the sale; for the station
    // settings it shows the cash tab.
    abrirNaVenda();
    colocarEmEstado(EstadoVenda::EmAndamento);
    apertar(tela->ui().edtVendaEdit, Qt::Key_F3);
    tela->Venda().Teclas.isMensagemAtiva = false;
    soltar(tela->ui().edtUsuarioMaster, Qt::Key_Escape);
    EXPECT_EQ(painelVisivel(), std::nullopt);
    EXPECT_TRUE(tela->AbaVenda());
    tela->ExecutarAcao({AcaoCheckout::AbrirConfiguracao, "Configuracao", {}});
    ASSERT_EQ(painelVisivel(), PainelCheckout::LiberarUsuario);
    tela->Venda().Teclas.isMensagemAtiva = false;
    soltar(tela->ui().edtUsuarioMaster, Qt::Key_Escape);
    EXPECT_FALSE(tela->AbaVenda());
    EXPECT_TRUE(tela->PainelVisivel(PainelCheckout::Caixa));
}

TEST_F(CheckoutTeste, AFailedConfigurationIsShownAndTriedAgainOnTheWayBackToTheSale) {
    falhasConfiguracao = 1;
    abrir();
    EXPECT_EQ(textos(), std::vector<std::string>{
                            "Erro na Configuração Arquivos NFCe. Verifique recurso : Minha Empresa indisponível."});
    EXPECT_FALSE(tela->Venda().QVConfigurado);
    EXPECT_EQ(configuracoes, 1);
    apertar(tela->ui().lblCaixaBotao, Qt::Key_Return);
    EXPECT_TRUE(tela->AbaVenda());
    EXPECT_EQ(configuracoes, 2);
    EXPECT_TRUE(tela->Venda().QVConfigurado);
    EXPECT_TRUE(textos().empty());
    // Once configured, later steps back do not configure again.
    tela->RetornarVenda();
    EXPECT_EQ(configuracoes, 2);
}

TEST_F(CheckoutTeste, BackToTheSaleWaitsForSupportFilesAndBackgroundWork) {
    abrirNaVenda();
    mostrar(PainelCheckout::FuncoesNFCe);
    arquivosCompletos = false;
    EXPECT_FALSE(tela->RetornarVenda());
    threadEmAndamento = 40;
    arquivosCompletos = true;
    EXPECT_FALSE(tela->RetornarVenda());
    EXPECT_EQ(textos(), (std::vector<std::string>{
                            "Aguarde a atualização de arquivos para acessar esta função.\rAtualização em andamento 37%",
                            "Processo de atualização em andamento. Aguarde termino para acessar esta função. Evolução "
                            "40%"}));
    EXPECT_TRUE(tela->PainelVisivel(PainelCheckout::FuncoesNFCe)) << "the panel that asked stays as it was";
    threadEmAndamento = 0;
    EXPECT_TRUE(tela->RetornarVenda());
    EXPECT_FALSE(tela->PainelVisivel(PainelCheckout::FuncoesNFCe));
}

TEST_F(CheckoutTeste, AnIdentifiedCustomersPriceTableIsLoaded) {
    // Table 4 sells the cheese at 4.20.
    produtos->dados.tabelas = {{4, "Ativo", "Por Produto", 0.0}};
    produtos->dados.itensTabela = {{"Ativo", 4, 123, teste::m("4.20")}};
    empresas = {{31, "MERCEARIA DO ZE", "12.345.678/0001-95", 4}, {32, "ANA MARIA", "", 0}};
    abrirNaVenda();
    apertar(tela->ui().edtVendaEdit, Qt::Key_F9);
    ASSERT_EQ(painelVisivel(), PainelCheckout::EmpresaConsulta);
    tela->ui().edtEmpresaConsulta->setText("merc");
    soltar(tela->ui().edtEmpresaConsulta, Qt::Key_Return);
    EXPECT_EQ(painelVisivel(), std::nullopt);
    EXPECT_EQ(tela->Venda().FEmpresaCodigo, 31);
    EXPECT_EQ(tela->ui().lblEmpresaIdentificacao->text().toStdString(), "MERCEARIA DO ZE");
    EXPECT_EQ(tela->Venda().Itens().Consulta().TabelaProduto(), 4);
    digitar("123\r");
    EXPECT_EQ(tela->ui().lblLateralTotalValorTotal->text().toStdString(), "4,20");

    // Zerar ends the sale: back to the consumer and the default table.
    tela->Zerar();
    EXPECT_EQ(tela->Venda().FEmpresaCodigo, 0);
    EXPECT_EQ(tela->ui().lblEmpresaIdentificacao->text().toStdString(), "(...)");
    EXPECT_EQ(tela->Venda().Itens().Consulta().TabelaProduto(), 0);
}

TEST_F(CheckoutTeste, TypedItemsGoToTheTapeAndTheTotals) {
    abrirNaVenda();
    digitar("2*789\r");
    digitar("x123\r"); // a letter the entry does not take is dropped
    const auto& u = tela->ui();
    EXPECT_EQ(u.MemoListaProdutos->toPlainText().toStdString(),
              "1)Produto : 789  ARROZ TIPO 1 5KG\n"
              "                        Quant : 2,000 * 25,90 = 51,80\n"
              "2)Produto : 123  QUEIJO PRATO KG\n"
              "                        Quant : 1,000 * 5,00 = 5,00");
    EXPECT_EQ(u.lblLateralTotalValorSubTotal->text().toStdString(), "56,80");
    EXPECT_EQ(u.lblLateralTotalValorTotal->text().toStdString(), "56,80");
    EXPECT_EQ(u.lblQuantidadeItens->text().toStdString(), "Quantidade de Itens: 3");
    EXPECT_TRUE(u.edtVendaEdit->text().isEmpty());
    EXPECT_EQ(tela->Venda().Estado(), EstadoVenda::EmAndamento);
    // A product that does not exist leaves the tape as it was.
    digitar("999999\r");
    EXPECT_EQ(u.MemoListaProdutos->toPlainText().count('\n'), 3);
    EXPECT_FALSE(textos().empty());
}

// "+" opens the product lookup: what is typed in its search narrows the list
// (a bar code or part of a description), Enter sells the row found, Esc
// closes it without selling.
TEST_F(CheckoutTeste, TheProductLookupFindsByBarCodeAndDescription) {
    abrirNaVenda();
    auto rotulos = [this] {
        std::vector<std::string> r;
        auto* grade = tela->findChild<QAbstractItemView*>(QStringLiteral("lgdProduto"));
        for (int l = 0; grade && l < grade->model()->rowCount(); ++l)
            r.push_back(grade->model()->index(l, 1).data().toString().toStdString());
        return r;
    };
    auto* busca = tela->findChild<QLineEdit*>(QStringLiteral("edtProdutoConsulta"));
    ASSERT_NE(busca, nullptr);
    digitar("+");
    ASSERT_TRUE(tela->PainelVisivel(PainelCheckout::ProdutoConsulta));
    EXPECT_EQ(rotulos().size(), 9u) << "the active products";
    QTest::keyClicks(busca, "7891000200209");
    EXPECT_EQ(rotulos(), std::vector<std::string>{"FEIJAO CARIOCA 1KG"});
    apertar(busca, Qt::Key_Return);
    EXPECT_FALSE(tela->PainelVisivel(PainelCheckout::ProdutoConsulta));
    const auto& u = tela->ui();
    EXPECT_EQ(u.MemoListaProdutos->toPlainText().toStdString(),
              "1)Produto : 10  FEIJAO CARIOCA 1KG\n"
              "                        Quant : 1,000 * 7,49 = 7,49");

    digitar("+");
    ASSERT_TRUE(tela->PainelVisivel(PainelCheckout::ProdutoConsulta));
    busca->clear();
    QTest::keyClicks(busca, "kg");
    EXPECT_EQ(rotulos(), (std::vector<std::string>{"ARROZ TIPO 1 5KG", "FEIJAO CARIOCA 1KG", "PRESUNTO KG",
                                                   "QUEIJO PRATO KG", "SABAO EM PO 1KG"}));
    apertar(busca, Qt::Key_Escape);
    EXPECT_FALSE(tela->PainelVisivel(PainelCheckout::ProdutoConsulta));
    EXPECT_EQ(u.MemoListaProdutos->toPlainText().count('\n'), 1) << "nothing more sold";
    EXPECT_TRUE(fechou.empty());
}

TEST(TfrmRegistroParcelaConsulta, ReportsTheChoiceOnceAndNeverWithoutARow) {
    test::garantirAplicacao();
    teste::AmbientePainel ambiente;
    std::unique_ptr<TfrmRegistroParcelaConsulta> f(
        CriarFormulario<TfrmRegistroParcelaConsulta>(nullptr, ModoCriacao::CreateSemLinkDireto, [] {
            return std::vector<TipoDocumentoPicker>{{1, "DINHEIRO", ""}, {4, "CARTÃO DE CRÉDITO", "1"}};
        }));
    std::vector<bool> chamadas;
    std::vector<std::string> lidos;
    QListWidget* lista = f->ltbParcela();
    // Without a callback nothing happens.
    QTest::keyClick(lista, Qt::Key_Return);
    f->lblAdicionarTipoDocumentoClick();

    f->RepasseFuncaoAdicionaTipoDocumento([&](bool ok) {
        chamadas.push_back(ok);
        if (const auto* t = f->Selecionado())
            lidos.push_back(t->Descricao + "/" + std::to_string(t->referencia) + "/" + t->tipo_Integracao_Cartao);
        // A held Enter repeats while this still runs: it is not taken again.
        QKeyEvent repetida(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QApplication::sendEvent(lista, &repetida);
        f->lblAdicionarTipoDocumentoClick();
    });
    EXPECT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->currentRow(), 0);
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Return);
    QTest::keyClick(lista, Qt::Key_Escape);
    f->lblCancelarTipoDocumentoClick();
    EXPECT_EQ(chamadas, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(lidos, (std::vector<std::string>{"CARTÃO DE CRÉDITO/4/1", "CARTÃO DE CRÉDITO/4/1",
                                               "CARTÃO DE CRÉDITO/4/1"}));
    EXPECT_EQ(lista->item(1)->sizeHint().height(), 80);

    // No active payment type: Enter and a click add nothing, Esc still cancels.
    chamadas.clear();
    f->Preencher({});
    QTest::keyClick(lista, Qt::Key_Return);
    f->lblAdicionarTipoDocumentoClick();
    QTest::keyClick(lista, Qt::Key_Escape);
    EXPECT_EQ(chamadas, std::vector<bool>{false});
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// Where the screens are drawn: QUORVEL_PNG_DIR when set (to look at them), else a temporary folder.
std::filesystem::path pastaImagens(const test::TempDir& tmp) {
    const char* d = std::getenv("QUORVEL_PNG_DIR");
    std::filesystem::path p = d && *d ? std::filesystem::path(d) : tmp.path();
    std::filesystem::create_directories(p);
    return p;
}

TEST_F(CheckoutTeste, ScreensAreDrawnAtTheStationsSize) {
    test::TempDir tmp;
    const auto pasta = pastaImagens(tmp);
    auto desenhar = [&](const char* nome) {
        QApplication::processEvents();
        EXPECT_TRUE(tela->grab().save(QString::fromStdString((pasta / nome).string())));
    };
    abrir();
    tela->resize(1366, 705);
    desenhar("checkout-caixa.png");
    apertar(tela->ui().lblCaixaBotao, Qt::Key_Return);
    digitar("2*789\r123\r3*45\r");
    desenhar("checkout-venda.png");
    usuarioLogado = "9";
    apertar(tela->ui().edtVendaEdit, Qt::Key_F3);
    desenhar("checkout-liberacao.png");
    tela->RetornarVenda();
    digitar("F");
    desenhar("checkout-finalizador.png");
    tela->RetornarVenda();
    digitar("+");
    desenhar("checkout-produtos.png");
    tela->RetornarVenda();
    tela->Zerar();
    tela->ui().MemoListaProdutos->clear();
    usuarioLogado = "1";
    apertar(tela->ui().edtVendaEdit, Qt::Key_F1);
    desenhar("checkout-adm.png");
}

} // namespace
} // namespace qv
