#pragma once

#include <string>
#include <string_view>

namespace qv {

// A password held scrambled in memory with a key taken from the time of day,
// so that it does not sit in the clear in a memory dump.
class TSenhaMascarada {
public:
    // False when the value equals the held one (nothing changes).
    bool set(const std::string& senha);
    std::string get() const;
    void clear();
    bool empty() const { return masked_.empty(); }

    // The reversible byte-wise scramble: XOR with the key repeated, a byte
    // equal to its key byte left as it is.
    static std::string mascarar(std::string_view dados, std::string_view chave);

private:
    std::string key_;
    std::string masked_;
};

} // namespace qv
