#pragma once

#include <string_view>

#include "platform/Result.h"

namespace qv {

class Dataset;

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
