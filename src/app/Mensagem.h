#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Shows a message of the screens through the system's one message dialog;
// `unidade` names the caller's unit in internal messages. Returns 6 Yes,
// 7 No or 1 OK.
int ExibirMensagem(std::string_view unidade, std::string_view mensagem,
                   const std::vector<std::string>& valores = {});

} // namespace qv
