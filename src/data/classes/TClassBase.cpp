#include "data/classes/TClassBase.h"

namespace qv {

const ClassDescriptor& TClassBase::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassBase>("TClassBase")
                                         .property("Referencia", &TClassBase::Referencia)
                                         .property("BaseDadosCliente", &TClassBase::BaseDadosCliente)
                                         .property("ReferenciaLocal", &TClassBase::ReferenciaLocal)
                                         .property("ReferenciaLogin", &TClassBase::ReferenciaLogin)
                                         .build();
    return d;
}

} // namespace qv
