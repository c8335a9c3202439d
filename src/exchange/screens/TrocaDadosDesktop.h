#pragma once

namespace qv {

class TfrmPrincipal;

// Makes the data-exchange screens known to the main window's side menu.
void RegistrarTrocaDados(TfrmPrincipal& principal);

} // namespace qv
