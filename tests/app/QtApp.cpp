#include "tests/app/QtApp.h"

#include <QApplication>

namespace qv::test {

void garantirAplicacao() {
    if (QApplication::instance() != nullptr) return;
    static int argc = 1;
    static char nome[] = "test_app";
    static char* argv[] = {nome, nullptr};
    static QApplication app(argc, argv);
}

MensagensRoteiro::MensagensRoteiro() : servico_(std::make_shared<ScriptedMessageService>()) {
    setMessageService(servico_);
}

MensagensRoteiro::~MensagensRoteiro() { setMessageService(nullptr); }

} // namespace qv::test
