#pragma once

#include "nfe/model/NFe.h"
#include "nfe/transmission/config/ConfigEnums.h"
#include "nfe/transmission/webservices/EventoNFe.h"
#include "platform/DateTime.h"

#include <string>
#include <vector>

namespace qv {

// The situation query consSitNFe.
class TConsSitNFe {
public:
    conf::TfisTipoAmbiente tpAmb = conf::TfisTipoAmbiente::taHomologacao;
    std::string chNFe;
    std::string Versao;
    std::string XML;
    std::string Alertas;

    // True when no alert was raised.
    bool GerarXML();
    std::string ObterNomeArquivo() const;
};

// A registered event as the situation answer lists it: the procEventoNFe
// text, its event's key fields and its registration results.
struct TProcEventoNFeItem {
    std::string XML;
    std::string tpEvento;
    std::string chNFe;
    int nSeqEvento = 0;
    std::string xJust;
    std::vector<TRetEventoInfo> retEvento;
    // Everything read of it: the event with its details and signature, the
    // batch values and every registration result.
    TRetEventoNFe RetEventoNFe;
};

TProcEventoNFeItem LerProcEventoNFe(const std::string& xmlProcEvento);

// The situation answer retConsSitNFe (also a synchronous batch answer once
// its root is renamed).
class TRetConsSitNFe {
public:
    std::string XmlRetorno;

    std::string versao;
    conf::TfisTipoAmbiente tpAmb = conf::TfisTipoAmbiente::taHomologacao;
    std::string verAplic;
    std::string nRec;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    DateTime dhRecbto;
    std::string chNfe;
    nfe::TProcNFe protNFe;
    std::string XMLprotNFe;
    struct TRetCancNFe {
        conf::TfisTipoAmbiente tpAmb = conf::TfisTipoAmbiente::taHomologacao;
        std::string verAplic;
        int cStat = 0;
        std::string xMotivo;
        int cUF = 0;
        std::string chNFE;
        DateTime dhRecbto;
        std::string nProt;
    } retCancNFe;
    std::vector<TProcEventoNFeItem> procEventoNFe;

    bool LerXml();
};

} // namespace qv
