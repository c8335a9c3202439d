// QuorvelNFCe: the point of sale. One copy per desktop; then, as the
// management program, the StartUp copy, splash, main data module, hidden
// main window and the login that leads into the checkout.

#include "app/AplicacaoQuorvel.h"
#include "app/PartidaPrograma.h"
#include "app/QtDispatcher.h"
#include "app/TfrmLogin.h"
#include "data/connection/ConexaoIni.h"
#include "data/connection/TDmPrincipal.h"
#include "platform/CopiaPasta.h"
#include "platform/InstanciaUnica.h"
#include "platform/UserFolder.h"
#include "pos/TfrmConfigNFCe.h"
#include "pos/TfrmNFCe.h"
#include "pos/TfrmPrincipalNFCe.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <iostream>


int main(int argc, char** argv) {
    qv::AplicacaoQuorvel app(argc, argv);
    app.setApplicationName("QuorvelNFCe");
    QGuiApplication::setApplicationDisplayName("Quorvel NFCe");
    qv::CarregarTraducoesQt(app);
    qv::instalarServicosQt();
    std::unique_ptr<qv::InstanciaUnica> trava;
    if (!qv::VerificarInstanciaUnica(trava))
        return 1;
    try {
        qv::CopiarStartUp();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }

    QWidget* splash = qv::CriarSplash("Quorvel NFCe", "Frente de caixa");
    qv::setDmPrincipal(std::make_shared<qv::TDmPrincipal>(qv::LerConexaoSettings()));
    qv::TfrmPrincipalNFCe principal;
    principal.RegistrarFormulario("TfrmNFCe", [](QWidget* dono) {
        return qv::CriarFormulario<qv::TfrmNFCe>(dono, qv::ModoCriacao::Create);
    });
    principal.RegistrarFormulario("TfrmConfigNFCe", [&principal](QWidget* dono) {
        auto* f = qv::CriarFormulario<qv::TfrmConfigNFCe>(dono, qv::ModoCriacao::Create);
        f->aoVoltarVenda = [&principal] { principal.AbrirVenda(); };
        return f;
    });
    qv::TfrmLogin login;
    principal.setLogin(&login);
    login.AoSair = [] { QCoreApplication::quit(); };

    qv::Centralizar(splash);
    splash->show();
    QTimer::singleShot(qv::EsperaSplashMs(3000), &login, [&login, &splash] {
        QWidget* s = splash;
        splash = nullptr;
        delete s;
        qv::Centralizar(&login);
        login.show();
    });
    app.setQuitOnLastWindowClosed(false);
    return app.exec();
}
