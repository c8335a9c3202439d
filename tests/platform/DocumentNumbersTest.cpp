#include "platform/DocumentNumbers.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(DocumentNumbersTest, CnpjAndCpfCheckDigits) {
    const std::pair<const char*, bool> cnpjs[] = {
        {"11222333000181", true}, {"11222333000182", false}, {"11222333000191", false},
        {"00000000000000", false}, {"1122233300018", false}, {"11.222.333/0001-81", false},
    };
    for (const auto& [digits, valid] : cnpjs) {
        EXPECT_EQ(documents::isValidCnpj(digits), valid) << digits;
    }
    const std::pair<const char*, bool> cpfs[] = {
        {"52998224725", true}, {"52998224726", false}, {"52998224715", false},
        {"11111111111", false}, {"5299822472", false}, {"", false},
    };
    for (const auto& [digits, valid] : cpfs) {
        EXPECT_EQ(documents::isValidCpf(digits), valid) << digits;
    }
}

TEST(DocumentNumbersTest, Mod11WeightsCycleFromTheRight) {
    // Remainders 0 and 1 both give 0.
    EXPECT_EQ(documents::mod11CheckDigit("112223330001"), 8);
    EXPECT_EQ(documents::mod11CheckDigit("0"), 0);
    EXPECT_EQ(documents::mod11CheckDigit("529982247", 11), 2);
    EXPECT_TRUE(documents::repeatsOneDigit("777"));
    EXPECT_FALSE(documents::repeatsOneDigit(""));
}

} // namespace
} // namespace qv
