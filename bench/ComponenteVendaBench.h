#pragma once

// The NFC-e component of the benchmarks that sell: the engine tests' set-up
// with a throw-away certificate held in memory, nothing saved to disk.

#include "bench/CertificadoBench.h"
#include "nfe/transmission/component/QvNFe.h"
#include "tests/nfce/VendaTeste.h"

namespace qv::bench {

inline Certificado& certificadoVenda() {
    static Certificado c;
    return c;
}

inline void configurarVenda(TQvNFe& nfe) {
    nfce::teste::configurar(nfe, certificadoVenda().dir);
    auto& cfg = nfe.Configuracoes();
    cfg.Certificados().setArquivoPFX("");
    cfg.Certificados().setDadosPFX(certificadoVenda().pfx);
    cfg.Certificados().setSenha("bench");
    cfg.Arquivos().Salvar = false;
}

} // namespace qv::bench
