#pragma once

#include "data/connection/TDmPrincipal.h"
#include "platform/Dispatcher.h"
#include "platform/MessageService.h"

#include <memory>
#include <string>
#include <vector>

namespace qv::test {

// The process-wide services a data-module test replaces: a queue as the
// main thread's dispatcher, scripted messages, connectivity always there,
// an empty login state and the given main data module. Restored on exit.
class AmbienteDados {
public:
    explicit AmbienteDados(std::shared_ptr<TDmPrincipal> principal);
    ~AmbienteDados();

    QueueDispatcher& dispatcher() { return *dispatcher_; }
    ScriptedMessageService& mensagens() { return *mensagens_; }
    std::vector<std::string> textos() const { return mensagens_->texts(); }
    // Runs the main thread's queue until `pronto` holds (or 10 s pass).
    bool esperar(const std::function<bool()>& pronto);
    // Lets every background task end and runs what they queued.
    void concluirTudo();

private:
    std::shared_ptr<QueueDispatcher> dispatcher_;
    std::shared_ptr<ScriptedMessageService> mensagens_;
};

} // namespace qv::test
