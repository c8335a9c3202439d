#pragma once

#include <filesystem>
#include <string>

#include "platform/Result.h"

namespace qv::boleto {

// What the printed slip shows, already formatted, and its 44-digit bar code.
struct FichaBoleto {
    std::string BancoNome, BancoNumero;
    std::string CodigoBarras; // 44 digits
    std::string LocalPagamento, Vencimento, Cedente, CedenteCompleto, CedenteDocumento, AgenciaCodigo;
    std::string DataDocumento, NumeroDocumento, EspecieDoc, Aceite, DataProcessamento, NossoNumero;
    std::string Carteira, ValorDocumento, Desconto, Instrucoes, Sacado, SacadoCompleto;
};

// Writes the slip (receipt and compensation form, Interleaved 2 of 5 bar
// code and the typeable line built from it) as a PDF, from the template
// `modelo` (the shipped one when it does not exist).
Result<void> gerarPdfBoleto(const FichaBoleto& ficha, const std::filesystem::path& modelo,
                            const std::filesystem::path& destino);

} // namespace qv::boleto
