#pragma once

#include "platform/Currency.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The rules of price tables and kits, without a screen.
namespace qv::cadastro {

// "Multiplicador" 0, "Por Produto" 1, anything else 2 ("Multip + Produto").
int IndiceTipoTabela(std::string_view tipoTabelaProduto);

// What a kind of price table lets the user type: the multiplier, the items.
struct AreasTipoTabela {
    bool multiplicador = true;
    bool itens = false;
};
AreasTipoTabela AreasDoTipoTabela(int indice);

// Where a product picked for a price table goes, among the items' products
// (0 for an item without one) with the list on `atual`: the item that holds
// it already, when the current item has no product yet or the code was
// typed; else the current item. `limparAtual`: the current item gives up
// its product (the list moves away from it). `precoInicial`: the item gets
// the price 1 to be typed over; an item that holds the product already
// keeps the price typed for it.
struct EscolhaItemTabela {
    int indice = 0;
    bool limparAtual = false;
    bool precoInicial = true;
};
EscolhaItemTabela EscolherItemTabela(const std::vector<std::int32_t>& produtos, int atual, std::int32_t escolhido,
                                     bool silencioso);

// A kit item's quantity: zero or below counts as one.
double QuantidadeItemKit(double quantidade);
// Unit value times quantity, to the cent's four decimals.
Currency TotalItemKit(Currency unitario, double quantidade);

} // namespace qv::cadastro
