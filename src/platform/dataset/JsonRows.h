#pragma once

#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "platform/dataset/Dataset.h"

namespace qv {

// The reply-to-table adapter: replaces the rows of `dataset` with one row per
// object of a top-level JSON array (one row for a top-level object). Members
// go to the field of the same name without regard to case; members without a
// field, and object or array values, are ignored; a value the field cannot
// hold leaves it null. Numbers keep their exact text on the way into
// Currency and Text fields. Blob fields receive the text as sent (see
// decodeBlobFields). Text that is not JSON, or JSON that is not rows, leaves
// the table as it was and gives an error.
Result<void> loadJsonRows(Dataset& dataset, std::string_view json);

} // namespace qv

namespace qv {

// The parsing half of loadJsonRows, for a worker thread: rows shaped by a
// copy of the table's fields, to be handed to Dataset::replaceRows on the
// thread that owns the table.
Result<std::vector<Dataset::Row>> parseJsonRows(const std::vector<FieldDef>& fields, std::string_view json);

} // namespace qv
