#include "fiscal/tax/TotaisFiscais.h"

#include "fiscal/tax/ExactValue.h"

namespace qv {

namespace {

const TItensNotaFiscalClass* itemDaLinha(const TNotaFiscalClass& nf, const NotaFiscalItemRow& row) {
    for (const TItensNotaFiscalClass& item : nf.Itens) {
        const bool mesmo = row.referencia != 0
                               ? item.Referencia == row.referencia
                               : item.Referencia == 0 && item.ItemSequencial == row.ItemSequencial;
        if (mesmo) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace

TotaisNotaFiscal CarregarTotais(TNotaFiscalClass& nf, const std::optional<ServicoIcms>& servico) {
    if (servico) {
        nf.Valor_Total_Base_ICMS = servico->BaseCalculo_Icms_Servico;
        nf.Valor_Total_do_ICMS =
            ExactValue::of(servico->BaseCalculo_Icms_Servico).percent(servico->Aliquota_ICMS_Servico).r2();
    }
    TotaisNotaFiscal t;
    t.Valor_Total_Base_ICMS = nf.Valor_Total_Base_ICMS;
    t.Valor_Total_ICMS = nf.Valor_Total_do_ICMS;
    t.Valor_Total_Base_ICMS_ST = nf.Valor_Total_Base_ICMS_ST;
    t.Valor_Total_ICMS_ST = nf.Valor_Total_ICMS_ST;
    t.Valor_Total_IPI = nf.Valor_Total_IPI;
    t.Valor_Total_Base_FCP_ST = nf.Valor_Total_Base_FCP_ST;
    t.Valor_Total_FCP_ST = nf.Valor_Total_FCP_ST;
    t.Valor_Total_Produtos = nf.Valor_Total_Produtos;
    t.ValorTotal = nf.Valor_Total_NF;
    t.Valor_Total_PIS = nf.Valor_Total_PIS;
    t.Valor_Total_COFINS = nf.Valor_Total_COFINS;
    t.Valor_Total_Base_IPI = nf.Valor_Total_Base_IPI;
    return t;
}

void CarregarTotaisItens(const TNotaFiscalClass& nf, std::vector<NotaFiscalItemRow>& rows) {
    for (NotaFiscalItemRow& row : rows) {
        if (row.ItemSequencial < 1) {
            continue;
        }
        const TItensNotaFiscalClass* item = itemDaLinha(nf, row);
        if (!item) {
            continue;
        }
        row.Icms = item->ICMS;
        row.BaseCalculo_ICMS = item->Valor_Base_ICMS;
        row.Valor_ICMS = item->Valor_ICMS;
        row.BaseCalculo_IPI = item->Valor_Base_IPI;
        row.Valor_IPI = item->Valor_IPI;
        row.BaseCalculo_ICMS_ST = item->Valor_Base_ICMS_ST;
        row.Valor_ICMS_ST = item->Valor_ICMS_ST;
        row.BaseCalculo_FCP = item->Valor_Base_FCP;
        row.Valor_FCP = item->Valor_FCP;
        row.BaseCalculo_FCP_St = item->Valor_Base_FCP_ST;
        row.Valor_FCP_St = item->Valor_FCP_ST;
        row.Valor_Base_PIS_COFINS = item->Valor_Base_PIS_COFINS;
    }
}

} // namespace qv
