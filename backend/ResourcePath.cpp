#include "backend/ResourcePath.h"

#include "platform/Text.h"

namespace qv::backend {

void FilterPairs::add(std::string name, std::string value)
{
    pairs_.push_back({text::asciiLower(name), std::move(value)});
}

std::optional<std::string> FilterPairs::get(std::string_view name) const
{
    for (const auto& p : pairs_)
        if (text::iequals(p.name, name))
            return p.value;
    return std::nullopt;
}

const std::string& ResourcePath::entity() const
{
    static const std::string empty;
    return segments.empty() ? empty : segments.front();
}

std::string ResourcePath::arg(std::size_t n) const
{
    return n + 1 < segments.size() ? segments[n + 1] : std::string();
}

std::optional<std::string> percentDecode(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out.push_back(s[i]);
            continue;
        }
        if (i + 2 >= s.size())
            return std::nullopt;
        int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return out;
}

std::string percentEncode(std::string_view s)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~' || c == '!' || c == '@' || c == '$';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0F]);
        }
    }
    return out;
}

std::string encodeFilterValue(std::string_view value)
{
    return percentEncode(text::replaceAll(text::replaceAll(value, "/", "!@"), "&", "!~"));
}

Result<ResourcePath> ResourcePath::parse(std::string_view target, std::string_view basePath)
{
    auto query = target.find('?');
    const bool hadQuery = query != std::string_view::npos;
    if (hadQuery)
        target = target.substr(0, query);
    if (!text::startsWith(target, basePath))
        return Error{404, "Recurso fora do endereço do serviço"};
    target.remove_prefix(basePath.size());

    ResourcePath path;
    path.hadQuery = hadQuery;
    auto raw = text::split(target, "/");
    if (!raw.empty() && text::contains(raw.back(), "=")) {
        path.hasFilterSegment = true;
        for (const auto& item : text::split(raw.back(), "&")) {
            if (item.empty())
                continue;
            auto eq = item.find('=');
            auto name = percentDecode(item.substr(0, eq));
            auto value = percentDecode(eq == std::string::npos ? std::string() : item.substr(eq + 1));
            if (!name || !value)
                return Error{400, "Endereço mal formado"};
            path.filters.add(*name, text::replaceAll(text::replaceAll(*value, "!@", "/"), "!~", "&"));
        }
        raw.pop_back();
    }
    for (const auto& seg : raw) {
        auto decoded = percentDecode(seg);
        if (!decoded)
            return Error{400, "Endereço mal formado"};
        path.segments.push_back(std::move(*decoded));
    }
    return path;
}

} // namespace qv::backend
