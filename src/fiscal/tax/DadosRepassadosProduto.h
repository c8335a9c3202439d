#pragma once

#include "platform/Currency.h"

#include <string>

namespace qv {

// Product data an item carries unchanged: the ICMS-ST withheld earlier, the
// effective ICMS and the fuel (ANP/GLP) figures.
struct DadosRepassadosProduto {
    Currency BC_ST_Ret;
    Currency ICMS_ST_Ret;
    Currency ICMS_Substituto;
    Currency Aliq_ST_Ret;
    Currency BC_FCP_ST_Ret;
    Currency Aliq_FCP_ST_Ret;
    Currency FCP_ST_Ret;
    Currency ICMS_Efetivo;
    std::string codigo_ANP;
    Currency percentual_GLP_Petroleo;
    Currency percentual_GLP_GN_Nacional;
    Currency percentual_GLP_GN_Importado;
    Currency valor_KG_GLP;
};

} // namespace qv
