#include "data/classes/entidades/TClassTributacao.h"

namespace qv {

const ClassDescriptor& TClassTributacao::classDescriptor() {
    static const ClassDescriptor d =
        Describe<TClassTributacao>("TClassTributacao")
            .property("Descricao", &TClassTributacao::Descricao)
            .property("Cst_Icms", &TClassTributacao::Cst_Icms)
            .property("Icms", &TClassTributacao::Icms)
            .property("Aliquota_Icms_Interna", &TClassTributacao::Aliquota_Icms_Interna)
            .property("Aliquota_Fcp_Interna", &TClassTributacao::Aliquota_Fcp_Interna)
            .property("Cst_Ipi", &TClassTributacao::Cst_Ipi)
            .property("Ipi", &TClassTributacao::Ipi)
            .property("Ex_TIpi", &TClassTributacao::Ex_TIpi)
            .property("Mva", &TClassTributacao::Mva)
            .property("Icms_St", &TClassTributacao::Icms_St)
            .property("Cst_Pis_Ent", &TClassTributacao::Cst_Pis_Ent)
            .property("Pis_Ent", &TClassTributacao::Pis_Ent)
            .property("Cst_Pis_Sai", &TClassTributacao::Cst_Pis_Sai)
            .property("Pis_Sai", &TClassTributacao::Pis_Sai)
            .property("Cst_Cofins_Ent", &TClassTributacao::Cst_Cofins_Ent)
            .property("Cofins_Ent", &TClassTributacao::Cofins_Ent)
            .property("Cst_Cofins_Sai", &TClassTributacao::Cst_Cofins_Sai)
            .property("Cofins_Sai", &TClassTributacao::Cofins_Sai)
            .property("Natureza_Receita_Pis_Cofins", &TClassTributacao::Natureza_Receita_Pis_Cofins)
            .property("Codigo_Receita_Pis", &TClassTributacao::Codigo_Receita_Pis)
            .property("Codigo_Receita_Cofins", &TClassTributacao::Codigo_Receita_Cofins)
            .property("Fcp", &TClassTributacao::Fcp)
            .property("Fcp_St", &TClassTributacao::Fcp_St)
            .property("Aliquota_Aproveitamento", &TClassTributacao::Aliquota_Aproveitamento)
            .property("AliquotaAproveitamento", &TClassTributacao::AliquotaAproveitamento)
            .property("cst_ICMS_Nao_Contribuinte", &TClassTributacao::cst_ICMS_Nao_Contribuinte)
            .property("icms_Nao_Contribuinte", &TClassTributacao::icms_Nao_Contribuinte)
            .property("base_ST_Pauta", &TClassTributacao::base_ST_Pauta)
            .property("valor_ST_Pauta", &TClassTributacao::valor_ST_Pauta)
            .property("Estado", &TClassTributacao::Estado)
            .property("ReducaoBase", &TClassTributacao::ReducaoBase)
            .property("UltimaAlteracao", &TClassTributacao::UltimaAlteracao)
            .property("CBenef", &TClassTributacao::CBenef)
            .property("CBenef_Nao_Contribuinte", &TClassTributacao::CBenef_Nao_Contribuinte)
            .property("Diferimento", &TClassTributacao::Diferimento)
            .inherit(TClassCadastro::classDescriptor());
    return d;
}

const ClassDescriptor& TClassTributacao_Item::classDescriptor() {
    static const ClassDescriptor d =
        Describe<TClassTributacao_Item>("TClassTributacao_Item")
            .property("Estado", &TClassTributacao_Item::Estado)
            .property("Tributacao_Ref", &TClassTributacao_Item::Tributacao_Ref)
            .property("Cst_Icms", &TClassTributacao_Item::Cst_Icms)
            .property("Icms", &TClassTributacao_Item::Icms)
            .property("Aliquota_Icms_Interna", &TClassTributacao_Item::Aliquota_Icms_Interna)
            .property("Aliquota_Fcp_Interna", &TClassTributacao_Item::Aliquota_Fcp_Interna)
            .property("Mva", &TClassTributacao_Item::Mva)
            .property("Icms_St", &TClassTributacao_Item::Icms_St)
            .property("Fcp", &TClassTributacao_Item::Fcp)
            .property("Fcp_St", &TClassTributacao_Item::Fcp_St)
            .property("AliquotaAproveitamento", &TClassTributacao_Item::AliquotaAproveitamento)
            .property("cst_ICMS_Nao_Contribuinte", &TClassTributacao_Item::cst_ICMS_Nao_Contribuinte)
            .property("icms_Nao_Contribuinte", &TClassTributacao_Item::icms_Nao_Contribuinte)
            .property("base_ST_Pauta", &TClassTributacao_Item::base_ST_Pauta)
            .property("valor_ST_Pauta", &TClassTributacao_Item::valor_ST_Pauta)
            .property("ReducaoBase", &TClassTributacao_Item::ReducaoBase)
            .property("UltimaAlteracao", &TClassTributacao_Item::UltimaAlteracao)
            .property("CBenef", &TClassTributacao_Item::CBenef)
            .property("CBenef_Nao_Contribuinte", &TClassTributacao_Item::CBenef_Nao_Contribuinte)
            .property("Diferimento", &TClassTributacao_Item::Diferimento)
            .inherit(TClassCadastro::classDescriptor());
    return d;
}

const ClassDescriptor& TClassCfop::classDescriptor() {
    static const ClassDescriptor d =
        Describe<TClassCfop>("TClassCfop")
            .property("Codigo", &TClassCfop::Codigo)
            .property("Descricao", &TClassCfop::Descricao)
            .property("SerieModelo_Ref", &TClassCfop::SerieModelo_Ref)
            .property("SerieModelo_Desc", &TClassCfop::SerieModelo_Desc)
            .property("Serie", &TClassCfop::Serie)
            .property("Modelo", &TClassCfop::Modelo)
            .property("Emitente", &TClassCfop::Emitente)
            .property("Numeracao_Nf", &TClassCfop::Numeracao_Nf)
            .property("Cfop_Desc", &TClassCfop::Cfop_Desc)
            .property("Tributacao_Ref", &TClassCfop::Tributacao_Ref)
            .property("Tributacao_Desc", &TClassCfop::Tributacao_Desc)
            .property("AliquotaAproveitamento", &TClassCfop::AliquotaAproveitamento)
            .property("Permitir_Alt", &TClassCfop::Permitir_Alt)
            .property("Obs", &TClassCfop::Obs)
            .property("Subs_Tributaria", &TClassCfop::Subs_Tributaria)
            .property("TipoNotaFiscal", &TClassCfop::TipoNotaFiscal)
            .property("TipoMercadoria", &TClassCfop::TipoMercadoria)
            .property("UltimaAlteracao", &TClassCfop::UltimaAlteracao)
            .property("Prioridade", &TClassCfop::Prioridade)
            .property("BaseCreditoPisCofins", &TClassCfop::BaseCreditoPisCofins)
            .property("PlanoContasContabil_Ref", &TClassCfop::PlanoContasContabil_Ref)
            .property("PlanoContasContabil_Desc", &TClassCfop::PlanoContasContabil_Desc)
            .property("Exibir_Total_Impostos", &TClassCfop::Exibir_Total_Impostos)
            .property("Forcar_Valor", &TClassCfop::Forcar_Valor)
            .inherit(TClassCadastro::classDescriptor());
    return d;
}

const ClassDescriptor& TClassCfopSMN::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassCfopSMN>("TClassCfopSMN")
                                         .property("Descricao", &TClassCfopSMN::Descricao)
                                         .property("Serie", &TClassCfopSMN::Serie)
                                         .property("SubSerie", &TClassCfopSMN::SubSerie)
                                         .property("Modelo", &TClassCfopSMN::Modelo)
                                         .property("Numeracao_Nf", &TClassCfopSMN::Numeracao_Nf)
                                         .property("UltimaAlteracao", &TClassCfopSMN::UltimaAlteracao)
                                         .inherit(TClassCadastro::classDescriptor());
    return d;
}

const ClassDescriptor& TClassIntermediador::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassIntermediador>("TClassIntermediador")
                                         .property("Descricao", &TClassIntermediador::Descricao)
                                         .property("CNPJ", &TClassIntermediador::CNPJ)
                                         .property("Identificador", &TClassIntermediador::Identificador)
                                         .property("UltimaAlteracao", &TClassIntermediador::UltimaAlteracao)
                                         .inherit(TClassCadastro::classDescriptor());
    return d;
}

} // namespace qv
