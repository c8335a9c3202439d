#include "data/common/RemoveEach.h"

#include "platform/Text.h"

namespace qv {

std::string removeEach(std::string_view s, std::initializer_list<const char*> characters) {
    std::string out(s);
    for (const char* c : characters) {
        out = text::trim(text::replaceAll(out, c, ""));
    }
    return out;
}

} // namespace qv
