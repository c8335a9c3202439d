#pragma once

#include "nfe/model/Auxiliar.h"
#include "platform/DateTime.h"

#include <string>
#include <string_view>

// The 44-digit access key of a fiscal document: building it, drawing its
// numeric code, taking it apart and formatting it for print.
namespace qv::nfe {

// cUF(2) + YYMM of the emission date as given + CNPJ/CPF digits padded to 14
// + model(2) + series(3) + number(9) + tpEmis(1) + code(8, or the site digit
// and 7 digits) + check digit. A code of 0 or -1 is drawn
// (SortearCodigoNumerico(numero, 8)); -2 and below count as 0.
std::string MontarChaveAcesso(int cUF, DateTime dataEmissao, std::string_view CNPJCPF, int serie, int numero,
                              int tpEmis, int codigoNumerico, int modelo, int digitoSite = -1);

// A uniformly drawn code below 10^digitos - 1 from the system's CSPRNG, drawn
// again until CodigoNumericoPermitido accepts it. Raises std::system_error
// only when the system has no randomness to give.
int SortearCodigoNumerico(int numeroEvitar, int digitos);
// Not the number to avoid and, for 7 and 8 digits, none of the 20 forbidden
// sequences (repeated and ascending digits).
bool CodigoNumericoPermitido(int codigo, int numeroEvitar, int digitos);

// The same checks as ValidarChave.
inline bool ValidarChaveAcesso(std::string_view chave) {
    return ValidarChave(chave);
}

// Groups of 4 digits separated by one blank.
std::string FormatarChaveEmGrupos(std::string_view chave);
// "000.000.123": trimmed, zero-padded to 9 (a longer text cut to its first 9).
std::string FormatarNumeroNota(std::string_view numero);

// Parts of a key (the same rules as ModeloDaChave and its siblings).
inline std::string ExtrairModeloChave(std::string_view chave) {
    return ModeloDaChave(chave);
}
inline int ExtrairSerieChave(std::string_view chave) {
    return SerieDaChave(chave);
}
inline int ExtrairTipoEmissaoChave(std::string_view chave) {
    return TipoEmissaoDaChave(chave);
}
inline std::string ExtrairCNPJCPFChave(std::string_view chave) {
    return DocumentoDaChave(chave);
}
int ExtrairUFChave(std::string_view chave);
// Model 59: 6 digits from 38; models 62, 66 and 99: 7 from 37; else 8 from 36.
int ExtrairCodigoNumericoChave(std::string_view chave);
// The last digit of the key's digits; 0 when there are none.
int ExtrairDigitoChave(std::string_view chave);

} // namespace qv::nfe
