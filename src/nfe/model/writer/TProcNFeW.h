#pragma once

#include "nfe/model/Gerador.h"
#include "nfe/model/NFe.h"
#include "nfe/model/writer/TimeZoneConf.h"

// Composes the distribution form nfeProc: the signed NFe element copied
// unchanged and the authorisation protocol, either received (XML_prot) or
// built from the protocol's fields.
namespace qv::nfe {

class TProcNFeW : public TProcNFe {
public:
    TGerador Gerador;
    TTimeZoneConf TimeZoneConf;

    void Assign(const TProcNFe& origem) { static_cast<TProcNFe&>(*this) = origem; }
    // Writes into Gerador.ArquivoFormatoXML; true when no alert was raised.
    bool GerarXML();

private:
    void protocoloDosArquivos(const std::string& textoNFe);
    std::string protocoloDasPropriedades() const;
    std::string protocoloDaSituacao(const std::string& resposta) const;
};

} // namespace qv::nfe
