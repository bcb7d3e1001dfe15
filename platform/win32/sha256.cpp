// SHA-256 through the system's CNG provider.
#include "platform/sha256.h"

#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace platform {

namespace {

// Owns a CNG SHA-256 provider for one scope. A failed open leaves the handle null, so callers must
// test get() before using it.
class AlgorithmHandle {
public:
    AlgorithmHandle() {
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&handle_, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
            handle_ = nullptr;
    }
    ~AlgorithmHandle() {
        if (handle_) BCryptCloseAlgorithmProvider(handle_, 0);
    }
    AlgorithmHandle(const AlgorithmHandle&) = delete;
    AlgorithmHandle& operator=(const AlgorithmHandle&) = delete;
    BCRYPT_ALG_HANDLE get() const { return handle_; }

private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

// Owns one hash object made from a provider. In sha256 it is declared after the provider, so it is
// destroyed before the provider is closed.
class HashHandle {
public:
    explicit HashHandle(BCRYPT_ALG_HANDLE algorithm) {
        if (!BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &handle_, nullptr, 0, nullptr, 0, 0)))
            handle_ = nullptr;
    }
    ~HashHandle() {
        if (handle_) BCryptDestroyHash(handle_);
    }
    HashHandle(const HashHandle&) = delete;
    HashHandle& operator=(const HashHandle&) = delete;
    BCRYPT_HASH_HANDLE get() const { return handle_; }

private:
    BCRYPT_HASH_HANDLE handle_ = nullptr;
};

[[noreturn]] void fail() { throw std::runtime_error("SHA-256 digest failed"); }

}  // namespace

// Throws std::runtime_error as soon as any CNG step fails. Empty input skips the loop and finishes
// straight away, giving the digest of the empty message.
Sha256Digest sha256(const uint8_t* data, size_t size) {
    AlgorithmHandle algorithm;
    if (!algorithm.get()) fail();
    HashHandle hash(algorithm.get());
    if (!hash.get()) fail();
    // BCryptHashData takes at most a ULONG of bytes per call.
    while (size > 0) {
        // For a buffer larger than ULONG allows, such as 5 GiB, this hashes one chunk of 4 GiB
        // minus one byte and then the remainder.
        const ULONG chunk = static_cast<ULONG>(std::min<size_t>(size, std::numeric_limits<ULONG>::max()));
        if (!BCRYPT_SUCCESS(BCryptHashData(hash.get(), const_cast<PUCHAR>(data), chunk, 0))) fail();
        data += chunk;
        size -= chunk;
    }
    // BCryptFinishHash needs the output length to equal the hash length, so the array's size must
    // be SHA-256's 32 bytes.
    Sha256Digest digest{};
    if (!BCRYPT_SUCCESS(BCryptFinishHash(hash.get(), digest.data(), static_cast<ULONG>(digest.size()), 0)))
        fail();
    return digest;
}

}  // namespace platform
