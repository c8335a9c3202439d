#include "registrations/RegrasProduto.h"

#include "data/common/ValidacaoFiscal.h"
#include "platform/Text.h"

#include <array>

namespace qv::cadastro {
namespace {

bool positivoRegrasProduto(Currency v) {
    return v > Currency();
}

std::string invalido(const char* campo) {
    return std::string(campo) + " inválido";
}

bool tamanhoEan(std::size_t n) {
    return n == 8 || n == 12 || n == 13 || n == 14;
}

const char* const kGlpCampos =
    "Para o código ANP 210203001 é obrigatório informar os campos: % Derivado de Petroleo, % de Gás Natural "
    "Nacional e % de GÁS Natural Importado.";
const char* const kGlpSoma =
    "Para o código ANP 210203001 é obrigatório que a soma dos campos: % Derivado de Petroleo, % de Gás Natural "
    "Nacional e % de GÁS Natural Importado seja igual a 100.";
const char* const kGlpValorKg = "Para o código ANP 210203001 é obrigatório informar o campo: Valor por Kg (s/ICMS).";
const char* const kGlpRetido =
    "Para o código ANP 210203001 é obrigatório informar os campos: Base ST por Un, ICMS ST por Un e ICMS por Un.";

std::string checarGlp(const DadosProduto& p) {
    if (!positivoRegrasProduto(p.percentual_GLP_Petroleo) || !positivoRegrasProduto(p.percentual_GLP_GN_Nacional) ||
        !positivoRegrasProduto(p.percentual_GLP_GN_Importado))
        return kGlpCampos;
    // Compared in fixed point: 65,4 + 34,59 + 0,01 is exactly 100.
    if (p.percentual_GLP_Petroleo + p.percentual_GLP_GN_Nacional + p.percentual_GLP_GN_Importado !=
        Currency::fromUnits(100))
        return kGlpSoma;
    if (!positivoRegrasProduto(p.valor_KG_GLP))
        return kGlpValorKg;
    if (!positivoRegrasProduto(p.BC_ST_Ret) || !positivoRegrasProduto(p.ICMS_ST_Ret) || !positivoRegrasProduto(p.ICMS_Substituto))
        return kGlpRetido;
    return {};
}

} // namespace

ChecagemFiscal ValidarDadosFiscais(const DadosProduto& p, const TValidacaoFiscal* v, bool fiscalOpcional) {
    if (fiscalOpcional)
        return {};
    const auto falha = [](std::string alerta) { return ChecagemFiscal{false, std::move(alerta)}; };
    if (v != nullptr && !v->ValidarCSTSimples(p.Cst_Icms))
        return falha("CST ICMS inválido para o Regime Tributário");
    const std::string codigoST = ";" + text::copy(text::trim(p.Cst_Icms), 2, 3) + ";";
    const std::string cest = text::trim(p.Cest);
    if (text::contains(ListaCstST, codigoST) ? text::length(cest) != 7 : !cest.empty())
        return falha("CEST inválido para o CST informado");
    if (text::length(text::trim(p.Ncm)) != 8)
        return falha(invalido("NCM"));
    if (const std::string e = text::trim(p.ean); !e.empty() && !tamanhoEan(text::length(e)))
        return falha(invalido("EAN NFe"));
    if (const std::string e = text::trim(p.ean_Tributado); !e.empty() && !tamanhoEan(text::length(e)))
        return falha(invalido("EAN Trib NFe"));
    const std::string anp = text::trim(p.codigo_ANP);
    if (!anp.empty() && text::length(anp) != 9)
        return falha(invalido("Codigo ANP"));
    if (anp == CodigoAnpGLP)
        if (std::string glp = checarGlp(p); !glp.empty())
            return falha(std::move(glp));
    return {};
}

ChecagemProduto ValidarGravacaoProduto(const DadosProduto& p, const TValidacaoFiscal* v, bool fiscalOpcional,
                                       std::string_view edicao, const ExisteCodigo& ncmCadastrado,
                                       const ExisteCodigo& cestCadastrado) {
    ChecagemProduto r;
    if (edicao == "HV")
        return r;
    const ChecagemFiscal fiscal = ValidarDadosFiscais(p, v, fiscalOpcional);
    if (!fiscal.ok) {
        r.alerta = fiscal.alerta;
        r.mensagem = "Verifique a digitação dos campos informados.";
    }
    if (!positivoRegrasProduto(p.Custo))
        r.mensagem = "Campo Custo com valor zerado.";
    if (!positivoRegrasProduto(p.Venda))
        r.mensagem = "Campo Venda com valor zerado.";
    const std::string ncm = text::trim(p.Ncm);
    if (!fiscalOpcional && !ncm.empty() && !(ncmCadastrado && ncmCadastrado(ncm)))
        r.mensagem = "Código NCM inválido";
    const std::string cest = text::trim(p.Cest);
    if (!fiscalOpcional && !cest.empty() && !(cestCadastrado && cestCadastrado(cest)))
        r.mensagem = "Código CEST inválido";
    return r;
}

bool FiscalOpcional(std::string_view permitir) {
    return text::upper(text::trim(permitir)) == "S";
}

std::optional<Currency> CalcularMargemPreco(Currency custo, Currency venda) {
    if (custo.isZero())
        return std::nullopt;
    __extension__ const __int128 numerador = static_cast<__int128>(venda.raw()) * 100 * Currency::Scale;
    return Currency::fractionHalfEven(numerador, custo.raw()) - Currency::fromUnits(100);
}

TipoProduto TipoProdutoDoSped(std::string_view tipoItemSped) {
    // The type a SPED item sets is named in parentheses at the item's end.
    static const std::array<std::pair<std::string_view, TipoProduto>, 4> tipos = {{
        {"(Venda)", {"Venda", 1}},
        {"(Matéria Prima)", {"Matéria Prima", 3}},
        {"(Consumo)", {"Consumo", 4}},
        {"(Outros)", {"Outros", 5}},
    }};
    const std::string item = text::trim(tipoItemSped);
    for (const auto& [fim, tipo] : tipos)
        if (item.size() > fim.size() && std::string_view(item).substr(item.size() - fim.size()) == fim)
            return tipo;
    // A blank item sells, with the hidden combo on its blank entry.
    return {"Venda", 0};
}

} // namespace qv::cadastro
