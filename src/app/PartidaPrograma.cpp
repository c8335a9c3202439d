#include "app/PartidaPrograma.h"

#include "platform/CopiaPasta.h"
#include "platform/UserFolder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include <cstdlib>
#include <filesystem>

namespace qv {

void CopiarStartUp() {
    const auto origem = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "StartUp";
    const auto destino = userFolder();
    if (!destino.empty())
        CopiarPastaSemSobrescrever(origem, destino);
}

QWidget* CriarSplash(const char* titulo, const char* subtitulo) {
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
    p.drawText(imagem.rect().adjusted(0, -30, 0, 0), Qt::AlignCenter, QString::fromUtf8(titulo));
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor("#1abc9c"));
    p.drawText(imagem.rect().adjusted(0, 60, 0, 0), Qt::AlignCenter, QString::fromUtf8(subtitulo));
    p.end();
    splash->setPixmap(imagem);
    return splash;
}

void Centralizar(QWidget* w) {
    if (QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

int EsperaSplashMs(int padraoMs) {
    if (const char* v = std::getenv("QUORVEL_SPLASH_MS"); v && *v)
        return std::atoi(v);
    return padraoMs;
}

} // namespace qv
