#pragma once

#include "platform/Currency.h"

#include <string>
#include <string_view>
#include <vector>

namespace qv {
class TValidacaoFiscal;
}

// The rules of the tax-rule and CFOP registrations, without a screen.
namespace qv::cadastro {

// The codes of one tax rule as typed: the state item's ICMS codes and the
// header's federal codes.
struct CodigosTributacao {
    std::string Cst_Icms;
    std::string cst_ICMS_Nao_Contribuinte;
    std::string Cst_Ipi;
    std::string Cst_Pis_Ent;
    std::string Cst_Pis_Sai;
    std::string Cst_Cofins_Ent;
    std::string Cst_Cofins_Sai;
};

// Which rate edits the codes allow. A disabled rate is also zeroed.
struct CamposTributarios {
    bool Icms = true;
    bool Fcp = true;
    bool ST = true; // Mva, Icms_St, Fcp_St, base_ST_Pauta, valor_ST_Pauta
    bool ReducaoBase = true;
    bool Diferimento = true;
    bool icms_Nao_Contribuinte = true;
    bool CBenef_Nao_Contribuinte = true;
    bool Ipi = true;
    bool Pis_Ent = true;
    bool Pis_Sai = true;
    bool Cofins_Ent = true;
    bool Cofins_Sai = true;
    bool AliquotaAproveitamento = true;
};

struct ConfiguracaoTributaria {
    CamposTributarios campos;
    std::string mensagem; // empty when every code is valid
};

// Asks the validator about each code in the screen's order. A refused code
// stops there: the edits after it keep what `atual` says.
ConfiguracaoTributaria ConfigurarCamposTributarios(const TValidacaoFiscal& v, const CodigosTributacao& c,
                                                   CamposTributarios atual);

// The values the save checks read (from the edits, bad text as 0).
struct ValoresTributacao {
    Currency Icms;
    Currency icms_Nao_Contribuinte;
    Currency Mva;
    Currency Icms_St;
    Currency base_ST_Pauta;
    Currency ReducaoBase;
};

// The save check of one state item: the first failing rule's text, empty
// when it may be saved.
std::string ValidarGravacaoTributacao(const ConfiguracaoTributaria& config, const ValoresTributacao& valores,
                                      std::string_view cstIcms);

// The basic item every tax rule has: its state is fixed and it is never deleted.
inline constexpr const char* EstadoItemBasico = "MG";
inline constexpr const char* StatusItemBasico = "Inativo";
bool ItemBasico(std::string_view status);

// CFOP: the next variation of an operation code ("5.102-1") among the codes
// already registered; `mensagem` says why none can be made.
struct VariacaoCfop {
    std::string codigo;
    std::string mensagem;
};
VariacaoCfop ProximaVariacaoCfop(std::string_view codigo, const std::vector<std::string>& existentes);

// Whether the typed code names an operation: at least its first four digits.
bool CfopDigitosSuficientes(std::string_view codigo);
// The operation's own code for a CFOP code: its first five characters and "-1".
std::string CodigoOperacao(std::string_view codigo);

// The CFOP's tax rule against the operation's substitution flag ("SIM" for
// an ST operation); empty when they agree.
std::string ValidarCfopSubstituicao(const TValidacaoFiscal& v, std::string_view cstRegra,
                                    std::string_view subsTributaria);
// The series' NF model against the models the operation allows ("55;65;").
std::string ValidarCfopModelo(std::string_view modeloSerie, std::string_view modelosOperacao);

} // namespace qv::cadastro
