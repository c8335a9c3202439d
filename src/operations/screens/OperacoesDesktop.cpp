#include "operations/screens/OperacoesDesktop.h"

#include "app/TfrmPrincipal.h"
#include "operations/screens/TFrmFechamentoCartao.h"
#include "operations/screens/TfrmCadastrarComanda.h"
#include "operations/screens/TfrmCheque.h"
#include "operations/screens/TfrmComanda.h"
#include "operations/screens/TfrmDesmembramento.h"
#include "operations/screens/TfrmExecutarDesmembramento.h"
#include "operations/screens/TfrmExecutarReceita.h"
#include "operations/screens/TfrmReceita.h"
#include "operations/screens/TfrmRegistroVenda.h"
#include "operations/screens/TfrmIntegracao.h"
#include "operations/screens/TfrmSincronizacaoIntegracao.h"
#include "registrations/TfrmConfiguracao.h"
#include "registrations/TfrmProduto.h"
#include "app/ServicosTela.h"
#include "records/editors/ExecucaoEstoque.h"

#include <memory>

namespace qv {
namespace {

// A list-and-edit module form of the main window: made once, listing at once.
template <class T> void registrarLista(TfrmPrincipal& principal, const char* classe) {
    principal.RegistrarFormulario(QString::fromLatin1(classe), [](QWidget* dono) -> QWidget* {
        auto* f = CriarFormulario<T>(dono, ModoCriacao::Create);
        f->btnBuscarNovoClick(nullptr);
        return f;
    });
}

template <class T> void registrarTela(TfrmPrincipal& principal, const char* classe) {
    principal.RegistrarFormulario(QString::fromLatin1(classe), [](QWidget* dono) -> QWidget* {
        return CriarFormulario<T>(dono, ModoCriacao::Create);
    });
}

// The modal run: made, shown, read and freed here.
template <class T> std::optional<ExecucaoEstoque> executar(QWidget* dono) {
    std::unique_ptr<T> f(CriarFormulario<T>(dono, ModoCriacao::CreateSemLinkDireto));
    f->Open();
    return f->Resultado();
}

} // namespace

void RegistrarOperacoes(TfrmPrincipal& principal, const std::string&) {
    registrarTela<TfrmCadastrarComanda>(principal, "TfrmCadastrarComanda");
    registrarLista<TfrmCheque>(principal, "TfrmCheque");
    registrarTela<TFrmFechamentoCartao>(principal, "TFrmFechamentoCartao");
    registrarLista<TfrmReceita>(principal, "TfrmReceita");
    registrarLista<TfrmDesmembramento>(principal, "TfrmDesmembramento");
    registrarTela<TfrmRegistroVenda>(principal, "TfrmRegistroVenda");
    // The settings screen's "Configuração Integração".
    TfrmConfiguracao::RegistrarApoio(QStringLiteral("TfrmIntegracao"), [](QWidget* dono) -> QWidget* {
        return CriarFormulario<TfrmIntegracao>(dono, ModoCriacao::CreateSemLinkDireto);
    });
    // The product screen's "Sincronização Integração": made once per product screen.
    TfrmProduto::AbrirSincronizacaoIntegracao = [](QWidget* dono) {
        auto* f = dono->findChild<TfrmSincronizacaoIntegracao*>(QString(), Qt::FindDirectChildrenOnly);
        if (!f) {
            f = CriarFormulario<TfrmSincronizacaoIntegracao>(dono, ModoCriacao::CreateSemLinkDireto);
            f->setWindowFlags(Qt::Dialog);
            f->resize(1000, 680);
        }
        f->btnBuscarNovoClick(nullptr);
        servicosTela().ExecutarModal(f);
    };
    // The order pads' lines are kept from the settings page, its server calls synchronous.
    TfrmConfiguracao::RegistrarApoio(QStringLiteral("TfrmComanda"), [](QWidget* dono) -> QWidget* {
        return CriarFormulario<TfrmComanda>(dono, ModoCriacao::CreateSemLinkDireto);
    });
    DefinirDialogoReceita(&executar<TfrmExecutarReceita>);
    DefinirDialogoDesmembramento(&executar<TfrmExecutarDesmembramento>);
}

} // namespace qv
