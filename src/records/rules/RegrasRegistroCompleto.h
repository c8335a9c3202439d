#pragma once

// The record editor's rules without its screen: the nine kinds, the wizard's
// page order, the alter, view and delete refusals, the save checks with the
// credit limit and the search-field mapping. The screen reads its rows into
// these plain structs and shows what comes back.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Currency.h"
#include "records/rules/RegrasOrcamento.h"

namespace qv {

// One option of the new-record menu.
struct EspecieEditor {
    std::string_view menu;   // "Nova Venda"
    std::string_view chave;  // "Venda"
    std::string_view tipoRegistro;
    std::string_view modeloRegistro;
    bool paginaItens;
    std::string_view titulo; // "- Venda"
};

// The nine kinds, in the order of the menu table.
std::span<const EspecieEditor> EspeciesEditor();
const EspecieEditor* EspeciePorChave(std::string_view chave);
// The kind of a saved row; null for a pair no kind has.
const EspecieEditor* EspeciePorLinha(std::string_view tipoRegistro, std::string_view modeloRegistro);

// The options of the new-record menu from top to bottom, with "Importar Orçamento".
std::vector<std::string_view> OpcoesMenuNovoRegistro();

// The five pages of the edit page.
enum class PaginaRegistro { Empresa, Produto, Parcela, Complemento, NotaFiscal };

// The page that follows `atual` in the wizard.
PaginaRegistro ProximaPagina(PaginaRegistro atual, bool paginaItens, bool paginaNotaFiscal);
// The NF model the wizard opens the NF page with: "55" with items, "SS" without.
std::string_view ModeloNotaFiscalWizard(bool paginaItens);
// The whole walk from the company page back to it.
std::vector<PaginaRegistro> OrdemPaginas(bool paginaItens, bool paginaNotaFiscal);

// What the alter, view and delete rules read from the list row.
struct LinhaRegistroRegras {
    std::int32_t Referencia = 0;
    std::int32_t Parcela_Ref = 0;
    std::int32_t Integracao_Ref = 0;
    std::string BoletoGerado;
    std::string Origem;
    std::string Executado;
    std::int32_t NotaFiscal_Ref = 0;
    std::string NotaFiscal_Status;
    Currency Valor;
    std::string TipoRegistro;
    std::string ModeloRegistro;
    std::int32_t NumeroParcela = 0;
    Currency Frete;
    std::int32_t Transportadora_Ref = 0;
};

// The `Executado` of each installment of the record; nullopt when the read failed.
using ExecutadosParcelas = std::optional<std::vector<std::string>>;

// Alter and view rules: the message that refuses, empty when allowed. The
// installments are read only when the rules get that far (`lerParcelas`).
struct ResultadoValidacao {
    std::string mensagem;
    bool esconderNotaFiscal = false; // a refusal closes the NF page
};
ResultadoValidacao ValidarAlteracaoRegistro(const LinhaRegistroRegras& linha, bool isAlteracao, bool isExclusao,
                                            bool paginaNotaFiscal,
                                            const std::function<ExecutadosParcelas()>& lerParcelas);

// Delete rules after the alter rules: the refusal with its "Alerta#" prefix, empty to delete.
std::string ValidarExclusaoRegistro(const LinhaRegistroRegras& linha,
                                    const std::function<ExecutadosParcelas()>& lerParcelas,
                                    const std::function<bool()> possuiBoletoVinculado);

// The order field of a search on `campo` of type `tipo`.
// The back-end member a record or budget search field names; only the kind's member differs.
std::string CampoConsultaServidorCabecalho(std::string_view campo, std::string_view tipo, std::string_view membroTipo);
std::string CampoConsultaServidorRegistro(std::string_view campo, std::string_view tipo);

// What the save checks read.
struct DadosGravacaoRegistro {
    Currency total;    // the total shown
    Currency subTotal; // the sub total shown
    std::string TipoRegistro;
    std::string ModeloRegistro;
    bool paginaNotaFiscal = false;
    bool devolucaoVisivel = false;  // the NF page's returned-NF field is shown
    std::int32_t devolucaoRef = 0;  // the number typed there
    Currency LimiteCredito;
    std::string StatusEmpresa;
    Currency ValorInicialRegistroAtual;
};

// The credit in use as the back end answers it ("1500,25" or "1500/25");
// nullopt when it is no number (the request failed).
std::optional<Currency> LerCreditoUtilizado(std::string_view texto);
// Limit − (in use − the record's own earlier total).
Currency CreditoDisponivel(Currency limite, Currency emUso, Currency valorInicial);

extern const char* const MsgCreditoNaoVerificado;

// The save checks: the refusal, empty to save. `creditoUtilizado` is asked
// only when the credit limit applies.
std::string ValidarGravacaoRegistro(const DadosGravacaoRegistro& d,
                                    const std::function<std::string()>& creditoUtilizado);

// The order print of a row: refused (with "Alerta#") unless it is the first
// installment of goods or of a transfer; empty to print.
std::string ValidarImpressaoPedido(std::int32_t numeroParcela, std::string_view tipoRegistro,
                                   std::string_view modeloRegistro);
// 40 "Transferencia", 30 "Compra", 29 "Pedido_Termico" (desktop print type
// "T"), 28 "Pedido"; a row of no such kind gets no name.
RelatorioPadrao RelatorioPedido(std::string_view tipoRegistro, std::string_view modeloRegistro,
                                std::string_view tipoImpressaoDesktop);

// "Registro" rows of kind C are drawn green, D red.
bool LinhaDebito(std::string_view tipoRegistro);

} // namespace qv
