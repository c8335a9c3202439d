#pragma once

#include <cstdint>
#include <string>

#include "data/classes/TClassBase.h"
#include "platform/DateTime.h"

namespace qv {

// An audit record: which table, which action, which record, which user.
class TClassLog : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string Tabela;
    std::string Acao;
    std::int32_t ValorRef = 0;
    std::string Usuario;
    DateTime DataHora; // left at zero: the back end stamps the record
};

} // namespace qv
