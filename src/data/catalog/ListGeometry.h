#pragma once

#include "data/catalog/DefCampo.h"

namespace qv {

// How list views lay out catalog columns.
inline constexpr int kListPixelsPerUnit = 8;
inline constexpr int kListMaxUnits = 200;
inline constexpr int kListDefaultWidthMaxPixels = 240;
inline constexpr int kListItemHeightOneLine = 30;
inline constexpr int kListItemHeightTwoLines = 60;

// Pixel width of a field's column: its display width, or without one its
// nominal width, which small fonts cap at 240 pixels.
int listColumnWidthPixels(const DefCampo& campo);
// Height of a list item for a table of `linhas` lines.
int listItemHeight(int linhas);

} // namespace qv
