#pragma once

// Shared by the engine's emission and its cancellation and voiding.

#include "nfce/ProcessamentoNFCe.h"

#include <string>
#include <string_view>

namespace qv {
class NotaFiscal;
}

namespace qv::nfce {

inline bool noConjunto(std::string_view conjunto, int cStat) {
    return conjunto.find(";" + std::to_string(cStat) + ";") != std::string_view::npos;
}

constexpr std::string_view Autorizadas = ";100;150;";
// 539 is a duplicate with another key part: the query tells what SEFAZ holds.
constexpr std::string_view Consultar = ";103;204;539;";
// Too many requests: nothing was received, and a query now would be refused
// the same way; the document waits, pending, for a later attempt.
constexpr std::string_view ConsumoIndevido = ";656;";
constexpr std::string_view LoteProcessado = ";104;";
constexpr std::string_view CanceladasOuDenegadas = ";101;102;110;135;136;151;155;205;206;218;240;301;302;303;";
constexpr std::string_view Denegadas = ";110;301;302;303;";


// Accepted cancellation event answers.
constexpr std::string_view CancelamentoAceito = ";101;135;136;151;155;";
// Voided now, or the number or range already voided or requested.
constexpr std::string_view InutilizacaoAceita = ";102;206;256;563;";

struct TProcessamentoNFCe::Emissao {
    TClassRegistroCompleto& venda;
    TResultadoEmissao r;
    int nfRef = 0;
    int registroRef = 0;
    int numero = 0;
    NotaFiscal* doc = nullptr;
};

} // namespace qv::nfce
