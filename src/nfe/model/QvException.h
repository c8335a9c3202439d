#pragma once

#include <stdexcept>

namespace qv::nfe {

// The exception of the fiscal code (messages in Portuguese, for the user).
class EQvException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace qv::nfe
