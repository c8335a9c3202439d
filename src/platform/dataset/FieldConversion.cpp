#include "platform/dataset/FieldConversion.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/Text.h"
#include "platform/dataset/DatasetError.h"
#include "platform/dataset/JsonDate.h"
#include "platform/dataset/NumberText.h"

namespace qv {

namespace {

template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

[[noreturn]] void invalid(const std::string& textValue, const char* what) {
    throw DatasetError("'" + textValue + "' is not a valid " + what + " value");
}

// "1.234,5" and "1234.5" alike: with a comma present, points group thousands.
std::string pointDecimal(std::string_view s) {
    std::string t = text::trim(s);
    if (t.find(',') != std::string::npos) {
        t = text::replaceAll(t, ".", "");
        t = text::replaceAll(t, ",", ".");
    }
    return t;
}

std::int64_t textToInteger(const std::string& s) {
    const std::string t = text::trim(s);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
        invalid(s, "integer");
    }
    return v;
}

double textToDouble(const std::string& s) {
    const std::string t = pointDecimal(s);
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
        invalid(s, "floating point");
    }
    return v;
}

std::int64_t roundToInteger(double v, const std::string& name) {
    const double r = std::nearbyint(v);
    if (!(r >= -9.2e18 && r <= 9.2e18)) {
        throw DatasetError("Value out of range for field '" + name + "'");
    }
    return static_cast<std::int64_t>(r);
}

FieldValue toInteger(const FieldValue& v, const std::string& name) {
    return std::visit(Overload{
                          [](std::monostate) -> FieldValue { return {}; },
                          [](std::int64_t i) -> FieldValue { return i; },
                          [](const std::string& s) -> FieldValue { return textToInteger(s); },
                          [&](DateTime d) -> FieldValue { return roundToInteger(d.toDays(), name); },
                          [](Currency c) -> FieldValue {
                              return Currency::fromRaw(c.raw()).roundHalfEven(0).raw() / Currency::Scale;
                          },
                          [&](double d) -> FieldValue { return roundToInteger(d, name); },
                          [](bool b) -> FieldValue { return std::int64_t{b ? 1 : 0}; },
                      },
                      v);
}

constexpr std::int64_t MaxCurrencyUnits = std::numeric_limits<std::int64_t>::max() / Currency::Scale;
// Day counts past year 9999 are no date of the platform.
constexpr double MaxDays = 3'000'000.0;

Currency currencyFromDouble(double d, const std::string& name) {
    if (!(std::abs(d) < static_cast<double>(MaxCurrencyUnits))) {
        throw DatasetError("Value out of range for field '" + name + "'");
    }
    return Currency::fromDoubleHalfEven(d);
}

DateTime dateFromDays(double d, const std::string& name) {
    if (!(std::abs(d) < MaxDays)) {
        throw DatasetError("Value out of range for field '" + name + "'");
    }
    return DateTime::fromDays(d);
}

FieldValue toCurrency(const FieldValue& v, const std::string& name) {
    return std::visit(Overload{
                          [](std::monostate) -> FieldValue { return {}; },
                          [&](std::int64_t i) -> FieldValue {
                              if (i > MaxCurrencyUnits || i < -MaxCurrencyUnits) {
                                  throw DatasetError("Value out of range for field '" + name + "'");
                              }
                              return Currency::fromUnits(i);
                          },
                          [](const std::string& s) -> FieldValue {
                              const auto c = Currency::parsePoint(pointDecimal(s));
                              if (!c) {
                                  invalid(s, "floating point");
                              }
                              return *c;
                          },
                          [&](DateTime d) -> FieldValue { return currencyFromDouble(d.toDays(), name); },
                          [](Currency c) -> FieldValue { return c; },
                          [&](double d) -> FieldValue { return currencyFromDouble(d, name); },
                          [](bool b) -> FieldValue { return Currency::fromUnits(b ? 1 : 0); },
                      },
                      v);
}

FieldValue toDouble(const FieldValue& v) {
    return std::visit(Overload{
                          [](std::monostate) -> FieldValue { return {}; },
                          [](std::int64_t i) -> FieldValue { return static_cast<double>(i); },
                          [](const std::string& s) -> FieldValue { return textToDouble(s); },
                          [](DateTime d) -> FieldValue { return d.toDays(); },
                          [](Currency c) -> FieldValue { return c.toDouble(); },
                          [](double d) -> FieldValue { return d; },
                          [](bool b) -> FieldValue { return b ? 1.0 : 0.0; },
                      },
                      v);
}

FieldValue toDateTime(const FieldValue& v, const std::string& name) {
    return std::visit(
        Overload{
            [](std::monostate) -> FieldValue { return {}; },
            [&](std::int64_t i) -> FieldValue { return dateFromDays(static_cast<double>(i), name); },
            [](const std::string& s) -> FieldValue {
                const std::string t = text::trim(s);
                if (t.empty()) {
                    return {};
                }
                if (auto d = parseJsonDate(t)) {
                    return *d;
                }
                if (auto d = DateTime::parseBrazilian(t)) {
                    return *d;
                }
                invalid(s, "date and time");
            },
            [](DateTime d) -> FieldValue { return d; },
            [&](Currency c) -> FieldValue { return dateFromDays(c.toDouble(), name); },
            [&](double d) -> FieldValue { return dateFromDays(d, name); },
            [](bool) -> FieldValue { throw DatasetError("A boolean is not a valid date and time value"); },
        },
        v);
}

FieldValue toBoolean(const FieldValue& v) {
    return std::visit(
        Overload{
            [](std::monostate) -> FieldValue { return {}; },
            [](std::int64_t i) -> FieldValue { return i != 0; },
            [](const std::string& s) -> FieldValue {
                const std::string t = text::asciiLower(text::trim(s));
                if (t == "true" || t == "s" || t == "1" || t == "t") {
                    return true;
                }
                if (t == "false" || t == "n" || t == "0" || t == "f") {
                    return false;
                }
                invalid(s, "boolean");
            },
            [](DateTime) -> FieldValue { throw DatasetError("A date is not a valid boolean value"); },
            [](Currency c) -> FieldValue { return !c.isZero(); },
            [](double d) -> FieldValue { return d != 0.0; },
            [](bool b) -> FieldValue { return b; },
        },
        v);
}

} // namespace

const char* fieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::Integer:
        return "Integer";
    case FieldType::Text:
        return "Text";
    case FieldType::DateTime:
        return "DateTime";
    case FieldType::Currency:
        return "Currency";
    case FieldType::Double:
        return "Double";
    case FieldType::Memo:
        return "Memo";
    case FieldType::Boolean:
        return "Boolean";
    case FieldType::Blob:
        return "Blob";
    }
    return "?";
}

FieldValue convertForField(FieldType type, const FieldValue& value, const std::string& fieldName) {
    switch (type) {
    case FieldType::Integer:
        return toInteger(value, fieldName);
    case FieldType::Currency:
        return toCurrency(value, fieldName);
    case FieldType::Double:
        return toDouble(value);
    case FieldType::DateTime:
        return toDateTime(value, fieldName);
    case FieldType::Boolean:
        return toBoolean(value);
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Blob:
        if (std::holds_alternative<std::monostate>(value) || std::holds_alternative<std::string>(value)) {
            return value;
        }
        return fieldValueText(value);
    }
    return value;
}

std::string fieldValueText(const FieldValue& value) {
    return std::visit(
        Overload{
            [](std::monostate) { return std::string(); },
            [](std::int64_t i) { return std::to_string(i); },
            [](const std::string& s) { return s; },
            [](DateTime d) { return d.timeOfDayMs() == 0 ? d.toBrazilianDate() : d.toBrazilianDateTime(); },
            [](Currency c) { return text::replaceAll(shortestDecimal(c), ".", ","); },
            [](double d) { return text::replaceAll(shortestDecimal(d), ".", ","); },
            [](bool b) { return std::string(b ? "True" : "False"); },
        },
        value);
}

int compareFieldValues(const FieldValue& a, const FieldValue& b) {
    if (a.index() != b.index()) {
        return a.index() < b.index() ? -1 : 1;
    }
    if (a < b) {
        return -1;
    }
    return b < a ? 1 : 0;
}

} // namespace qv
