#pragma once

namespace qv {

class TfrmPrincipal;

// Makes the record and budget editors known to the main window's side menu.
void RegistrarEditores(TfrmPrincipal& principal);

} // namespace qv
