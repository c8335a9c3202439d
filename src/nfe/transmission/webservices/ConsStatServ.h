#pragma once

#include "nfe/transmission/config/ConfigEnums.h"
#include "platform/DateTime.h"

#include <optional>
#include <string>

namespace qv {

// The status request consStatServ, built as plain text.
class TConsStatServ {
public:
    TConsStatServ(std::string AVersao, std::string ANameSpace, std::string ATagGrupoMsg, bool AGerarcUF);

    conf::TfisTipoAmbiente tpAmb = conf::TfisTipoAmbiente::taHomologacao;
    int cUF = 0;

    std::string GerarXML() const;
    // yyyymmddhhnnss + "-ped-sta.xml", local time.
    static std::string ObterNomeArquivo();

private:
    std::string versao_, nameSpace_, tagGrupoMsg_;
    bool gerarcUF_;
};

// The status answer retConsStatServ; only direct children of the root are read.
class TRetConsStatServ {
public:
    explicit TRetConsStatServ(std::string AtagGrupoMsg = {}) : tagGrupoMsg_(std::move(AtagGrupoMsg)) {}

    std::string XmlRetorno;

    std::string versao;
    conf::TfisTipoAmbiente tpAmb = conf::TfisTipoAmbiente::taProducao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    std::optional<DateTime> dhRecbto;
    int tMed = 0;
    std::optional<DateTime> dhRetorno;
    std::string xObs;

    bool LerXml();

private:
    std::string tagGrupoMsg_;
};

// "YYYY-MM-DDThh:mm:ss" with an optional zone, read as the wall time written.
std::optional<DateTime> LerDataHoraXml(const std::string& texto);

} // namespace qv
