#include "platform/dataset/BlobFields.h"

#include "platform/Text.h"
#include "platform/Base64.h"
#include "platform/dataset/Dataset.h"

namespace qv {

bool decodeBlobFields(Dataset& dataset) {
    if (!dataset.isActive() || !dataset.hasBlobFields()) {
        return true;
    }
    std::vector<int> blobs;
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        if (dataset.fieldDef(i).type == FieldType::Blob) {
            blobs.push_back(i);
        }
    }
    bool ok = true;
    dataset.checkBrowseMode();
    dataset.disableControls();
    for (int row = 0; row < dataset.recordCount(); ++row) {
        dataset.moveTo(row);
        for (const int col : blobs) {
            const auto* encoded = std::get_if<std::string>(&dataset.valueAt(row, col));
            if (encoded == nullptr || text::trim(*encoded).empty()) {
                continue;
            }
            auto bytes = base64::decode(*encoded);
            if (!bytes) {
                ok = false;
                continue;
            }
            dataset.edit();
            dataset.field(col).setBytes(std::move(*bytes));
            dataset.post();
        }
    }
    dataset.first();
    dataset.enableControls();
    return ok;
}

} // namespace qv
