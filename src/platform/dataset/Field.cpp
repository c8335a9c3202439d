#include "platform/dataset/Field.h"

#include <limits>

#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetError.h"
#include "platform/dataset/FieldConversion.h"

namespace qv {

namespace {

template <class T> T readAs(const FieldValue& stored, FieldType type, const std::string& name) {
    if (std::holds_alternative<std::monostate>(stored)) {
        return T{};
    }
    if (const auto* direct = std::get_if<T>(&stored)) {
        return *direct;
    }
    const FieldValue converted = convertForField(type, stored, name);
    const auto* p = std::get_if<T>(&converted);
    return p ? *p : T{};
}

} // namespace

const FieldDef& Field::def() const {
    return dataset_->fieldDef(index_);
}

bool Field::isNull() const {
    return std::holds_alternative<std::monostate>(value());
}

const FieldValue& Field::value() const {
    return dataset_->currentValue(index_);
}

std::string Field::asString() const {
    return fieldValueText(value());
}

std::int32_t Field::asInteger() const {
    const std::int64_t v = asLargeInt();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        throw DatasetError("Value of field '" + name() + "' is out of the 32-bit range");
    }
    return static_cast<std::int32_t>(v);
}

std::int64_t Field::asLargeInt() const {
    return readAs<std::int64_t>(value(), FieldType::Integer, name());
}

Currency Field::asCurrency() const {
    return readAs<Currency>(value(), FieldType::Currency, name());
}

double Field::asDouble() const {
    return readAs<double>(value(), FieldType::Double, name());
}

DateTime Field::asDateTime() const {
    return readAs<DateTime>(value(), FieldType::DateTime, name());
}

bool Field::asBoolean() const {
    return readAs<bool>(value(), FieldType::Boolean, name());
}

const std::string& Field::asBytes() const {
    static const std::string empty;
    const auto* s = std::get_if<std::string>(&value());
    return s ? *s : empty;
}

void Field::setValue(FieldValue v) {
    dataset_->setCurrentValue(index_, std::move(v));
}

} // namespace qv
