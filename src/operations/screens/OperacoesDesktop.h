#pragma once

#include <string>

namespace qv {

class TfrmPrincipal;

// Makes the counter's screens known to the main window (order pads, card
// closing, cheques, recipes and dismembering) and hands the record list its
// recipe and dismembering dialogs.
void RegistrarOperacoes(TfrmPrincipal& principal, const std::string& edicao);

} // namespace qv
