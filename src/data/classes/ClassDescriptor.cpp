#include "data/classes/ClassDescriptor.h"

#include "platform/Text.h"

namespace qv {

const PropertyInfo* ClassDescriptor::find(std::string_view member) const {
    for (const PropertyInfo& p : properties) {
        if (text::iequals(p.member, member)) {
            return &p;
        }
    }
    return nullptr;
}

std::string memberName(std::string_view propertyName) {
    std::string m = text::trim(propertyName);
    if (!m.empty() && m[0] >= 'A' && m[0] <= 'Z') {
        m[0] = static_cast<char>(m[0] - 'A' + 'a');
    }
    return m;
}

} // namespace qv
