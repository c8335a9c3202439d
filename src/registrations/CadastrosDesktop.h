#pragma once

#include <string>

namespace qv {

class TfrmPrincipal;

// Makes the registration screens and their hub known to the main window,
// which opens them from its side menu.
void RegistrarCadastros(TfrmPrincipal& principal, const std::string& edicao);

} // namespace qv
