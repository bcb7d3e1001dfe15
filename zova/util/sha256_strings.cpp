/*
 * Computes SHA-256 digests of byte buffers and strings and renders them either as 64 lowercase hex
 * digits or as base64url text. The random variant hashes a run of freshly generated UUID strings.
 */
#include <cstdlib>

#include "platform/sha256.h"
#include "zova/util/encodings.h"

namespace ZOVA {

namespace {

platform::Sha256Digest digestOf(const void* data, size_t size) {
    return platform::sha256(static_cast<const uint8_t*>(data), size);
}

std::string hexOf(const platform::Sha256Digest& digest) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (const uint8_t byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

}  // namespace

std::string calculateSHA256FromBuffer(const std::vector<uint8_t>& buffer) {
    return hexOf(digestOf(buffer.data(), buffer.size()));
}

std::string calculateSHA256FromString(const std::string& text) {
    return hexOf(digestOf(text.data(), text.size()));
}

std::string calculateRandomSHA256String(uint32_t count) {
    // A count of 0 or above 1024 becomes 1024; k then lies between n and 2n-1, so count 10 hashes
    // 10 to 19 UUIDs.
    const uint32_t n = (count == 0 || count > 1024) ? 1024 : count;
    const uint32_t k = static_cast<uint32_t>(std::rand()) % n + n;
    std::string text;
    // 36 characters per UUID: 32 hex digits and four hyphens.
    text.reserve(static_cast<size_t>(k) * 36);
    for (uint32_t i = 0; i < k; ++i) text += createUUID();
    return calculateSHA256FromString(text);
}

std::string calculateSHA256BaseURLEncoded(const std::string& text) {
    const platform::Sha256Digest digest = digestOf(text.data(), text.size());
    // The 32-byte digest is copied into a vector because the base64url encoder takes one.
    return encodeBufferBase64URL(std::vector<uint8_t>(digest.begin(), digest.end()));
}

}  // namespace ZOVA
