#include "platform/sha256.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace platform {

Sha256Digest sha256(const uint8_t* data, size_t size) {
    static const uint8_t nothing = 0;
    if (!data) data = &nothing;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    Sha256Digest digest{};
    unsigned int length = 0;
    // GCOVR_EXCL_BR_START: only memory exhaustion or a broken OpenSSL fails a SHA-256 digest
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), data, size) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size())
        throw std::runtime_error("SHA-256 digest failed");  // GCOVR_EXCL_LINE: only memory exhaustion
    // GCOVR_EXCL_BR_STOP
    return digest;
}

}  // namespace platform
