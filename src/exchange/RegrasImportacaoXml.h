#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "exchange/DocumentoEntrada.h"
#include "platform/Currency.h"

// The purchase import's rules that need no back end: entry CFOP, the
// predominant CFOP, the installment split, per-unit tax values, the texts
// the NF header takes.
namespace qv {

class TClassProduto;

// 5xxx -> 1xxx, 6xxx -> 2xxx, 7xxx -> 3xxx (x405 -> x403); anything else: empty.
std::string CfopEntrada(std::string_view cfopXml);
// The value met most often, the first seen on a tie; empty for no values.
std::string CfopPredominante(const std::vector<std::string>& cfops);
// Header CFOPs offered: "1…" within the state, "2…"/"3…" across states.
bool CfopCabecalhoPermitido(std::string_view codigo, std::string_view ufPropria, std::string_view ufEmitente);
// Spaces collapsed, accents and special characters replaced, "\" -> "/".
std::string AjustarTextoImportacao(std::string_view texto);

// The value of one unit: v / quantidade to four decimals, ties to even.
Currency PorUnidade(Currency v, Currency quantidade);
// Quantidade x ValorUnitario - Desconto to two decimals, half away from zero.
Currency ValorTotalItemImportacao(Currency quantidade, Currency valorUnitario, Currency desconto);

struct ValoresParcelaImportacao {
    Currency ValorOriginal, Valor, Frete, Despesa;
};
// Installment `indice` (0-based) of the document: without duplicates the whole
// value less freight, expenses and ST; with n duplicates each carries 1/n of them.
ValoresParcelaImportacao ValoresParcela(const DocumentoEntrada& d, int indice);

// The withheld-ST data of an item, per unit, into the product (untouched
// when the item has no ST base or no quantity).
void AplicarDadosSTProduto(const ItemEntrada& item, TClassProduto& produto);

std::string TextoFretePorConta(std::string_view modFrete);
std::string TextoTipoConsumidor(std::string_view indFinal);
std::string TextoPresencaConsumidor(std::string_view indPres);

// "99.999.999/9999-99" for 14 digits; other text unchanged.
std::string MascararCnpj(std::string_view cnpj);
// The CEP padded to eight digits, "99999-999".
std::string MascararCep(std::string_view cep);

} // namespace qv
