#pragma once

#include <cstdint>

#include "data/modules/TDmEntidade.h"
#include "platform/Currency.h"

// Budgets with their items, recipes, dismembering rules, order pads and the
// marketplace orders with their alert log.
namespace qv {

class TDmOrcamentoCompleto : public TDmCadastroPadrao {
public:
    TDmOrcamentoCompleto();
    bool BuscarItem(const std::string& Filtro, Callback FuncaoSucessoBusca = {},
                    Callback FuncaoErroBusca = {});
    // Marks the budget as carried out.
    bool ExecutarOrcamento(const std::string& id);
};

class TDmReceita : public TDmCadastroPadrao {
public:
    TDmReceita();
    // `Custo` travels in the path in its shortest form; no retry.
    bool AtualizarCusto(std::int32_t Produto_Ref, double Custo);
    // The unit cost rounded to two decimals travels as whole hundredths
    // ("1234" for 12,34): no decimal separator, no binary remainder.
    bool AtualizarCustoUnitario(std::int32_t Produto_Ref, Currency CustoUnitario);
};

class TDmReceitaItem : public TDmCadastroPadrao {
public:
    TDmReceitaItem();
};

class TDmDesmembramento : public TDmCadastroPadrao {
public:
    TDmDesmembramento();
};

class TDmDesmembramentoItem : public TDmCadastroPadrao {
public:
    TDmDesmembramentoItem();
};

class TDmComanda : public TDmCadastroPadrao {
public:
    TDmComanda();
};

class TDmRegistroVendas : public TDmEntidade {
public:
    TDmRegistroVendas();
    bool BuscarVendas(const std::string& Filtro, Callback FuncaoSucessoBusca = {},
                      Callback FuncaoErroBusca = {});
    bool BuscarVendasLog(const std::string& Filtro, Callback FuncaoSucessoBusca = {},
                         Callback FuncaoErroBusca = {});
    // Acknowledges one alert; the caller reads the log again.
    bool VendasLogAlertaOk(const std::string& id);
};

} // namespace qv
