#include "fiscal/screens/TelasFiscais.h"

#include "app/TfrmPrincipal.h"
#include "fiscal/screens/TfrmNotaFiscalCompleto.h"
#include "fiscal/screens/TfrmLogNFe.h"
#include "fiscal/screens/TfrmRegistroNotaFiscal.h"
#include "registrations/TfrmMinhaEmpresa.h"

namespace qv {

void RegistrarTelasFiscais(TfrmPrincipal& principal) {
    InstalarPaginaNotaFiscal();
    TfrmMinhaEmpresa::RegistrarLogEmail([] { AbrirLogNFe(0); });
    principal.RegistrarFormulario(QStringLiteral("TfrmNotaFiscalCompleto"), [](QWidget* dono) -> QWidget* {
        auto* f = CriarFormulario<TfrmNotaFiscalCompleto>(dono, ModoCriacao::Create);
        f->btnBuscarNovoClick(nullptr);
        return f;
    });
}

} // namespace qv
