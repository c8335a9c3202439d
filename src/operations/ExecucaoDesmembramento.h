#pragma once

#include "operations/ExecucaoReceita.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// The retained-ST values of the parent product, split with the items.
struct ValoresSTRetido {
    Currency BC_ST_Ret;
    Currency ICMS_ST_Ret;
    Currency ICMS_Substituto;
    Currency Aliq_ST_Ret;
    Currency BC_FCP_ST_Ret;
    Currency Aliq_FCP_ST_Ret;
    Currency FCP_ST_Ret;
    Currency ICMS_Efetivo;
};

struct LinhaExecucaoDesmembramento {
    std::int32_t referencia = 0;
    std::int32_t Desmembramento_Ref = 0;
    std::int32_t produto_Ref = 0;
    std::string produto_Desc;
    Currency percentual;
    Currency quantidade;
    Currency Custo;
    Currency CustoTotal;
    Currency Venda;
    Currency VendaTotal;
    ValoresSTRetido st;
};

// The new cost and retained-ST values of one item product.
struct CustoItemDesmembramento {
    std::int32_t Produto_Ref = 0;
    Currency Custo;
    ValoresSTRetido st;
};

// A dismembering run: the parent quantity less the discard is split by the
// lines' shares, the parent's cost and retained ST by the same shares.
class ExecucaoDesmembramento {
public:
    Currency VCustoPrincipal;
    ValoresSTRetido Principal;
    std::vector<LinhaExecucaoDesmembramento> Linhas;
    TotaisExecucao Totais;

    void RecalcularQuantidades(Currency quantidade, Currency descarte);
    // A quantity typed on one line: costed at that line's own product cost.
    void RecustearLinha(std::size_t linha, Currency quantidade);
    // The item products' new costs, in line order. Lines without a product
    // or without a quantity keep their cost: their share would otherwise
    // become the cost of one unit.
    std::vector<CustoItemDesmembramento> CustosItens() const;

private:
    void mostrarTotais(Currency totalCusto, Currency totalVenda);
};

// Whether the shares add up to 100 once the sum is rounded to two decimals.
bool PercentuaisCompletos(const std::vector<Currency>& percentuais);
// The sum of the shares, rounded to two decimals.
Currency SomaPercentuais(const std::vector<Currency>& percentuais);
// The save refusal of shares that do not add up to 100 (three lines).
std::string MensagemPercentuais(Currency soma);

} // namespace qv
