#pragma once

#include "fiscal/tax/DadosRepassadosProduto.h"
#include "platform/Currency.h"

#include <cstdint>
#include <string>

namespace qv {

// One item row of a record as the fiscal stages read and write it: the
// page copies its item dataset into these and back. Rates are percentages.
struct NotaFiscalItemRow : DadosRepassadosProduto {
    std::int64_t referencia = 0;  // the item's own key; 0 while not saved
    int ItemSequencial = 0;       // position in the tax object, set by the build
    std::int64_t Produto_Ref = 0; // 0: a row without a product
    std::string Produto_Desc;
    std::string Unidade;
    std::string Ean;
    std::string Ean_Tributado;
    Currency Quantidade;
    Currency ValorUnitario;
    Currency Desconto;
    Currency Rateio_Frete;
    Currency Rateio_Despesa;
    std::string Operacao;

    // Tax data copied from the product and its tax rule.
    std::int64_t Tributacao_Ref = 0;
    std::string Ncm;
    std::string Cest;
    Currency Quantidade_Nota_Fiscal;
    Currency ValorUnitario_Nota_Fiscal;
    Currency ValorTotal;
    std::string Cst_Icms;
    Currency Icms;
    Currency Mva;
    Currency Icms_St;
    Currency Base_St_Pauta;
    Currency Valor_St_Pauta;
    Currency Fcp_St;
    Currency Fcp;
    std::string CBenef;
    Currency PrecoSugerido;
    std::string Cst_Ipi;
    Currency Ipi;
    std::string Ex_TIpi;
    std::string Cst_Pis;
    Currency Pis;
    std::string Cst_Cofins;
    Currency Cofins;
    Currency AliqAproveitamento;
    Currency Aliquota_Icms_Interna;
    Currency ReducaoBase;
    Currency FCPESTADO;
    Currency ICMSESTADO;
    Currency Diferimento;
    std::string TipoItemSped;

    // Results of the calculation.
    Currency BaseCalculo_ICMS;
    Currency Valor_ICMS;
    Currency BaseCalculo_IPI;
    Currency Valor_IPI;
    Currency BaseCalculo_ICMS_ST;
    Currency Valor_ICMS_ST;
    Currency BaseCalculo_FCP;
    Currency Valor_FCP;
    Currency BaseCalculo_FCP_St;
    Currency Valor_FCP_St;
    Currency Valor_Base_PIS_COFINS;

    // ICMS partilha (DIFAL).
    Currency PERCENTUAL_PARTILHA;
    Currency ICMS_INTERESTADUAL;
    Currency BC_UF_DESTINO;
    Currency FCP_UF_DESTINO;
    Currency ICMS_UF_DESTINO;
    Currency VALOR_FCP_UF_DESTINO;
    Currency VALOR_ICMS_UF_DESTINO;
    Currency VALOR_ICMS_UF_REMETENTE;
    std::string isICMSPartilhaItem;
};

} // namespace qv
