#pragma once

namespace qv {

class TfrmPrincipal;

// The NF page of the record editor and the NF-e screens of DesktopQuorvel.
void RegistrarTelasFiscais(TfrmPrincipal& principal);

} // namespace qv
