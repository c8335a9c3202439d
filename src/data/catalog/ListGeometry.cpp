#include "data/catalog/ListGeometry.h"

#include <algorithm>

namespace qv {

int listColumnWidthPixels(const DefCampo& campo) {
    const bool nominal = campo.TamanhoApresenta <= 0;
    const int units = std::clamp(nominal ? campo.TamanhoCampo : campo.TamanhoApresenta, 0, kListMaxUnits);
    int px = units * kListPixelsPerUnit;
    if (nominal && campo.DFont.Size < 12) {
        px = std::min(px, kListDefaultWidthMaxPixels);
    }
    return px;
}

int listItemHeight(int linhas) {
    return linhas == 2 ? kListItemHeightTwoLines : kListItemHeightOneLine;
}

} // namespace qv
