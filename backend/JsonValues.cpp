#include "backend/JsonValues.h"

#include "backend/StoredDocument.h"

#include "platform/Currency.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <cstdio>

namespace qv::backend {
namespace {

bool readInt(std::string_view s, int& out)
{
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::optional<std::int64_t> toInt(const Json& v)
{
    if (v.is_number_integer())
        return v.get<std::int64_t>();
    if (v.is_number_float()) {
        // Outside this range the conversion is undefined.
        double d = v.get<double>();
        if (!(d >= -9.2e18 && d <= 9.2e18))
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    if (v.is_string()) {
        std::string s = text::trim(v.get<std::string>());
        std::int64_t out = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        if (r.ec == std::errc() && r.ptr == s.data() + s.size())
            return out;
    }
    return std::nullopt;
}

std::size_t utf8Length(std::string_view s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

int jsonNesting(std::string_view text, int limit)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit)
                return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::string isoDateTime(DateTime value)
{
    auto p = value.parts();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", p.year, p.month, p.day, p.hour, p.minute,
                  p.second, p.millisecond);
    return buf;
}

std::optional<DateTime> parseDateTime(std::string_view s)
{
    if (s.size() < 10 || s[4] != '-' || s[7] != '-')
        return std::nullopt;
    DateParts p;
    if (!readInt(s.substr(0, 4), p.year) || !readInt(s.substr(5, 2), p.month) || !readInt(s.substr(8, 2), p.day))
        return std::nullopt;
    std::string_view rest = s.substr(10);
    if (!rest.empty()) {
        if ((rest[0] != 'T' && rest[0] != ' ') || rest.size() < 9 || rest[3] != ':' || rest[6] != ':')
            return std::nullopt;
        if (!readInt(rest.substr(1, 2), p.hour) || !readInt(rest.substr(4, 2), p.minute) ||
            !readInt(rest.substr(7, 2), p.second))
            return std::nullopt;
        rest.remove_prefix(9);
        if (!rest.empty() && rest[0] == '.') {
            std::size_t n = 1;
            while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9')
                ++n;
            std::string ms(rest.substr(1, n - 1));
            ms = (ms + "000").substr(0, 3);
            if (!readInt(ms, p.millisecond))
                return std::nullopt;
            rest.remove_prefix(n);
        }
        if (rest == "Z")
            rest.remove_prefix(1);
        if (!rest.empty())
            return std::nullopt;
    }
    return DateTime::fromParts(p);
}

Json defaultValue(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return 0;
    case FieldType::Currency:
    case FieldType::Double:
        return 0.0;
    case FieldType::Boolean:
    case FieldType::CheckItem:
        return false;
    case FieldType::DateTime:
        return isoDateTime(DateTime());
    default:
        return "";
    }
}

Json normalizeValue(FieldType type, const Json& v)
{
    switch (type) {
    case FieldType::Integer:
        return toInt(v).value_or(0);
    case FieldType::Currency: {
        std::string textForm = v.is_string() ? text::trim(v.get<std::string>()) : v.is_number() ? v.dump() : "0";
        auto c = Currency::parsePoint(textForm);
        if (!c && v.is_number_float())
            c = Currency::fromDoubleHalfEven(v.get<double>());
        return c ? c->toDouble() : 0.0;
    }
    case FieldType::Double:
        if (v.is_number())
            return v.get<double>();
        if (v.is_string()) {
            try {
                return std::stod(v.get<std::string>());
            } catch (...) {
            }
        }
        return 0.0;
    case FieldType::Boolean:
    case FieldType::CheckItem:
        if (v.is_boolean())
            return v.get<bool>();
        if (v.is_number())
            return v.get<double>() != 0;
        if (v.is_string()) {
            std::string s = text::asciiUpper(text::trim(v.get<std::string>()));
            return s == "S" || s == "TRUE" || s == "1" || s == "T";
        }
        return false;
    case FieldType::DateTime:
        if (v.is_string())
            if (auto d = parseDateTime(v.get<std::string>()))
                return isoDateTime(*d);
        return isoDateTime(DateTime());
    case FieldType::ImagemAuxiliar:
        return "";
    default:
        if (v.is_string())
            return v;
        if (v.is_null())
            return "";
        return v.dump();
    }
}

const Json* findMember(const Json& object, std::string_view name)
{
    if (!object.is_object())
        return nullptr;
    // A record's fields are looked up one by one in its body: names of
    // another length are passed over without a call.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key().size() == name.size() && text::iequals(it.key(), name))
            return &it.value();
    return nullptr;
}

std::int64_t memberInt(const Json& object, std::string_view name)
{
    const Json* v = findMember(object, name);
    return v ? toInt(*v).value_or(0) : 0;
}

Json replyRow(const EntityDescriptor& entity, std::int64_t referencia, const Json& document)
{
    Json row = Json::object();
    row["referencia"] = referencia;
    for (const auto& f : entity.fields) {
        if (text::iequals(f.name, "referencia") || f.type == FieldType::ImagemAuxiliar)
            continue;
        auto it = document.find(f.name);
        row[f.name] = it != document.end() ? *it : defaultValue(f.type);
    }
    return row;
}

} // namespace qv::backend

namespace qv::backend {

namespace {

// The reply members of an entity, written once per reply: a row missing a
// run of members takes that run's defaults as one piece of text.
class ReplyMembers {
public:
    explicit ReplyMembers(const EntityDescriptor& entity)
    {
        for (std::size_t i = 0; i < entity.fields.size(); ++i) {
            const auto& f = entity.fields[i];
            if (text::iequals(f.name, "referencia") || f.type == FieldType::ImagemAuxiliar)
                continue;
            std::string prefix = "," + nlohmann::json(f.name).dump() + ":";
            std::string fallback = defaultValue(f.type).dump();
            members_.push_back({f.name, prefix, fallback, defaults_.size(), i});
            defaults_ += prefix;
            defaults_ += fallback;
        }
        sameNameNext_.assign(members_.size(), members_.size());
        for (std::size_t i = 0; i < members_.size(); ++i) {
            slotOf_.emplace(members_[i].name, i);
            // Names equal but for case are chained: a body member fills each of them.
            auto [at, fresh] = anyCase_.emplace(members_[i].name, i);
            if (!fresh) {
                std::size_t last = at->second;
                while (sameNameNext_[last] < members_.size())
                    last = sameNameNext_[last];
                sameNameNext_[last] = i;
            }
        }
    }

    std::size_t size() const { return members_.size(); }

    // For each of the descriptor's `fieldCount` fields, the first value in
    // `body` named like it without regard to case; nullptr where the body has
    // none and for fields outside the reply.
    void matchAnyCase(const Json& body, std::size_t fieldCount, std::vector<const Json*>& values) const
    {
        values.assign(fieldCount, nullptr);
        for (auto it = body.begin(); it != body.end(); ++it) {
            auto found = anyCase_.find(it.key());
            if (found == anyCase_.end())
                continue;
            for (std::size_t k = found->second; k < members_.size(); k = sameNameNext_[k])
                if (!values[members_[k].field])
                    values[members_[k].field] = &it.value();
        }
    }
    std::size_t defaultsSize() const { return defaults_.size(); }

    // How rows whose members come in one order are written: fixed text
    // (defaults and names) before each stored value, then the tail. Rows of
    // one table mostly share it, so it is worked out once for a run of them.
    struct RowShape {
        std::vector<std::size_t> slots; // each stored member's place in the reply
        std::vector<std::pair<std::string, std::size_t>> steps; // text before a value, the value's index
        std::size_t stepCount = 0;
        std::string tail;
        bool ready = false;
    };

    // Appends the members of one stored document, in descriptor order.
    void append(std::string& out, const std::string& document, std::vector<StoredMember>& found,
                std::vector<std::size_t>& rowSlots, RowShape& shape) const
    {
        if (!splitStoredMembers(document, found)) {
            // Plain json keeps members in a std::map: lookups by name are cheap.
            auto doc = nlohmann::json::parse(document);
            for (const auto& m : members_) {
                out += m.prefix;
                auto it = doc.find(m.name);
                out += it != doc.end() ? it->dump() : m.fallback;
            }
            return;
        }
        // The slot the same position had in the row before is tried first.
        bool same = shape.ready && found.size() == shape.slots.size();
        rowSlots.resize(found.size());
        for (std::size_t j = 0; j < found.size(); ++j) {
            std::size_t hint = j < shape.slots.size() ? shape.slots[j] : members_.size();
            std::size_t slot =
                hint < members_.size() && members_[hint].name == found[j].name ? hint : find(found[j].name);
            rowSlots[j] = slot;
            same = same && slot == shape.slots[j];
        }
        if (!same)
            reshape(shape, rowSlots);
        // The stored text is spliced as it is.
        for (std::size_t i = 0; i < shape.stepCount; ++i) {
            const auto& [text, j] = shape.steps[i];
            out += text;
            if (found[j].verbatim)
                out += found[j].value;
            else
                out += nlohmann::json::parse(found[j].value).dump();
        }
        out += shape.tail;
    }

private:
    struct Member {
        std::string name;   // as in the document
        std::string prefix; // ,"name":
        std::string fallback;
        std::size_t offset; // where prefix and fallback start in defaults_
        std::size_t field;  // its place among the descriptor's fields
    };
    std::size_t offsetOf(std::size_t k) const { return k < members_.size() ? members_[k].offset : defaults_.size(); }
    // The shape of rows whose stored members take these slots; the last of
    // a repeated name wins, names outside the reply are left out.
    void reshape(RowShape& shape, const std::vector<std::size_t>& rowSlots) const
    {
        constexpr std::size_t none = static_cast<std::size_t>(-1);
        std::vector<std::size_t> valueOf(members_.size(), none);
        for (std::size_t j = 0; j < rowSlots.size(); ++j)
            if (rowSlots[j] < members_.size())
                valueOf[rowSlots[j]] = j;
        shape.slots = rowSlots;
        shape.stepCount = 0;
        std::size_t missingFrom = 0;
        for (std::size_t k = 0; k < members_.size(); ++k) {
            if (valueOf[k] == none)
                continue;
            if (shape.steps.size() <= shape.stepCount)
                shape.steps.emplace_back();
            auto& [text, j] = shape.steps[shape.stepCount++];
            // Defaults of the members before k that the document lacks.
            text.assign(defaults_, offsetOf(missingFrom), offsetOf(k) - offsetOf(missingFrom));
            text += members_[k].prefix;
            j = valueOf[k];
            missingFrom = k + 1;
        }
        shape.tail.assign(defaults_, offsetOf(missingFrom), defaults_.size() - offsetOf(missingFrom));
        shape.ready = true;
    }
    std::size_t find(std::string_view name) const
    {
        auto it = slotOf_.find(name);
        return it != slotOf_.end() ? it->second : members_.size();
    }

    std::vector<Member> members_;
    std::string defaults_;
    std::unordered_map<std::string_view, std::size_t> slotOf_;
    struct AnyCaseHash {
        std::size_t operator()(std::string_view name) const
        {
            std::size_t h = 14695981039346656037ull;
            for (char c : name)
                h = (h ^ static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c)) * 1099511628211ull;
            return h;
        }
    };
    struct AnyCaseEqual {
        bool operator()(std::string_view a, std::string_view b) const { return text::iequals(a, b); }
    };
    std::unordered_map<std::string_view, std::size_t, AnyCaseHash, AnyCaseEqual> anyCase_;
    std::vector<std::size_t> sameNameNext_; // the next member of the same name but for case
};

// Writing an entity's member texts costs more than a small reply itself:
// they are made once per entity and shared by every thread. They are checked
// against the fields on every use, as a descriptor's address may later hold
// another descriptor.
std::shared_ptr<const ReplyMembers> replyMembersOf(const EntityDescriptor& entity)
{
    struct Kept {
        std::vector<std::pair<std::string, FieldType>> fields;
        std::shared_ptr<const ReplyMembers> members;
    };
    constexpr std::size_t kKeptEntities = 512;
    static std::mutex mutex;
    static std::unordered_map<const EntityDescriptor*, Kept> kept;
    auto sameFields = [&](const Kept& k) {
        auto same = [](const auto& a, const FieldDescriptor& b) { return a.first == b.name && a.second == b.type; };
        return std::equal(k.fields.begin(), k.fields.end(), entity.fields.begin(), entity.fields.end(), same);
    };
    std::lock_guard lock(mutex);
    if (auto it = kept.find(&entity); it != kept.end() && sameFields(it->second))
        return it->second.members;
    if (kept.size() >= kKeptEntities)
        kept.clear(); // replies under way keep theirs
    Kept& k = kept[&entity];
    k.fields.clear();
    for (const auto& f : entity.fields)
        k.fields.emplace_back(f.name, f.type);
    k.members = std::make_shared<const ReplyMembers>(entity);
    return k.members;
}

} // namespace

Json documentFrom(const EntityDescriptor& entity, const Json& body)
{
    Json doc = Json::object();
    if (!body.is_object())
        return doc;
    // One pass over the body's members, not one per field.
    const auto members = replyMembersOf(entity);
    std::vector<const Json*> values;
    members->matchAnyCase(body, entity.fields.size(), values);
    // The document's members are kept in a vector: grown once, not per member.
    doc.get_ref<Json::object_t&>().reserve(
        static_cast<std::size_t>(std::count_if(values.begin(), values.end(), [](const Json* v) { return v; })));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Json* v = values[i];
        if (!v)
            continue;
        const auto& f = entity.fields[i];
        if (f.type == FieldType::Integer && v->is_number_float() && !toInt(*v))
            throw InvalidBody("O campo " + f.name + " não aceita o número informado");
        Json value;
        try {
            value = normalizeValue(f.type, *v);
        } catch (const std::overflow_error&) {
            throw InvalidBody("O campo " + f.name + " não aceita o valor informado");
        }
        if (f.type == FieldType::String && f.size > 0 && utf8Length(value.get_ref<const std::string&>()) > std::size_t(f.size))
            throw InvalidBody("O campo " + f.name + " aceita no máximo " + std::to_string(f.size) + " caracteres");
        doc[f.name] = std::move(value);
    }
    return doc;
}

std::string replyRowsText(const EntityDescriptor& entity, const std::vector<std::pair<std::int64_t, std::string>>& rows)
{
    const auto shared = replyMembersOf(entity);
    const ReplyMembers& members = *shared;
    std::size_t total = 2;
    for (const auto& r : rows)
        total += 24 + members.defaultsSize() + r.second.size();
    std::string out;
    out.reserve(total);
    out += '[';
    std::vector<StoredMember> found;
    std::vector<std::size_t> rowSlots;
    ReplyMembers::RowShape shape;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            out += ',';
        out += "{\"referencia\":";
        out += std::to_string(rows[i].first);
        members.append(out, rows[i].second, found, rowSlots, shape);
        out += '}';
    }
    out += ']';
    return out;
}

} // namespace qv::backend
