/*
 * Holds Curve25519 keys as raw 32-byte values and builds an OpenSSL key object from them for each
 * operation: X25519 for key agreement, Ed25519 for signing. A new private key is 32 random bytes,
 * and its public key is derived through OpenSSL. Public-key bytes that OpenSSL will not load give
 * no shared secret and no valid signature, rather than an error.
 */
#include "platform/system/Curve25519.hpp"

#include <openssl/crypto.h>

#include "platform/system/OpenSSLKeys.hpp"
#include "platform/system/SymmetricKey.hpp"

namespace zelvana::platform::Curve25519 {

namespace {

openssl::Key privateKey(int type, const Bytes& raw) {
    openssl::Key key(EVP_PKEY_new_raw_private_key(type, nullptr, raw.data(), raw.size()));
    if (!key) openssl::fail("load a Curve25519 private key");
    return key;
}

// None for bytes that are no point of the curve.
openssl::Key publicKey(int type, const Bytes& raw) {
    return openssl::Key(EVP_PKEY_new_raw_public_key(type, nullptr, raw.data(), raw.size()));
}

Bytes publicBytes(int type, const Bytes& privateRaw) {
    const auto key = privateKey(type, privateRaw);
    Bytes raw(keySize);
    std::size_t length = raw.size();
    if (EVP_PKEY_get_raw_public_key(key.get(), raw.data(), &length) != 1 || length != keySize) {
        openssl::fail("derive a Curve25519 public key");
    }
    return raw;
}

}  // namespace

// Wipes the bytes before the vector frees them.
RawKey::~RawKey() {
    if (!raw_.empty()) OPENSSL_cleanse(raw_.data(), raw_.size());
}

namespace KeyAgreement {

PrivateKey::PrivateKey() : RawKey(randomBytes(keySize)) {}

PublicKey PrivateKey::publicKey() const {
    // publicBytes always returns a vector of exactly 32 bytes, so fromRawRepresentation always
    // yields a key here.
    return *PublicKey::fromRawRepresentation(publicBytes(EVP_PKEY_X25519, rawRepresentation()));
}

std::optional<Bytes> PrivateKey::sharedSecretFromKeyAgreement(const PublicKey& other) const {
    const auto own = privateKey(EVP_PKEY_X25519, rawRepresentation());
    const auto peer = Curve25519::publicKey(EVP_PKEY_X25519, other.rawRepresentation());
    // A peer key that OpenSSL will not load gives no secret.
    if (!peer) return std::nullopt;
    return openssl::derive(own.get(), peer.get());
}

}  // namespace KeyAgreement

namespace Signing {

bool PublicKey::isValidSignature(const Bytes& signature, const Bytes& data) const {
    const auto key = Curve25519::publicKey(EVP_PKEY_ED25519, rawRepresentation());
    // Bytes that OpenSSL rejects as a key make every signature invalid.
    return key && openssl::verify(key.get(), nullptr, signature, data);
}

PrivateKey::PrivateKey() : RawKey(randomBytes(keySize)) {}

PublicKey PrivateKey::publicKey() const {
    return *PublicKey::fromRawRepresentation(publicBytes(EVP_PKEY_ED25519, rawRepresentation()));
}

Bytes PrivateKey::signature(const Bytes& data) const {
    const auto key = privateKey(EVP_PKEY_ED25519, rawRepresentation());
    // Ed25519 hashes inside itself, so no digest is named.
    return openssl::sign(key.get(), nullptr, data);
}

}  // namespace Signing

}  // namespace zelvana::platform::Curve25519
