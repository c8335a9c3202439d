#include "platform/Base64.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(Base64Test, PublishedVectorsBothWays) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64::encode(plain), encoded);
        EXPECT_EQ(base64::decode(encoded), std::optional<std::string>(plain)) << encoded;
    }
}

TEST(Base64Test, DecodeSkipsLineBreaksAndRejectsOtherText) {
    EXPECT_EQ(base64::decode("Zm9v\r\nYmFy"), std::optional<std::string>("foobar"));
    EXPECT_EQ(base64::decode("AP8="), std::optional<std::string>(std::string("\x00\xff", 2)));
    for (const char* bad : {"Zm9v!", "Z", "Zg=a", "Zg===", "Zm9vY", "-_8=", "ab=c"}) {
        EXPECT_FALSE(base64::decode(bad).has_value()) << bad;
    }
}

TEST(Base64Test, DecodeLeadingStopsAtTheFirstCharacterOutsideTheAlphabet) {
    const std::pair<const char*, std::string> cases[] = {
        {"Zm9v\r\nYmFy", "foobar"}, {"Zm9vYg==", "foob"}, {"Zm9vYmE=tail", "fooba"},
        {"Zm9v!Ymy", "foo"}, {"Z", ""}, {"Zm9vY", "foo"},
    };
    for (const auto& [encoded, plain] : cases) {
        EXPECT_EQ(base64::decodeLeading(encoded), plain) << encoded;
    }
}

} // namespace
} // namespace qv
