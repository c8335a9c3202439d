#pragma once

#include <string_view>

// Check digits of Brazilian registry numbers (CNPJ, CPF, NF-e access key).
// Inputs are plain ASCII digits; callers strip masks and choose their own
// messages.
namespace qv::documents {

// Modulus 11 check digit: weights 2, 3, ... maxWeight from the rightmost
// digit leftwards, starting again at 2 after maxWeight; remainder 0 or 1
// gives 0.
int mod11CheckDigit(std::string_view digits, int maxWeight = 9);

// True when every character is the same (and the text is not empty).
bool repeatsOneDigit(std::string_view digits);

// Exactly 14 (11) ASCII digits, not all the same digit, both check digits right.
bool isValidCnpj(std::string_view digits);
bool isValidCpf(std::string_view digits);

} // namespace qv::documents
