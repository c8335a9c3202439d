#pragma once

#include "data/common/Tributacao.h"
#include "fiscal/tax/DadosRepassadosProduto.h"
#include "platform/Currency.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// The product's own fiscal data (products table of the local cache).
struct ProdutoFiscal : DadosRepassadosProduto {
    std::int64_t referencia = 0;
    std::int64_t Tributacao_Ref = 0;
    std::string Ncm;
    std::string Cest;
    Currency PrecoSugerido;
    std::string TipoItemSped;
    std::string Unidade;
};

// One row of a tax rule: the rule `referencia` for one state `Estado`.
struct TributacaoItem : tributacao::TClassTributacao_Item, tributacao::TributosFederais {
    std::int64_t referencia = 0;
    std::string Estado;
    Currency Base_St_Pauta;
    Currency Valor_St_Pauta;
    std::string CBenef;
    std::string Cst_Icms_Nao_Contribuinte;
    Currency Icms_Nao_Contribuinte;
    std::string CBenef_Nao_Contribuinte;
    std::string Ex_TIpi;
    Currency Aliquota_Aproveitamento;
    Currency Aliquota_Icms_Interna;
    Currency ReducaoBase;
    Currency Aliquota_Fcp_Interna;
    Currency Diferimento;
};

// A CFOP row that may carry a tax rule of its own.
struct CfopTributacao {
    std::string codigo;  // "9.999-9"
    std::int64_t Tributacao_Ref = 0;
};

// The cached tables the taxation pass reads; lookups are by value.
struct TabelasFiscais {
    std::vector<ProdutoFiscal> produtos;
    std::vector<TributacaoItem> tributacoes;
    std::vector<CfopTributacao> cfops;

    const ProdutoFiscal* produto(std::int64_t referencia) const;
    const TributacaoItem* tributacao(std::int64_t referencia, const std::string& estado) const;
    // The rule of the first CFOP row whose code begins with the fiscal code; 0 when none.
    std::int64_t tributacaoDoCfop(const std::string& codigoFiscal) const;
};

} // namespace qv
