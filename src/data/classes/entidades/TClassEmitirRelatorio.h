#pragma once

#include <cstdint>
#include <string>

#include "data/classes/ObjectList.h"
#include "data/classes/TClassBase.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

namespace qv {

// A report request to the report service.

// Carries no base members in its JSON form.
class TClassEmitirRelatorioFiltroTabela : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string Tabela;
    std::string Prefixo;
    std::string campoTabela;
    std::string opcao;
    // IGUAL, CONTEM or ENTRE for a field condition; empty for a list filter.
    std::string Operador;
    std::string OpcaoFinal; // the range's last value
};

class TClassEmitirRelatorioTabela : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string Tabela;
    std::string Filtro;
    ObjectList<TClassEmitirRelatorioFiltroTabela> ListaClassEmitirRelatorioFiltroTabela;
};

class TClassEmitirRelatorio : public TClassBase {
    QV_DATA_CLASS()

public:
    std::int32_t Referencia_Ref = 0;
    std::int32_t Processo_Ref = 0;
    ObjectList<TClassEmitirRelatorioTabela> ListaClassEmitirRelatorioTabela;
    bool Personalizado = false;
    bool Csv = false;
    std::string versao;
};

} // namespace qv
