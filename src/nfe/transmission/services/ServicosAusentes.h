#pragma once

#include <string>

namespace qv {

class TDFeWebServiceOwner;

// What a shop must be told when the services text it uses (the built-in one,
// or the file of Arquivos.IniServicos) lacks an address its configured
// model, state and environment need: which state and services, and how to
// give a services file. Empty when every address is there. Never raises.
std::string MensagemServicosAusentes(TDFeWebServiceOwner& owner);

} // namespace qv
