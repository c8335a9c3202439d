#include "app/Mensagem.h"

#include "platform/MessageService.h"
#include "platform/Text.h"

namespace qv {

// Stand-in until the data layer's message dialog is linked here.
int ExibirMensagem(std::string_view unidade, std::string_view mensagem, const std::vector<std::string>& valores) {
    std::string texto(mensagem);
    const auto hash = texto.find('#');
    std::string exibido = hash == std::string::npos ? texto : text::trim(texto.substr(hash + 1));
    for (std::size_t i = 0; i < valores.size(); ++i) {
        const std::string ph = "<S" + std::to_string(i + 1) + ">";
        exibido = text::replaceAllIgnoreCase(exibido, ph, valores[i]);
    }
    DialogKind kind = DialogKind::Error;
    if (texto.find("Erro#") != std::string::npos) kind = DialogKind::Error;
    else if (texto.find("Confirma#") != std::string::npos) kind = DialogKind::Confirmation;
    else if (texto.find("Alerta#") != std::string::npos) kind = DialogKind::Warning;
    else if (texto.find("Aviso#") != std::string::npos) kind = DialogKind::Information;
    if (hash == std::string::npos || texto.find("Controle#") != std::string::npos) {
        exibido = "Msg Interna (" + std::string(unidade) + ") : " + exibido;
        if (kind == DialogKind::Confirmation) kind = DialogKind::Error;
    }
    return static_cast<int>(messageService().show(kind, exibido));
}

} // namespace qv
