#pragma once

#include "nfce/MontagemNFCe.h"

#include <string>

namespace qv {
class TQvNFe;
}

namespace qv::nfce {

// What the engine holds for every component it sets up, besides the own
// company: the certificate and the schemas, and where this station keeps
// its files and finds SEFAZ.
struct TConfiguracaoNFCe {
    std::string ArquivoPFX;
    std::string SenhaPFX; // never logged or shown
    std::string DirSchema;
    // The signed documents the engine keeps on disk until their outcome is
    // stored; empty: the component's default folder.
    std::string PastaNFe;
    // CA bundle the SEFAZ servers chain to (ICP-Brasil is not in the system
    // store); empty: the system store.
    std::string ArquivoCA;
    // Service addresses; empty: the ones built into the program.
    std::string IniServicos;
};

// Sets up a fresh component for one fiscal operation of the point of sale:
// NFC-e 4.00 with the company's CSC, state and environment, the certificate,
// signing and TLS 1.2, nothing saved automatically.
void ConfigurarQV(TQvNFe& QvNFe1, const TDadosMinhaEmpresa& empresa, const TConfiguracaoNFCe& configuracao);

// The service environment of a company's "ambiente_NFCe": production only
// when its first letter is "P" in either case.
bool AmbienteProducao(const std::string& ambiente_NFCe);

} // namespace qv::nfce
