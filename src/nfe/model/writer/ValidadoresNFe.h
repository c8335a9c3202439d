#pragma once

#include <string>
#include <string_view>

// Checks the NF-e writer applies to field values, and the technical
// responsible's hash. A false answer only ever becomes an alert.
namespace qv::nfe {

// One of the 26 states, DF or "EX".
bool ValidarUF(std::string_view uf);
// 9999999, the listed exceptions, or 7 digits of a state whose seventh is the
// IBGE check digit.
bool ValidarCodigoMunicipio(int codigo);
// 1 when the 4-digit code's check digit (modulus 11, weights 4 3 2) is right,
// -1 otherwise. No country table is held, so 0 is never returned.
int ValidarCodigoPais(int codigo);
// 4 digits, month 01 to 12.
bool ValidarAAMM(std::string_view aamm);
// Model 1 below layout 4.00; 1 and 2 from 4.00.
bool ValidarModeloNFReferenciada(int modelo, double versao);
// Two letters and four digits.
bool ValidarCodigoNVE(std::string_view nve);
// Empty, twelve zeros, or 12 digits with a year within one of anoAtual and a
// sequence 001 to 999.
bool ValidarNumeroRE(std::string_view numero, int anoAtual);
// 9 digits (the last 9 of 11) with a year within two of anoAtual and the
// modulus-11 check digit in the ninth place.
bool ValidarNumeroDrawback(std::string_view numero, int anoAtual);
// 20 digits whose last two are the modulus-11 check digits of the first 18 and 19.
bool ValidarNumeroRECOPI(std::string_view numero);
// Empty when the GTIN (8, 12, 13 or 14 digits) has a right GS1 check digit,
// else the message for the alert.
std::string ValidarGTIN(std::string_view gtin);
// Base64 of SHA-1 over the CSRT followed by the key (28 characters).
std::string GerarHashCSRT(std::string_view csrt, std::string_view chave);

} // namespace qv::nfe
