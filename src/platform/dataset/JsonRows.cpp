#include "platform/dataset/JsonRows.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <simdjson.h>
#include <unordered_map>

#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetError.h"
#include "platform/dataset/FieldConversion.h"
#include "platform/dataset/JsonDate.h"

namespace qv {

namespace {

constexpr std::int64_t MaxCurrencyUnitsJsonRows = std::numeric_limits<std::int64_t>::max() / Currency::Scale;
// Values inside a member (ignored, but checked to be JSON) nest at most this deep.
constexpr int MaxNesting = 1000;
constexpr const char* NotRows = "The JSON reply is not a list of rows";

// How the walk stops: text that is not JSON, or JSON that is not rows.
struct Invalid {
    std::string message;
};
struct NotRowsError {};

[[noreturn]] void invalidJsonRows(simdjson::error_code e) {
    throw Invalid{std::string("Invalid JSON: ") + simdjson::error_message(e)};
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?; `integer`: no fraction, no exponent.
bool jsonNumber(std::string_view s, bool& integer) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i > start;
    };
    if (i < s.size() && s[i] == '-') ++i;
    if (i < s.size() && s[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    integer = true;
    if (i < s.size() && s[i] == '.') {
        ++i;
        integer = false;
        if (!digits()) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        integer = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == s.size();
}

// strtod as the "C" locale reads it (too small: zero, as strtod gives).
// The token is a JSON number already: from_chars reads it to the same
// nearest double, far faster; out of range it is left to strtod.
double cDouble(const std::string& s) {
    double v = 0;
    const auto [fim, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc() && fim == s.data() + s.size()) return v;
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(s.c_str(), nullptr, c);
}

// An integer token that fits int64 or uint64.
bool fitsInteger(const std::string& raw) {
    errno = 0;
    if (raw[0] == '-') (void)std::strtoll(raw.c_str(), nullptr, 10);
    else (void)std::strtoull(raw.c_str(), nullptr, 10);
    return errno != ERANGE;
}

// A number token without the blanks the parser leaves after it. Not a JSON
// number, or one too large for a double ("1e999"): invalidJsonRows, as nlohmann's
// reader had it.
std::string numberText(std::string_view token, bool& integer) {
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
    if (!jsonNumber(token, integer)) invalidJsonRows(simdjson::NUMBER_ERROR);
    std::string raw(token);
    if (integer && raw.size() < 19) return raw;
    if (integer && fitsInteger(raw)) return raw;
    integer = false;
    if (!std::isfinite(cDouble(raw))) invalidJsonRows(simdjson::NUMBER_ERROR);
    return raw;
}

// The row-building rules, apart from the walk over the document: the field of
// a member and what each JSON value becomes in a field of each type.
class RowRules {
public:
    explicit RowRules(const std::vector<FieldDef>& fields) {
        for (const FieldDef& def : fields) {
            byName_.emplace(text::asciiLower(text::trim(def.name)), static_cast<int>(types_.size()));
            types_.push_back(def.type);
        }
    }

    std::vector<Dataset::Row> rows;

    Dataset::Row& newRow() {
        rows.emplace_back(types_.size());
        return rows.back();
    }
    FieldType type(int field) const { return types_[static_cast<std::size_t>(field)]; }

    // Replies repeat the same members in the same order: try the field found
    // for this position in the previous row first.
    int fieldOf(std::size_t pos, std::string_view k) {
        if (pos < keys_.size() && keys_[pos].first == k) return keys_[pos].second;
        const auto it = byName_.find(text::asciiLower(k));
        const int f = it == byName_.end() ? -1 : it->second;
        if (pos >= keys_.size()) keys_.resize(pos + 1);
        keys_[pos] = {std::string(k), f};
        return f;
    }

    FieldValue fromBool(FieldType t, bool b) const {
        return t == FieldType::Boolean ? FieldValue(b) : convert(t, FieldValue(b));
    }

    FieldValue fromString(FieldType t, std::string_view s) const {
        if (isText(t)) return std::string(s);
        if (t == FieldType::DateTime) {
            if (auto d = parseJsonDate(s)) return *d;
        }
        return convert(t, FieldValue(std::string(s)));
    }

    // The number's text decides, as nlohmann's reader did: an integer that
    // fits int64 or uint64 stays one, anything else is a double; Currency and
    // text fields take the exact text.
    FieldValue fromNumber(FieldType t, std::string_view token) const {
        bool integer = false;
        const std::string raw = numberText(token, integer);
        if (integer) {
            if (raw[0] == '-') return fromInteger(t, std::strtoll(raw.c_str(), nullptr, 10));
            const unsigned long long v = std::strtoull(raw.c_str(), nullptr, 10);
            if (v > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max())) {
                return isText(t) ? FieldValue(std::to_string(v)) : convert(t, FieldValue(static_cast<double>(v)));
            }
            return fromInteger(t, static_cast<std::int64_t>(v));
        }
        const double v = cDouble(raw);
        switch (t) {
        case FieldType::Double:
            return v;
        case FieldType::Currency:
            if (auto c = Currency::parsePoint(raw)) return *c;
            if (std::abs(v) >= static_cast<double>(MaxCurrencyUnitsJsonRows)) return {};
            return Currency::fromDoubleHalfEven(v);
        case FieldType::Text:
        case FieldType::Memo:
        case FieldType::Blob:
            return raw;
        default:
            return convert(t, FieldValue(v));
        }
    }

private:
    static bool isText(FieldType t) { return t == FieldType::Text || t == FieldType::Memo || t == FieldType::Blob; }

    FieldValue convert(FieldType t, const FieldValue& v) const {
        try {
            return convertForField(t, v, {});
        } catch (const DatasetError&) {
            return {};
        }
    }

    FieldValue fromInteger(FieldType t, std::int64_t v) const {
        switch (t) {
        case FieldType::Integer:
            return v;
        case FieldType::Currency:
            if (v > MaxCurrencyUnitsJsonRows || v < -MaxCurrencyUnitsJsonRows) return {};
            return Currency::fromUnits(v);
        case FieldType::Double:
            return static_cast<double>(v);
        default:
            return convert(t, FieldValue(v));
        }
    }

    std::unordered_map<std::string, int> byName_;
    std::vector<FieldType> types_;
    std::vector<std::pair<std::string, int>> keys_;
};

} // namespace

namespace {

namespace od = simdjson::ondemand;

// The walk over the document, in document order. Every value is read, also
// those no field takes, so text that is not JSON is refused as a full parse
// refuses it. (The structural scan runs on the processor's best instruction
// set; this part is plain code.)
template <class T> T take(simdjson::simdjson_result<T>&& r) {
    T v{};
    if (const auto e = std::move(r).get(v)) invalidJsonRows(e);
    return v;
}

void checkScalar(od::value& v) {
    switch (take(v.type())) {
    case od::json_type::string:
        take(v.get_string());
        break;
    case od::json_type::number: {
        bool integer = false;
        numberText(v.raw_json_token(), integer);
        break;
    }
    case od::json_type::boolean:
        take(v.get_bool());
        break;
    case od::json_type::null:
        if (!take(v.is_null())) invalidJsonRows(simdjson::N_ATOM_ERROR);
        break;
    default:
        break;
    }
}

// A value nobody reads (an object held by a member, a member without a
// field) is still checked.
void skip(od::value& v, int depth) {
    switch (take(v.type())) {
    case od::json_type::object:
        if (depth > MaxNesting) invalidJsonRows(simdjson::DEPTH_ERROR);
        for (auto entry : take(v.get_object())) {
            od::field f = take(std::move(entry));
            take(f.unescaped_key());
            od::value inner = f.value();
            skip(inner, depth + 1);
        }
        break;
    case od::json_type::array:
        if (depth > MaxNesting) invalidJsonRows(simdjson::DEPTH_ERROR);
        for (auto element : take(v.get_array())) {
            od::value inner = take(std::move(element));
            skip(inner, depth + 1);
        }
        break;
    default:
        checkScalar(v);
    }
}

void row(od::object object, RowRules& rules) {
    Dataset::Row& r = rules.newRow();
    std::size_t member = 0;
    for (auto entry : object) {
        od::field f = take(std::move(entry));
        const int field = rules.fieldOf(member++, take(f.unescaped_key()));
        od::value v = f.value();
        if (field < 0) {
            skip(v, 1);
            continue;
        }
        FieldValue& out = r[static_cast<std::size_t>(field)];
        const FieldType t = rules.type(field);
        switch (take(v.type())) {
        case od::json_type::object:
        case od::json_type::array:
            skip(v, 1); // ignored: the field keeps what it had
            break;
        case od::json_type::string:
            out = rules.fromString(t, take(v.get_string()));
            break;
        case od::json_type::number:
            out = rules.fromNumber(t, v.raw_json_token());
            break;
        case od::json_type::boolean:
            out = rules.fromBool(t, take(v.get_bool()));
            break;
        case od::json_type::null:
            if (!take(v.is_null())) invalidJsonRows(simdjson::N_ATOM_ERROR);
            out = FieldValue();
            break;
        }
    }
}

void checkRootScalar(od::document& doc, od::json_type t) {
    switch (t) {
    case od::json_type::string:
        take(doc.get_string());
        break;
    case od::json_type::number: {
        bool integer = false;
        numberText(take(doc.raw_json_token()), integer);
        break;
    }
    case od::json_type::boolean:
        take(doc.get_bool());
        break;
    case od::json_type::null:
        if (!take(doc.is_null())) invalidJsonRows(simdjson::N_ATOM_ERROR);
        break;
    default:
        break;
    }
}

// A top-level array gives one row per object, a top-level object one row;
// anything else is not rows.
void walk(const simdjson::padded_string& text, RowRules& rules) {
    od::parser parser;
    od::document doc = take(parser.iterate(text));
    const od::json_type t = take(doc.type());
    if (t == od::json_type::array) {
        for (auto element : take(doc.get_array())) {
            od::value v = take(std::move(element));
            if (take(v.type()) != od::json_type::object) {
                checkScalar(v);
                throw NotRowsError{};
            }
            row(take(v.get_object()), rules);
        }
    } else if (t == od::json_type::object) {
        row(take(doc.get_object()), rules);
    } else {
        checkRootScalar(doc, t);
        throw NotRowsError{};
    }
    // Past the value only blanks may follow.
    if (doc.current_location().error() != simdjson::OUT_OF_BOUNDS) invalidJsonRows(simdjson::TRAILING_CONTENT);
}

} // namespace

Result<std::vector<Dataset::Row>> parseJsonRows(const std::vector<FieldDef>& fields, std::string_view json) {
    RowRules rules(fields);
    try {
        walk(simdjson::padded_string(json), rules);
    } catch (const Invalid& e) {
        return Error{0, e.message};
    } catch (const NotRowsError&) {
        return Error{0, NotRows};
    }
    return std::move(rules.rows);
}

Result<void> loadJsonRows(Dataset& dataset, std::string_view json) {
    auto rows = parseJsonRows(dataset.fieldDefs(), json);
    if (!rows) {
        return rows.error();
    }
    dataset.replaceRows(std::move(*rows));
    return {};
}

} // namespace qv
