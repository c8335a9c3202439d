#pragma once

#include "fiscal/tax/ListaCfop.h"
#include "fiscal/tax/TaxTables.h"

#include <functional>
#include <string>
#include <vector>

namespace qv {
class TClassRegistroCompleto;
} // namespace qv

namespace qv::nfce {

// What the taxation pass of a sale reads: the sale's products, the rules
// they and the CFOP rows name with their rows for the state, and the
// company's CFOP rows.
struct TTabelasFiscaisVenda {
    TabelasFiscais tabelas;
    std::vector<CfopCadastrado> cfops;
};

using LeitorTabelasFiscais =
    std::function<TTabelasFiscaisVenda(const TClassRegistroCompleto& venda, const std::string& uf)>;

// Reads them through the data modules (the back end, or the local cache
// where the module keeps one). Throws std::runtime_error naming the table
// when a read is refused.
TTabelasFiscaisVenda LerTabelasFiscaisVenda(const TClassRegistroCompleto& venda, const std::string& uf);

} // namespace qv::nfce
