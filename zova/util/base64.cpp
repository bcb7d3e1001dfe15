/*
 * Turns bytes into padded Base64 text: encode packs each three bytes into a 24-bit group and
 * writes its four 6-bit parts as indices into the alphabet it is given. The two public functions
 * differ only in that alphabet, standard or URL-safe.
 */
#include "zova/util/encodings.h"

namespace ZOVA {

namespace {

std::string encode(const std::vector<uint8_t>& buffer, const char* alphabet) {
    std::string text;
    text.reserve((buffer.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= buffer.size(); i += 3) {
        const uint32_t group = (uint32_t{buffer[i]} << 16) | (uint32_t{buffer[i + 1]} << 8) | buffer[i + 2];
        text += alphabet[(group >> 18) & 0x3F];
        text += alphabet[(group >> 12) & 0x3F];
        text += alphabet[(group >> 6) & 0x3F];
        text += alphabet[group & 0x3F];
    }
    // One or two trailing bytes are zero-filled on the right; one byte 0xFF, for example, gives
    // group 0xFF0000, indices 63 and 48, so "/w==" in the standard alphabet.
    const size_t rest = buffer.size() - i;
    if (rest == 1) {
        const uint32_t group = uint32_t{buffer[i]} << 16;
        text += alphabet[(group >> 18) & 0x3F];
        text += alphabet[(group >> 12) & 0x3F];
        text += "==";
    } else if (rest == 2) {
        const uint32_t group = (uint32_t{buffer[i]} << 16) | (uint32_t{buffer[i + 1]} << 8);
        text += alphabet[(group >> 18) & 0x3F];
        text += alphabet[(group >> 12) & 0x3F];
        text += alphabet[(group >> 6) & 0x3F];
        text += '=';
    }
    return text;
}

}  // namespace

std::string encodeBufferBase64(const std::vector<uint8_t>& buffer) {
    return encode(buffer, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}

std::string encodeBufferBase64URL(const std::vector<uint8_t>& buffer) {
    return encode(buffer, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
}

}  // namespace ZOVA
