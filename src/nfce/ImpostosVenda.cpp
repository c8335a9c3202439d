#include "nfce/ImpostosVenda.h"

#include "fiscal/tax/NotaFiscalHeader.h"
#include "fiscal/tax/TaxationPass.h"
#include "fiscal/tax/ValorImpostos.h"
#include "nfce/MontagemNFCe.h"
#include "nfce/TabelasFiscaisVenda.h"
#include "platform/Text.h"
#include "records/model/TClassRegistroCompleto.h"

#include <stdexcept>

namespace qv::nfce {

namespace {

NotaFiscalItemRow linha(const TClassRegistroItem& it, int indice) {
    NotaFiscalItemRow r;
    // The sale's own key may still be 0 before saving; the position identifies the line.
    r.referencia = indice;
    r.Produto_Ref = it.Produto_Ref > 0 ? it.Produto_Ref : indice;
    r.Produto_Desc = it.Produto_Desc;
    r.Unidade = it.Unidade;
    r.Ean = it.Ean;
    r.Ean_Tributado = it.Ean_Tributado;
    r.Quantidade = it.Quantidade;
    r.ValorUnitario = Currency::fromDoubleHalfAwayFromZero(it.ValorUnitario);
    r.Desconto = it.Desconto;
    r.Rateio_Frete = it.Rateio_Frete;
    r.Rateio_Despesa = it.Rateio_Despesa;
    r.Operacao = it.Operacao;
    r.Ncm = it.Ncm;
    r.Cest = it.Cest;
    r.Cst_Icms = it.Cst_Icms;
    r.Icms = it.Icms;
    r.Mva = it.Mva;
    r.Icms_St = it.Icms_St;
    r.Base_St_Pauta = it.Base_St_Pauta;
    r.Valor_St_Pauta = it.Valor_St_Pauta;
    r.Fcp_St = it.Fcp_St;
    r.Fcp = it.Fcp;
    r.CBenef = it.CBenef;
    r.PrecoSugerido = it.PrecoSugerido;
    r.Cst_Ipi = it.Cst_Ipi;
    r.Ipi = it.Ipi;
    r.Ex_TIpi = it.Ex_TIpi;
    r.Cst_Pis = it.Cst_Pis;
    r.Pis = it.Pis;
    r.Cst_Cofins = it.Cst_Cofins;
    r.Cofins = it.Cofins;
    r.AliqAproveitamento = it.AliqAproveitamento;
    r.Aliquota_Icms_Interna = it.Aliquota_Icms_Interna;
    r.ReducaoBase = it.ReducaoBase;
    r.FCPESTADO = it.FCPESTADO;
    r.ICMSESTADO = it.ICMSESTADO;
    r.Diferimento = it.Diferimento;
    r.TipoItemSped = it.TipoItemSped;
    r.ICMS_Efetivo = it.ICMS_Efetivo;
    r.BC_ST_Ret = it.BC_ST_Ret;
    r.ICMS_ST_Ret = it.ICMS_ST_Ret;
    r.ICMS_Substituto = it.ICMS_Substituto;
    r.Aliq_ST_Ret = it.Aliq_ST_Ret;
    r.BC_FCP_ST_Ret = it.BC_FCP_ST_Ret;
    r.Aliq_FCP_ST_Ret = it.Aliq_FCP_ST_Ret;
    r.FCP_ST_Ret = it.FCP_ST_Ret;
    r.codigo_ANP = it.codigo_ANP;
    r.percentual_GLP_Petroleo = it.percentual_GLP_Petroleo;
    r.percentual_GLP_GN_Nacional = it.percentual_GLP_GN_Nacional;
    r.percentual_GLP_GN_Importado = it.percentual_GLP_GN_Importado;
    r.valor_KG_GLP = it.valor_KG_GLP;
    return r;
}

void devolver(const NotaFiscalItemRow& r, TClassRegistroItem& it) {
    it.Icms = r.Icms;
    it.BaseCalculo_Icms = r.BaseCalculo_ICMS;
    it.Valor_Icms = r.Valor_ICMS;
    it.BaseCalculo_Ipi = r.BaseCalculo_IPI;
    it.Valor_Ipi = r.Valor_IPI;
    it.BaseCalculo_Icms_St = r.BaseCalculo_ICMS_ST;
    it.Valor_Icms_St = r.Valor_ICMS_ST;
    it.BaseCalculo_Fcp = r.BaseCalculo_FCP;
    it.Valor_Fcp = r.Valor_FCP;
    it.BaseCalculo_Fcp_St = r.BaseCalculo_FCP_St;
    it.Valor_Fcp_St = r.Valor_FCP_St;
    it.Valor_Base_PIS_COFINS = r.Valor_Base_PIS_COFINS;
    it.isICMSPartilhaItem = r.isICMSPartilhaItem;
    it.PERCENTUAL_PARTILHA = r.PERCENTUAL_PARTILHA;
    it.ICMS_INTERESTADUAL = r.ICMS_INTERESTADUAL;
    it.BC_UF_DESTINO = r.BC_UF_DESTINO;
    it.FCP_UF_DESTINO = r.FCP_UF_DESTINO;
    it.ICMS_UF_DESTINO = r.ICMS_UF_DESTINO;
    it.VALOR_FCP_UF_DESTINO = r.VALOR_FCP_UF_DESTINO;
    it.VALOR_ICMS_UF_DESTINO = r.VALOR_ICMS_UF_DESTINO;
    it.VALOR_ICMS_UF_REMETENTE = r.VALOR_ICMS_UF_REMETENTE;
}

// What the taxation pass gave the row, back into the sale's line.
void devolverTributacao(const NotaFiscalItemRow& r, TClassRegistroItem& it) {
    it.Tributacao_Ref = static_cast<std::int32_t>(r.Tributacao_Ref);
    it.Ncm = r.Ncm;
    it.Cest = r.Cest;
    it.Quantidade_Nota_Fiscal = r.Quantidade_Nota_Fiscal;
    it.ValorUnitario_Nota_Fiscal = it.ValorUnitario;
    it.Operacao = r.Operacao;
    it.Cst_Icms = r.Cst_Icms;
    it.Icms = r.Icms;
    it.Mva = r.Mva;
    it.Icms_St = r.Icms_St;
    it.Base_St_Pauta = r.Base_St_Pauta;
    it.Valor_St_Pauta = r.Valor_St_Pauta;
    it.Fcp_St = r.Fcp_St;
    it.Fcp = r.Fcp;
    it.CBenef = r.CBenef;
    it.PrecoSugerido = r.PrecoSugerido;
    it.Cst_Ipi = r.Cst_Ipi;
    it.Ipi = r.Ipi;
    it.Ex_TIpi = r.Ex_TIpi;
    it.Cst_Pis = r.Cst_Pis;
    it.Pis = r.Pis;
    it.Cst_Cofins = r.Cst_Cofins;
    it.Cofins = r.Cofins;
    it.AliqAproveitamento = r.AliqAproveitamento;
    it.Aliquota_Icms_Interna = r.Aliquota_Icms_Interna;
    it.ReducaoBase = r.ReducaoBase;
    it.FCPESTADO = r.FCPESTADO;
    it.ICMSESTADO = r.ICMSESTADO;
    it.Diferimento = r.Diferimento;
    it.TipoItemSped = r.TipoItemSped;
    it.BC_ST_Ret = r.BC_ST_Ret;
    it.ICMS_ST_Ret = r.ICMS_ST_Ret;
    it.ICMS_Substituto = r.ICMS_Substituto;
    it.Aliq_ST_Ret = r.Aliq_ST_Ret;
    it.BC_FCP_ST_Ret = r.BC_FCP_ST_Ret;
    it.Aliq_FCP_ST_Ret = r.Aliq_FCP_ST_Ret;
    it.FCP_ST_Ret = r.FCP_ST_Ret;
    it.ICMS_Efetivo = r.ICMS_Efetivo;
    it.codigo_ANP = r.codigo_ANP;
    it.percentual_GLP_Petroleo = r.percentual_GLP_Petroleo;
    it.percentual_GLP_GN_Nacional = r.percentual_GLP_GN_Nacional;
    it.percentual_GLP_GN_Importado = r.percentual_GLP_GN_Importado;
    it.valor_KG_GLP = r.valor_KG_GLP;
}

} // namespace

Result<std::vector<std::string>> ConfigurarTributacaoVenda(TClassRegistroCompleto& venda, const TDadosMinhaEmpresa& empresa,
                                                   const TTabelasFiscaisVenda& tabelas, DateTime hoje) {
    return ConfigurarTributacaoVenda(venda, empresa, tabelas, hoje, ContextoTributacao{});
}

Result<std::vector<std::string>> ConfigurarTributacaoVenda(TClassRegistroCompleto& venda, const TDadosMinhaEmpresa& empresa,
                                                   const TTabelasFiscaisVenda& tabelas, DateTime hoje,
                                                   const ContextoTributacao& contexto) {
    if (venda.ListaRNotaFiscal.empty())
        return Error{0, "Registro sem nota fiscal"};
    TClassRNotaFiscal& nf = venda.ListaRNotaFiscal[0];
    FiscalContext ctx;
    ctx.tipoNotaFiscal = !contexto.tipoNotaFiscal.empty()          ? contexto.tipoNotaFiscal
                         : text::upper(nf.TipoRegistro) == "D" ? "Compra"
                                                                : "Venda";
    ctx.tipoRegistro = nf.TipoRegistro;
    ctx.tipoOperacao = contexto.tipoOperacao;
    ctx.modeloNF = contexto.modeloNF;
    ctx.tipoConsumidor = contexto.tipoConsumidor;
    ctx.presencaConsumidor = contexto.presencaConsumidor;
    ctx.inscEstadualCliente = nf.InscEstadual;
    ctx.vUFEmpresaEmitente = empresa.Uf;
    ctx.vUFEmpresaEmissor = contexto.ufDestinatario.empty() ? empresa.Uf : text::upper(contexto.ufDestinatario);
    ctx.hoje = hoje;
    const ListaCfop lista =
        PreencherCbxCfop(tabelas.cfops, {ctx.tipoNotaFiscal, nf.TipoRegistro, ctx.modeloNF, nf.Serie, empresa.Uf,
                                         ctx.vUFEmpresaEmissor, ctx.presencaConsumidor});
    ctx.cfopsDisponiveis = lista.entradas;
    if (!lista.entradas.empty())
        ctx.cfopCabecalho = lista.entradas.front();

    std::vector<TClassRegistroItem*> itens;
    std::vector<NotaFiscalItemRow> linhas;
    for (auto& it : venda.ListaRegistroItem) {
        if (it->Produto_Ref <= 0)
            continue; // a text line carries no taxes
        if (!tabelas.tabelas.produto(it->Produto_Ref))
            return Error{0, "Alerta#O produto " + text::trim(it->Produto_Desc) +
                                " não foi encontrado no cadastro. Verifique o produto antes de finalizar a venda."};
        itens.push_back(&*it);
        linhas.push_back(linha(*it, static_cast<int>(linhas.size()) + 1));
    }
    auto r = ConfigurarTributacaoProduto(linhas, ctx, tabelas.tabelas);
    if (!r)
        return r.error();
    for (std::size_t i = 0; i < itens.size(); ++i) {
        // A line without a CST or a CFOP cannot go on the document.
        if (text::trim(linhas[i].Cst_Icms).empty())
            return Error{0, "Alerta#O produto " + text::trim(linhas[i].Produto_Desc) +
                                " não possui regra de tributação. Cadastre a regra antes de finalizar a venda."};
        if (text::trim(linhas[i].Operacao).empty())
            return Error{0, r->warnings.empty()
                                ? "Alerta#O produto " + text::trim(linhas[i].Produto_Desc) +
                                      " ficou sem CFOP. Verifique a tributação e os CFOP do modelo " +
                                      ctx.modeloNF + "."
                                : r->warnings.front()};
        devolverTributacao(linhas[i], *itens[i]);
    }

    // The header CFOP: the first listed row of the most frequent item CFOP.
    const std::string& codigo = r->cfopCabecalho;
    for (std::size_t i = 0; !codigo.empty() && i < lista.linhas.size(); ++i)
        if (text::left(lista.linhas[i]->Codigo, 5) == text::left(codigo, 5)) {
            nf.Cfop_Ref = static_cast<std::int32_t>(lista.linhas[i]->Referencia);
            nf.Cfop_Desc = lista.linhas[i]->Descricao;
            if (text::trim(nf.Serie).empty())
                nf.Serie = lista.linhas[i]->Serie;
            break;
        }
    return r->warnings;
}

TotaisNotaFiscal CalcularImpostosVenda(TClassRegistroCompleto& venda, const TDadosMinhaEmpresa& empresa) {
    if (venda.ListaRNotaFiscal.empty())
        throw std::runtime_error("Registro sem nota fiscal");
    const TClassRNotaFiscal& nf = venda.ListaRNotaFiscal[0];
    CabecalhoNotaFiscal h;
    h.Modelo = nf.Modelo;
    h.Serie = nf.Serie;
    h.DataCadastro = nf.DataCadastro;
    h.DataSaida = nf.DataSaida;
    h.Cnpj = nf.Cnpj;
    h.Cpf = nf.Cpf;
    h.InscEstadual = nf.InscEstadual;
    h.Estado = nf.Estado;
    h.tipoConsumidor = nf.TipoConsumidor;
    h.presencaConsumidor = nf.PresencaConsumidor;
    EmpresaEmitente e;
    e.CnpjCpf = empresa.CnpjCpf;
    e.InscEstadual = empresa.InscEstadual;
    e.Uf = empresa.Uf;
    e.Regime = empresa.Regime;
    TNotaFiscalClass objeto;
    MontarCabecalhoNF(objeto, h, e, nf.TipoRegistro, nf.ModeloRegistro, {}, std::nullopt);

    std::vector<NotaFiscalItemRow> linhas;
    int indice = 0;
    for (const auto& it : venda.ListaRegistroItem)
        linhas.push_back(linha(*it, ++indice));
    PartilhaContexto partilha;
    partilha.tipoConsumidor = nf.TipoConsumidor;
    partilha.presencaConsumidor = nf.PresencaConsumidor;
    partilha.tipoNotaFiscal = "Venda";
    partilha.estadoDestinatario = nf.Estado;
    partilha.ufEmitente = empresa.Uf;
    partilha.inscEstadualCliente = nf.InscEstadual;
    partilha.regimeEmitente = empresa.Regime;
    auto r = ConfigurarValorImpostos(objeto, linhas, TabelasFiscais{}, partilha);
    if (!r)
        throw std::runtime_error(r.error().message);
    indice = 0;
    for (auto& it : venda.ListaRegistroItem)
        devolver(linhas[static_cast<std::size_t>(indice++)], *it);
    return *r;
}

} // namespace qv::nfce
