#pragma once

#include <span>

#include "data/catalog/DefTabela.h"

// The registered tables, one group per generated source file.
namespace qv::catalog_tables {

std::span<const DefTabela> parties();
std::span<const DefTabela> products();
std::span<const DefTabela> records();
std::span<const DefTabela> finance();
std::span<const DefTabela> system();

} // namespace qv::catalog_tables
