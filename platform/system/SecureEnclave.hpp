#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// A stand-in for the Secure Enclave's P-256 keys, as CryptoKit offers them.
// A key is made inside the enclave and its private part never leaves it:
// the key object carries only an opaque data representation, which this
// machine's enclave alone turns back into the key, and every use of the key
// goes through the enclave. The enclave's own secret is kept in the
// simulated machine's state beside its keychain; without a place to keep
// it, the enclave's keys serve this process only. Thread-safe.
namespace zelvana::platform::SecureEnclave {

using Bytes = std::vector<std::uint8_t>;

namespace P256 {

// A P-256 public key.
class PublicKey {
public:
    // From the X9.63 form; none for bytes that are no point of the curve.
    static std::optional<PublicKey> fromX963Representation(Bytes x963);
    // 0x04, then x and y: 65 bytes.
    const Bytes& x963Representation() const { return x963_; }
    // Whether `signature` (ECDSA over SHA-256, DER-encoded) signs `data`.
    bool isValidSignature(const Bytes& signature, const Bytes& data) const;
    bool operator==(const PublicKey&) const = default;

private:
    explicit PublicKey(Bytes x963) : x963_(std::move(x963)) {}
    Bytes x963_;
};

// What the enclave hands out for one of its keys.
class SealedKey {
public:
    const Bytes& dataRepresentation() const { return data_; }
    const PublicKey& publicKey() const { return publicKey_; }
    bool operator==(const SealedKey&) const = default;

protected:
    // The sealed form and the public key.
    using Parts = std::pair<Bytes, PublicKey>;
    explicit SealedKey(Parts parts)
        : data_(std::move(parts.first)), publicKey_(std::move(parts.second)) {}

private:
    Bytes data_;
    PublicKey publicKey_;
};

namespace KeyAgreement {

class PrivateKey : public SealedKey {
public:
    // A new key, made inside the enclave.
    PrivateKey();
    // The key a data representation stands for; none for one that this
    // machine's enclave did not make, that was altered, or a signing key's.
    static std::optional<PrivateKey> fromDataRepresentation(const Bytes& data);
    // The 32-byte secret that this key and the other side's reach.
    std::optional<Bytes> sharedSecretFromKeyAgreement(const PublicKey& other) const;

private:
    using SealedKey::SealedKey;
};

}  // namespace KeyAgreement

namespace Signing {

class PrivateKey : public SealedKey {
public:
    // A new key, made inside the enclave.
    PrivateKey();
    // As for the key-agreement key; a key-agreement key's data is refused.
    static std::optional<PrivateKey> fromDataRepresentation(const Bytes& data);
    // ECDSA over SHA-256 of `data`, DER-encoded; none when the enclave
    // cannot reach its secret any more.
    std::optional<Bytes> signature(const Bytes& data) const;

private:
    using SealedKey::SealedKey;
};

}  // namespace Signing

}  // namespace P256

}  // namespace zelvana::platform::SecureEnclave
