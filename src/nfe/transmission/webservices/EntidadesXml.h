#pragma once

#include <string>

namespace qv {

// Replaces character entities of an answer by their UTF-8 characters:
// numeric references and the named accented letters always; the five XML
// entities only when the text holds no markup (a whole answer sent escaped),
// so that a reason such as "A &amp; B" still parses.
std::string DecodificarEntidades(const std::string& texto);

} // namespace qv
