#include "data/base/TClassLog.h"

namespace qv {

const ClassDescriptor& TClassLog::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassLog>("TClassLog")
                                         .property("Tabela", &TClassLog::Tabela)
                                         .property("Acao", &TClassLog::Acao)
                                         .property("ValorRef", &TClassLog::ValorRef)
                                         .property("Usuario", &TClassLog::Usuario)
                                         .property("DataHora", &TClassLog::DataHora)
                                         .inherit(TClassBase::classDescriptor());
    return d;
}

} // namespace qv
