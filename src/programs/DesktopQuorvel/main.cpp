// DesktopQuorvel: the management program. StartUp copy, splash, the main
// data module, the hidden main window and the login that leads into it.

#include "app/AplicacaoQuorvel.h"
#include "app/QtDispatcher.h"
#include "app/TfrmDepartamento.h"
#include "app/TfrmGerarRelatorio.h"
#include "records/editors/EditoresDesktop.h"
#include "app/TfrmUsuario.h"
#include "app/TfrmInicio.h"
#include "app/TfrmLogin.h"
#include "app/TfrmPrincipal.h"
#include "app/TfrmVisualizarRelatorio.h"
#include "data/connection/ConexaoIni.h"
#include "data/connection/TDmPrincipal.h"
#include "data/modules/DmRelatorios.h"
#include "platform/CopiaPasta.h"
#include "platform/MessageService.h"
#include "platform/UserFolder.h"
#include "registrations/CadastrosDesktop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <iostream>

namespace {

// The StartUp folder beside the program seeds the per-user folder; what the
// user already has is never replaced.
void copiarStartUp() {
    const auto origem = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "StartUp";
    const auto destino = qv::userFolder();
    if (destino.empty())
        return;
    qv::CopiarPastaSemSobrescrever(origem, destino);
}

QWidget* criarSplash() {
    auto* splash = new QLabel;
    splash->setObjectName("frmSplash");
    splash->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setFixedSize(450, 280);
    QPixmap imagem(450, 280);
    imagem.fill(QColor("#2c3e50"));
    QPainter p(&imagem);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(30);
    f.setBold(true);
    p.setFont(f);
    p.drawText(imagem.rect().adjusted(0, -30, 0, 0), Qt::AlignCenter, "Quorvel");
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor("#1abc9c"));
    p.drawText(imagem.rect().adjusted(0, 60, 0, 0), Qt::AlignCenter, "Gestão para o seu comércio");
    p.end();
    splash->setPixmap(imagem);
    return splash;
}

void centralizar(QWidget* w) {
    if (QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

int esperaSplashMs() {
    // Automated runs (screenshots) may shorten the splash.
    if (const char* v = std::getenv("QUORVEL_SPLASH_MS"); v && *v)
        return std::atoi(v);
    return 4000;
}

} // namespace

int main(int argc, char** argv) {
    qv::AplicacaoQuorvel app(argc, argv);
    app.setApplicationName("DesktopQuorvel");
    qv::CarregarTraducoesQt(app);
    try {
        copiarStartUp();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    qv::instalarServicosQt();
    // Reports printed from here open in the preview window first.
    qv::VisualizadorRelatorioQt visualizador;
    qv::report::setDefaultReportViewer(&visualizador);

    QWidget* splash = criarSplash();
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
    principal.RegistrarFormulario("TfrmGerarRelatorio", [](QWidget* dono) {
        return qv::CriarFormulario<qv::TfrmGerarRelatorio>(dono, qv::ModoCriacao::Create);
    });
    qv::RegistrarCadastros(principal, "QV");
    qv::RegistrarEditores(principal);
    qv::TfrmLogin login;
    principal.setLogin(&login);
    login.AoSair = [] { QCoreApplication::quit(); };

    centralizar(splash);
    splash->show();
    QTimer::singleShot(esperaSplashMs(), &login, [&login, &splash] {
        QWidget* s = splash;
        splash = nullptr; // nothing later reaches the destroyed window
        delete s;
        centralizar(&login);
        login.show();
    });
    app.setQuitOnLastWindowClosed(false);
    return app.exec();
}
