#pragma once

#include <string>

#include "data/classes/TClassBase.h"
#include "platform/DateTime.h"

namespace qv {

// Base of registration objects.
class TClassCadastro : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string Status;
    DateTime DataCadastro;
};

} // namespace qv
