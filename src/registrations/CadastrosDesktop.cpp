#include "registrations/CadastrosDesktop.h"

#include "app/TfrmPrincipal.h"
#include "registrations/TfrmBanco.h"
#include "registrations/TfrmCadastrosAuxiliares.h"
#include "registrations/TfrmCfop.h"
#include "registrations/TfrmConfiguracao.h"
#include "registrations/TfrmCfop_SerieModelo.h"
#include "registrations/TfrmEmpresa.h"
#include "registrations/TfrmFreteTipo.h"
#include "registrations/TfrmGrupoFechamento.h"
#include "registrations/TfrmIntermediador.h"
#include "registrations/TfrmListaCompra.h"
#include "registrations/TfrmMinhaEmpresa.h"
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
        // A screen that searched when its search fields arrived lists already.
        if (!f->Definicao().primeiraBusca)
            f->btnBuscarNovoClick(nullptr);
        return f;
    });
}

// An auxiliary table screen of the settings page: made once, its server
// calls synchronous.
template <class T> void apoio(const char* classe) {
    TfrmConfiguracao::RegistrarApoio(QString::fromLatin1(classe), [](QWidget* dono) -> QWidget* {
        return CriarFormulario<T>(dono, ModoCriacao::CreateSemLinkDireto);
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
        // Listing already: its first search ran when its search fields arrived.
        return CriarFormulario<TfrmProduto>(dono, ModoCriacao::Create, edicao);
    });
    registrar<TfrmTransportadora>(principal, "TfrmTransportadora");
    principal.RegistrarFormulario("TfrmEmpresa", [edicao](QWidget* dono) -> QWidget* {
        auto* f = CriarFormulario<TfrmEmpresa>(dono, ModoCriacao::Create);
        f->AplicarEdicao(edicao);
        f->btnBuscarNovoClick(nullptr);
        return f;
    });
    apoio<TfrmTipoDocumento>("TfrmTipoDocumento");
    apoio<TfrmPlanoContas>("TfrmPlanoContas");
    apoio<TfrmFreteTipo>("TfrmFreteTipo");
    apoio<TfrmTipoCliente>("TfrmTipoCliente");
    apoio<TfrmIntermediador>("TfrmIntermediador");
    apoio<TfrmPlanoContasContabil>("TfrmPlanoContasContabil");
    apoio<TfrmRota>("TfrmRota");
    apoio<TfrmCfop>("TfrmCfop");
    apoio<TfrmCfop_SerieModelo>("TfrmCfop_SerieModelo");
    apoio<TfrmTributacao>("TfrmTributacao");
    principal.RegistrarFormulario("TfrmConfiguracao", [edicao](QWidget* dono) -> QWidget* {
        return CriarFormulario<TfrmConfiguracao>(dono, ModoCriacao::Create, edicao);
    });
    principal.RegistrarFormulario("TfrmMinhaEmpresa", [edicao](QWidget* dono) -> QWidget* {
        return CriarFormulario<TfrmMinhaEmpresa>(dono, ModoCriacao::Create, edicao);
    });
    principal.RegistrarFormulario("TfrmCadastrosAuxiliares", [&principal, edicao](QWidget* dono) -> QWidget* {
        return new TfrmCadastrosAuxiliares(
            dono, [&principal](const QString& classe) { principal.AbrirFormulario(classe); }, edicao);
    });
}

} // namespace qv
