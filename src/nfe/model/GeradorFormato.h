#pragma once

#include "nfe/model/Enumerados.h"
#include "nfe/model/Gerador.h"
#include "nfe/model/GeradorValor.h"

#include <string>
#include <string_view>

// Formatting of one field's value by its type (private to the generator).
namespace qv::nfe::detail {

struct CampoFormatado {
    std::string_view conteudo; // in the value's own text or in the buffer given
    bool vazio = false;
    bool invalido = false; // tcEsp: not digits only
};

// min and max grow by one for the separator of decimal types (unless
// SuprimirDecimais). `buffer` holds formatted text; the result may point into
// it or into the value, so it lives as long as both.
CampoFormatado FormatarCampo(TfisTipoCampo tipo, const TGeradorValor& valor, int& min, int& max,
                             int ocorrencias, const TGeradorOpcoes& opcoes, std::string& buffer);

} // namespace qv::nfe::detail
