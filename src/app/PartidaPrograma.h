#pragma once

class QWidget;

namespace qv {

// What both programs do before the login: seed the user folder, show the
// splash for a while, centre the windows.

// The StartUp folder beside the program seeds the per-user folder; what the
// user already has is never replaced.
void CopiarStartUp();
QWidget* CriarSplash(const char* titulo, const char* subtitulo);
void Centralizar(QWidget* w);
// Automated runs (screenshots) may shorten the splash with QUORVEL_SPLASH_MS.
int EsperaSplashMs(int padraoMs);

} // namespace qv
