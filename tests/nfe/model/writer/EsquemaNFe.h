#pragma once

#include <string>
#include <string_view>

// Validation of a written document against the official schemas with
// xmllint: an empty result means valid, else xmllint's messages.
namespace qv::test {

// Runs a shell command; returns its exit status and fills its output.
int Executar(const std::string& comando, std::string& saida);

std::string ValidarContraEsquema(std::string_view xml, std::string_view esquema = "nfe_v4.00.xsd");

} // namespace qv::test
