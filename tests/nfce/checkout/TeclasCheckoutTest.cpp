/*
 * Checks how the checkout screen turns a released key into an action. The tests fill a
 * TelaCheckout with the state of the sale, the visible panels and the focus, pass it to FormKeyUp
 * and compare the RespostaTecla that comes back, either whole or by its action alone.
 * TeclasCheckout carries isMensagemAtiva from one key to the next, so the two table tests build a
 * new object for each case, while SwallowRule keeps one object to follow that mark. Finalizar,
 * EstadoDaVenda and OperadorLibera are called directly, without a screen.
 */
#include <gtest/gtest.h>

#include "nfce/checkout/TeclasCheckout.h"

namespace qv {
namespace {

using A = AcaoCheckout;
using E = EstadoVenda;
using T = TeclaCheckout;

// The text member stays empty, so a whole comparison with this answer also requires that no alert
// text came along with the action.
RespostaTecla r(A a, const char* liberacao = "") { return {a, liberacao, {}}; }
RespostaTecla alerta(const char* texto) { return {A::Alerta, {}, texto}; }
const RespostaTecla nada{};

// Shared by two refusals: F7 with no sale, and F8 with no sale when no NFC-e was issued in this
// run.
const char* const kCancelamentos = "Alerta#Cancelamentos somente são permitidos durante a venda ou da última NFCe "
                                   "emitida antes de fechar o sistema.";

TEST(TeclasCheckout, FunctionKeysByStateOfTheSale) {
    // One row per key and one expected answer per state of the sale; the columns must stay in the
    // order no sale, sale running, paying, resend.
    struct Caso {
        T tecla;
        RespostaTecla sem, andamento, pagando, reenvio;
    };
    const char* checklist = "Alerta#CheckList somente é permitido quando não tiver venda sendo realizada.";
    const char* desconto = "Alerta#Acréssimo / Desconto somente é permitido durante a venda.";
    const char* sangria = "Alerta#Sangria / Suprimento somente é permitido quando não tiver venda sendo realizada.";
    const char* pedido = "Alerta#Não é permitido importar pedido quando tiver venda sendo realizada.";
    // Begins like kCancelamentos but adds a second sentence after a carriage return. It is
    // expected only for F8 in the resend state.
    const char* reenvio = "Alerta#Cancelamentos somente são permitidos durante a venda ou da última NFCe emitida antes "
                          "de fechar o sistema.\rEnvie a finalização novamente para poder cancelar.";
    const Caso casos[] = {
        {T::F1, r(A::AbrirAdm), nada, nada, nada},
        {T::F2, r(A::CheckList), alerta(checklist), alerta(checklist), alerta(checklist)},
        {T::F3, alerta(desconto), r(A::PainelDescontoAcrescimoItem, "DescontoAcrescimoItem"), nada, nada},
        {T::F4, alerta(desconto), r(A::PainelDescontoAcrescimoTotal, "DescontoAcrescimoTotal"), nada, nada},
        {T::F5, r(A::PainelSangriaSuprimento, "SangriaSuprimento"), alerta(sangria), alerta(sangria), alerta(sangria)},
        {T::F6, r(A::PainelComanda), nada, nada, nada},
        {T::F7, alerta(kCancelamentos), r(A::ListaCancelarItem, "CancelarItem"), nada, nada},
        {T::F8, r(A::PainelCancelarNFCe, "CancelarNFCe"), r(A::PainelCancelarNFCe, "CancelarNFCe"),
         r(A::PainelCancelarNFCe, "CancelarNFCe"), alerta(reenvio)},
        {T::F9, r(A::ListaEmpresas), r(A::ListaEmpresas), r(A::ListaEmpresas), nada},
        {T::F10, r(A::ReimprimirUltima), r(A::ReimprimirUltima), r(A::ReimprimirUltima), nada},
        {T::F11, r(A::PainelPedido), alerta(pedido), alerta(pedido), alerta(pedido)},
        {T::F12, r(A::AdministracaoTEF), r(A::AdministracaoTEF), r(A::AdministracaoTEF), r(A::AdministracaoTEF)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.tecla));
        // Pairs each state with its column of the row. Pointers avoid copying the answers, and
        // they stay valid because the table outlives the loop.
        const std::pair<E, const RespostaTecla*> estados[] = {
            {E::SemVenda, &c.sem}, {E::EmAndamento, &c.andamento}, {E::Pagando, &c.pagando}, {E::Reenvio, &c.reenvio}};
        for (const auto& [estado, esperado] : estados) {
            SCOPED_TRACE(static_cast<int>(estado));
            TeclasCheckout teclas;
            TelaCheckout tela;
            tela.venda = estado;
            // Lets F8 open the cancel panel even without a sale. With the default screen the same
            // key gives the alert checked after the loop.
            tela.ultimaNFCe = true;
            EXPECT_EQ(teclas.FormKeyUp(c.tecla, 0, tela), *esperado);
        }
    }
    // F8 with no sale and no NFC-e of this run, and F9 without its cell.
    TeclasCheckout teclas;
    TelaCheckout tela;
    EXPECT_EQ(teclas.FormKeyUp(T::F8, 0, tela), alerta(kCancelamentos));
    // Only this flag changes for F9: the table expects ListaEmpresas without a sale, and here the
    // key must give the empty answer.
    tela.celulaEmpresa = false;
    EXPECT_EQ(teclas.FormKeyUp(T::F9, 0, tela), nada);
}

TEST(TeclasCheckout, FinishByKeyOrByTheGridCell) {
    TeclasCheckout t;
    // The second argument matters when there is no sale: false refuses silently, true refuses with
    // an alert.
    EXPECT_EQ(t.Finalizar(E::SemVenda, false), nada);
    EXPECT_EQ(t.Finalizar(E::SemVenda, true), alerta("Alerta#Finalização somente é permitida durante a venda."));
    EXPECT_EQ(t.Finalizar(E::EmAndamento, false), r(A::PainelFinalizador));
    EXPECT_EQ(t.Finalizar(E::Pagando, true), nada);
    EXPECT_EQ(t.Finalizar(E::Reenvio, false), r(A::Reenviar));
    // The state follows from two amounts and a flag: 0 and 0 is no sale, 5 and 0 is a running
    // sale, 5 and 1 is paying. With the flag set, 5 and 5 becomes a resend.
    EXPECT_EQ(EstadoDaVenda(Currency(), Currency(), false), E::SemVenda);
    EXPECT_EQ(EstadoDaVenda(Currency::fromUnits(5), Currency(), false), E::EmAndamento);
    EXPECT_EQ(EstadoDaVenda(Currency::fromUnits(5), Currency::fromUnits(1), false), E::Pagando);
    EXPECT_EQ(EstadoDaVenda(Currency::fromUnits(5), Currency::fromUnits(5), true), E::Reenvio);
}

// The first panel of the order that is visible takes the key.
TEST(TeclasCheckout, PanelsTakeKeysInTheirOrder) {
    using P = PainelCheckout;
    // The set has no order of its own, so a row with two panels, such as ImprimirDANFE with
    // CancelarItem, shows which one wins by the action expected.
    struct Caso {
        bool abaCaixa;
        std::set<P> visiveis;
        T tecla;
        A esperada;
    } casos[] = {
        {true, {P::Caixa}, T::Enter, A::Entrar},
        {true, {P::Caixa}, T::Esc, A::Nenhuma},
        {true, {P::AbrirCaixa}, T::Esc, A::AbortarAbrirCaixa},
        {true, {P::FecharCaixa}, T::Enter, A::ConfirmarFecharCaixa},
        {false, {P::ImprimirDANFE, P::CancelarItem}, T::Esc, A::NaoImprimir},
        {false, {P::FuncoesNFCe}, T::Esc, A::VoltarVenda},
        {false, {P::CancelarItem, P::Adm}, T::Enter, A::CancelarItemSelecionado},
        {false, {P::CancelarNFCe}, T::Enter, A::Nenhuma}, // the entry field took it on key press
        {false, {P::CancelarNFCe}, T::Esc, A::VoltarVenda},
        {false, {P::EmpresaConsulta}, T::Enter, A::SelecionarEmpresa},
        {false, {P::DescontoAcressimoTotal}, T::Enter, A::AplicarDescontoAcrescimo},
        {false, {P::SangriaSuprimento}, T::Enter, A::Nenhuma},
        {false, {P::Comanda}, T::F11, A::ImprimirComanda},
        {false, {P::Comanda}, T::Esc, A::EsconderPainel},
        {false, {P::Pedido}, T::Enter, A::ImportarPedido},
        // With the payment panel open, F-keys do nothing.
        {false, {P::Finalizador}, T::F3, A::Nenhuma},
        {false, {P::ProdutoConsulta, P::LiberarUsuario}, T::Enter, A::Nenhuma},
        {false, {P::LiberarUsuario}, T::Enter, A::ConfirmarLiberacao},
        {false, {P::LiberarUsuario, P::Adm}, T::Esc, A::AbortarLiberacao},
        {false, {P::Adm}, T::Enter, A::AbrirOpcaoAdm},
        {false, {}, T::Esc, A::FecharJanela},
        {false, {}, T::Outra, A::FocoEntrada},
        {false, {}, T::Enter, A::Nenhuma},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.esperada));
        TeclasCheckout teclas;
        TelaCheckout tela;
        tela.abaCaixa = c.abaCaixa;
        tela.visiveis = c.visiveis;
        // A running sale makes the panel rows meaningful: F3 would open the item discount panel in
        // this state, so Nenhuma with Finalizador visible shows that the panel stopped the key.
        tela.venda = E::EmAndamento;
        EXPECT_EQ(teclas.FormKeyUp(c.tecla, 0, tela).acao, c.esperada);
    }
    TeclasCheckout teclas;
    TelaCheckout tela;
    // With no panel set, the character decides: 'b' reads the scale, while the Outra row of the
    // table, which passes 0 as its character, only moves the focus to the entry field.
    EXPECT_EQ(teclas.FormKeyUp(T::Outra, U'b', tela).acao, A::LerBalanca);
    tela.visiveis = {P::InformarCPF};
    // Enter takes two steps in the CPF panel: from the CPF field it moves on to the name, and once
    // the focus is elsewhere it confirms.
    tela.edtCPFComFoco = true;
    EXPECT_EQ(teclas.FormKeyUp(T::Enter, 0, tela).acao, A::FocoNome);
    tela.edtCPFComFoco = false;
    EXPECT_EQ(teclas.FormKeyUp(T::Enter, 0, tela).acao, A::ConfirmarCPF);
}

// The Enter that closed an alert does not also confirm the panel underneath.
TEST(TeclasCheckout, SwallowRule) {
    TeclasCheckout teclas;
    TelaCheckout tela;
    tela.visiveis = {PainelCheckout::DescontoAcressimoItem};
    teclas.isMensagemAtiva = true;
    EXPECT_EQ(teclas.FormKeyUp(T::Enter, 0, tela).acao, A::Nenhuma);
    // The mark works once. If it survived the swallowed Enter, the next Enter could not apply the
    // discount.
    EXPECT_FALSE(teclas.isMensagemAtiva);
    EXPECT_EQ(teclas.FormKeyUp(T::Enter, 0, tela).acao, A::AplicarDescontoAcrescimo);
    // Another key clears the mark first: the Enter after it acts.
    teclas.isMensagemAtiva = true;
    EXPECT_EQ(teclas.FormKeyUp(T::Outra, U'5', tela).acao, A::Nenhuma);
    EXPECT_EQ(teclas.FormKeyUp(T::Enter, 0, tela).acao, A::AplicarDescontoAcrescimo);
    // In the order-pad edit F11 keeps the mark like Enter and Esc.
    teclas.isMensagemAtiva = true;
    EXPECT_TRUE(teclas.Engolir(T::F11, true));
    // Set again so that the second check also starts with the mark on; only the order-pad argument
    // then differs, and F11 is no longer swallowed.
    teclas.isMensagemAtiva = true;
    EXPECT_FALSE(teclas.Engolir(T::F11, false));
}

TEST(TeclasCheckout, LevelsThatRelease) {
    // Case and surrounding blanks are ignored, but the word itself must match: "mestre" does not
    // pass for "MASTER".
    for (const char* n : {"MASTER", "supervisor", " Supervisor "})
        EXPECT_TRUE(OperadorLibera(n)) << n;
    for (const char* n : {"", "OPERADOR", "mestre"})
        EXPECT_FALSE(OperadorLibera(n)) << n;
}

} // namespace
} // namespace qv
