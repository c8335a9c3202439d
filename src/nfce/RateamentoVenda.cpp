#include "nfce/RateamentoVenda.h"

#include "data/common/FuncoesApoio.h"
#include "records/model/TClassRegistroCompleto.h"

#include <algorithm>

namespace qv::nfce {

SobraRateio RateamentoDesconto_Frete_Despesa(TClassRegistroCompleto& venda) {
    TFuncoesApoio::GravarLogLocal("TfrmNFCe.RateamentoDesconto_Frete_Despesa");
    Currency descontoItens, acrescimoItens;
    for (const auto& item : venda.ListaRegistroItem) {
        descontoItens += item->DescontoItem;
        acrescimoItens += item->AcressimoItem;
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
    return RatearDescontoFreteDespesa(venda, totais);
}

} // namespace qv::nfce
