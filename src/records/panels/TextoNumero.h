#pragma once

#include <optional>
#include <string_view>

#include "platform/Currency.h"

namespace qv {

// A number typed in the Brazilian form: comma decimal, dots as thousands
// separators, blanks ignored ("1.234,5" is 1234.5). Empty or bad text
// (letters, two commas): nullopt. More than four decimals round half away.
std::optional<Currency> LerNumeroDigitado(std::string_view texto);

// The quantity before the "*" of a checkout entry. A dot without a comma
// would be read as a thousands separator and multiply the quantity ("2.5"
// as 25), so such a text is refused (nullopt) instead; anything else the
// entry rule reads: a number, or 0 when unreadable.
std::optional<Currency> LerQuantidadeEntrada(std::string_view texto);

// True when a 13-digit code ends with its EAN-13 check digit.
bool DigitoEan13Confere(std::string_view codigo);

} // namespace qv
