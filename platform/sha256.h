// The SHA-256 digest (FIPS 180-4). Any thread.
// POSIX: OpenSSL's EVP interface. Windows: CNG (BCrypt).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

using Sha256Digest = std::array<uint8_t, 32>;

// The digest of `size` bytes at `data` (null is allowed when `size` is 0).
// Throws std::runtime_error when the system's hashing fails.
Sha256Digest sha256(const uint8_t* data, size_t size);

}  // namespace platform
