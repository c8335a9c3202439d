#pragma once

#include <optional>
#include <string_view>

namespace qv {

// The ten field types of the table catalog.
enum class CatalogFieldType {
    Integer,
    String,
    DateTime,
    Currency,
    Double,
    Memo,
    Boolean,
    Blob,
    CheckItem,      // selection mark kept on the client only
    ImagemAuxiliar, // status picture of a row, list only
};

// The catalog's own type name ("Integer", "String", …).
std::string_view catalogFieldTypeName(CatalogFieldType type);
// Exact match of a type name; anything else is no type.
std::optional<CatalogFieldType> parseCatalogFieldType(std::string_view name);

// Whether the in-memory tables get a field of this type (all but the row picture).
bool hasDatasetField(CatalogFieldType type);
// Whether local and server storage keep a column of this type (not the
// client-side selection mark nor the row picture).
bool hasStoredColumn(CatalogFieldType type);

} // namespace qv
