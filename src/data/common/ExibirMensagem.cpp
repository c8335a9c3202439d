#include "data/common/ExibirMensagem.h"

#include "platform/Dispatcher.h"
#include "platform/MessageService.h"
#include "platform/Text.h"

namespace qv {

namespace {

struct KindRule {
    const char* marker;
    DialogKind kind;
};

// Searched in this order anywhere in the text; the first found decides.
constexpr KindRule Kinds[] = {
    {"Erro#", DialogKind::Error},
    {"Confirma#", DialogKind::Confirmation},
    {"Alerta#", DialogKind::Warning},
    {"Aviso#", DialogKind::Information},
};

DialogKind kindOf(std::string_view message) {
    for (const KindRule& rule : Kinds) {
        if (message.find(rule.marker) != std::string_view::npos) {
            return rule.kind;
        }
    }
    return DialogKind::Error;
}

bool isInternal(std::string_view message) {
    return message.find("Controle#") != std::string_view::npos || message.find('#') == std::string_view::npos;
}

std::string shownText(std::string_view message, const std::vector<std::string>& values) {
    const std::size_t hash = message.find('#');
    std::string shown =
        hash == std::string_view::npos ? std::string(message) : text::trim(message.substr(hash + 1));
    for (std::size_t i = 0; i < values.size(); ++i) {
        shown = text::replaceAllIgnoreCase(shown, "<S" + std::to_string(i + 1) + ">", values[i]);
    }
    return shown;
}

std::string dialogText(std::string_view unidade, std::string_view mensagem,
                       const std::vector<std::string>& valores) {
    std::string shown = shownText(mensagem, valores);
    if (isInternal(mensagem)) {
        shown = "Msg Interna (" + std::string(unidade) + ") : " + shown;
    }
    return shown;
}

} // namespace

int TExibirMensagem::Exibir(std::string_view unidade, std::string_view mensagem,
                            const std::vector<std::string>& valores) {
    DialogKind kind = kindOf(mensagem);
    // An internal message has the OK button only, whatever its kind.
    if (isInternal(mensagem) && kind == DialogKind::Confirmation) {
        kind = DialogKind::Error;
    }
    const std::string shown = dialogText(unidade, mensagem, valores);
    // Dialogs belong to the main thread; a worker waits there for the answer.
    DialogResult result = DialogResult::Ok;
    mainDispatcher().postAndWait([&] { result = messageService().show(kind, shown); });
    return static_cast<int>(result);
}

} // namespace qv
