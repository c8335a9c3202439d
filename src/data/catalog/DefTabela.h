#pragma once

#include <span>
#include <string_view>

#include "data/catalog/CatalogFieldRow.h"

namespace qv {

// One registered table: its id, declared name and client flag, and its field
// declarations in declaration order.
struct DefTabela {
    bool IsTabelaCliente;
    int DefDbTabela;
    std::string_view NomeTabela;
    std::span<const CatalogFieldRow> Campos;
};

} // namespace qv
