#pragma once

#include "data/base/TClassLog.h"
#include "data/base/TDmBase.h"

namespace qv {

// Sends audit records to the back end's Log resource.
class TDmLog : public TDmBase {
public:
    TDmLog() : TDmBase("uDmLog") {}

    // PUT Log with the record, synchronously.
    bool Incluir(TClassLog& registro);
};

// Makes TFuncoesApoio::GravarLog send its records through a TDmLog.
void InstalarGravacaoLog();

} // namespace qv
