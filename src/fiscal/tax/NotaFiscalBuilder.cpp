#include "fiscal/tax/NotaFiscalBuilder.h"

#include "fiscal/tax/CalculoImpostos.h"
#include "fiscal/tax/ExactValue.h"
#include "platform/Text.h"

namespace qv {

namespace {

std::string operacaoDoObjeto(const std::string& operacao, const TNotaFiscalClass& nf) {
    std::string op = operacao;
    if (nf.Entrada_ou_Saida == "Entrada" && !op.empty()) {
        switch (op[0]) {
        case '5': op[0] = '1'; break;
        case '6': op[0] = '2'; break;
        case '7': op[0] = '3'; break;
        default: break;
        }
    }
    if (!op.empty() && (op[0] == '1' || op[0] == '2' || op[0] == '3') &&
        text::digitsOnly(op.substr(1)) == "405") {
        op = std::string(1, op[0]) + "403";
    }
    return op;
}

void somarResultadosGuardados(TNotaFiscalClass& nf, const TItensNotaFiscalClass& i) {
    nf.Valor_Total_Base_ICMS += i.Valor_Base_ICMS;
    nf.Valor_Total_do_ICMS += i.Valor_ICMS;
    nf.Valor_Total_IPI += i.Valor_IPI;
    nf.Valor_Total_Base_IPI += i.Valor_Base_IPI;
    nf.Valor_Total_Base_ICMS_ST += i.Valor_Base_ICMS_ST;
    nf.Valor_Total_ICMS_ST += i.Valor_ICMS_ST;
    nf.Valor_Total_Base_FCP_ST += i.Valor_Base_FCP_ST;
    nf.Valor_Total_FCP_ST += i.Valor_FCP_ST;
    nf.Valor_Total_PIS += ExactValue::of(i.Valor_Base_PIS_COFINS).percent(i.PIS).r2();
    nf.Valor_Total_COFINS += ExactValue::of(i.Valor_Base_PIS_COFINS).percent(i.COFINS).r2();
    const Currency bruto = Currency::multiplyHalfEven(i.Quantidade, i.Valor_Unitario);
    nf.Valor_Total_Produtos += bruto;
    nf.Valor_Total_NF += bruto - i.Desconto + i.Valor_IPI + i.Valor_ICMS_ST + i.Valor_FCP_ST +
                         i.Rateamento_Despesas_Acessorias + i.Rateamento_Frete + i.Rateamento_Seguro;
}

void zerarTotais(TNotaFiscalClass& nf) {
    nf.Valor_Total_Base_ICMS = nf.Valor_Total_do_ICMS = nf.Valor_Total_Base_ICMS_ST = nf.Valor_Total_ICMS_ST =
        nf.Valor_Total_Base_FCP_ST = nf.Valor_Total_FCP_ST = nf.Valor_Total_IPI = nf.Valor_Total_Base_IPI =
            nf.Valor_Total_PIS = nf.Valor_Total_COFINS = nf.Valor_Total_Produtos = nf.Valor_Total_NF = Currency();
}

} // namespace

TItensNotaFiscalClass MontarObjetoNFItem(const NotaFiscalItemRow& row, const TNotaFiscalClass& nf,
                                         const TabelasFiscais& tabelas, bool calcular) {
    TItensNotaFiscalClass i;
    i.Referencia = row.referencia;
    i.ItemSequencial = row.ItemSequencial;
    i.Produto = row.Produto_Ref;
    i.Descricao = row.Produto_Desc;
    i.Unidade = row.Unidade;
    if (text::trim(i.Unidade).empty()) {
        if (const ProdutoFiscal* p = tabelas.produto(row.Produto_Ref)) {
            i.Unidade = p->Unidade;
        }
    }
    i.Quantidade = row.Quantidade;
    i.Valor_Unitario = row.ValorUnitario;
    i.Desconto = row.Desconto;
    i.Operacao = operacaoDoObjeto(row.Operacao, nf);
    i.NCM = row.Ncm;
    i.CEST = row.Cest;
    i.CST = row.Cst_Icms;
    i.CST_IPI = row.Cst_Ipi;
    i.IPI = textoAliquotaIpi(row.Ipi);
    i.CST_PIS = row.Cst_Pis;
    i.CST_COFINS = row.Cst_Cofins;
    i.ICMS = row.Icms;
    i.MVA = row.Mva;
    i.ICMS_ST = row.Icms_St;
    i.FCP = row.Fcp;
    i.FCP_ST = row.Fcp_St;
    i.PIS = row.Pis;
    i.COFINS = row.Cofins;
    i.Reducao_Base = row.ReducaoBase;
    i.Diferimento_ICMS = row.Diferimento;
    i.ICMS_Efetivo = row.ICMS_Efetivo;
    i.Valor_Base_ICMS_ST_Pauta = row.Base_St_Pauta;
    i.Valor_ICMS_ST_Pauta = row.Valor_St_Pauta;
    i.PrecoSugerido = row.PrecoSugerido;
    i.Rateamento_Frete = row.Rateio_Frete;
    i.Rateamento_Despesas_Acessorias = row.Rateio_Despesa;
    i.Valor_Base_ICMS_ST_Obs = row.BC_ST_Ret;
    i.ICMS_ST_Obs = row.ICMS_ST_Ret;
    i.ICMS_Obs = row.ICMS_Substituto;
    i.Aliquota_ICMS_ST_Obs = row.Aliq_ST_Ret;
    i.Valor_Base_FCP_ST_Obs = row.BC_FCP_ST_Ret;
    i.Aliq_FCP_ST_Obs = row.Aliq_FCP_ST_Ret;
    i.FCP_ST_Obs = row.FCP_ST_Ret;
    i.EAN_NFe = row.Ean;
    i.EAN_Trib_NFe = text::trim(row.Ean_Tributado).empty() ? row.Ean : row.Ean_Tributado;
    i.Codigo_ANP = row.codigo_ANP;
    i.Percentual_GLP_Petroleo = row.percentual_GLP_Petroleo;
    i.Percentual_GLP_GN_Nacional = row.percentual_GLP_GN_Nacional;
    i.Percentual_GLP_GN_Importado = row.percentual_GLP_GN_Importado;
    i.Valor_KG_GLP = row.valor_KG_GLP;
    i.Beneficio_Fiscal = row.CBenef;
    i.Valor_Base_PIS_COFINS = row.Valor_Base_PIS_COFINS;
    if (!calcular) {
        i.Valor_Base_ICMS = row.BaseCalculo_ICMS;
        i.Valor_ICMS = row.Valor_ICMS;
        i.Valor_Base_IPI = row.BaseCalculo_IPI;
        i.Valor_IPI = row.Valor_IPI;
        i.Valor_Base_ICMS_ST = row.BaseCalculo_ICMS_ST;
        i.Valor_ICMS_ST = row.Valor_ICMS_ST;
        i.Valor_Base_FCP = row.BaseCalculo_FCP;
        i.Valor_FCP = row.Valor_FCP;
        i.Valor_Base_FCP_ST = row.BaseCalculo_FCP_St;
        i.Valor_FCP_ST = row.Valor_FCP_St;
    }
    return i;
}

void MontarItensNotaFiscal(TNotaFiscalClass& nf, std::vector<NotaFiscalItemRow>& rows,
                           const TabelasFiscais& tabelas, bool calcular) {
    nf.Itens.clear();
    if (!calcular) {
        zerarTotais(nf);
    }
    int n = 0;
    for (NotaFiscalItemRow& row : rows) {
        if (row.Produto_Ref == 0) {
            continue;
        }
        row.ItemSequencial = ++n;
        TItensNotaFiscalClass item = MontarObjetoNFItem(row, nf, tabelas, calcular);
        if (row.AliqAproveitamento > Currency()) {
            nf.Aliquota_Aproveitamento_Simples = row.AliqAproveitamento;
        }
        if (!calcular) {
            somarResultadosGuardados(nf, item);
        }
        nf.Itens.push_back(std::move(item));
    }
}

} // namespace qv
