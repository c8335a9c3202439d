#pragma once

namespace qv {

class Dataset;

// Replies carry Blob fields as Base64 text: decodes every non-blank Blob
// value of every row into its bytes and returns to the first row. A value
// that is not Base64 keeps its text; the result is then false.
bool decodeBlobFields(Dataset& dataset);

} // namespace qv
