#pragma once

#include "platform/Currency.h"

#include <string>

// Tax-rule fields shared by the tax-data check and the fiscal tables: the
// per-state ICMS data and the IPI/PIS/COFINS data of a rule.
namespace qv::tributacao {

struct TClassTributacao_Item {
    std::string Cst_Icms;
    Currency Icms;
    Currency Fcp;
    Currency Icms_St;
    Currency Mva;
    Currency Fcp_St;
};

// The same for every state of a rule.
struct TributosFederais {
    std::string Cst_Ipi;
    Currency Ipi;
    std::string Cst_Pis_Sai;
    Currency Pis_Sai;
    std::string Cst_Cofins_Sai;
    Currency Cofins_Sai;
    std::string Cst_Pis_Ent;
    Currency Pis_Ent;
    std::string Cst_Cofins_Ent;
    Currency Cofins_Ent;
};

struct TClassTributacao : TributosFederais {
    std::string Natureza_Receita_Pis_Cofins;
};

} // namespace qv::tributacao
