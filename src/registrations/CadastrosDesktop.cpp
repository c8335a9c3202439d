#include "registrations/CadastrosDesktop.h"

#include "app/TfrmPrincipal.h"
#include "registrations/TfrmBanco.h"
#include "registrations/TfrmCadastrosAuxiliares.h"
#include "registrations/TfrmCfop.h"
#include "registrations/TfrmCfop_SerieModelo.h"
#include "registrations/TfrmEmpresa.h"
#include "registrations/TfrmFreteTipo.h"
#include "registrations/TfrmGrupoFechamento.h"
#include "registrations/TfrmIntermediador.h"
#include "registrations/TfrmListaCompra.h"
#include "registrations/TfrmPlanoContas.h"
#include "registrations/TfrmPlanoContasContabil.h"
#include "registrations/TfrmProduto.h"
#include "registrations/TfrmRota.h"
#include "registrations/TfrmTipoCliente.h"
#include "registrations/TfrmTipoDocumento.h"
#include "registrations/TfrmTransportadora.h"
#include "registrations/TfrmTributacao.h"
#include "registrations/TfrmVendedor.h"

namespace qv {
namespace {

// A module form of the main window: made once, listing at once.
template <class T> void registrar(TfrmPrincipal& principal, const char* classe) {
    principal.RegistrarFormulario(QString::fromLatin1(classe), [](QWidget* dono) -> QWidget* {
        auto* f = CriarFormulario<T>(dono, ModoCriacao::Create);
        f->btnBuscarNovoClick(nullptr);
        return f;
    });
}

} // namespace

void RegistrarCadastros(TfrmPrincipal& principal, const std::string& edicao) {
    registrar<TfrmBanco>(principal, "TfrmBanco");
    registrar<TfrmVendedor>(principal, "TfrmVendedor");
    registrar<TfrmTipoDocumento>(principal, "TfrmTipoDocumento");
    registrar<TfrmGrupoFechamento>(principal, "TfrmGrupoFechamento");
    registrar<TfrmPlanoContas>(principal, "TfrmPlanoContas");
    registrar<TfrmPlanoContasContabil>(principal, "TfrmPlanoContasContabil");
    registrar<TfrmFreteTipo>(principal, "TfrmFreteTipo");
    registrar<TfrmTipoCliente>(principal, "TfrmTipoCliente");
    registrar<TfrmIntermediador>(principal, "TfrmIntermediador");
    registrar<TfrmRota>(principal, "TfrmRota");
    registrar<TfrmCfop_SerieModelo>(principal, "TfrmCfop_SerieModelo");
    registrar<TfrmListaCompra>(principal, "TfrmListaCompra");
    registrar<TfrmTributacao>(principal, "TfrmTributacao");
    registrar<TfrmCfop>(principal, "TfrmCfop");
    principal.RegistrarFormulario("TfrmProduto", [edicao](QWidget* dono) -> QWidget* {
        auto* f = CriarFormulario<TfrmProduto>(dono, ModoCriacao::Create, edicao);
        f->btnBuscarNovoClick(nullptr);
        return f;
    });
    registrar<TfrmTransportadora>(principal, "TfrmTransportadora");
    principal.RegistrarFormulario("TfrmEmpresa", [edicao](QWidget* dono) -> QWidget* {
        auto* f = CriarFormulario<TfrmEmpresa>(dono, ModoCriacao::Create);
        f->AplicarEdicao(edicao);
        f->btnBuscarNovoClick(nullptr);
        return f;
    });
    principal.RegistrarFormulario("TfrmCadastrosAuxiliares", [&principal, edicao](QWidget* dono) -> QWidget* {
        return new TfrmCadastrosAuxiliares(
            dono, [&principal](const QString& classe) { principal.AbrirFormulario(classe); }, edicao);
    });
}

} // namespace qv
