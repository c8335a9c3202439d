#pragma once

#include <string>

#include "platform/dataset/FieldType.h"

namespace qv {

// The value a field of `type` stores for `value`, converted as the original
// platform's field setters convert (text "12,5" into a Currency field, an
// integer into a Double field, …). A null stays null. Throws DatasetError
// when the value cannot be held, e.g. "abc" into an Integer field.
FieldValue convertForField(FieldType type, const FieldValue& value, const std::string& fieldName);

// Text form of a stored value in the fixed Brazilian format: "12,5" for money
// and floats, "dd/mm/yyyy" or "dd/mm/yyyy hh:nn:ss" for dates, "True"/"False".
std::string fieldValueText(const FieldValue& value);

// Ordering used by the index: nulls first, then by value.
int compareFieldValues(const FieldValue& a, const FieldValue& b);

} // namespace qv
