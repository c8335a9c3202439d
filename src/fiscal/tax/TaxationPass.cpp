#include "fiscal/tax/TaxationPass.h"

#include "fiscal/tax/CfopRules.h"
#include "platform/Text.h"

#include <algorithm>

namespace qv {

namespace {

bool inscricaoRegistrada(const std::string& insc) {
    const std::string t = text::trim(insc);
    return !t.empty() && t != "Isento" && t != "Não Contribuinte";
}

bool colunasContribuinte(const FiscalContext& ctx) {
    const bool registrado = inscricaoRegistrada(ctx.inscEstadualCliente);
    if (registrado) {
        return ctx.modeloNF != "65" && ctx.tipoConsumidor != "1";
    }
    return ctx.modeloNF == "55" && ctx.tipoConsumidor == "0";
}

} // namespace

std::string mensagemTributacaoSemEstado(const NotaFiscalItemRow& row, std::int64_t tributacao,
                                        const std::string& estado) {
    return "Alerta#O produto " + text::trim(row.Produto_Desc) + " não possui regra de tributação para o estado " +
           estado + " (tributação " + std::to_string(tributacao) +
           "). Cadastre a regra do estado antes de calcular os impostos.";
}

Result<void> AjustarDadosTributariosItem(NotaFiscalItemRow& row, const FiscalContext& ctx,
                                         const TabelasFiscais& tabelas, std::int64_t tributacao) {
    static const ProdutoFiscal semProduto{};
    static const TributacaoItem semRegra{};
    const ProdutoFiscal* encontrado = tabelas.produto(row.Produto_Ref);
    const ProdutoFiscal& produto = encontrado ? *encontrado : semProduto;

    const std::int64_t regraRef = tributacao != 0 ? tributacao : produto.Tributacao_Ref;
    const TributacaoItem* regraEncontrada = tabelas.tributacao(regraRef, ctx.vUFEmpresaEmissor);
    if (!regraEncontrada && regraRef != 0) {
        return Error{0, mensagemTributacaoSemEstado(row, regraRef, ctx.vUFEmpresaEmissor)};
    }
    const TributacaoItem& regra = regraEncontrada ? *regraEncontrada : semRegra;
    row.Tributacao_Ref = regraRef;
    row.Ncm = produto.Ncm;
    row.Cest = produto.Cest;
    row.Quantidade_Nota_Fiscal = row.Quantidade;
    row.ValorUnitario_Nota_Fiscal = row.ValorUnitario;
    row.ValorTotal = Currency::multiplyHalfEven(row.Quantidade, row.ValorUnitario) - row.Desconto;

    if (colunasContribuinte(ctx)) {
        row.Cst_Icms = regra.Cst_Icms;
        row.Icms = regra.Icms;
        row.Mva = regra.Mva;
        row.Icms_St = regra.Icms_St;
        row.Base_St_Pauta = regra.Base_St_Pauta;
        row.Valor_St_Pauta = regra.Valor_St_Pauta;
        row.Fcp_St = regra.Fcp_St;
        row.Fcp = regra.Fcp;
        row.CBenef = regra.CBenef;
        row.PrecoSugerido = produto.PrecoSugerido;
        if (row.PrecoSugerido > Currency()) {
            row.Mva = Currency();
        }
    } else {
        row.Cst_Icms = text::trim(regra.Cst_Icms_Nao_Contribuinte).empty() ? regra.Cst_Icms
                                                                            : regra.Cst_Icms_Nao_Contribuinte;
        row.Icms = regra.Icms_Nao_Contribuinte;
        row.Mva = row.Icms_St = row.Base_St_Pauta = row.Valor_St_Pauta = row.Fcp_St = row.Fcp = Currency();
        row.CBenef = regra.CBenef_Nao_Contribuinte;
        row.PrecoSugerido = Currency();
    }
    if (ctx.modeloNF != "65") {
        row.Cst_Ipi = regra.Cst_Ipi;
        row.Ipi = regra.Ipi;
        row.Ex_TIpi = regra.Ex_TIpi;
    }
    const bool entrada = text::upper(ctx.tipoRegistro) == "D";
    row.Cst_Pis = entrada ? regra.Cst_Pis_Ent : regra.Cst_Pis_Sai;
    row.Pis = entrada ? regra.Pis_Ent : regra.Pis_Sai;
    row.Cst_Cofins = entrada ? regra.Cst_Cofins_Ent : regra.Cst_Cofins_Sai;
    row.Cofins = entrada ? regra.Cofins_Ent : regra.Cofins_Sai;
    row.AliqAproveitamento = regra.Aliquota_Aproveitamento;
    row.Aliquota_Icms_Interna = regra.Aliquota_Icms_Interna;
    row.ReducaoBase = regra.ReducaoBase;
    static_cast<DadosRepassadosProduto&>(row) = produto;
    row.FCPESTADO = regra.Aliquota_Fcp_Interna;
    row.ICMSESTADO = regra.Aliquota_Icms_Interna;
    row.Diferimento = regra.Diferimento;
    row.TipoItemSped = produto.TipoItemSped;
    return {};
}

std::optional<std::string> AJustarCfopItem(NotaFiscalItemRow& row, const FiscalContext& ctx) {
    if (row.Cst_Icms.empty()) {
        return std::nullopt;
    }
    CfopChoice choice = CfopRespectivo(ctx, CfopItem{row.Cst_Icms, row.Icms_St, row.codigo_ANP, row.TipoItemSped});
    row.Operacao = choice.cfop;
    return choice.warning;
}

Result<ConfiguracaoTributaria> ConfigurarTributacaoProduto(std::vector<NotaFiscalItemRow>& rows,
                                                           const FiscalContext& ctx,
                                                           const TabelasFiscais& tabelas) {
    ConfiguracaoTributaria out;
    std::vector<std::pair<std::string, int>> contagem;  // in the order first met
    for (NotaFiscalItemRow& row : rows) {
        if (auto r = AjustarDadosTributariosItem(row, ctx, tabelas, 0); !r) {
            return r.error();
        }
        if (auto warning = AJustarCfopItem(row, ctx)) {
            out.warnings.push_back(*warning);
        }
        const std::int64_t regraCfop = tabelas.tributacaoDoCfop(row.Operacao);
        if (regraCfop > 0) {
            if (auto r = AjustarDadosTributariosItem(row, ctx, tabelas, regraCfop); !r) {
                return r.error();
            }
        }
        if (text::trim(row.Operacao).empty()) {
            continue;
        }
        auto it = std::find_if(contagem.begin(), contagem.end(), [&](const auto& c) { return c.first == row.Operacao; });
        if (it == contagem.end()) {
            contagem.emplace_back(row.Operacao, 1);
        } else {
            ++it->second;
        }
    }
    int maior = 0;
    for (const auto& [codigo, n] : contagem) {
        if (n > maior) {
            maior = n;
            out.cfopCabecalho = codigo;
        }
    }
    return out;
}

} // namespace qv
