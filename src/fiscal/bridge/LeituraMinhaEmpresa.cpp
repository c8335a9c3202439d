#include "fiscal/bridge/LeituraMinhaEmpresa.h"

#include "data/modules/TDmMinhaEmpresa.h"
#include "nfce/LeituraMinhaEmpresa.h"
#include "platform/Text.h"

namespace qv {

std::optional<nfce::TDadosMinhaEmpresa> LerMinhaEmpresa() {
    TDmMinhaEmpresa dm;
    if (!dm.Buscar())
        return std::nullopt;
    Dataset& d = dm.memTable(1);
    if (d.isEmpty())
        return std::nullopt;
    d.moveTo(0);
    nfce::TDadosMinhaEmpresa e = nfce::DadosMinhaEmpresa(d);
    // The management program's notes follow the NF-e environment.
    const auto ambiente = d.findField("ambiente_NFe");
    e.ambiente_NFCe = ambiente ? text::trim(ambiente->asString()) : std::string();
    return e;
}

} // namespace qv
