#pragma once

#include "fiscal/tax/MontarObjetoNF.h"

namespace qv {

// Reads from the back end, each with "id=" and its reference, what the tax
// object of a record points to: the intermediary (`Intermediador_Ref`), the
// NF header a return refers to (`Devolucao_Ref`), the transport vehicle
// (`veiculo_Ref`) and the vehicle's carrier (its `transportadora_Ref`). A
// reference below 1, or a read that finds no row, leaves its part empty; a
// failed read raises std::runtime_error naming what could not be read.
void LerReferenciasObjetoNF(DadosObjetoNF& dados);

} // namespace qv
