#include "nfce/RateamentoVenda.h"

#include "data/common/FuncoesApoio.h"
#include "records/model/TClassRegistroCompleto.h"

#include <algorithm>
#include <vector>

namespace qv::nfce {

SobraRateio RateamentoDesconto_Frete_Despesa(TClassRegistroCompleto& venda) {
    TFuncoesApoio::GravarLogLocal("TfrmNFCe.RateamentoDesconto_Frete_Despesa");
    std::vector<LinhaRateio> linhas;
    linhas.reserve(venda.ListaRegistroItem.count());
    Currency descontoItens, acrescimoItens;
    for (const auto& item : venda.ListaRegistroItem) {
        LinhaRateio l;
        l.Produto_Ref = item->Produto_Ref;
        l.Quantidade = item->Quantidade;
        l.ValorUnitario = item->ValorUnitario;
        l.DescontoItem = item->DescontoItem;
        l.AcressimoItem = item->AcressimoItem;
        descontoItens += item->DescontoItem;
        acrescimoItens += item->AcressimoItem;
        linhas.push_back(l);
    }
    TotaisParcelas totais;
    for (const auto& p : venda.ListaRegistro) {
        totais.desconto += p->Desconto;
        totais.frete += p->Frete;
        totais.despesa += p->Despesa;
        totais.valorTotal += p->ValorTotal + p->Desconto - p->Frete - p->Despesa;
    }
    totais.desconto = std::max(totais.desconto - descontoItens, Currency());
    totais.despesa = std::max(totais.despesa - acrescimoItens, Currency());

    const SobraRateio sobra = RatearDescontoFreteDespesa(linhas, totais);
    std::size_t i = 0;
    for (auto& item : venda.ListaRegistroItem) {
        const LinhaRateio& l = linhas[i++];
        item->Desconto = l.Desconto;
        item->ValorTotal = l.ValorTotal;
        item->Rateio_Frete = l.Rateio_Frete;
        item->Rateio_Despesa = l.Rateio_Despesa;
    }
    return sobra;
}

} // namespace qv::nfce
