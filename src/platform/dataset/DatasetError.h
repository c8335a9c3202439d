#pragma once

#include <stdexcept>
#include <string>

namespace qv {

// A misuse of a dataset the caller could have avoided: an unknown field, a
// write outside edit or insert state, a value its field cannot hold.
class DatasetError : public std::runtime_error {
public:
    explicit DatasetError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace qv
