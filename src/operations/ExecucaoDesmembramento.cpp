#include "operations/ExecucaoDesmembramento.h"

#include "data/common/BrazilianNumber.h"

namespace qv {

__extension__ using Int128 = __int128;
namespace {

// value x percent / 100
Currency parte(Currency valor, Currency percentual) {
    return Currency::fractionHalfEven(static_cast<Int128>(valor.raw()) * percentual.raw(),
                                      static_cast<Int128>(100) * Currency::Scale);
}

} // namespace

void ExecucaoDesmembramento::mostrarTotais(Currency totalCusto, Currency totalVenda) {
    Totais.TotalCusto = totalCusto.roundHalfAwayFromZero(2);
    Totais.TotalVenda = totalVenda.roundHalfAwayFromZero(2);
    Totais.Rentabilidade = TextoRentabilidade(Totais.TotalVenda, Totais.TotalCusto);
}

void ExecucaoDesmembramento::RecalcularQuantidades(Currency quantidade, Currency descarte) {
    const Currency totalCusto = Currency::multiplyHalfAwayFromZero(quantidade, VCustoPrincipal);
    Currency totalVenda;
    for (auto& l : Linhas) {
        const Currency p = l.percentual;
        l.quantidade = parte(quantidade - descarte, p);
        l.CustoTotal = parte(totalCusto, p);
        l.VendaTotal = Currency::multiplyHalfAwayFromZero(l.Venda, l.quantidade);
        l.st.BC_ST_Ret = parte(Principal.BC_ST_Ret, p);
        l.st.ICMS_ST_Ret = parte(Principal.ICMS_ST_Ret, p);
        l.st.ICMS_Substituto = parte(Principal.ICMS_Substituto, p);
        l.st.Aliq_ST_Ret = Principal.Aliq_ST_Ret;
        l.st.BC_FCP_ST_Ret = parte(Principal.BC_FCP_ST_Ret, p);
        l.st.Aliq_FCP_ST_Ret = Principal.Aliq_FCP_ST_Ret;
        l.st.FCP_ST_Ret = parte(Principal.FCP_ST_Ret, p);
        l.st.ICMS_Efetivo = Principal.ICMS_Efetivo;
        totalVenda += l.VendaTotal;
    }
    mostrarTotais(totalCusto, totalVenda);
}

void ExecucaoDesmembramento::RecustearLinha(std::size_t linha, Currency quantidade) {
    if (linha >= Linhas.size())
        return;
    auto& l = Linhas[linha];
    const Currency custoAntes = l.CustoTotal;
    const Currency vendaAntes = l.VendaTotal;
    l.quantidade = quantidade;
    l.CustoTotal = Currency::multiplyHalfAwayFromZero(l.Custo, l.quantidade);
    l.VendaTotal = Currency::multiplyHalfAwayFromZero(l.Venda, l.quantidade);
    mostrarTotais(l.CustoTotal + (Totais.TotalCusto - custoAntes), l.VendaTotal + (Totais.TotalVenda - vendaAntes));
}

std::vector<CustoItemDesmembramento> ExecucaoDesmembramento::CustosItens() const {
    std::vector<CustoItemDesmembramento> custos;
    for (const auto& l : Linhas) {
        if (l.produto_Ref <= 0 || l.quantidade <= Currency())
            continue;
        CustoItemDesmembramento c;
        c.Produto_Ref = l.produto_Ref;
        c.Custo = Currency::fractionHalfEven(static_cast<Int128>(l.CustoTotal.raw()) * Currency::Scale,
                                             l.quantidade.raw());
        c.st = l.st;
        custos.push_back(c);
    }
    return custos;
}

Currency SomaPercentuais(const std::vector<Currency>& percentuais) {
    Currency soma;
    for (Currency p : percentuais)
        soma += p;
    return soma.roundHalfAwayFromZero(2);
}

bool PercentuaisCompletos(const std::vector<Currency>& percentuais) {
    return SomaPercentuais(percentuais) == Currency::fromUnits(100);
}

std::string MensagemPercentuais(Currency soma) {
    return "A soma dos percentuais dos produtos dever ser igual a 100!\rA soma atual é " +
           brazilian::formatGeneral(soma.roundHalfAwayFromZero(2).toDouble()) + "\rA gravação será abortada!";
}

} // namespace qv
