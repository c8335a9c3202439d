#pragma once

#include "fiscal/tax/FiscalContext.h"
#include "platform/Currency.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

struct CfopItem {
    std::string cstIcms;  // origin digit followed by the CST or CSOSN
    Currency icmsSt;
    std::string codigoAnp;
    std::string tipoItemSped;
};

struct CfopChoice {
    std::string cfop;                    // fiscal code "9.999", or empty
    std::optional<std::string> warning;  // message for the user, when the candidate is not offered
};

enum class FinalidadeItem { Nenhuma, Revenda, ProducaoPropria, MateriaPrima, Consumo, UsoEConsumo, AtivoImobilizado };

FinalidadeItem finalidadeItem(const std::string& tipoItemSped);

// The candidate text ("5.405;") the rules name for the item, empty when none.
std::string CfopCandidato(const FiscalContext& ctx, const CfopItem& item);

// The CFOP for the item: the candidate when the page offers it, else the
// header CFOP with a warning; empty when the rules name no candidate.
CfopChoice CfopRespectivo(const FiscalContext& ctx, const CfopItem& item);

CfopChoice SelecionarCfopDisponivel(const FiscalContext& ctx, const std::string& candidatos);

} // namespace qv
