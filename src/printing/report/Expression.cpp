#include "printing/report/Expression.h"

#include <cctype>
#include <functional>
#include <stdexcept>

#include "platform/dataset/JsonDate.h"
#include "platform/Text.h"
#include "printing/report/NumberFormat.h"
#include "printing/report/ReportError.h"

namespace qv::report {

using namespace qv::text;

enum class NodeKind { Constant, Field, Variable, Unary, Binary, Call, Iif, Aggregate };

struct Expression::Node {
    NodeKind kind = NodeKind::Constant;
    Value constant;
    std::string name;  // variable, function, dataset, operator
    // Binary: a flat chain of one precedence level, args[0] ops[0] args[1]
    // ops[1] args[2] ..., folded from the left without recursion.
    std::vector<std::string> ops;
    std::string field; // field name
    std::vector<std::shared_ptr<const Node>> args;
    AggregateKind aggregate = AggregateKind::Sum;
    std::string band;
    Expression inner; // aggregate argument
    // Field position, resolved on the first evaluation in a context.
    mutable const EvalContext* owner = nullptr;
    mutable FieldRef ref;
};

namespace {

using NodePtr = std::shared_ptr<const Expression::Node>;
using Node = Expression::Node;

[[noreturn]] void error(const std::string& message) { throw ReportError(ReportError::Kind::Expression, message); }

// A damaged or hostile template must give an error, never exhaust the stack:
// nesting (parentheses, signs, calls) and length are bounded, and chains of
// one precedence level are flat.
constexpr std::size_t MaxLength = 8192;
constexpr int MaxDepth = 100;

// The expression as messages show it: long ones cut.
std::string shown(std::string_view text) {
    constexpr std::size_t limit = 120;
    if (length(text) <= limit) return std::string(text);
    return copy(text, 1, limit) + "…";
}

bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80); }
bool identChar(char c) { return identStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '#'; }

class Parser {
public:
    explicit Parser(std::string_view text, int depth = 0) : s_(text), depth_(depth) {}

    NodePtr parseAll() {
        NodePtr n = parseOr();
        skip();
        if (i_ < s_.size()) fail("símbolo inesperado");
        return n;
    }

private:
    [[noreturn]] void fail(const std::string& what) {
        error("Expressão inválida \"" + shown(s_) + "\": " + what + " na posição " + std::to_string(i_ + 1));
    }
    // One level of nesting while alive.
    struct Nested {
        explicit Nested(Parser& p) : p_(p) {
            if (++p_.depth_ > MaxDepth) p_.fail("mais de " + std::to_string(MaxDepth) + " níveis aninhados");
        }
        ~Nested() { --p_.depth_; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        Parser& p_;
    };
    void skip() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    bool peekWord(std::string_view w) {
        skip();
        if (s_.size() - i_ < w.size() || !iequals(s_.substr(i_, w.size()), w)) return false;
        return i_ + w.size() >= s_.size() || !identChar(s_[i_ + w.size()]);
    }
    bool takeWord(std::string_view w) {
        if (!peekWord(w)) return false;
        i_ += w.size();
        return true;
    }
    bool take(std::string_view op) {
        skip();
        if (s_.substr(i_, op.size()) != op) return false;
        i_ += op.size();
        return true;
    }
    static NodePtr binary(std::string op, NodePtr a, NodePtr b) {
        auto n = std::make_shared<Node>();
        n->kind = NodeKind::Binary;
        n->ops = {std::move(op)};
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    // operand (op operand)*: one flat node, however long the chain.
    template <class Operand, class Operator>
    NodePtr chain(Operand operand, Operator takeOperator) {
        NodePtr first = operand();
        std::string op = takeOperator();
        if (op.empty()) return first;
        auto n = std::make_shared<Node>();
        n->kind = NodeKind::Binary;
        n->args.push_back(std::move(first));
        do {
            n->ops.push_back(std::move(op));
            n->args.push_back(operand());
            op = takeOperator();
        } while (!op.empty());
        return n;
    }

    NodePtr parseOr() {
        return chain([this] { return parseAnd(); }, [this] { return std::string(takeWord("or") ? "or" : ""); });
    }
    NodePtr parseAnd() {
        return chain([this] { return parseRel(); }, [this] { return std::string(takeWord("and") ? "and" : ""); });
    }
    NodePtr parseRel() {
        NodePtr a = parseAdd();
        for (std::string_view op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (take(op)) return binary(std::string(op), a, parseAdd());
        }
        return a;
    }
    NodePtr parseAdd() {
        return chain([this] { return parseMul(); },
                     [this] { return std::string(take("+") ? "+" : take("-") ? "-" : ""); });
    }
    NodePtr parseMul() {
        return chain([this] { return parseUnary(); },
                     [this] {
                         if (take("*")) return std::string("*");
                         if (take("/")) return std::string("/");
                         if (takeWord("div")) return std::string("div");
                         if (takeWord("mod")) return std::string("mod");
                         return std::string();
                     });
    }
    NodePtr parseUnary() {
        if (take("-") || takeWord("not")) {
            Nested nested(*this);
            auto n = std::make_shared<Node>();
            n->kind = NodeKind::Unary;
            n->name = s_[i_ - 1] == '-' ? "-" : "not";
            n->args = {parseUnary()};
            return n;
        }
        if (take("+")) {
            Nested nested(*this);
            return parseUnary();
        }
        return parsePrimary();
    }

    std::string quoted(char q) {
        // At the opening quote; a doubled quote stands for itself.
        std::string out;
        ++i_;
        for (;;) {
            if (i_ >= s_.size()) fail("texto sem aspas de fechamento");
            if (s_[i_] == q) {
                if (i_ + 1 < s_.size() && s_[i_ + 1] == q) {
                    out += q;
                    i_ += 2;
                    continue;
                }
                ++i_;
                return out;
            }
            out += s_[i_++];
        }
    }
    std::string ident() {
        skip();
        const std::size_t start = i_;
        while (i_ < s_.size() && identChar(s_[i_])) ++i_;
        return std::string(s_.substr(start, i_ - start));
    }

    // A name, then optionally ."Field" or .Field: a field reference.
    NodePtr reference(std::string name) {
        auto n = std::make_shared<Node>();
        skip();
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            skip();
            n->kind = NodeKind::Field;
            n->name = std::move(name);
            if (i_ < s_.size() && s_[i_] == '"') n->field = quoted('"');
            else n->field = ident();
            if (n->field.empty()) fail("nome de campo esperado");
            return n;
        }
        n->kind = NodeKind::Variable;
        n->name = std::move(name);
        return n;
    }

    NodePtr parsePrimary() {
        skip();
        if (i_ >= s_.size()) fail("fim inesperado");
        const char c = s_[i_];
        if (c == '(') {
            Nested nested(*this);
            ++i_;
            NodePtr n = parseOr();
            if (!take(")")) fail("\")\" esperado");
            return n;
        }
        if (c == '\'' || c == '"') {
            auto n = std::make_shared<Node>();
            n->constant = quoted(c);
            return n;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            const std::size_t start = i_;
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            bool fraction = false;
            if (i_ + 1 < s_.size() && s_[i_] == '.' && std::isdigit(static_cast<unsigned char>(s_[i_ + 1]))) {
                fraction = true;
                ++i_;
                while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            }
            const std::string text(s_.substr(start, i_ - start));
            auto n = std::make_shared<Node>();
            if (!fraction) {
                try {
                    n->constant = static_cast<std::int64_t>(std::stoll(text));
                } catch (const std::exception&) {
                    fail("número grande demais");
                }
            } else if (text.size() - text.find('.') - 1 <= 4) {
                n->constant = *Currency::parsePoint(text); // exact
            } else {
                n->constant = std::stod(text);
            }
            return n;
        }
        if (c == '<') {
            // <DS."Field"> or <Variable>
            ++i_;
            skip();
            std::string name;
            if (i_ < s_.size() && s_[i_] == '"') name = quoted('"');
            else name = ident();
            if (name.empty()) fail("nome esperado depois de \"<\"");
            NodePtr n = reference(name);
            if (!take(">")) fail("\">\" esperado");
            return n;
        }
        if (identStart(c)) {
            std::string name = ident();
            if (iequals(name, "true") || iequals(name, "false")) {
                auto n = std::make_shared<Node>();
                n->constant = iequals(name, "true");
                return n;
            }
            if (take("(")) return call(name);
            return reference(name);
        }
        fail("símbolo inesperado");
    }

    NodePtr call(const std::string& name) {
        Nested nested(*this);
        auto n = std::make_shared<Node>();
        static const std::pair<const char*, AggregateKind> aggregates[] = {
            {"SUM", AggregateKind::Sum}, {"COUNT", AggregateKind::Count}, {"MIN", AggregateKind::Min},
            {"MAX", AggregateKind::Max}, {"AVG", AggregateKind::Avg}};
        for (const auto& [aggName, kind] : aggregates) {
            if (!iequals(name, aggName)) continue;
            n->kind = NodeKind::Aggregate;
            n->aggregate = kind;
            if (kind == AggregateKind::Count) {
                skip();
                if (!take(")")) {
                    n->band = ident();
                    if (!take(")")) fail("\")\" esperado");
                }
                return n;
            }
            // The argument is kept as its own expression, evaluated per row.
            const std::size_t start = i_;
            Parser sub(s_.substr(start), depth_);
            NodePtr arg = sub.parseOr();
            i_ = start + sub.i_;
            n->inner = makeExpression(std::string(s_.substr(start, sub.i_)), arg);
            if (take(",")) {
                n->band = ident();
                if (take(",")) ident(); // FastReport's flags are not used
            }
            if (!take(")")) fail("\")\" esperado");
            return n;
        }
        n->kind = iequals(name, "IIF") ? NodeKind::Iif : NodeKind::Call;
        n->name = asciiUpper(name);
        if (!take(")")) {
            do {
                n->args.push_back(parseOr());
            } while (take(","));
            if (!take(")")) fail("\")\" esperado");
        }
        if (n->kind == NodeKind::Iif && n->args.size() != 3) fail("IIF pede três argumentos");
        return n;
    }

public:
    static Expression makeExpression(std::string text, NodePtr root);

private:
    std::string_view s_;
    std::size_t i_ = 0;
    int depth_ = 0;
};

} // namespace

namespace {
Expression Parser::makeExpression(std::string text, NodePtr root) {
    return Expression::fromNode(std::move(text), std::move(root));
}
} // namespace

Expression Expression::fromNode(std::string text, std::shared_ptr<const Node> root) {
    Expression e;
    e.root_ = std::move(root);
    e.text_ = std::move(text);
    return e;
}

Expression Expression::parse(std::string_view text) {
    Expression e;
    e.text_ = std::string(text);
    if (trim(text).empty()) return e;
    if (text.size() > MaxLength) {
        error("Expressão inválida \"" + shown(text) + "\": mais de " + std::to_string(MaxLength) + " caracteres");
    }
    Parser p(text);
    e.root_ = p.parseAll();
    return e;
}

namespace {

enum class NumKind { Integer, Money, Real };

NumKind numKind(const Value& v) {
    if (std::holds_alternative<double>(v)) return NumKind::Real;
    if (std::holds_alternative<Currency>(v)) return NumKind::Money;
    if (const auto* s = std::get_if<std::string>(&v)) {
        return s->find(',') != std::string::npos || s->find('.') != std::string::npos ? NumKind::Money
                                                                                        : NumKind::Integer;
    }
    return NumKind::Integer;
}

std::int64_t asInt(const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) {
        const std::string t = trim(*s);
        if (t.empty()) return 0;
        try {
            std::size_t used = 0;
            const long long n = std::stoll(t, &used);
            if (used == t.size()) return n;
        } catch (const std::exception&) {
        }
        error("\"" + *s + "\" não é um número");
    }
    return toInteger(v);
}

[[noreturn]] void outOfRange() { throw std::overflow_error("valor fora do limite"); }

std::int64_t checked(const std::string& op, std::int64_t x, std::int64_t y) {
    std::int64_t r = 0;
    const bool over = op == "+"   ? __builtin_add_overflow(x, y, &r)
                      : op == "-" ? __builtin_sub_overflow(x, y, &r)
                                  : __builtin_mul_overflow(x, y, &r);
    if (over) outOfRange();
    return r;
}

// Days as milliseconds, within the years a date can show (1 to 9999).
std::int64_t dayMilliseconds(double days) {
    constexpr double limit = 3.0e6; // days each side of 1899-12-30
    if (!(days > -limit && days < limit)) error("data fora do limite");
    return static_cast<std::int64_t>(days * DateTime::MsPerDay);
}

DateTime checkedDate(DateTime d) {
    constexpr std::int64_t limit = 3'000'000 * DateTime::MsPerDay;
    if (d.milliseconds() <= -limit || d.milliseconds() >= limit) error("data fora do limite");
    return d;
}

Value arithmetic(const std::string& op, const Value& a, const Value& b) {
    const bool textA = std::holds_alternative<std::string>(a);
    const bool textB = std::holds_alternative<std::string>(b);
    if (op == "+" && (textA || textB)) return toText(a) + toText(b);
    const auto* da = std::get_if<DateTime>(&a);
    const auto* db = std::get_if<DateTime>(&b);
    if (da || db) {
        if (da && db && op == "-") {
            return (static_cast<double>(da->milliseconds()) - static_cast<double>(db->milliseconds())) /
                   DateTime::MsPerDay;
        }
        if (da && !db && (op == "+" || op == "-")) {
            const auto ms = dayMilliseconds(toDouble(b));
            return checkedDate(checkedDate(*da).addMilliseconds(op == "+" ? ms : -ms));
        }
        if (db && !da && op == "+") {
            return checkedDate(checkedDate(*db).addMilliseconds(dayMilliseconds(toDouble(a))));
        }
        error("operação \"" + op + "\" inválida com datas");
    }
    if (op == "div" || op == "mod") {
        const std::int64_t x = asInt(a), y = asInt(b);
        if (y == 0) error("divisão por zero");
        if (y == -1) return op == "div" ? checked("-", 0, x) : std::int64_t{0};
        return op == "div" ? x / y : x % y;
    }
    const NumKind ka = numKind(a), kb = numKind(b);
    if (ka == NumKind::Real || kb == NumKind::Real) {
        if (ka != NumKind::Money && kb != NumKind::Money) {
            const double x = toDouble(a), y = toDouble(b);
            if (op == "+") return x + y;
            if (op == "-") return x - y;
            if (op == "*") return x * y;
            if (y == 0) error("divisão por zero");
            return x / y;
        }
    }
    if (ka == NumKind::Money || kb == NumKind::Money) {
        const Currency x = toCurrency(a), y = toCurrency(b);
        if (op == "+") return x + y;
        if (op == "-") return x - y;
        if (op == "*") return Currency::multiplyHalfEven(x, y);
        if (y.isZero()) error("divisão por zero");
        return Currency::mulDivHalfEven(x, Currency::Scale, y.raw());
    }
    const std::int64_t x = asInt(a), y = asInt(b);
    if (op == "+" || op == "-" || op == "*") return checked(op, x, y);
    if (y == 0) error("divisão por zero");
    if (y == -1) return checked("-", 0, x);
    if (x % y == 0) return x / y;
    return Currency::mulDivHalfEven(Currency::fromUnits(x), 1, y);
}

int compare(const Value& a, const Value& b) {
    const bool textA = std::holds_alternative<std::string>(a) || isNull(a);
    const bool textB = std::holds_alternative<std::string>(b) || isNull(b);
    if (textA && textB) {
        const std::string x = toText(a), y = toText(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const auto* da = std::get_if<DateTime>(&a);
    const auto* db = std::get_if<DateTime>(&b);
    if (da && db) return *da < *db ? -1 : (*da > *db ? 1 : 0);
    if (std::holds_alternative<bool>(a) || std::holds_alternative<bool>(b)) {
        const bool x = toBool(a), y = toBool(b);
        return x == y ? 0 : (x ? 1 : -1);
    }
    if (std::holds_alternative<double>(a) || std::holds_alternative<double>(b) || da || db) {
        const double x = toDouble(a), y = toDouble(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Exact, in raw units: an integer beyond the money range still compares.
    __extension__ typedef __int128 Int128;
    const auto raw = [](const Value& v) -> Int128 {
        if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<Int128>(*i) * Currency::Scale;
        return toCurrency(v).raw();
    };
    const Int128 x = raw(a), y = raw(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::string arg(const std::vector<Value>& a, std::size_t i) { return toText(a.at(i)); }

using Function = std::function<Value(const std::vector<Value>&)>;
struct FunctionDef {
    const char* name;
    std::size_t minArgs, maxArgs;
    Function fn;
};

const std::vector<FunctionDef>& functions() {
    static const std::vector<FunctionDef> table = {
        {"FORMATFLOAT", 2, 2, [](const auto& a) -> Value { return formatFloat(arg(a, 0), a[1]); }},
        {"FORMATCURR", 2, 2, [](const auto& a) -> Value { return formatFloat(arg(a, 0), a[1]); }},
        {"FORMATDATETIME", 2, 2, [](const auto& a) -> Value { return formatDateTime(arg(a, 0), a[1]); }},
        {"UPPERCASE", 1, 1, [](const auto& a) -> Value { return upper(arg(a, 0)); }},
        {"LOWERCASE", 1, 1, [](const auto& a) -> Value { return lower(arg(a, 0)); }},
        {"TRIM", 1, 1, [](const auto& a) -> Value { return trim(arg(a, 0)); }},
        {"LENGTH", 1, 1, [](const auto& a) -> Value { return static_cast<std::int64_t>(length(arg(a, 0))); }},
        {"COPY", 3, 3,
         [](const auto& a) -> Value {
             const std::int64_t start = toInteger(a[1]), count = toInteger(a[2]);
             if (start < 1 || count <= 0) return std::string();
             return copy(arg(a, 0), static_cast<std::size_t>(start), static_cast<std::size_t>(count));
         }},
        {"POS", 2, 2,
         [](const auto& a) -> Value {
             const std::string s = arg(a, 1);
             const std::size_t at = s.find(arg(a, 0));
             return static_cast<std::int64_t>(at == std::string::npos ? 0 : length(s.substr(0, at)) + 1);
         }},
        {"INTTOSTR", 1, 1, [](const auto& a) -> Value { return std::to_string(toInteger(a[0])); }},
        {"FLOATTOSTR", 1, 1, [](const auto& a) -> Value { return toText(a[0]); }},
        {"CURRTOSTR", 1, 1, [](const auto& a) -> Value { return toText(toCurrency(a[0])); }},
        {"STRTOFLOAT", 1, 1, [](const auto& a) -> Value { return toCurrency(a[0]); }},
        {"STRTOINT", 1, 1, [](const auto& a) -> Value { return asInt(a[0]); }},
        {"DATETOSTR", 1, 1, [](const auto& a) -> Value { return formatDateTime("dd/mm/yyyy", a[0]); }},
        {"TIMETOSTR", 1, 1, [](const auto& a) -> Value { return formatDateTime("hh:nn:ss", a[0]); }},
        {"DATETIMETOSTR", 1, 1, [](const auto& a) -> Value { return formatDateTime("dd/mm/yyyy hh:nn:ss", a[0]); }},
        {"STRTODATE", 1, 1,
         [](const auto& a) -> Value {
             const std::string s = trim(arg(a, 0));
             if (auto d = parseJsonDate(s)) return *d;
             if (auto d = DateTime::parseBrazilian(s)) return *d;
             return DateTime();
         }},
        {"INCDAY", 2, 2,
         [](const auto& a) -> Value {
             Value d = a[0];
             if (std::holds_alternative<std::string>(d)) {
                 const std::string s = trim(arg(a, 0));
                 if (auto p = parseJsonDate(s)) d = *p;
                 else if (auto q = DateTime::parseBrazilian(s)) d = *q;
             }
             const auto* dt = std::get_if<DateTime>(&d);
             if (!dt) error("IncDay pede uma data");
             return checkedDate(checkedDate(*dt).addMilliseconds(dayMilliseconds(static_cast<double>(toInteger(a[1])))));
         }},
        // Pascal's DayOfWeek: Sunday is 1.
        {"DAYOFWEEK", 1, 1,
         [](const auto& a) -> Value {
             const auto* d = std::get_if<DateTime>(&a[0]);
             if (!d) error("DayOfWeek pede uma data");
             const std::int64_t dias = d->milliseconds() / DateTime::MsPerDay;
             // 1899-12-30 was a Saturday.
             return ((dias % 7) + 7 + 6) % 7 + 1;
         }},
        // Pascal's Trunc: the whole part, toward zero.
        {"TRUNC", 1, 1,
         [](const auto& a) -> Value { return toCurrency(a[0]).truncateTowardZero(0).raw() / Currency::Scale; }},
        // Delphi's SimpleRoundTo(x, -n): n decimals, halves upward.
        {"SIMPLEROUNDTO", 2, 2,
         [](const auto& a) -> Value {
             const std::int64_t casas = -toInteger(a[1]);
             if (casas < 0 || casas > 4) error("SimpleRoundTo aceita de 0 a 4 casas");
             std::int64_t passo = 1;
             for (std::int64_t i = casas; i < 4; ++i) passo *= 10;
             const std::int64_t v = toCurrency(a[0]).raw() + passo / 2;
             const std::int64_t q = v / passo - (v % passo < 0 ? 1 : 0); // floor
             return Currency::fromRaw(q * passo);
         }},
        {"ROUND", 1, 1,
         [](const auto& a) -> Value { return toCurrency(a[0]).roundHalfEven(0).raw() / Currency::Scale; }},
        {"ABS", 1, 1,
         [](const auto& a) -> Value {
             if (const auto* c = std::get_if<Currency>(&a[0])) return c->raw() < 0 ? -*c : *c;
             if (const auto* d = std::get_if<double>(&a[0])) return *d < 0 ? -*d : *d;
             const std::int64_t i = toInteger(a[0]);
             return i < 0 ? checked("-", 0, i) : i;
         }},
    };
    return table;
}

Value evaluateNode(const Node& n, EvalContext& ctx) {
    switch (n.kind) {
    case NodeKind::Constant:
        return n.constant;
    case NodeKind::Field:
        if (n.owner != &ctx) {
            n.ref = ctx.resolveField(n.name, n.field);
            n.owner = &ctx;
        }
        return ctx.fieldValue(n.ref);
    case NodeKind::Variable:
        return ctx.variable(n.name);
    case NodeKind::Unary: {
        const Value v = evaluateNode(*n.args[0], ctx);
        if (n.name == "not") return !toBool(v);
        return arithmetic("-", std::int64_t{0}, v);
    }
    case NodeKind::Binary: {
        // A chain holds one level: all "and", all "or", or arithmetic.
        const std::string& first = n.ops.front();
        if (first == "and" || first == "or") {
            const bool stopAt = first == "or";
            for (const auto& a : n.args) {
                if (toBool(evaluateNode(*a, ctx)) == stopAt) return stopAt;
            }
            return !stopAt;
        }
        Value a = evaluateNode(*n.args[0], ctx);
        if (n.args.size() == 2) {
            const Value b = evaluateNode(*n.args[1], ctx);
            if (first == "=") return compare(a, b) == 0;
            if (first == "<>") return compare(a, b) != 0;
            if (first == "<") return compare(a, b) < 0;
            if (first == ">") return compare(a, b) > 0;
            if (first == "<=") return compare(a, b) <= 0;
            if (first == ">=") return compare(a, b) >= 0;
            return arithmetic(first, a, b);
        }
        for (std::size_t i = 0; i < n.ops.size(); ++i) {
            a = arithmetic(n.ops[i], a, evaluateNode(*n.args[i + 1], ctx));
        }
        return a;
    }
    case NodeKind::Iif:
        return toBool(evaluateNode(*n.args[0], ctx)) ? evaluateNode(*n.args[1], ctx) : evaluateNode(*n.args[2], ctx);
    case NodeKind::Aggregate:
        return ctx.aggregate(n.aggregate, n.aggregate == AggregateKind::Count ? nullptr : &n.inner, n.band);
    case NodeKind::Call: {
        for (const auto& f : functions()) {
            if (n.name != f.name) continue;
            if (n.args.size() < f.minArgs || n.args.size() > f.maxArgs) {
                error("número de argumentos errado em " + n.name);
            }
            std::vector<Value> args;
            args.reserve(n.args.size());
            for (const auto& a : n.args) args.push_back(evaluateNode(*a, ctx));
            return f.fn(args);
        }
        error("função desconhecida: " + n.name);
    }
    }
    return {};
}

bool nodeReadsTotalPages(const Node& n) {
    if (n.kind == NodeKind::Variable && (iequals(n.name, "TotalPages") || iequals(n.name, "TotalPages#"))) return true;
    for (const auto& a : n.args) {
        if (nodeReadsTotalPages(*a)) return true;
    }
    return n.kind == NodeKind::Aggregate && n.inner.readsTotalPages();
}

} // namespace

int compareValues(const Value& a, const Value& b) { return compare(a, b); }
Value addValues(const Value& a, const Value& b) { return arithmetic("+", a, b); }

Value Expression::evaluate(EvalContext& context) const {
    if (!root_) return {};
    try {
        return evaluateNode(*root_, context);
    } catch (const std::overflow_error&) {
        error("Valor fora do limite na expressão \"" + shown(text_) + "\"");
    }
}

bool Expression::readsTotalPages() const { return root_ && nodeReadsTotalPages(*root_); }

std::vector<TextPart> parseMemoText(std::string_view text) {
    std::vector<TextPart> parts;
    std::string literal;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '[') {
            literal += text[i];
            continue;
        }
        // Find the closing bracket, skipping quoted text and nested brackets.
        int depth = 0;
        char quote = 0;
        std::size_t j = i;
        for (; j < text.size(); ++j) {
            const char c = text[j];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']' && --depth == 0) {
                break;
            }
        }
        if (j >= text.size()) {
            error("Expressão sem \"]\" no texto \"" + std::string(text) + "\"");
        }
        if (!literal.empty()) {
            parts.push_back({std::move(literal), {}, false});
            literal.clear();
        }
        TextPart part;
        part.expression = Expression::parse(text.substr(i + 1, j - i - 1));
        part.isExpression = true;
        parts.push_back(std::move(part));
        i = j;
    }
    if (!literal.empty()) parts.push_back({std::move(literal), {}, false});
    return parts;
}

} // namespace qv::report
