#pragma once

// What the sale's taxation pass reads, registered on the stand-in back end.

#include <string>

namespace qv {
class TClassRegistroCompleto;
} // namespace qv

namespace qv::nfce::teste {

// On the stand-in back end: the sale's products with one tax rule (CSOSN
// 102, PIS and COFINS 49), the rule's row for the state `uf` and the NFC-e
// CFOP rows; the lines then point at those products and carry no tax data of
// their own (the save's taxation pass gives it to them).
void cadastrarProdutos(TClassRegistroCompleto& r, const std::string& uf = "SP");

// `r` as a new sale (no reference, its note without number or links) whose
// products are registered as above: the sale the kill tests repeat.
void prepararVendaRepetida(TClassRegistroCompleto& r, const std::string& uf);

// Cash ("DINHEIRO", form 01) and a TEF credit card ("CARTÃO DE CRÉDITO",
// form 03), active; their references.
struct TiposPagamento {
    int dinheiro = 0, cartao = 0;
};
TiposPagamento cadastrarTiposPagamento();

} // namespace qv::nfce::teste
