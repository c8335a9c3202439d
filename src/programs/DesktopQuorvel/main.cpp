// DesktopQuorvel: the management program. StartUp copy, splash, the main
// data module, the hidden main window and the login that leads into it.

#include "app/AplicacaoQuorvel.h"
#include "app/PartidaPrograma.h"
#include "app/QtDispatcher.h"
#include "app/TfrmDepartamento.h"
#include "app/TfrmGerarRelatorio.h"
#include "records/editors/EditoresDesktop.h"
#include "app/TfrmUsuario.h"
#include "app/TfrmInicio.h"
#include "app/TfrmSuporte.h"
#include "app/TfrmLogin.h"
#include "app/TfrmPrincipal.h"
#include "app/TfrmVisualizarRelatorio.h"
#include "fiscal/screens/TelasFiscais.h"
#include "data/connection/ConexaoIni.h"
#include "data/connection/TDmPrincipal.h"
#include "data/modules/DmRelatorios.h"
#include "exchange/screens/TrocaDadosDesktop.h"
#include "operations/screens/TfrmFechamentoCaixa.h"
#include "platform/CopiaPasta.h"
#include "platform/MessageService.h"
#include "platform/UserFolder.h"
#include "operations/screens/OperacoesDesktop.h"
#include "registrations/CadastrosDesktop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <iostream>


int main(int argc, char** argv) {
    qv::AplicacaoQuorvel app(argc, argv);
    app.setApplicationName("DesktopQuorvel");
    qv::CarregarTraducoesQt(app);
    try {
        qv::CopiarStartUp();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    qv::instalarServicosQt();
    // Reports printed from here open in the preview window first.
    qv::VisualizadorRelatorioQt visualizador;
    qv::report::setDefaultReportViewer(&visualizador);

    QWidget* splash = qv::CriarSplash("Quorvel", "Gestão para o seu comércio");
    qv::setDmPrincipal(std::make_shared<qv::TDmPrincipal>(qv::LerConexaoSettings()));
    // The report data module: its template clients point at the back end's services.
    const qv::TDmRelatorio dmRelatorio;

    qv::TfrmPrincipal principal("QV");
    principal.RegistrarFormulario("TfrmInicio", [](QWidget* dono) { return new qv::TfrmInicio(dono); });
    principal.RegistrarFormulario("TfrmDepartamento", [](QWidget* dono) {
        auto* f = qv::CriarFormulario<qv::TfrmDepartamento>(dono, qv::ModoCriacao::Create);
        f->btnBuscarNovoClick(nullptr);
        return f;
    });
    principal.RegistrarFormulario("TfrmUsuario", [](QWidget* dono) {
        auto* f = qv::CriarFormulario<qv::TfrmUsuario>(dono, qv::ModoCriacao::Create);
        f->btnBuscarNovoClick(nullptr);
        return f;
    });
    principal.RegistrarFormulario("TfrmFechamentoCaixa", [](QWidget* dono) {
        auto* f = qv::CriarFormulario<qv::TfrmFechamentoCaixa>(dono, qv::ModoCriacao::Create);
        f->DepoisbtnBuscarClick();
        return f;
    });
    qv::RegistrarRelatorios(principal);
    qv::RegistrarCadastros(principal, "QV");
    qv::RegistrarEditores(principal);
    qv::RegistrarTelasFiscais(principal);
    qv::RegistrarTrocaDados(principal);
    qv::RegistrarOperacoes(principal, "QV");
    const auto suporte = [&principal] {
        qv::TfrmSuporte tela(principal.Edicao(), principal.isVisible() ? &principal : nullptr);
        tela.Mostrar();
    };
    principal.RegistrarDialogo("TfrmSuporte", suporte);
    qv::TfrmLogin login;
    login.AbrirSuporte = suporte;
    principal.setLogin(&login);
    login.AoSair = [] { QCoreApplication::quit(); };

    qv::Centralizar(splash);
    splash->show();
    QTimer::singleShot(qv::EsperaSplashMs(4000), &login, [&login, &splash] {
        QWidget* s = splash;
        splash = nullptr; // nothing later reaches the destroyed window
        delete s;
        qv::Centralizar(&login);
        login.show();
    });
    app.setQuitOnLastWindowClosed(false);
    return app.exec();
}
