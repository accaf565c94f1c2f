/*
 * Thin wrappers over OpenSSL's EVP calls for key agreement, signing and verifying. Each function
 * holds its context in an owning handle, so the context is freed on every return. Derivation and
 * verification report failure to the caller; signing treats any OpenSSL failure as fatal and stops
 * the process through fail.
 */
#include "platform/system/OpenSSLKeys.hpp"

#include <cstdio>
#include <cstdlib>

namespace zelvana::platform::openssl {

void fail(const char* what) {
    std::fprintf(stderr, "OpenSSL failed to %s\n", what);
    std::abort();
}

// Asks OpenSSL for the length first with a null buffer, then derives into a buffer of that size.
std::optional<std::vector<std::uint8_t>> derive(EVP_PKEY* own, EVP_PKEY* peer) {
    KeyContext context(EVP_PKEY_CTX_new(own, nullptr));
    std::size_t length = 0;
    if (!context || EVP_PKEY_derive_init(context.get()) != 1 ||
        EVP_PKEY_derive_set_peer(context.get(), peer) != 1 ||
        EVP_PKEY_derive(context.get(), nullptr, &length) != 1) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> secret(length);
    if (EVP_PKEY_derive(context.get(), secret.data(), &length) != 1) return std::nullopt;
    // The second call may report fewer bytes than the first one promised.
    secret.resize(length);
    return secret;
}

std::vector<std::uint8_t> sign(EVP_PKEY* key, const EVP_MD* digest,
                               const std::vector<std::uint8_t>& data) {
    DigestContext context(EVP_MD_CTX_new());
    std::size_t length = 0;
    if (!context || EVP_DigestSignInit(context.get(), nullptr, digest, nullptr, key) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, data.data(), data.size()) != 1) {
        fail("start a signature");
    }
    std::vector<std::uint8_t> signature(length);
    if (EVP_DigestSign(context.get(), signature.data(), &length, data.data(), data.size()) != 1) {
        fail("sign");
    }
    signature.resize(length);
    return signature;
}

// Any failure, including a malformed signature, reads as false.
bool verify(EVP_PKEY* key, const EVP_MD* digest, const std::vector<std::uint8_t>& signature,
            const std::vector<std::uint8_t>& data) {
    DigestContext context(EVP_MD_CTX_new());
    return context && EVP_DigestVerifyInit(context.get(), nullptr, digest, nullptr, key) == 1 &&
           EVP_DigestVerify(context.get(), signature.data(), signature.size(), data.data(),
                            data.size()) == 1;
}

}  // namespace zelvana::platform::openssl
