#include "exchange/screens/TrocaDadosDesktop.h"

#include "app/TfrmPrincipal.h"
#include "app/ServicosTela.h"
#include "exchange/screens/TFrmImportacaoXml.h"
#include "exchange/screens/TfrmImpPlanilha.h"
#include "registrations/TfrmEmpresa.h"

namespace qv {

void RegistrarTrocaDados(TfrmPrincipal& principal) {
    principal.RegistrarFormulario("TFrmImportacaoXml", [](QWidget* dono) {
        return CriarFormulario<TFrmImportacaoXml>(dono, ModoCriacao::Create);
    });
    // The product screen has no side actions yet: its spreadsheet opens from the side menu.
    principal.RegistrarFormulario("TfrmImpPlanilha", [](QWidget* dono) {
        return CriarFormulario<TfrmImpPlanilha>(dono, ModoCriacao::Create);
    });
    TfrmEmpresa::AbrirImportacaoPlanilha = [](QWidget* dono) {
        std::unique_ptr<TfrmEmpresaImpPlanilha> f(CriarFormulario<TfrmEmpresaImpPlanilha>(dono, ModoCriacao::Create));
        f->setWindowModality(Qt::ApplicationModal);
        servicosTela().ExecutarModal(f.get());
    };
}

} // namespace qv
