#include "exchange/screens/TrocaDadosDesktop.h"

#include "app/TfrmPrincipal.h"
#include "app/ServicosTela.h"
#include "exchange/screens/TFrmImportacaoXml.h"
#include "exchange/screens/TfrmExportarBalanca.h"
#include "exchange/screens/TfrmGerarArquivoFiscal.h"
#include "fiscal/screens/TfrmNotaFiscalCompleto.h"
#include "exchange/screens/TfrmImpPlanilha.h"
#include "exchange/screens/TfrmRegistroEtiqueta.h"
#include "records/editors/AcoesRegistro.h"
#include "registrations/TfrmEmpresa.h"
#include "registrations/TfrmProduto.h"

namespace qv {

void RegistrarTrocaDados(TfrmPrincipal& principal) {
    principal.RegistrarFormulario("TFrmImportacaoXml", [](QWidget* dono) {
        return CriarFormulario<TFrmImportacaoXml>(dono, ModoCriacao::Create);
    });
    // The product spreadsheet also keeps its side-menu entry.
    principal.RegistrarFormulario("TfrmImpPlanilha", [](QWidget* dono) {
        return CriarFormulario<TfrmImpPlanilha>(dono, ModoCriacao::Create);
    });
    TfrmProduto::AbrirImportacaoPlanilha = [](QWidget* dono) {
        std::unique_ptr<TfrmImpPlanilha> f(CriarFormulario<TfrmImpPlanilha>(dono, ModoCriacao::Create));
        f->setWindowModality(Qt::ApplicationModal);
        servicosTela().ExecutarModal(f.get());
    };
    TfrmProduto::AbrirExportarBalanca = [](QWidget* dono) {
        std::unique_ptr<TfrmExportarBalanca> f(CriarFormulario<TfrmExportarBalanca>(dono, ModoCriacao::Create));
        f->Open();
    };
    TfrmNotaFiscalCompleto::AbrirArquivoFiscal = [](QWidget* dono, int tipo) {
        std::unique_ptr<TfrmGerarArquivoFiscal> f;
        if (tipo == 0)
            f.reset(CriarFormulario<TfrmGerarSintegra>(dono, ModoCriacao::Create));
        else if (tipo == 1)
            f.reset(CriarFormulario<TfrmGerarSpedFiscal>(dono, ModoCriacao::Create));
        else
            f.reset(CriarFormulario<TfrmGerarSpedPisCofins>(dono, ModoCriacao::Create));
        f->Open();
    };
    // Labels: from the menu with an empty list, from the record list over the row's items.
    const auto etiquetas = [](QWidget* dono, const std::string& registro) {
        std::unique_ptr<TfrmRegistroEtiqueta> f(CriarFormulario<TfrmRegistroEtiqueta>(dono, ModoCriacao::Create));
        f->setWindowModality(Qt::ApplicationModal);
        f->Open(registro);
    };
    principal.RegistrarDialogo("TfrmRegistroEtiqueta", [etiquetas, &principal] { etiquetas(&principal, "0"); });
    AcoesRegistro::AbrirEtiquetas = etiquetas;
    TfrmEmpresa::AbrirImportacaoPlanilha = [](QWidget* dono) {
        std::unique_ptr<TfrmEmpresaImpPlanilha> f(CriarFormulario<TfrmEmpresaImpPlanilha>(dono, ModoCriacao::Create));
        f->setWindowModality(Qt::ApplicationModal);
        servicosTela().ExecutarModal(f.get());
    };
}

} // namespace qv
