#include "tests/app/QtApp.h"

#include "app/AplicacaoQuorvel.h"

namespace qv::test {

void garantirAplicacao() {
    if (QApplication::instance() != nullptr)
        return;
    // Widget tests never need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nome[] = "test_app";
    static char* argv[] = {nome, nullptr};
    // Never destroyed: Qt's own statics may go first at exit.
    // The programs' own application object, with its event guard.
    new AplicacaoQuorvel(argc, argv);
}

MensagensRoteiro::MensagensRoteiro() : servico_(std::make_shared<ScriptedMessageService>()) {
    setMessageService(servico_);
}

MensagensRoteiro::~MensagensRoteiro() {
    setMessageService(nullptr);
}

} // namespace qv::test
