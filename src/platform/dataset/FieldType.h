#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/Currency.h"
#include "platform/DateTime.h"

namespace qv {

enum class FieldType { Integer, Text, DateTime, Currency, Double, Memo, Boolean, Blob };

const char* fieldTypeName(FieldType type);

// One stored value. Integer fields keep 64 bits so that an oversized number
// from a reply is never cut; Text, Memo and Blob keep their bytes in a string.
using FieldValue = std::variant<std::monostate, std::int64_t, std::string, DateTime, Currency, double, bool>;

struct FieldDef {
    std::string name;
    FieldType type = FieldType::Text;
    // Declared length of a Text field; informative, values are not cut.
    int size = 0;
    std::string displayLabel;
};

} // namespace qv
