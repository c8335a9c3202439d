#include "data/classes/TClassCadastro.h"

namespace qv {

const ClassDescriptor& TClassCadastro::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassCadastro>("TClassCadastro")
                                         .property("Status", &TClassCadastro::Status)
                                         .property("DataCadastro", &TClassCadastro::DataCadastro)
                                         .inherit(TClassBase::classDescriptor());
    return d;
}

} // namespace qv
