#include "registrations/RegrasFiscais.h"

#include "data/common/ValidacaoFiscal.h"
#include "platform/Text.h"

#include <algorithm>

namespace qv::cadastro {
namespace {

bool vazio(std::string_view s) {
    return text::trim(s).empty();
}

// Characters 2 and 3 of an ICMS code: the CST without its origin digit.
std::string codigoSemOrigem(std::string_view cst) {
    return text::copy(text::trim(cst), 2, 2);
}

bool positivo(Currency v) {
    return v > Currency();
}

} // namespace

ConfiguracaoTributaria ConfigurarCamposTributarios(const TValidacaoFiscal& v, const CodigosTributacao& c,
                                                   CamposTributarios atual) {
    ConfiguracaoTributaria r{atual, {}};
    CamposTributarios& f = r.campos;
    if (v.FalhaCarregamento()) {
        // The codes cannot be judged now: say so rather than call them wrong.
        r.mensagem = MensagemFalhaCstVerificacao;
        return r;
    }
    if (!vazio(c.Cst_Icms)) {
        if (!v.ValidarCST(c.Cst_Icms)) {
            r.mensagem = "CST ICMS inválido";
            return r;
        }
        if (!v.ValidarCSTSimples(c.Cst_Icms)) {
            r.mensagem = "CST ICMS inválido para o Regime Tributário";
            return r;
        }
        f.Icms = v.isICMS(c.Cst_Icms);
        f.Fcp = v.isFCP(c.Cst_Icms);
        f.ST = v.ValidarCST_ST(c.Cst_Icms);
        f.ReducaoBase = v.ValidarCST_Reducao(c.Cst_Icms);
        f.Diferimento = v.isDiferimento(c.Cst_Icms);
    }
    f.CBenef_Nao_Contribuinte = false;
    if (!vazio(c.cst_ICMS_Nao_Contribuinte)) {
        if (!v.ValidarCST(c.cst_ICMS_Nao_Contribuinte)) {
            r.mensagem = "CST ICMS Não Contribuinte inválido";
            return r;
        }
        if (!v.ValidarCSTSimples(c.cst_ICMS_Nao_Contribuinte)) {
            r.mensagem = "CST ICMS Não Contribuinte inválido para o Regime Tributário";
            return r;
        }
        f.icms_Nao_Contribuinte = v.isICMS(c.cst_ICMS_Nao_Contribuinte);
        f.CBenef_Nao_Contribuinte = true;
    } else {
        // Without its own code the non-contributor rate is not used, so it
        // cannot be required either.
        f.icms_Nao_Contribuinte = false;
    }
    if (!vazio(c.Cst_Ipi)) {
        if (!v.ValidarCST_IPI(c.Cst_Ipi)) {
            r.mensagem = "CST IPI inválido";
            return r;
        }
        f.Ipi = v.isIPI(c.Cst_Ipi);
    }
    struct Federal {
        const std::string& codigo;
        bool& campo;
        const char* mensagem;
    };
    const Federal federais[] = {
        {c.Cst_Pis_Ent, f.Pis_Ent, "CST PIS Entrada inválido"},
        {c.Cst_Pis_Sai, f.Pis_Sai, "CST PIS Saída inválido"},
        {c.Cst_Cofins_Ent, f.Cofins_Ent, "CST COFINS Entrada inválido"},
        {c.Cst_Cofins_Sai, f.Cofins_Sai, "CST COFINS Saída inválido"},
    };
    for (const Federal& fed : federais) {
        if (vazio(fed.codigo))
            continue;
        if (!v.ValidarCST_PIS_COFINS(text::trim(fed.codigo))) {
            r.mensagem = fed.mensagem;
            return r;
        }
        fed.campo = v.isPIS_COFINS(text::trim(fed.codigo));
    }
    f.AliquotaAproveitamento = v.isAproveitamento();
    return r;
}

std::string ValidarGravacaoTributacao(const ConfiguracaoTributaria& config, const ValoresTributacao& valores,
                                      std::string_view cstIcms) {
    if (!config.mensagem.empty())
        return "Erro nos dados tributários";
    const CamposTributarios& f = config.campos;
    const std::string codigo = codigoSemOrigem(cstIcms);
    const bool isento = codigo == "90" || codigo == "51";
    if (f.Icms && !positivo(valores.Icms) && !isento)
        return "Para este CST o ICMS precisa estar preenchido";
    if (f.icms_Nao_Contribuinte && !positivo(valores.icms_Nao_Contribuinte) && !isento)
        return "Para este CST o ICMS Não Contribuinte precisa estar preenchido";
    const bool pauta = positivo(valores.base_ST_Pauta);
    if (f.ST && !positivo(valores.Mva) && !pauta && codigo != "90")
        return "Para este CST o MVA precisa estar preenchido";
    if (f.ST && !positivo(valores.Icms_St) && !pauta && codigo != "90")
        return "Para este CST o ICMS ST precisa estar preenchido";
    if (f.ReducaoBase && !positivo(valores.ReducaoBase) && !isento)
        return "Para este CST a Redução de Base precisa estar preenchida";
    return {};
}

bool ItemBasico(std::string_view status) {
    return text::trim(status) == StatusItemBasico;
}

VariacaoCfop ProximaVariacaoCfop(std::string_view codigo, const std::vector<std::string>& existentes) {
    // The operation part with its dash, whether or not the dash was typed.
    const std::string prefixo = text::left(codigo, 5) + "-";
    int maior = 0;
    for (const std::string& e : existentes) {
        if (text::left(e, 6) != prefixo || e.size() < 7)
            continue;
        const char d = e[6];
        if (d >= '0' && d <= '9')
            maior = std::max(maior, d - '0');
    }
    if (maior + 1 >= 10)
        return {{}, "Cfop não pode conter mais de 9 variações. Inclusão cancelada."};
    return {prefixo + std::to_string(maior + 1), {}};
}

bool CfopDigitosSuficientes(std::string_view codigo) {
    return text::digitsOnly(codigo).size() >= 4;
}

std::string CodigoOperacao(std::string_view codigo) {
    return text::left(codigo, 5) + "-1";
}

std::string ValidarCfopSubstituicao(const TValidacaoFiscal& v, std::string_view cstRegra,
                                    std::string_view subsTributaria) {
    if (!v.AteDataCorte())
        return {};
    const bool st = v.ValidarCST_ST_CFOP(cstRegra);
    const bool outros = codigoSemOrigem(cstRegra) == "90";
    const bool operacaoST = text::upper(text::trim(subsTributaria)) == "SIM";
    if (!st && !outros && operacaoST)
        return "Este Cfop não permite tributação que não seja ST";
    if (st && !outros && !operacaoST)
        return "Este Cfop não permite tributação que seja ST";
    return {};
}

std::string ValidarCfopModelo(std::string_view modeloSerie, std::string_view modelosOperacao) {
    const std::string modelo = text::trim(modeloSerie);
    const std::string lista = text::trim(modelosOperacao);
    if (modelo.empty() || lista.empty())
        return {};
    // Whole models only: a series of model "5" is not one of "55;".
    if (text::contains(";" + lista, ";" + modelo + ";"))
        return {};
    return "Este Cfop não permite o Modelo de NF " + modelo;
}

} // namespace qv::cadastro
