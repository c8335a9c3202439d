#pragma once

#include <string>

namespace qv {

// The INI text of an argument that is either INI text or the name of an INI
// file. Raises nfe::EQvException "String INI informada não é válida." or
// "Arquivo: <nome> não encontrado.".
std::string TextoIni(const std::string& arg);

} // namespace qv
