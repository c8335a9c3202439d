#include "exchange/screens/TrocaDadosDesktop.h"

#include "app/TfrmPrincipal.h"
#include "exchange/screens/TFrmImportacaoXml.h"

namespace qv {

void RegistrarTrocaDados(TfrmPrincipal& principal) {
    principal.RegistrarFormulario("TFrmImportacaoXml", [](QWidget* dono) {
        return CriarFormulario<TFrmImportacaoXml>(dono, ModoCriacao::Create);
    });
}

} // namespace qv
