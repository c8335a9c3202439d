#pragma once

#include "nfe/model/Enumerados.h"
#include "nfe/model/Gerador.h"
#include "nfe/model/GeradorValor.h"

#include <string>

// Formatting of one field's value by its type (private to the generator).
namespace qv::nfe::detail {

struct CampoFormatado {
    std::string conteudo;
    bool vazio = false;
    bool invalido = false; // tcEsp: not digits only
};

// min and max grow by one for the separator of decimal types (unless
// SuprimirDecimais).
CampoFormatado FormatarCampo(TfisTipoCampo tipo, const TGeradorValor& valor, int& min, int& max,
                             int ocorrencias, const TGeradorOpcoes& opcoes);

} // namespace qv::nfe::detail
