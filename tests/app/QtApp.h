#pragma once

#include "platform/MessageService.h"

#include <memory>

namespace qv::test {

// The application object every widget test needs; created once.
void garantirAplicacao();

// Installs a scripted message service for the object's life.
class MensagensRoteiro {
public:
    MensagensRoteiro();
    ~MensagensRoteiro();
    ScriptedMessageService& operator*() { return *servico_; }
    ScriptedMessageService* operator->() { return servico_.get(); }

private:
    std::shared_ptr<ScriptedMessageService> servico_;
};

} // namespace qv::test
