#pragma once

#include "platform/Currency.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {
class TValidacaoFiscal;
}

// The rules of the product registration, without a screen.
namespace qv::cadastro {

// What the save checks read from the product row and its chosen tax rule.
struct DadosProduto {
    std::string Cst_Icms; // of the chosen tax rule, origin digit first
    std::string Cest;
    std::string Ncm;
    std::string ean;
    std::string ean_Tributado;
    std::string codigo_ANP;
    Currency percentual_GLP_Petroleo;
    Currency percentual_GLP_GN_Nacional;
    Currency percentual_GLP_GN_Importado;
    Currency valor_KG_GLP;
    Currency BC_ST_Ret;
    Currency ICMS_ST_Ret;
    Currency ICMS_Substituto;
    Currency Custo;
    Currency Venda;
};

// ICMS codes (without their origin digit) that carry tax substitution.
inline constexpr const char* ListaCstST = ";10;30;60;61;70;201;202;203;500;";
// The ANP code of liquefied petroleum gas, whose blend must be given.
inline constexpr const char* CodigoAnpGLP = "210203001";

// The fiscal checks in their order; `alerta` is the first failing check's
// text (shown as "Alerta#<text>"), empty when all pass. With fiscal data
// optional nothing is checked. Without a validator only the regime check,
// which needs it, is left out.
struct ChecagemFiscal {
    bool ok = true;
    std::string alerta;
};
ChecagemFiscal ValidarDadosFiscais(const DadosProduto& p, const TValidacaoFiscal* v, bool fiscalOpcional);

// Whether the server's NCM or CEST table holds a code (a failed read counts
// as not found).
using ExisteCodigo = std::function<bool(const std::string& codigo)>;

// The whole save check: every step runs and the last failing step's text is
// the one returned (empty when the product may be saved). `alerta` is the
// fiscal check's own alert, shown before it. Edition "HV" checks nothing.
struct ChecagemProduto {
    std::string alerta;
    std::string mensagem;
};
ChecagemProduto ValidarGravacaoProduto(const DadosProduto& p, const TValidacaoFiscal* v, bool fiscalOpcional,
                                       std::string_view edicao, const ExisteCodigo& ncmCadastrado,
                                       const ExisteCodigo& cestCadastrado);

// Whether the company lets products be saved without fiscal data
// (`PermitirProdutoSemDadosFiscais` "S" in any case).
bool FiscalOpcional(std::string_view permitirProdutoSemDadosFiscais);

// The price margin in percent over cost, to four decimals; nothing with a
// zero cost (the margin keeps its value).
std::optional<Currency> CalcularMargemPreco(Currency custo, Currency venda);

// The product type a SPED item type sets, and its index in the hidden type
// combo ("", "Venda", "Complemento", "Matéria Prima", "Consumo", "Outros").
struct TipoProduto {
    std::string tipo;
    int indice = 1;
};
TipoProduto TipoProdutoDoSped(std::string_view tipoItemSped);

} // namespace qv::cadastro
