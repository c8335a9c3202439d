#include "printing/report/Value.h"

#include <cmath>

#include "data/common/BrazilianNumber.h"
#include "platform/dataset/JsonDate.h"
#include "platform/Text.h"

namespace qv::report {

using namespace qv::text;

Value fromField(const FieldValue& value) {
    return std::visit(
        [](const auto& v) -> Value {
            using TValue = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<TValue, std::monostate>) return std::monostate{};
            else return v;
        },
        value);
}

bool isNumber(const Value& v) {
    return std::holds_alternative<std::int64_t>(v) || std::holds_alternative<Currency>(v) ||
           std::holds_alternative<double>(v);
}

bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

namespace {

std::string currencyText(Currency c) {
    // Shortest comma form: 12,5 and 3 rather than 12,5000 and 3,0000.
    std::string s = c.toCommaString(4);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == ',') s.pop_back();
    return s == "-0" ? "0" : s;
}

} // namespace

std::string toText(const Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using TValue = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<TValue, std::monostate>) return {};
            else if constexpr (std::is_same_v<TValue, bool>) return x ? "True" : "False";
            else if constexpr (std::is_same_v<TValue, std::int64_t>) return std::to_string(x);
            else if constexpr (std::is_same_v<TValue, Currency>) return currencyText(x);
            else if constexpr (std::is_same_v<TValue, double>) return brazilian::formatGeneral(x);
            else if constexpr (std::is_same_v<TValue, std::string>) return x;
            else {
                if (x.isZero()) return {};
                return x.timeOfDayMs() == 0 ? x.toBrazilianDate() : x.toBrazilianDateTime();
            }
        },
        v);
}

bool toBool(const Value& v) {
    return std::visit(
        [](const auto& x) -> bool {
            using TValue = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<TValue, std::monostate>) return false;
            else if constexpr (std::is_same_v<TValue, bool>) return x;
            else if constexpr (std::is_same_v<TValue, std::int64_t>) return x != 0;
            else if constexpr (std::is_same_v<TValue, Currency>) return !x.isZero();
            else if constexpr (std::is_same_v<TValue, double>) return x != 0;
            else if constexpr (std::is_same_v<TValue, std::string>) return !x.empty() && !iequals(x, "false");
            else return !x.isZero();
        },
        v);
}

Currency toCurrency(const Value& v) {
    if (auto c = std::get_if<Currency>(&v)) return *c;
    if (auto i = std::get_if<std::int64_t>(&v)) return Currency::fromUnits(*i);
    if (auto d = std::get_if<double>(&v)) return Currency::fromDoubleHalfEven(*d);
    if (auto b = std::get_if<bool>(&v)) return Currency::fromUnits(*b ? 1 : 0);
    if (auto s = std::get_if<std::string>(&v)) {
        if (auto c = brazilian::parseCurrency(*s)) return *c;
        if (auto c = Currency::parsePoint(trim(*s))) return *c;
    }
    return Currency();
}

double toDouble(const Value& v) {
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto c = std::get_if<Currency>(&v)) return c->toDouble();
    if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (auto t = std::get_if<DateTime>(&v)) return t->toDays();
    if (auto s = std::get_if<std::string>(&v)) {
        if (auto d = brazilian::parseDecimal(*s)) return *d;
    }
    return 0;
}

std::int64_t toInteger(const Value& v) {
    if (auto i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto d = std::get_if<double>(&v)) return static_cast<std::int64_t>(std::llround(*d));
    if (auto c = std::get_if<Currency>(&v)) return c->roundHalfAwayFromZero(0).raw() / Currency::Scale;
    if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (auto s = std::get_if<std::string>(&v)) {
        if (auto i = brazilian::parseInteger(*s)) return *i;
    }
    return 0;
}

} // namespace qv::report
