// QuorvelNFCe: the point of sale. One copy per desktop; then, as the
// management program, the StartUp copy, splash, main data module, hidden
// main window and the login that leads into the checkout.

#include "app/AplicacaoQuorvel.h"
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

namespace {

void copiarStartUp() {
    const auto origem = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "StartUp";
    const auto destino = qv::userFolder();
    if (!destino.empty())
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
    p.drawText(imagem.rect().adjusted(0, -30, 0, 0), Qt::AlignCenter, "Quorvel NFCe");
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor("#1abc9c"));
    p.drawText(imagem.rect().adjusted(0, 60, 0, 0), Qt::AlignCenter, "Frente de caixa");
    p.end();
    splash->setPixmap(imagem);
    return splash;
}

void centralizar(QWidget* w) {
    if (QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

int esperaSplashMs() {
    if (const char* v = std::getenv("QUORVEL_SPLASH_MS"); v && *v)
        return std::atoi(v);
    return 3000;
}

} // namespace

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
        copiarStartUp();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }

    QWidget* splash = criarSplash();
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

    centralizar(splash);
    splash->show();
    QTimer::singleShot(esperaSplashMs(), &login, [&login, &splash] {
        QWidget* s = splash;
        splash = nullptr;
        delete s;
        centralizar(&login);
        login.show();
    });
    app.setQuitOnLastWindowClosed(false);
    return app.exec();
}
