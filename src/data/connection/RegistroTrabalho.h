#pragma once

#include <memory>
#include <string>

namespace qv {

// The main window's registry of running work (its percentage gates closing
// the program). Called on the main thread only.
class RegistroTrabalho {
public:
    virtual ~RegistroTrabalho() = default;
    // A new active entry; returns its id.
    virtual int Iniciar(const std::string& descricao, int total, int posicao) = 0;
    virtual void Posicao(int id, int posicao) = 0;
    virtual void Concluir(int id) = 0;
};

// Until the main window installs its own, entries go nowhere.
RegistroTrabalho& registroTrabalho();
void setRegistroTrabalho(std::shared_ptr<RegistroTrabalho> registro);

} // namespace qv
