#include "app/AplicacaoQuorvel.h"

#include "data/base/TDmBase.h"
#include "platform/MessageService.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>
#include <iostream>

namespace qv {

namespace {
thread_local int profundidade = 0;

void avisar(const std::string& texto) {
    std::cerr << "DesktopQuorvel: " << texto << "\n";
    // A failure while showing the failure must not start another round.
    if (profundidade > 1)
        return;
    try {
        messageService().show(DialogKind::Error,
                              "Não foi possível concluir esta ação: " + texto +
                                  "\nO programa continua; tente de novo ou avise o suporte.");
    } catch (...) {
    }
}
} // namespace

bool ExecutarProtegido(const std::function<bool()>& tratar) {
    struct Nivel {
        Nivel() { ++profundidade; }
        ~Nivel() { --profundidade; }
    } nivel;
    try {
        return tratar();
    } catch (const AcaoAbortada&) {
        return false; // its message was shown where it was refused
    } catch (const std::exception& e) {
        avisar(e.what());
    } catch (...) {
        avisar("falha desconhecida");
    }
    return false;
}

AplicacaoQuorvel::AplicacaoQuorvel(int& argc, char** argv) : QApplication(argc, argv) {}

bool AplicacaoQuorvel::notify(QObject* receiver, QEvent* event) {
    return ExecutarProtegido([&] { return QApplication::notify(receiver, event); });
}

bool CarregarTraducoesQt(QCoreApplication& app) {
    auto* traducao = new QTranslator(&app);
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), "qtbase", "_", pasta)) {
        delete traducao;
        return false;
    }
    QCoreApplication::installTranslator(traducao);
    return true;
}

} // namespace qv
