#pragma once

#include <string>
#include <vector>

namespace qv {

// Checks of the codes and numbers the NF-e layout carries; none raises.
bool ValidarCodigoUF(int codigo);
bool ValidarUF(const std::string& sigla);
bool ValidarAAMM(const std::string& aamm);
bool ValidarCodigoMunicipio(int codigo);
// 1: in the country table; 0: not in it but with a right check digit; -1 otherwise.
int ValidarCodigoPais(int codigo);
// The country table (BACEN codes) used by ValidarCodigoPais; the program
// installs the full table, Brazil (1058) is always in it.
void DefinirTabelaPaises(std::vector<int> codigos);
bool ValidarCodigoListaServico(const std::string& codigo);
bool ValidarModeloNFReferenciada(int modelo, double versaoLayout);
bool ValidarNumeroRE(const std::string& re);
bool ValidarNumeroDrawback(const std::string& drawback);
bool ValidarNumeroRECOPI(const std::string& recopi);
bool ValidarCodigoNVE(const std::string& nve);
bool ValidarSUFRAMA(const std::string& suframa);
bool ValidarGTIN(const std::string& gtin);
bool ValidarNumerico(const std::string& texto);

// hashCSRT: Base64 of SHA-1 of the CSRT followed by the access key.
std::string GerarHashCSRT(const std::string& CSRT, const std::string& chave);

} // namespace qv
