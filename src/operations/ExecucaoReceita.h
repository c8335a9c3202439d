#pragma once

#include "platform/Currency.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// The totals a recipe or dismembering run shows; the labels are written
// from these values and never read back.
struct TotaisExecucao {
    Currency TotalCusto; // rounded to two decimals
    Currency TotalVenda; // rounded to two decimals
    std::string Rentabilidade;
};

// "75,00 (93,75%)": the margin and its share of the sale; "0,00 (0%)"
// without a sale.
std::string TextoRentabilidade(Currency totalVenda, Currency totalCusto);
// The two-decimal total label text: "1234,50".
std::string TextoTotal(Currency valor);

struct LinhaExecucaoReceita {
    std::int32_t referencia = 0;
    std::int32_t Receita_Ref = 0;
    std::int32_t produto_Ref = 0;
    std::string produto_Desc;
    Currency quantidade;
    Currency quant_original; // per batch; 0 for a line added in the dialog
    Currency custo;
    Currency custoTotal;
};

// A recipe run: batches scale the yield and the ingredients; the total cost
// and sale follow.
class ExecucaoReceita {
public:
    Currency RendimentoOriginal; // the recipe's yield per batch
    Currency ValorVenda;         // sale price of the finished product
    Currency Rendimento;         // the yield shown (batches x the recipe's)
    std::vector<LinhaExecucaoReceita> Linhas;
    TotaisExecucao Totais;

    // Scales to `receitas` batches. A recipe without yield touches no line
    // and shows a cost of 0.
    void RecalcularQuantidades(Currency receitas);
    // A quantity typed on one line: that line is costed at its own cost.
    void RecustearLinha(std::size_t linha, Currency quantidade);
    // The finished product's new unit cost, rounded to two decimals; none
    // when there is no cost or no yield to spread it over.
    std::optional<Currency> CustoUnitario() const;

private:
    void mostrarTotais(Currency totalCusto);
};

} // namespace qv
