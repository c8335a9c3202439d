#include "platform/DocumentNumbers.h"

#include <algorithm>

namespace qv::documents {

namespace {

bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The last two digits are the check digits of what stands before them.
bool checkDigitsMatch(std::string_view d, std::size_t length, int maxWeight) {
    if (d.size() != length || !allDigits(d) || repeatsOneDigit(d)) {
        return false;
    }
    return d[length - 2] - '0' == mod11CheckDigit(d.substr(0, length - 2), maxWeight) &&
           d[length - 1] - '0' == mod11CheckDigit(d.substr(0, length - 1), maxWeight);
}

} // namespace

int mod11CheckDigit(std::string_view digits, int maxWeight) {
    int sum = 0;
    int weight = 2;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = weight >= maxWeight ? 2 : weight + 1;
    }
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

bool repeatsOneDigit(std::string_view digits) {
    return !digits.empty() && digits.find_first_not_of(digits.front()) == std::string_view::npos;
}

bool isValidCnpj(std::string_view digits) { return checkDigitsMatch(digits, 14, 9); }

// CPF weights run 2..11 from the right without cycling.
bool isValidCpf(std::string_view digits) { return checkDigitsMatch(digits, 11, 11); }

} // namespace qv::documents
