#pragma once

#include <string_view>

namespace qv {

// Fields that hold passwords, tokens, private keys or their passwords. They
// are never list columns, and local copies (the cache file) leave them out;
// only the back end stores them.
bool isCatalogSecret(int tabela, std::string_view nomeCampo);

} // namespace qv
