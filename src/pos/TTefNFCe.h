#pragma once

#include "platform/Currency.h"

#include <functional>
#include <string>

namespace qv {

namespace tef {
class TQvTEFD;
}

// The checkout's use of the TEF client: starting the station's client kind,
// one card transaction per card payment and the administrative menu.
class TTefNFCe {
public:
    // `modeloTef` is the station's "MODELO TEF".
    TTefNFCe(tef::TQvTEFD& componente, std::string modeloTef);

    // Starts the client of the station's kind; a failure is shown as the
    // configuration alert and the checkout goes on without TEF.
    void Inicializar();
    // One card transaction of `Valor`; true when approved, with TEF_NSU,
    // TEF_Rede and TEF_RedeCNPJ from its answer. Never raises.
    bool TransacaoTEF(Currency Valor);
    // The administrative menu of the client, with "Mensagem TEF" shown meanwhile.
    void AdministrativoTEF();

    std::string TEF_NSU, TEF_Rede, TEF_RedeCNPJ;
    // Shows or hides the "Mensagem TEF" panel (rtgTEF).
    std::function<void(bool visivel)> mostrarRtgTEF;

private:
    tef::TQvTEFD& tef_;
    std::string modeloTef_;
};

} // namespace qv
