#pragma once

#include <cstdint>
#include <string>

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/dataset/FieldType.h"

namespace qv {

class Dataset;

// A handle on one field of a dataset's current row, cheap to copy; valid
// while the dataset keeps its fields. Reads of a dataset without a current
// row give null; writes need edit or insert state.
class Field {
public:
    Field(Dataset& dataset, int index) : dataset_(&dataset), index_(index) {}

    int index() const { return index_; }
    const FieldDef& def() const;
    const std::string& name() const { return def().name; }
    FieldType type() const { return def().type; }

    bool isNull() const;
    const FieldValue& value() const;

    // Readers convert like the original's AsXxx: null reads as 0, "" or false.
    std::string asString() const;
    std::int32_t asInteger() const;
    std::int64_t asLargeInt() const;
    Currency asCurrency() const;
    double asDouble() const;
    DateTime asDateTime() const;
    bool asBoolean() const;
    // Bytes of a Blob field (any field: its stored text).
    const std::string& asBytes() const;

    void setValue(FieldValue value);
    void setString(std::string value) { setValue(FieldValue(std::move(value))); }
    void setInteger(std::int64_t value) { setValue(FieldValue(value)); }
    void setCurrency(Currency value) { setValue(FieldValue(value)); }
    void setDouble(double value) { setValue(FieldValue(value)); }
    void setDateTime(DateTime value) { setValue(FieldValue(value)); }
    void setBoolean(bool value) { setValue(FieldValue(value)); }
    void setBytes(std::string bytes) { setValue(FieldValue(std::move(bytes))); }
    void clear() { setValue(FieldValue()); }

private:
    Dataset* dataset_;
    int index_;
};

} // namespace qv
