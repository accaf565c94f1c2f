#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Owning handles for OpenSSL's key and cipher objects, shared by the key
// types and ciphers here.
namespace zelvana::platform::openssl {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct KeyContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, KeyContextFree>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextFree>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Stops the process: OpenSSL failed where only exhausted memory makes it fail.
[[noreturn]] void fail(const char* what);

// The secret both keys reach; none when OpenSSL refuses the peer (a point
// of small order, or of another curve).
std::optional<std::vector<std::uint8_t>> derive(EVP_PKEY* own, EVP_PKEY* peer);
// A signature of `data`: `digest` null for Ed25519, which hashes by itself.
std::vector<std::uint8_t> sign(EVP_PKEY* key, const EVP_MD* digest,
                               const std::vector<std::uint8_t>& data);
bool verify(EVP_PKEY* key, const EVP_MD* digest, const std::vector<std::uint8_t>& signature,
            const std::vector<std::uint8_t>& data);

}  // namespace zelvana::platform::openssl
