#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The one message dialog of the system. A text carries its kind as a prefix
// ("Erro#", "Confirma#", "Alerta#", "Aviso#"), values fill <S1>, <S2>, …;
// a text without a kind (or "Controle#") is an internal message that names
// the calling unit. Goes through messageService(); main thread only.
class TExibirMensagem {
public:
    // Returns the modal result: 6 Yes, 7 No, 1 OK.
    static int Exibir(std::string_view unidade, std::string_view mensagem,
                      const std::vector<std::string>& valores = {});
};

} // namespace qv
