#include "operations/ExecucaoReceita.h"

namespace qv {

__extension__ using Int128 = __int128;

std::string TextoTotal(Currency valor) { return valor.roundHalfAwayFromZero(2).toCommaString(2); }

std::string TextoRentabilidade(Currency totalVenda, Currency totalCusto) {
    if (totalVenda <= Currency())
        return "0,00 (0%)";
    const Currency margem = (totalVenda - totalCusto).roundHalfAwayFromZero(2);
    // margin x 100 / sale, rounded to two decimals
    const Currency percentual = Currency::fractionHalfEven(static_cast<Int128>(margem.raw()) * 100 * Currency::Scale,
                                                           totalVenda.raw())
                                    .roundHalfAwayFromZero(2);
    return margem.toCommaString(2) + " (" + percentual.toCommaString(2) + "%)";
}

void ExecucaoReceita::mostrarTotais(Currency totalCusto) {
    Totais.TotalCusto = totalCusto.roundHalfAwayFromZero(2);
    Totais.TotalVenda = Currency::multiplyHalfAwayFromZero(Rendimento, ValorVenda).roundHalfAwayFromZero(2);
    Totais.Rentabilidade = TextoRentabilidade(Totais.TotalVenda, Totais.TotalCusto);
}

void ExecucaoReceita::RecalcularQuantidades(Currency receitas) {
    Currency totalCusto;
    if (RendimentoOriginal > Currency()) {
        Rendimento = Currency::multiplyHalfAwayFromZero(RendimentoOriginal, receitas);
        for (auto& l : Linhas) {
            l.quantidade = Currency::multiplyHalfAwayFromZero(receitas, l.quant_original);
            l.custoTotal = Currency::multiplyHalfAwayFromZero(l.custo, l.quantidade);
            totalCusto += l.custoTotal;
        }
    }
    mostrarTotais(totalCusto);
}

void ExecucaoReceita::RecustearLinha(std::size_t linha, Currency quantidade) {
    if (linha >= Linhas.size())
        return;
    auto& l = Linhas[linha];
    const Currency antes = l.custoTotal;
    l.quantidade = quantidade;
    l.custoTotal = Currency::multiplyHalfAwayFromZero(l.custo, l.quantidade);
    mostrarTotais(l.custoTotal + (Totais.TotalCusto - antes));
}

std::optional<Currency> ExecucaoReceita::CustoUnitario() const {
    // Lines added by hand can cost something while the yield is 0: nothing
    // to divide by, so the product's cost stays as it is.
    if (Totais.TotalCusto <= Currency() || Rendimento <= Currency())
        return std::nullopt;
    return Currency::fractionHalfEven(static_cast<Int128>(Totais.TotalCusto.raw()) * Currency::Scale,
                                      Rendimento.raw())
        .roundHalfAwayFromZero(2);
}

} // namespace qv
