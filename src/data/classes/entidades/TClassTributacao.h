#pragma once

#include <cstdint>
#include <string>

#include "data/classes/TClassBase.h"
#include "data/classes/TClassCadastro.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

namespace qv {

// Tax rules with their per-state items, CFOP, series and models, intermediaries.

class TClassTributacao : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Descricao;
    std::string Cst_Icms;
    Currency Icms;
    Currency Aliquota_Icms_Interna;
    Currency Aliquota_Fcp_Interna;
    std::string Cst_Ipi;
    Currency Ipi;
    std::string Ex_TIpi;
    Currency Mva;
    Currency Icms_St;
    std::string Cst_Pis_Ent;
    Currency Pis_Ent;
    std::string Cst_Pis_Sai;
    Currency Pis_Sai;
    std::string Cst_Cofins_Ent;
    Currency Cofins_Ent;
    std::string Cst_Cofins_Sai;
    Currency Cofins_Sai;
    std::string Natureza_Receita_Pis_Cofins;
    std::string Codigo_Receita_Pis;
    std::string Codigo_Receita_Cofins;
    Currency Fcp;
    Currency Fcp_St;
    Currency Aliquota_Aproveitamento;
    // The state item's credit rate as the rule list shows it (the table's own name).
    Currency AliquotaAproveitamento;
    std::string cst_ICMS_Nao_Contribuinte;
    Currency icms_Nao_Contribuinte;
    Currency base_ST_Pauta;
    Currency valor_ST_Pauta;
    std::string Estado;
    Currency ReducaoBase;
    DateTime UltimaAlteracao;
    std::string CBenef;
    std::string CBenef_Nao_Contribuinte;
    Currency Diferimento;
};

class TClassTributacao_Item : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Estado;
    std::int32_t Tributacao_Ref = 0;
    std::string Cst_Icms;
    Currency Icms;
    Currency Aliquota_Icms_Interna;
    Currency Aliquota_Fcp_Interna;
    Currency Mva;
    Currency Icms_St;
    Currency Fcp;
    Currency Fcp_St;
    Currency AliquotaAproveitamento;
    std::string cst_ICMS_Nao_Contribuinte;
    Currency icms_Nao_Contribuinte;
    Currency base_ST_Pauta;
    Currency valor_ST_Pauta;
    Currency ReducaoBase;
    DateTime UltimaAlteracao;
    std::string CBenef;
    std::string CBenef_Nao_Contribuinte;
    Currency Diferimento;
};

class TClassCfop : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Codigo;
    std::string Descricao;
    std::int32_t SerieModelo_Ref = 0;
    std::string SerieModelo_Desc;
    std::string Serie;
    std::string Modelo;
    std::string Emitente;
    std::int32_t Numeracao_Nf = 0;
    std::string Cfop_Desc;
    std::int32_t Tributacao_Ref = 0;
    std::string Tributacao_Desc;
    Currency AliquotaAproveitamento;
    std::string Permitir_Alt;
    std::string Obs;
    std::string Subs_Tributaria;
    std::string TipoNotaFiscal;
    std::string TipoMercadoria;
    DateTime UltimaAlteracao;
    std::string Prioridade;
    std::string BaseCreditoPisCofins;
    std::int32_t PlanoContasContabil_Ref = 0;
    std::string PlanoContasContabil_Desc;
    std::string Exibir_Total_Impostos;
    std::string Forcar_Valor;
};

class TClassCfopSMN : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Descricao;
    std::string Serie;
    std::string SubSerie;
    std::string Modelo;
    std::int32_t Numeracao_Nf = 0;
    DateTime UltimaAlteracao;
};

class TClassIntermediador : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Descricao;
    std::string CNPJ;
    std::string Identificador;
    DateTime UltimaAlteracao;
};

} // namespace qv
