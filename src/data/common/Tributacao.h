#pragma once

#include "platform/Currency.h"

#include <string>

// The fields of a tax rule and of its per-state item that the tax-data check
// reads. Kept apart in their own namespace until the fiscal table modules
// bring the full data classes.
namespace qv::tributacao {

struct TClassTributacao_Item {
    std::string Cst_Icms;
    Currency Icms;
    Currency Fcp;
    Currency Icms_St;
    Currency Mva;
    Currency Fcp_St;
};

struct TClassTributacao {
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
    std::string Natureza_Receita_Pis_Cofins;
};

} // namespace qv::tributacao
