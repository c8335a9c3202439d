#pragma once

#include <cstdint>

#include "data/classes/ClassDescriptor.h"

namespace qv {

// Base of every data object sent to the back end; data only.
class TClassBase {
public:
    virtual ~TClassBase() = default;

    std::int32_t Referencia = 0;       // the record's id; 0 for a new record
    std::int32_t BaseDadosCliente = 0; // the customer database, set by the write operation
    std::int32_t ReferenciaLocal = 0;  // number of an object created locally; 0 otherwise
    std::int32_t ReferenciaLogin = 0;  // the current login's reference

    static const ClassDescriptor& classDescriptor();
    virtual const ClassDescriptor& descriptor() const { return classDescriptor(); }
};

} // namespace qv
