/// @file
/// Identifiers, digests and text encodings offered to machine implementations:
/// UUID strings, SHA-256 as hex or base64url text, Base64 / base64url (RFC 4648)
/// and two percent-encoders. Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zova/export.h"

namespace ZOVA {

/// Lower-cases `text`, keeps only the hex digits and groups the 32 that must
/// remain as 8-4-4-4-12 joined by "-". Otherwise throws std::runtime_error
/// ("invalid uuid string " + the digits that remained).
ZOVA_API std::string normalizeUUIDString(std::string text);
/// A fresh random UUID in the normalised form.
ZOVA_API std::string createUUID();

/// @{
/// SHA-256 as 64 lower-case hex digits.
ZOVA_API std::string calculateSHA256FromBuffer(const std::vector<uint8_t>& buffer);
ZOVA_API std::string calculateSHA256FromString(const std::string& text);
/// @}
/// The SHA-256 hex text of between `count` and 2 * `count` - 1 fresh UUID
/// strings (`count` 0 or above 1024 counts as 1024). Draws from std::rand().
ZOVA_API std::string calculateRandomSHA256String(uint32_t count);
/// The base64url text (44 characters, padded) of the SHA-256 digest of `text`.
ZOVA_API std::string calculateSHA256BaseURLEncoded(const std::string& text);

/// @{
/// RFC 4648 Base64 ("+", "/") and base64url ("-", "_"), both padded with "=".
ZOVA_API std::string encodeBufferBase64(const std::vector<uint8_t>& buffer);
ZOVA_API std::string encodeBufferBase64URL(const std::vector<uint8_t>& buffer);
/// @}

/// Percent-encodes every byte but ASCII letters, digits and
/// ! # $ & ' ( ) * + , - . / : ; = ? @ _ ~ (what a URI may carry as it stands).
ZOVA_API std::string uriEncodeStringForJavaScript(const std::string& text);
/// Percent-encodes every byte but ASCII letters, digits and - . _ ~ (a blank
/// becomes %20).
ZOVA_API std::string urlEncodeString(const std::string& text);

}  // namespace ZOVA
