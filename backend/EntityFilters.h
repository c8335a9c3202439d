#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::backend {

// What a filter pair of one resource means when it is not a plain member
// equality of the resource's table.
struct FilterUse {
    enum Kind { Condition, Ignore } kind = Condition;
    std::string field; // the member the condition applies to
    std::string value; // the value to compare, decoded
    // Dates: the day of the member from, or until, the value's day.
    enum Range { Exact, FromDay, UntilDay } range = Exact;
};

// The meaning of `pair` on `resource`, or nothing when the pair is read as
// the member of that name.
std::optional<FilterUse> entityFilterUse(std::string_view resource, std::string_view pair, std::string_view value);

class BackendService;
struct Call;
struct StoredRow;

// What pairs that steer the reply do to the rows read: product reads apply
// the prices of the named price table; report definitions keep those of the
// program version asked for.
void applyRowMeanings(BackendService& service, const Call& call, std::vector<StoredRow>& rows);

// Undoes the "$porc_", "$mais_" and "$menos_" tags of values that carry codes.
std::string decodeValueTags(std::string_view value);

} // namespace qv::backend
