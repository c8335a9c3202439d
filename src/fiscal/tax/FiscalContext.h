#pragma once

#include "platform/DateTime.h"

#include <string>
#include <vector>

namespace qv {

// What the fiscal data page knows of the document and its recipient when it
// chooses item CFOPs and tax data.
struct FiscalContext {
    std::string tipoNotaFiscal;  // "Venda", "Compra", "Devolução", "Transferência"
    std::string tipoRegistro;    // record kind, "C" or "D"
    std::string tipoOperacao;    // "001" is the generic operation
    std::string modeloNF;
    std::string tipoConsumidor;  // "1" final consumer
    std::string presencaConsumidor;
    std::string inscEstadualCliente;
    std::string vUFEmpresaEmitente;  // own state
    std::string vUFEmpresaEmissor;   // recipient state
    DateTime hoje;                   // decides the dated taxation class
    // The page's CFOP list (entry texts beginning with the code "9.999")
    // and the selected header CFOP text.
    std::vector<std::string> cfopsDisponiveis;
    std::string cfopCabecalho;
};

} // namespace qv
