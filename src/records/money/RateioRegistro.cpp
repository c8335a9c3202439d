#include "records/money/RateioRegistro.h"

#include <algorithm>
#include <vector>

#include "records/model/TClassRegistroCompleto.h"
#include "records/money/ArredondamentoRegistro.h"

namespace qv {

namespace {

Currency positivo(Currency v) {
    return std::max(v, Currency());
}

// A share never takes a line below one cent nor goes beyond what is left.
Currency limitar(Currency parte, Currency valorLinha, Currency restante) {
    if (parte >= valorLinha) {
        parte = valorLinha - UmCentavo;
    }
    return std::clamp(parte, Currency(), restante);
}

} // namespace

SobraRateio RatearDescontoFreteDespesa(std::span<LinhaRateio> linhas, const TotaisParcelas& totais) {
    Currency desconto = positivo(totais.desconto);
    Currency frete = positivo(totais.frete);
    Currency despesa = positivo(totais.despesa + totais.juros);
    const Razao5 razaoDesconto = Razao5::de(desconto, totais.valorTotal);
    const Razao5 razaoFrete = Razao5::de(frete, totais.valorTotal);
    const Razao5 razaoDespesa = Razao5::de(despesa, totais.valorTotal);

    // Every line starts from its own values, so nothing of an earlier spread stays.
    std::vector<Currency> bruto(linhas.size());
    std::vector<bool> recebe(linhas.size());
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        LinhaRateio& l = linhas[i];
        bruto[i] = ValorBrutoLinha(l.Quantidade, l.ValorUnitario);
        l.Desconto = l.DescontoItem;
        l.ValorTotal = bruto[i] - l.Desconto;
        l.Rateio_Frete = Currency();
        l.Rateio_Despesa = l.AcressimoItem;
        recebe[i] = l.Produto_Ref > 0 && l.ValorTotal > Currency();
    }

    for (std::size_t i = 0; i < linhas.size(); ++i) {
        if (!recebe[i]) {
            continue;
        }
        LinhaRateio& l = linhas[i];
        if (desconto > Currency()) {
            const Currency parte = limitar(razaoDesconto.aplicar2(l.ValorTotal), l.ValorTotal, desconto);
            l.Desconto += parte;
            desconto -= parte;
        }
        l.ValorTotal = bruto[i] - l.Desconto;
        if (frete > Currency()) {
            const Currency parte = limitar(razaoFrete.aplicar2(l.ValorTotal), l.ValorTotal, frete);
            l.Rateio_Frete = parte;
            frete -= parte;
        }
        if (despesa > Currency()) {
            const Currency parte = limitar(razaoDespesa.aplicar2(l.ValorTotal), l.ValorTotal, despesa);
            l.Rateio_Despesa += parte;
            despesa -= parte;
        }
    }

    // Rounding rests: freight and expenses wholly to the first line that takes
    // shares, the discount to the first lines that can still take it.
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        if (desconto.isZero() && frete.isZero() && despesa.isZero()) {
            break;
        }
        if (!recebe[i]) {
            continue;
        }
        LinhaRateio& l = linhas[i];
        if (desconto > Currency()) {
            Currency parte = desconto;
            if (parte >= l.ValorTotal) {
                parte = l.ValorTotal - UmCentavo;
            }
            if (parte > Currency()) {
                l.Desconto += parte;
                desconto -= parte;
            }
        }
        l.ValorTotal = bruto[i] - l.Desconto;
        l.Rateio_Frete += frete;
        frete = Currency();
        l.Rateio_Despesa += despesa;
        despesa = Currency();
    }
    return {desconto, frete, despesa};
}

Currency ParteLinha(const LinhaRateio& linha) {
    return linha.ValorTotal + linha.Rateio_Frete + linha.Rateio_Despesa;
}

TotaisParcelas TotaisDasParcelas(const TClassRegistroCompleto& registro) {
    TotaisParcelas t;
    for (const auto& p : registro.ListaRegistro) {
        t.desconto += p->Desconto;
        t.juros += p->Juros;
        t.frete += p->Frete;
        t.despesa += p->Despesa;
        t.valorTotal += p->ValorTotal;
    }
    return t;
}

SobraRateio RatearDescontoFreteDespesa(TClassRegistroCompleto& registro) {
    return RatearDescontoFreteDespesa(registro, TotaisDasParcelas(registro));
}

SobraRateio RatearDescontoFreteDespesa(TClassRegistroCompleto& registro, const TotaisParcelas& totais) {
    std::vector<LinhaRateio> linhas;
    linhas.reserve(registro.ListaRegistroItem.count());
    for (const auto& item : registro.ListaRegistroItem) {
        LinhaRateio l;
        l.Produto_Ref = item->Produto_Ref;
        l.Quantidade = item->Quantidade;
        l.ValorUnitario = item->ValorUnitario;
        l.DescontoItem = item->DescontoItem;
        l.AcressimoItem = item->AcressimoItem;
        linhas.push_back(l);
    }
    const SobraRateio sobra = RatearDescontoFreteDespesa(linhas, totais);
    std::size_t i = 0;
    for (auto& item : registro.ListaRegistroItem) {
        const LinhaRateio& l = linhas[i++];
        item->Desconto = l.Desconto;
        item->ValorTotal = l.ValorTotal;
        item->Rateio_Frete = l.Rateio_Frete;
        item->Rateio_Despesa = l.Rateio_Despesa;
    }
    return sobra;
}

} // namespace qv
