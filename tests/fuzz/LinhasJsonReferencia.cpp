// The reply-to-table adapter as it was on nlohmann's SAX parser: the
// reference the fuzz target holds the simdjson adapter to (same rows, and an
// error where it gives one).
#include "tests/fuzz/LinhasJsonReferencia.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetError.h"
#include "platform/dataset/FieldConversion.h"
#include "platform/dataset/JsonDate.h"

namespace qv {

namespace {

constexpr std::int64_t MaxCurrencyUnits = std::numeric_limits<std::int64_t>::max() / Currency::Scale;

// Builds rows straight from the parser's events, without a document tree.
class RowBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit RowBuilder(const std::vector<FieldDef>& fields) {
        for (const FieldDef& def : fields) {
            byName_.emplace(text::asciiLower(text::trim(def.name)), static_cast<int>(types_.size()));
            types_.push_back(def.type);
        }
    }

    std::vector<Dataset::Row> rows;
    std::string error;

    bool null() override {
        return scalar([](FieldType) { return FieldValue(); });
    }

    bool boolean(bool v) override {
        return scalar(
            [&](FieldType t) { return t == FieldType::Boolean ? FieldValue(v) : convert(t, FieldValue(v)); });
    }

    bool number_integer(number_integer_t v) override {
        return scalar([&](FieldType t) -> FieldValue {
            switch (t) {
            case FieldType::Integer:
                return std::int64_t{v};
            case FieldType::Currency:
                if (v > MaxCurrencyUnits || v < -MaxCurrencyUnits) {
                    return {};
                }
                return Currency::fromUnits(v);
            case FieldType::Double:
                return static_cast<double>(v);
            default:
                return convert(t, FieldValue(std::int64_t{v}));
            }
        });
    }

    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
            return scalar([&](FieldType t) -> FieldValue {
                return isText(t) ? FieldValue(std::to_string(v))
                                 : convert(t, FieldValue(static_cast<double>(v)));
            });
        }
        return number_integer(static_cast<number_integer_t>(v));
    }

    bool number_float(number_float_t v, const string_t& raw) override {
        return scalar([&](FieldType t) -> FieldValue {
            switch (t) {
            case FieldType::Double:
                return v;
            case FieldType::Currency:
                if (auto c = Currency::parsePoint(raw)) {
                    return *c;
                }
                if (std::abs(v) >= static_cast<double>(MaxCurrencyUnits)) {
                    return {};
                }
                return Currency::fromDoubleHalfEven(v);
            case FieldType::Text:
            case FieldType::Memo:
            case FieldType::Blob:
                return raw;
            default:
                return convert(t, FieldValue(v));
            }
        });
    }

    bool string(string_t& v) override {
        return scalar([&](FieldType t) -> FieldValue {
            if (isText(t)) {
                return std::move(v);
            }
            if (t == FieldType::DateTime) {
                if (auto d = parseJsonDate(v)) {
                    return *d;
                }
            }
            return convert(t, FieldValue(std::move(v)));
        });
    }

    bool binary(binary_t&) override {
        return scalar([](FieldType) { return FieldValue(); });
    }

    bool start_object(std::size_t) override {
        if (skip_ > 0 || inRow_) {
            ++skip_; // an object held by a member: ignored
            return true;
        }
        if (depth_ == 0 || (topArray_ && depth_ == 1)) {
            ++depth_;
            inRow_ = true;
            member_ = 0;
            field_ = -1;
            rows.emplace_back(types_.size());
            return true;
        }
        return notRows();
    }

    bool key(string_t& k) override {
        if (skip_ > 0) {
            return true;
        }
        // Replies repeat the same members in the same order: try the field
        // found for this position in the previous row first.
        const std::size_t pos = member_++;
        if (pos < keys_.size() && keys_[pos].first == k) {
            field_ = keys_[pos].second;
        } else {
            const auto it = byName_.find(text::asciiLower(k));
            field_ = it == byName_.end() ? -1 : it->second;
            if (pos >= keys_.size()) {
                keys_.resize(pos + 1);
            }
            keys_[pos] = {k, field_};
        }
        return true;
    }

    bool end_object() override {
        if (skip_ > 0) {
            --skip_;
            return true;
        }
        inRow_ = false;
        --depth_;
        return true;
    }

    bool start_array(std::size_t) override {
        if (skip_ > 0 || inRow_) {
            ++skip_;
            return true;
        }
        if (depth_ == 0) {
            topArray_ = true;
            depth_ = 1;
            return true;
        }
        return notRows();
    }

    bool end_array() override {
        if (skip_ > 0) {
            --skip_;
            return true;
        }
        --depth_;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        error = std::string("Invalid JSON: ") + ex.what();
        return false;
    }

private:
    static bool isText(FieldType t) {
        return t == FieldType::Text || t == FieldType::Memo || t == FieldType::Blob;
    }

    FieldValue convert(FieldType t, const FieldValue& v) const {
        try {
            return convertForField(t, v, {});
        } catch (const DatasetError&) {
            return {};
        }
    }

    template <class Make> bool scalar(Make make) {
        if (skip_ > 0) {
            return true;
        }
        if (!inRow_) {
            return notRows();
        }
        if (field_ >= 0) {
            rows.back()[static_cast<std::size_t>(field_)] = make(types_[static_cast<std::size_t>(field_)]);
        }
        return true;
    }

    bool notRows() {
        error = "The JSON reply is not a list of rows";
        return false;
    }

    std::unordered_map<std::string, int> byName_;
    std::vector<FieldType> types_;
    std::vector<std::pair<std::string, int>> keys_;
    std::size_t member_ = 0;
    int field_ = -1;
    int depth_ = 0;
    int skip_ = 0;
    bool topArray_ = false;
    bool inRow_ = false;
};

} // namespace

Result<std::vector<Dataset::Row>> parseJsonRowsReferencia(const std::vector<FieldDef>& fields, std::string_view json) {
    RowBuilder builder(fields);
    const bool ok = nlohmann::json::sax_parse(json.begin(), json.end(), &builder);
    if (!ok || !builder.error.empty()) {
        return Error{0, builder.error.empty() ? std::string("Invalid JSON") : builder.error};
    }
    return std::move(builder.rows);
}

} // namespace qv
