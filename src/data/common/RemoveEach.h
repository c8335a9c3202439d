#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace qv {

// Removes each text in turn from s, trimming after each removal (how the
// masks and the document checks strip punctuation).
std::string removeEach(std::string_view s, std::initializer_list<const char*> characters);

} // namespace qv
