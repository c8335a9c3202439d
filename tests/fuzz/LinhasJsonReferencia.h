#pragma once

#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "platform/dataset/Dataset.h"

namespace qv {

// parseJsonRows as nlohmann's SAX parser gave it.
Result<std::vector<Dataset::Row>> parseJsonRowsReferencia(const std::vector<FieldDef>& fields, std::string_view json);

} // namespace qv
