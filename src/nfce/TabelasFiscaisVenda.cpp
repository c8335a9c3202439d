#include "nfce/TabelasFiscaisVenda.h"

#include "data/modules/DmFiscais.h"
#include "data/modules/DmProduto.h"
#include "records/model/TClassRegistroCompleto.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace qv::nfce {

namespace {

std::string texto(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f ? f->asString() : std::string();
}

Currency valor(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f ? f->asCurrency() : Currency();
}

std::int64_t inteiro(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f ? f->asInteger() : 0;
}

ProdutoFiscal produto(Dataset& t) {
    ProdutoFiscal p;
    p.referencia = inteiro(t, "Referencia");
    p.Tributacao_Ref = inteiro(t, "Tributacao_Ref");
    p.Ncm = texto(t, "Ncm");
    p.Cest = texto(t, "Cest");
    p.PrecoSugerido = valor(t, "PrecoSugerido");
    p.TipoItemSped = texto(t, "TipoItemSped");
    p.Unidade = texto(t, "Unidade");
    p.BC_ST_Ret = valor(t, "BC_ST_Ret");
    p.ICMS_ST_Ret = valor(t, "ICMS_ST_Ret");
    p.ICMS_Substituto = valor(t, "ICMS_Substituto");
    p.Aliq_ST_Ret = valor(t, "Aliq_ST_Ret");
    p.BC_FCP_ST_Ret = valor(t, "BC_FCP_ST_Ret");
    p.Aliq_FCP_ST_Ret = valor(t, "Aliq_FCP_ST_Ret");
    p.FCP_ST_Ret = valor(t, "FCP_ST_Ret");
    p.ICMS_Efetivo = valor(t, "ICMS_Efetivo");
    p.codigo_ANP = texto(t, "codigo_ANP");
    p.percentual_GLP_Petroleo = valor(t, "percentual_GLP_Petroleo");
    p.percentual_GLP_GN_Nacional = valor(t, "percentual_GLP_GN_Nacional");
    p.percentual_GLP_GN_Importado = valor(t, "percentual_GLP_GN_Importado");
    p.valor_KG_GLP = valor(t, "valor_KG_GLP");
    return p;
}

// The rule's own columns, the same for every state.
void federais(Dataset& t, TributacaoItem& r) {
    r.Cst_Ipi = texto(t, "Cst_Ipi");
    r.Ipi = valor(t, "Ipi");
    r.Ex_TIpi = texto(t, "Ex_TIpi");
    r.Cst_Pis_Sai = texto(t, "Cst_Pis_Sai");
    r.Pis_Sai = valor(t, "Pis_Sai");
    r.Cst_Cofins_Sai = texto(t, "Cst_Cofins_Sai");
    r.Cofins_Sai = valor(t, "Cofins_Sai");
    r.Cst_Pis_Ent = texto(t, "Cst_Pis_Ent");
    r.Pis_Ent = valor(t, "Pis_Ent");
    r.Cst_Cofins_Ent = texto(t, "Cst_Cofins_Ent");
    r.Cofins_Ent = valor(t, "Cofins_Ent");
}

// The rule's row for one state.
void doEstado(Dataset& t, TributacaoItem& r) {
    r.Estado = texto(t, "Estado");
    r.Cst_Icms = texto(t, "Cst_Icms");
    r.Icms = valor(t, "Icms");
    r.Fcp = valor(t, "Fcp");
    r.Icms_St = valor(t, "Icms_St");
    r.Mva = valor(t, "Mva");
    r.Fcp_St = valor(t, "Fcp_St");
    r.Base_St_Pauta = valor(t, "base_ST_Pauta");
    r.Valor_St_Pauta = valor(t, "valor_ST_Pauta");
    r.CBenef = texto(t, "CBenef");
    r.Cst_Icms_Nao_Contribuinte = texto(t, "cst_ICMS_Nao_Contribuinte");
    r.Icms_Nao_Contribuinte = valor(t, "icms_Nao_Contribuinte");
    r.CBenef_Nao_Contribuinte = texto(t, "CBenef_Nao_Contribuinte");
    r.Aliquota_Aproveitamento = valor(t, "AliquotaAproveitamento");
    r.Aliquota_Icms_Interna = valor(t, "Aliquota_Icms_Interna");
    r.ReducaoBase = valor(t, "ReducaoBase");
    r.Aliquota_Fcp_Interna = valor(t, "Aliquota_Fcp_Interna");
    r.Diferimento = valor(t, "Diferimento");
}

CfopCadastrado cfop(Dataset& t) {
    CfopCadastrado c;
    c.Referencia = inteiro(t, "Referencia");
    c.Codigo = texto(t, "Codigo");
    c.Descricao = texto(t, "Descricao");
    c.Modelo = texto(t, "Modelo");
    c.Serie = texto(t, "Serie");
    c.TipoNotaFiscal = texto(t, "TipoNotaFiscal");
    c.Status = texto(t, "Status");
    c.Prioridade = texto(t, "Prioridade");
    c.Tributacao_Ref = inteiro(t, "Tributacao_Ref");
    return c;
}

void recusada(bool lida, const char* tabela) {
    if (!lida)
        throw std::runtime_error(std::string("Erro ao ler ") + tabela +
                                 " para calcular os impostos da venda.");
}

} // namespace

TTabelasFiscaisVenda LerTabelasFiscaisVenda(const TClassRegistroCompleto& venda, const std::string& uf) {
    TTabelasFiscaisVenda r;
    std::vector<std::int64_t> referencias;
    for (const auto& it : venda.ListaRegistroItem)
        if (it->Produto_Ref > 0 &&
            std::find(referencias.begin(), referencias.end(), it->Produto_Ref) == referencias.end())
            referencias.push_back(it->Produto_Ref);

    TDmProduto produtos;
    for (std::int64_t ref : referencias) {
        recusada(produtos.Buscar("id=" + std::to_string(ref)), "os produtos");
        Dataset& t = produtos.memTable(1);
        for (t.first(); !t.eof(); t.next())
            if (inteiro(t, "Referencia") == ref)
                r.tabelas.produtos.push_back(produto(t));
    }

    TDmCfop cfops;
    recusada(cfops.Buscar(""), "os CFOP");
    Dataset& tc = cfops.memTable(1);
    for (tc.first(); !tc.eof(); tc.next()) {
        r.cfops.push_back(cfop(tc));
        r.tabelas.cfops.push_back({r.cfops.back().Codigo, r.cfops.back().Tributacao_Ref});
    }

    TDmTributacao regras;
    recusada(regras.Buscar(""), "as regras de tributação");
    std::map<std::int64_t, TributacaoItem> porRegra;
    Dataset& tr = regras.memTable(1);
    for (tr.first(); !tr.eof(); tr.next()) {
        TributacaoItem& regra = porRegra[inteiro(tr, "Referencia")];
        regra.referencia = inteiro(tr, "Referencia");
        federais(tr, regra);
    }
    TDmTributacao_Item itens;
    recusada(itens.Buscar("uf=" + uf), "as regras de tributação por estado");
    Dataset& ti = itens.memTable(1);
    for (ti.first(); !ti.eof(); ti.next()) {
        const auto regra = porRegra.find(inteiro(ti, "Tributacao_Ref"));
        if (regra == porRegra.end() || texto(ti, "Estado") != uf)
            continue;
        TributacaoItem linha = regra->second;
        doEstado(ti, linha);
        r.tabelas.tributacoes.push_back(std::move(linha));
    }
    return r;
}

} // namespace qv::nfce
