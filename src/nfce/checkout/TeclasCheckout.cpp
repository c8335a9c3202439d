#include "nfce/checkout/TeclasCheckout.h"

#include "platform/Text.h"

namespace qv {

namespace {

const char* const kCheckList = "Alerta#CheckList somente é permitido quando não tiver venda sendo realizada.";
const char* const kDescontoFora = "Alerta#Acréssimo / Desconto somente é permitido durante a venda.";
const char* const kSangriaNaVenda =
    "Alerta#Sangria / Suprimento somente é permitido quando não tiver venda sendo realizada.";
const char* const kCancelamentos = "Alerta#Cancelamentos somente são permitidos durante a venda ou da última NFCe "
                                   "emitida antes de fechar o sistema.";
const char* const kCancelamentoReenvio = "Alerta#Cancelamentos somente são permitidos durante a venda ou da última "
                                         "NFCe emitida antes de fechar o sistema.\rEnvie a finalização novamente "
                                         "para poder cancelar.";
const char* const kPedidoNaVenda = "Alerta#Não é permitido importar pedido quando tiver venda sendo realizada.";
const char* const kFinalizacaoFora = "Alerta#Finalização somente é permitida durante a venda.";

RespostaTecla acao(AcaoCheckout a) { return {a, {}, {}}; }
RespostaTecla liberar(AcaoCheckout a, const char* tipo) { return {a, tipo, {}}; }
RespostaTecla alerta(const char* texto) { return {AcaoCheckout::Alerta, {}, texto}; }

bool enterOuEsc(TeclaCheckout t) { return t == TeclaCheckout::Enter || t == TeclaCheckout::Esc; }

} // namespace

EstadoVenda EstadoDaVenda(Currency totalItens, Currency totalPago, bool isFinalizado) {
    if (isFinalizado)
        return EstadoVenda::Reenvio;
    if (totalPago > Currency())
        return EstadoVenda::Pagando;
    if (totalItens > Currency())
        return EstadoVenda::EmAndamento;
    return EstadoVenda::SemVenda;
}

bool OperadorLibera(std::string_view operadorNFCe) {
    const std::string n = text::upper(text::trim(operadorNFCe));
    return n == "MASTER" || n == "SUPERVISOR";
}

bool TeclasCheckout::Engolir(TeclaCheckout tecla, bool f11Conta) {
    if (!enterOuEsc(tecla) && !(f11Conta && tecla == TeclaCheckout::F11))
        isMensagemAtiva = false;
    if (isMensagemAtiva) {
        isMensagemAtiva = false;
        return true;
    }
    return false;
}

RespostaTecla TeclasCheckout::FormKeyUp(TeclaCheckout tecla, char32_t caractere, const TelaCheckout& tela) {
    if (Engolir(tecla))
        return {};
    auto visivel = [&](PainelCheckout p) { return tela.visiveis.contains(p); };
    const bool enter = tecla == TeclaCheckout::Enter, esc = tecla == TeclaCheckout::Esc;
    auto enterEsc = [&](AcaoCheckout e, AcaoCheckout s) {
        return enter ? acao(e) : esc ? acao(s) : RespostaTecla{};
    };
    if (tela.abaCaixa && visivel(PainelCheckout::Caixa))
        return enter ? acao(AcaoCheckout::Entrar) : RespostaTecla{};
    if (tela.abaCaixa && visivel(PainelCheckout::AbrirCaixa))
        return enterEsc(AcaoCheckout::ConfirmarAbrirCaixa, AcaoCheckout::AbortarAbrirCaixa);
    if (tela.abaCaixa && visivel(PainelCheckout::FecharCaixa))
        return enterEsc(AcaoCheckout::ConfirmarFecharCaixa, AcaoCheckout::AbortarFecharCaixa);
    if (visivel(PainelCheckout::ImprimirDANFE))
        return enterEsc(AcaoCheckout::Imprimir, AcaoCheckout::NaoImprimir);
    if (visivel(PainelCheckout::FuncoesNFCe))
        return enterEsc(AcaoCheckout::VoltarVenda, AcaoCheckout::VoltarVenda);
    if (visivel(PainelCheckout::CancelarItem))
        return enterEsc(AcaoCheckout::CancelarItemSelecionado, AcaoCheckout::VoltarVenda);
    if (visivel(PainelCheckout::CancelarNFCe))
        return esc ? acao(AcaoCheckout::VoltarVenda) : RespostaTecla{}; // Enter is the entry field's, on key press
    if (visivel(PainelCheckout::EmpresaConsulta))
        return enterEsc(AcaoCheckout::SelecionarEmpresa, AcaoCheckout::VoltarVenda);
    if (visivel(PainelCheckout::DescontoAcressimoItem) || visivel(PainelCheckout::DescontoAcressimoTotal))
        return enterEsc(AcaoCheckout::AplicarDescontoAcrescimo, AcaoCheckout::VoltarVenda);
    if (visivel(PainelCheckout::SangriaSuprimento))
        return {}; // its edits handle the keys
    if (visivel(PainelCheckout::Comanda)) {
        if (tecla == TeclaCheckout::F11)
            return acao(AcaoCheckout::ImprimirComanda);
        return enterEsc(AcaoCheckout::ImportarComanda, AcaoCheckout::EsconderPainel);
    }
    if (visivel(PainelCheckout::Pedido))
        return enterEsc(AcaoCheckout::ImportarPedido, AcaoCheckout::EsconderPainel);
    if (visivel(PainelCheckout::Finalizador) || visivel(PainelCheckout::ProdutoConsulta))
        return {};
    if (visivel(PainelCheckout::InformarCPF)) {
        if (enter)
            return acao(tela.edtCPFComFoco ? AcaoCheckout::FocoNome : AcaoCheckout::ConfirmarCPF);
        return esc ? acao(AcaoCheckout::AbortarCPF) : RespostaTecla{};
    }
    if (visivel(PainelCheckout::LiberarUsuario))
        return enterEsc(AcaoCheckout::ConfirmarLiberacao, AcaoCheckout::AbortarLiberacao);
    if (visivel(PainelCheckout::Adm))
        return enterEsc(AcaoCheckout::AbrirOpcaoAdm, AcaoCheckout::EsconderPainel);
    if (tela.abaCaixa)
        return {};
    if (esc)
        return acao(AcaoCheckout::FecharJanela);
    if (tecla >= TeclaCheckout::F1 && tecla <= TeclaCheckout::F12)
        return TeclaFuncao(tecla, tela);
    if (caractere == U'B' || caractere == U'b')
        return acao(AcaoCheckout::LerBalanca);
    return enter ? RespostaTecla{} : acao(AcaoCheckout::FocoEntrada);
}

RespostaTecla TeclasCheckout::TeclaFuncao(TeclaCheckout tecla, const TelaCheckout& tela) const {
    const EstadoVenda v = tela.venda;
    const bool sem = v == EstadoVenda::SemVenda, andamento = v == EstadoVenda::EmAndamento;
    switch (tecla) {
    case TeclaCheckout::F1: return sem ? acao(AcaoCheckout::AbrirAdm) : RespostaTecla{};
    case TeclaCheckout::F2: return sem ? acao(AcaoCheckout::CheckList) : alerta(kCheckList);
    case TeclaCheckout::F3:
    case TeclaCheckout::F4: {
        const bool item = tecla == TeclaCheckout::F3;
        if (sem)
            return alerta(kDescontoFora);
        if (andamento)
            return item ? liberar(AcaoCheckout::PainelDescontoAcrescimoItem, "DescontoAcrescimoItem")
                        : liberar(AcaoCheckout::PainelDescontoAcrescimoTotal, "DescontoAcrescimoTotal");
        return {};
    }
    case TeclaCheckout::F5:
        return sem ? liberar(AcaoCheckout::PainelSangriaSuprimento, "SangriaSuprimento") : alerta(kSangriaNaVenda);
    case TeclaCheckout::F6: return sem ? acao(AcaoCheckout::PainelComanda) : RespostaTecla{};
    case TeclaCheckout::F7:
        if (sem)
            return alerta(kCancelamentos);
        return andamento ? liberar(AcaoCheckout::ListaCancelarItem, "CancelarItem") : RespostaTecla{};
    case TeclaCheckout::F8:
        if (v == EstadoVenda::Reenvio)
            return alerta(kCancelamentoReenvio);
        if (sem && !tela.ultimaNFCe)
            return alerta(kCancelamentos);
        return liberar(AcaoCheckout::PainelCancelarNFCe, "CancelarNFCe");
    case TeclaCheckout::F9:
        return v != EstadoVenda::Reenvio && tela.celulaEmpresa ? acao(AcaoCheckout::ListaEmpresas) : RespostaTecla{};
    case TeclaCheckout::F10: return v != EstadoVenda::Reenvio ? acao(AcaoCheckout::ReimprimirUltima) : RespostaTecla{};
    case TeclaCheckout::F11: return sem ? acao(AcaoCheckout::PainelPedido) : alerta(kPedidoNaVenda);
    // At once, without a release (the F1 list asks for one).
    case TeclaCheckout::F12: return acao(AcaoCheckout::AdministracaoTEF);
    default: return {};
    }
}

RespostaTecla TeclasCheckout::Finalizar(EstadoVenda venda, bool celula) const {
    switch (venda) {
    case EstadoVenda::SemVenda: return celula ? alerta(kFinalizacaoFora) : RespostaTecla{};
    case EstadoVenda::EmAndamento: return acao(AcaoCheckout::PainelFinalizador);
    case EstadoVenda::Pagando: return {}; // the payment panel is open already
    case EstadoVenda::Reenvio: return acao(AcaoCheckout::Reenviar);
    }
    return {};
}

} // namespace qv
