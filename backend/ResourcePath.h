#pragma once
#include "platform/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::backend {

// The name=value pairs of a resource's last path segment. Names compare
// without regard to case; the first pair of a name wins.
class FilterPairs {
public:
    struct Pair {
        std::string name; // lower-case
        std::string value;
    };

    void add(std::string name, std::string value);
    std::optional<std::string> get(std::string_view name) const;
    bool has(std::string_view name) const { return get(name).has_value(); }
    const std::vector<Pair>& pairs() const { return pairs_; }

private:
    std::vector<Pair> pairs_;
};

// A request target below the base path, split into its decoded segments.
// When the last segment holds "=", it is read as filter pairs instead.
struct ResourcePath {
    std::vector<std::string> segments;
    FilterPairs filters;
    bool hasFilterSegment = false;
    bool hadQuery = false; // the target carried "?…", which the programs never send

    const std::string& entity() const;
    // The n-th segment after the entity, or "" when missing.
    std::string arg(std::size_t n) const;

    // Splits on "&" and "=" before decoding, so encoded "&" stays in values;
    // then percent-decodes and undoes the "!@" → "/" and "!~" → "&" escapes.
    static Result<ResourcePath> parse(std::string_view target, std::string_view basePath);
};

std::optional<std::string> percentDecode(std::string_view s);
std::string percentEncode(std::string_view s);
// The client's value escapes followed by percent-encoding, for paths we build.
std::string encodeFilterValue(std::string_view value);

} // namespace qv::backend
