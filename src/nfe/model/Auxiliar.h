#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text helpers shared by the field generator and the tag reader, and the
// checks of an access key's parts. Texts are UTF-8; positions count code
// points from 1. No function raises.
namespace qv::nfe {

// Prepares a value for an XML element: optional accent removal, reduction to
// Latin-1 (other characters become "?"), escaping of & < > " ' (an existing
// entity is escaped again), optional collapse of blank runs, optional line
// break replacement, then trimming of blanks and control characters.
std::string PrepararTextoXML(bool retirarEspacos, std::string_view texto, bool retirarAcentos,
                             std::string_view quebraLinha, bool trocarQuebraLinha);
// The same, appended to `destino` (the generator writes straight into its document).
void AcrescentarTextoXML(std::string& destino, bool retirarEspacos, std::string_view texto, bool retirarAcentos,
                         std::string_view quebraLinha, bool trocarQuebraLinha);

// Accented Latin letters become their base letters; every other character
// that is not a backspace, line feed, carriage return or printable ASCII
// becomes a blank (characters beyond Latin-1 a "?", as the 8-bit reduction).
std::string RemoverAcentos(std::string_view texto);

// Undoes the escaping of a value read back: a CDATA value loses only its
// first "<![CDATA[" and first "]]>"; otherwise the five named entities and
// numeric character references are decoded in one pass. Then trimmed.
std::string DesfazerEscapeXML(std::string_view texto);

// 1-based code-point position of the first occurrence of padrao at or after
// inicio; 0 when none (or padrao is empty).
std::size_t PosicaoAPartirDe(std::string_view padrao, std::string_view texto, std::size_t inicio);

// The rightmost `largura` characters of `largura` zeros followed by the value.
std::string FormatarInteiroComZeros(std::int64_t valor, int largura);

// Check digit (modulus 11) of the first 43 digits of the text's digits; true
// only when the text has exactly 43 digits.
bool CalcularDigitoChave(int& digito, std::string_view texto);
// 44 digits (punctuation ignored), right check digit, state code, year-month
// and the issuer's CNPJ or CPF.
bool ValidarChave(std::string_view chave);
bool ValidarCUF(int codigo);
bool ValidarAnoMesChave(std::string_view aamm);

// Parts of a key.
std::string ModeloDaChave(std::string_view chave);
int SerieDaChave(std::string_view chave);
int TipoEmissaoDaChave(std::string_view chave);
std::string DocumentoDaChave(std::string_view chave);

// Document checks: the digit count (11 or 14) and both check digits. A
// sequence of one repeated digit (such as fourteen zeros) is refused: it
// passes the arithmetic but is no one's document.
bool CNPJValido(std::string_view cnpj);
bool CPFValido(std::string_view cpf);

// Not empty and only the digits 0 to 9.
bool TextoNumerico(std::string_view texto);

} // namespace qv::nfe
