#include "records/editors/EditoresDesktop.h"

#include "app/TfrmPrincipal.h"
#include "records/editors/TfrmOrcamentoCompleto.h"
#include "records/editors/TfrmRegistroCompleto.h"

namespace qv {

void RegistrarEditores(TfrmPrincipal& principal) {
    principal.RegistrarFormulario(QStringLiteral("TfrmRegistroCompleto"), [](QWidget* dono) -> QWidget* {
        auto* f = CriarFormulario<TfrmRegistroCompleto>(dono, ModoCriacao::Create);
        f->btnBuscarNovoClick(nullptr);
        return f;
    });
    principal.RegistrarFormulario(QStringLiteral("TfrmOrcamentoCompleto"), [](QWidget* dono) -> QWidget* {
        auto* f = CriarFormulario<TfrmOrcamentoCompleto>(dono, ModoCriacao::Create);
        f->btnBuscarNovoClick(nullptr);
        return f;
    });
}

} // namespace qv
