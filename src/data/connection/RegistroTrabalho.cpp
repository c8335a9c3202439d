#include "data/connection/RegistroTrabalho.h"

#include <mutex>

namespace qv {

namespace {

class SemRegistro final : public RegistroTrabalho {
public:
    int Iniciar(const std::string&, int, int) override { return 0; }
    void Posicao(int, int) override {}
    void Concluir(int) override {}
};

std::mutex registroMutex;
std::shared_ptr<RegistroTrabalho> registro;

} // namespace

RegistroTrabalho& registroTrabalho() {
    std::lock_guard lock(registroMutex);
    if (!registro)
        registro = std::make_shared<SemRegistro>();
    return *registro;
}

void setRegistroTrabalho(std::shared_ptr<RegistroTrabalho> novo) {
    std::lock_guard lock(registroMutex);
    registro = std::move(novo);
}

} // namespace qv
