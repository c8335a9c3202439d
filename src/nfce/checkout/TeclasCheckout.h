#pragma once

#include <set>
#include <string>
#include <string_view>

#include "platform/Currency.h"

namespace qv {

// The overlay panels and cash-tab pictures of the checkout that take keys.
enum class PainelCheckout {
    Caixa,
    AbrirCaixa,
    FecharCaixa,
    ImprimirDANFE,
    FuncoesNFCe,
    CancelarItem,
    CancelarNFCe,
    EmpresaConsulta,
    DescontoAcressimoItem,
    DescontoAcressimoTotal,
    SangriaSuprimento,
    Comanda,
    Pedido,
    Finalizador,
    ProdutoConsulta,
    InformarCPF,
    LiberarUsuario,
    Adm,
};

// The keys the checkout tells apart.
enum class TeclaCheckout { Enter, Esc, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Outra };

// The state of the sale for the function keys.
enum class EstadoVenda {
    SemVenda,    // item total 0 or less
    EmAndamento, // items, nothing paid
    Pagando,     // something paid
    Reenvio,     // finished, waiting to be sent again
};

EstadoVenda EstadoDaVenda(Currency totalItens, Currency totalPago, bool isFinalizado);

// What the screen shows when a key is released.
struct TelaCheckout {
    bool abaCaixa = false; // the cash tab is in front
    std::set<PainelCheckout> visiveis;
    EstadoVenda venda = EstadoVenda::SemVenda;
    bool ultimaNFCe = false;       // a last NFC-e of this run can be cancelled
    bool celulaEmpresa = true;     // the "Identificar Empresa" cell is visible
    bool edtCPFComFoco = false;    // in the CPF panel, the CPF edit (not the name) has the focus
};

// What a key asks the checkout to do.
enum class AcaoCheckout {
    Nenhuma,
    Entrar,
    ConfirmarAbrirCaixa,
    AbortarAbrirCaixa,
    ConfirmarFecharCaixa,
    AbortarFecharCaixa,
    Imprimir,
    NaoImprimir,
    VoltarVenda,
    CancelarItemSelecionado,
    SelecionarEmpresa,
    AplicarDescontoAcrescimo,
    ImportarComanda,
    EsconderPainel,
    ImprimirComanda,
    ImportarPedido,
    FocoNome,
    ConfirmarCPF,
    AbortarCPF,
    ConfirmarLiberacao,
    AbortarLiberacao,
    AbrirOpcaoAdm,
    FecharJanela,
    AbrirAdm,
    CheckList,
    PainelDescontoAcrescimoItem,
    PainelDescontoAcrescimoTotal,
    PainelSangriaSuprimento,
    PainelComanda,
    ListaCancelarItem,
    PainelCancelarNFCe,
    ListaEmpresas,
    ReimprimirUltima,
    PainelPedido,
    AdministracaoTEF,
    LerBalanca,
    FocoEntrada,
    PainelFinalizador,
    Reenviar,
    AbrirConfiguracao,
    MostrarAbaCaixa,
    Alerta,
};

struct RespostaTecla {
    AcaoCheckout acao = AcaoCheckout::Nenhuma;
    // Set for the functions that need a supervisor's release first ("DescontoAcrescimoItem", …).
    std::string liberacao;
    // The alert to show instead, for AcaoCheckout::Alerta.
    std::string alerta;
    bool operator==(const RespostaTecla&) const = default;
};

// The checkout's key-release handler without its screen: the swallow rule,
// the order in which the panels take a key, and what each function key may
// do in each state of the sale.
class TeclasCheckout {
public:
    // Set when an Enter or Esc just produced a message, moved the focus or
    // opened a panel that already acted: the next Enter or Esc release is swallowed.
    bool isMensagemAtiva = false;

    // The swallow rule; true when the key is swallowed. `f11Conta` for the
    // order-pad edit, where F11 keeps the mark like Enter and Esc.
    bool Engolir(TeclaCheckout tecla, bool f11Conta = false);
    // `FormKeyUp`: the swallow rule, then the first case of the screen that holds.
    RespostaTecla FormKeyUp(TeclaCheckout tecla, char32_t caractere, const TelaCheckout& tela);
    // A function key in the sale tab with no panel, or a grid cell click (`celula`).
    RespostaTecla TeclaFuncao(TeclaCheckout tecla, const TelaCheckout& tela) const;
    // "F" typed in the entry field (`celula` false) or its grid cell clicked.
    RespostaTecla Finalizar(EstadoVenda venda, bool celula) const;
};

// Levels that may release ("MASTER", "SUPERVISOR", any case).
bool OperadorLibera(std::string_view operadorNFCe);

} // namespace qv
