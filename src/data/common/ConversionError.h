#pragma once

#include <stdexcept>
#include <string>

namespace qv {

// A text that had to be a number or a date and was not, where the caller
// asked for a conversion that raises (strict masks, date encoding).
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace qv
