#pragma once

#include <string>

namespace qv {

// The services text the programs carry, resource "QvNFeServicos".
const std::string& TextoServicosNFe();

} // namespace qv
