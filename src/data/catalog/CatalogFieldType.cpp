#include "data/catalog/CatalogFieldType.h"

#include <array>
#include <utility>

namespace qv {

namespace {

constexpr std::array<std::pair<CatalogFieldType, std::string_view>, 10> kNames{{
    {CatalogFieldType::Integer, "Integer"},
    {CatalogFieldType::String, "String"},
    {CatalogFieldType::DateTime, "DateTime"},
    {CatalogFieldType::Currency, "Currency"},
    {CatalogFieldType::Double, "Double"},
    {CatalogFieldType::Memo, "Memo"},
    {CatalogFieldType::Boolean, "Boolean"},
    {CatalogFieldType::Blob, "Blob"},
    {CatalogFieldType::CheckItem, "CheckItem"},
    {CatalogFieldType::ImagemAuxiliar, "ImagemAuxiliar"},
}};

} // namespace

std::string_view catalogFieldTypeName(CatalogFieldType type) {
    for (const auto& [t, name] : kNames) {
        if (t == type) {
            return name;
        }
    }
    return {};
}

std::optional<CatalogFieldType> parseCatalogFieldType(std::string_view name) {
    for (const auto& [t, n] : kNames) {
        if (n == name) {
            return t;
        }
    }
    return std::nullopt;
}

bool hasDatasetField(CatalogFieldType type) {
    return type != CatalogFieldType::ImagemAuxiliar;
}

bool hasStoredColumn(CatalogFieldType type) {
    return type != CatalogFieldType::CheckItem && type != CatalogFieldType::ImagemAuxiliar;
}

} // namespace qv
