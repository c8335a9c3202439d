#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Currency.h"

namespace qv {

// The entry field of the checkout: an optional quantity, "*", then a product
// code or "KIT" and a kit code.

// What may stay in the entry field: digits, "*", the decimal comma and the
// letters of "kit" in either case.
bool CaractereDaEntrada(char32_t c);
// A key that starts a sale: the entry's characters and the two searches.
bool IniciaVenda(char32_t c);
// The quantity before the first "*"; none, zero, negative or unreadable is 1.
Currency QuantidadeDaEntrada(std::string_view entrada);
// Everything after the first "*" (the whole entry without one).
std::string CodigoDaEntrada(std::string_view entrada);

// A weight in kilograms or a quantity as the entry and the side totals show
// it: decimal comma, three decimals at most, no trailing zeros ("0,75", "1").
std::string TextoQuantidade(Currency kg);
// The entry rewritten for a new weight text: the weight becomes the quantity,
// a weight of 0 takes the quantity away.
std::string ReescreverEntradaBalanca(std::string_view entrada, std::string_view peso);

// The scale readings of a sale (`RETORNO_BALANCA`, `ANT_RETORNO_BALANCA`).
// A reading of 0 counts only after a weight was read: an empty scale at the
// first tick must not take away a quantity the cashier typed.
struct LeituraBalanca {
    std::string RETORNO_BALANCA, ANT_RETORNO_BALANCA;
    // The new entry for a reading of `kg`; none when the entry stays.
    std::optional<std::string> Ler(Currency kg, std::string_view entrada);
};

// The CPF panel: a CPF was given when its text holds a digit.
bool CpfInformado(std::string_view cpf);
// Whether the panel shows when a sale starts.
bool MostrarPainelCPF(std::string_view cpf, std::string_view nome, bool isCPFAbortado);

// The discount or surcharge panels (last item, F3; total, F4).
enum class TipoAjuste { Desconto, Acrescimo };
struct PainelAjuste {
    TipoAjuste tipo = TipoAjuste::Desconto;
    std::string info = "Pressione \"-\" para alterar para Acréscimo.";
    // "-" typed in the value edit.
    void Alternar();
    const char* Tipo() const { return tipo == TipoAjuste::Desconto ? "Desconto" : "Acréscimo"; }
};

// What the panel's Enter does with the typed value.
struct Ajuste {
    bool aplicar = false;
    std::string alerta; // the bound's alert, when refused
    std::string fita;   // the tape line, when applied
};
// `total` is the total shown, `descontoTotal` the sale's total discount,
// `valorItem` the last item line at list price (quantity × unit price).
// An item discount may reach the bound, and never the whole item; a total
// discount must stay below the bound.
Ajuste AjusteItem(TipoAjuste tipo, Currency valor, Currency total, Currency descontoTotal, Currency valorItem);
Ajuste AjusteTotal(TipoAjuste tipo, Currency valor, Currency total, Currency descontoTotal);

// The tape line of one payment and of the change.
std::string LinhaFitaPagamento(std::string_view descricao, Currency valor);
std::string LinhaFitaTroco(Currency troco);

namespace msg {
inline constexpr const char* DescontoMaior =
    "Alerta#Valor de desconto maior que o total não permitido. Máximo Desconto Permitido : R$ <S1>.";
inline constexpr const char* FinalizacaoIniciada =
    "Alerta#Finalização já iniciado. Não é mais permitido inclusão de produto.";
inline constexpr const char* CpfInvalido = "Alerta#CPF inválido! Verifique a digitação.";
inline constexpr const char* PreenchaCpf = "Alerta#Preencha o CPF para continuar.";
inline constexpr const char* EmpresaInativa =
    "Alerta#Empresa Inativa!\rSomente empresas ativas podem ser utilizadas.";
inline constexpr const char* IdentificarCliente = "Confirma#Deseja identificar o Cliente?";
inline constexpr const char* ErroCancelarItem = "Alerta#Erro ao cancelar item.";
inline constexpr const char* ErroGravarNFCe = "Alerta#Erro ao gravar a NFCe. Tente gravar novamente.";
inline constexpr const char* NaoAutorizada =
    "Alerta#Nota Fiscal não foi autorizada. Consulte o Log para mais detalhes.";
inline constexpr const char* SemUltimaReferencia = "Alerta#Sem a última referencia emitida.";
} // namespace msg

} // namespace qv
