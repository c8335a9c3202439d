#pragma once

#include <string>

// The hand-made XML samples under tests/nfe/model/reader/amostras.
namespace qv::test {

std::string CaminhoAmostra(const std::string& nome);
// The file's bytes as they are on disk.
std::string LerAmostra(const std::string& nome);

} // namespace qv::test
