#pragma once

#include <string_view>

#include "data/catalog/CatalogFieldType.h"

namespace qv {

// Where a declared field goes in a list item.
enum class ListPlacement {
    Line1,        // shown, first line
    Line2,        // shown, second line
    Hidden,       // not shown
    HiddenLine2,  // not shown, but declared for the second line
    Line1NotInHV, // shown on the first line except in the HV edition
};

// Whether the field was declared with the virtual-field constructor.
enum class FieldDeclaration { Plain, Virtual };

// The fonts the catalog uses besides the default one.
enum class CatalogFont { Default, Blue, Red, GreenBold, GreenBold18 };

// One field declaration exactly as a table declares it; the derived values
// (header fallback, widths, list lines) come from the field constructor.
struct CatalogFieldRow {
    std::string_view nomeCampo;
    std::string_view cabecalho; // as passed to the constructor; may be empty
    CatalogFieldType tipo;
    int tamanho;
    ListPlacement lista;
    FieldDeclaration declaracao = FieldDeclaration::Plain;
    std::string_view nomeNaClasse{}; // empty: the field name
    std::string_view valorInicial{};
    CatalogFont fonte = CatalogFont::Default;
};

} // namespace qv
