/*
 * Checks the ZOVA encoding helpers against fixed expected outputs: SHA-256 digests as lowercase
 * hex and as padded base64url, base64 in the standard and URL alphabets, two percent-encoders that
 * keep different characters, and UUID normalisation and creation. Each table-driven test loops
 * over its cases under SCOPED_TRACE, so a failing expectation names its input. The random-digest
 * and UUID tests can only check the shape of the result and that two calls give different values.
 */
#include "zova/util/encodings.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Copies each char into one byte, so the buffer-based functions get exactly the same input as the
// string-based ones.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// FIPS 180-4 example messages.
TEST(Sha256, KnownDigests) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [message, digest] : cases) {
        // Only the first 20 characters go into the trace, so the million-character case does not
        // flood a failure report.
        SCOPED_TRACE(message.substr(0, 20));
        EXPECT_EQ(ZOVA::calculateSHA256FromString(message), digest);
        // The string and byte-buffer entry points must agree on the same message.
        EXPECT_EQ(ZOVA::calculateSHA256FromBuffer(bytesOf(message)), digest);
    }
}

TEST(Sha256, BaseUrlEncodedDigestIsPaddedBase64Url) {
    // Base64url keeps its '=' padding and uses '-' and '_' in place of '+' and '/': 32 digest
    // bytes are ten 3-byte groups plus 2 bytes, so the result is 44 characters ending in one pad.
    EXPECT_EQ(ZOVA::calculateSHA256BaseURLEncoded("abc"), "ungWv48Bz-pBQUDeXa4iI7ADYaOWF3qctBD_YfIAFa0=");
    EXPECT_EQ(ZOVA::calculateSHA256BaseURLEncoded(""), "47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU=");
}

TEST(Sha256, RandomStringsAreDigestsThatDiffer) {
    const std::regex hex("^[0-9a-f]{64}$");
    // The result must match the 64 lowercase hex digits of a SHA-256 digest for every count,
    // including 0. Two calls with the same count must differ.
    for (const uint32_t count : {0u, 1u, 5u, 5000u}) {
        SCOPED_TRACE(count);
        const std::string first = ZOVA::calculateRandomSHA256String(count);
        const std::string second = ZOVA::calculateRandomSHA256String(count);
        EXPECT_TRUE(std::regex_match(first, hex)) << first;
        EXPECT_NE(first, second);
    }
}

// RFC 4648, section 10, and bytes that use the last two letters.
TEST(Base64, EncodesRfcVectorsInBothAlphabets) {
    // Each case holds the input bytes, the standard text and the URL-alphabet text. The two
    // outputs differ only where '+' or '/' would appear, and padding is kept in both.
    const std::vector<std::tuple<std::vector<uint8_t>, std::string, std::string>> cases = {
        {bytesOf(""), "", ""},
        {bytesOf("f"), "Zg==", "Zg=="},
        {bytesOf("fo"), "Zm8=", "Zm8="},
        {bytesOf("foo"), "Zm9v", "Zm9v"},
        {bytesOf("foob"), "Zm9vYg==", "Zm9vYg=="},
        {bytesOf("fooba"), "Zm9vYmE=", "Zm9vYmE="},
        {bytesOf("foobar"), "Zm9vYmFy", "Zm9vYmFy"},
        {{0xFB, 0xEF, 0xFF, 0xFB, 0xFF}, "++//+/8=", "--__-_8="},
        {{0x00}, "AA==", "AA=="},
    };
    for (const auto& [bytes, standard, url] : cases) {
        SCOPED_TRACE(standard);
        EXPECT_EQ(ZOVA::encodeBufferBase64(bytes), standard);
        EXPECT_EQ(ZOVA::encodeBufferBase64URL(bytes), url);
    }
}

TEST(PercentEncoding, TheTwoEncodersKeepDifferentCharacters) {
    struct Case {
        std::string text, forJavaScript, forUrl;
    };
    // forJavaScript keeps reserved characters such as / ? & = # and the sub-delimiters, while
    // forUrl escapes everything except letters, digits and - . _ ~. Both escape space, other
    // punctuation, control bytes and non-ASCII bytes as uppercase %XX, so a multibyte UTF-8
    // character becomes one escape per byte.
    const std::vector<Case> cases = {
        {"", "", ""},
        {"AZaz09", "AZaz09", "AZaz09"},
        {"-._~", "-._~", "-._~"},
        {"/?&=#", "/?&=#", "%2F%3F%26%3D%23"},
        {"!$'()*+,:;@", "!$'()*+,:;@", "%21%24%27%28%29%2A%2B%2C%3A%3B%40"},
        {"a b", "a%20b", "a%20b"},
        {"\"<>%[]\\^`{|}", "%22%3C%3E%25%5B%5D%5C%5E%60%7B%7C%7D", "%22%3C%3E%25%5B%5D%5C%5E%60%7B%7C%7D"},
        {"\xC3\xA4\xE2\x82\xAC", "%C3%A4%E2%82%AC", "%C3%A4%E2%82%AC"},
        {std::string("\0\n\x7F", 3), "%00%0A%7F", "%00%0A%7F"},
        {"https://x.example/a b?q=1&r=\xC3\xBC#top", "https://x.example/a%20b?q=1&r=%C3%BC#top",
         "https%3A%2F%2Fx.example%2Fa%20b%3Fq%3D1%26r%3D%C3%BC%23top"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZOVA::uriEncodeStringForJavaScript(c.text), c.forJavaScript);
        EXPECT_EQ(ZOVA::urlEncodeString(c.text), c.forUrl);
    }
}

TEST(UuidStrings, NormalisesToLowerCaseGroups) {
    const std::string expected = "893a0f43-8e63-4afd-ba1f-c6eb4326140d";
    // Braces, a prefix, hyphens, blanks, a newline and non-ASCII bytes are all dropped. Only hex
    // digits survive; they are lowercased and regrouped 8-4-4-4-12.
    for (const std::string input :
         {"{893A0F43-8E63-4AFD-BA1F-C6EB4326140D}", "893a0f438e634afdba1fc6eb4326140d",
          "893a0f43-8e63-4afd-ba1f-c6eb4326140d", " 893A0F43 8E63 4afd ba1f c6eb4326140d\n",
          "xyz:893A0F43-8E63-4AFD-BA1F-C6EB4326140D", "\xC3\xA4{893A0F43-8E63-4AFD-BA1F-C6EB4326140D}"}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(ZOVA::normalizeUUIDString(input), expected);
    }
}

TEST(UuidStrings, RejectsAnythingButThirtyTwoDigitsShowingTheDigits) {
    // The message lists the hex digits that were kept, lowercased, so a 31- or 33-digit input
    // shows exactly what was counted. In the last case the 'd' of the prefix is kept and makes 33
    // digits.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "invalid uuid string "},
        {"893A0F43-8E63-4AFD-BA1F-C6EB4326140", "invalid uuid string 893a0f438e634afdba1fc6eb4326140"},
        {"893A0F43-8E63-4AFD-BA1F-C6EB4326140D0", "invalid uuid string 893a0f438e634afdba1fc6eb4326140d0"},
        // Letters a to f of a prefix count as digits.
        {"uuid:893a0f43-8e63-4afd-ba1f-c6eb4326140d",
         "invalid uuid string d893a0f438e634afdba1fc6eb4326140d"},
    };
    for (const auto& [input, message] : cases) {
        SCOPED_TRACE(input);
        try {
            ZOVA::normalizeUUIDString(input);
            // Reached only when nothing was thrown; an exception of a type other than
            // std::runtime_error escapes and fails the test.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

TEST(UuidStrings, CreatedUuidsAreNormalisedAndFresh) {
    // The third group must start with 4 and the fourth with 8, 9, a or b; apart from the hyphens,
    // every character is a lowercase hex digit.
    const std::regex layout("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    const std::string first = ZOVA::createUUID();
    const std::string second = ZOVA::createUUID();
    EXPECT_TRUE(std::regex_match(first, layout)) << first;
    EXPECT_TRUE(std::regex_match(second, layout)) << second;
    EXPECT_NE(first, second);
}

}  // namespace
