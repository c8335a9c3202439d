#include "tests/data/connection/AmbienteTeste.h"

#include "data/common/Config.h"
#include "data/common/FuncoesApoio.h"
#include "data/connection/WorkerPool.h"

namespace qv::test {

AmbienteDados::AmbienteDados(std::shared_ptr<TDmPrincipal> principal)
    : dispatcher_(std::make_shared<QueueDispatcher>()), mensagens_(std::make_shared<ScriptedMessageService>()) {
    setMainDispatcher(dispatcher_);
    setMessageService(mensagens_);
    TFuncoesApoio::setConnectionProbe([](const std::string&) { return true; });
    publishConfig(TConfig{});
    setDmPrincipal(std::move(principal));
}

AmbienteDados::~AmbienteDados() {
    concluirTudo();
    setDmPrincipal(nullptr);
    TFuncoesApoio::setConnectionProbe(nullptr);
    publishConfig(TConfig{});
    setMessageService(nullptr);
    setMainDispatcher(nullptr);
}

bool AmbienteDados::esperar(const std::function<bool()>& pronto) {
    return dispatcher_->drainUntil(pronto, std::chrono::seconds(10));
}

void AmbienteDados::concluirTudo() {
    workerPool().waitIdle();
    dispatcher_->drain();
}

} // namespace qv::test
