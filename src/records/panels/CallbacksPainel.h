#pragma once

#include <functional>
#include <string>

#include "platform/Currency.h"

namespace qv {

// The pick list and the item panels tell their host what happened to a
// product: `Item` 0 or above when it was found (also when a rule refused
// it), below 0 when not; `ForcarConsultaReferencia` is passed along.
using TProcAdicionaProdutoEditVenda = std::function<void(int Item, bool ForcarConsultaReferencia)>;
// A line for the sale log (a kit's price correction).
using TProcAdicionaTextoVenda = std::function<void(const std::string& Texto)>;

// The host screen of the panels: it recomputes the record total and, as the
// flags ask, calls the installment panel back to re-split.
class HostTotais {
public:
    virtual ~HostTotais() = default;
    virtual Currency CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) = 0;
};

// The fields of a panel's editing row, for the focus moves the rules ask for.
enum class CampoPainel {
    Produto,
    Quantidade,
    ValorUnitario,
    Serie,
    ConsultaProduto,
    NumeroPedido,
    Obs,
    NumeroComanda,
    Valor,
};

} // namespace qv
