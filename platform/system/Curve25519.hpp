#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Curve25519 keys as CryptoKit holds them, on OpenSSL: X25519 for key
// agreement, Ed25519 for signing. Every key is its 32 raw bytes; a private
// key's are wiped when it goes. Values, safe to share between threads.
namespace zelvana::platform::Curve25519 {

using Bytes = std::vector<std::uint8_t>;
// The length of every raw key.
inline constexpr std::size_t keySize = 32;

// A private key's raw bytes, wiped when they go.
class SecretBytes {
public:
    explicit SecretBytes(Bytes bytes) : bytes_(std::move(bytes)) {}
    ~SecretBytes();
    SecretBytes(const SecretBytes&) = default;
    SecretBytes& operator=(const SecretBytes&) = default;
    const Bytes& bytes() const { return bytes_; }
    bool operator==(const SecretBytes&) const = default;

private:
    Bytes bytes_;
};

namespace KeyAgreement {

class PublicKey {
public:
    // None unless it is 32 bytes.
    static std::optional<PublicKey> fromRawRepresentation(Bytes raw);
    const Bytes& rawRepresentation() const { return raw_; }
    bool operator==(const PublicKey&) const = default;

private:
    explicit PublicKey(Bytes raw) : raw_(std::move(raw)) {}
    Bytes raw_;
};

class PrivateKey {
public:
    // A fresh random key.
    PrivateKey();
    // None unless it is 32 bytes.
    static std::optional<PrivateKey> fromRawRepresentation(Bytes raw);
    const Bytes& rawRepresentation() const { return raw_.bytes(); }
    PublicKey publicKey() const;
    // The 32-byte secret that this key and the other side's reach; none for
    // a public key of small order, which would give every party the same.
    std::optional<Bytes> sharedSecretFromKeyAgreement(const PublicKey& other) const;
    bool operator==(const PrivateKey&) const = default;

private:
    explicit PrivateKey(Bytes raw) : raw_(std::move(raw)) {}
    SecretBytes raw_;
};

}  // namespace KeyAgreement

namespace Signing {

class PublicKey {
public:
    // None unless it is 32 bytes.
    static std::optional<PublicKey> fromRawRepresentation(Bytes raw);
    const Bytes& rawRepresentation() const { return raw_; }
    bool isValidSignature(const Bytes& signature, const Bytes& data) const;
    bool operator==(const PublicKey&) const = default;

private:
    explicit PublicKey(Bytes raw) : raw_(std::move(raw)) {}
    Bytes raw_;
};

class PrivateKey {
public:
    // A fresh random key.
    PrivateKey();
    // None unless it is 32 bytes.
    static std::optional<PrivateKey> fromRawRepresentation(Bytes raw);
    const Bytes& rawRepresentation() const { return raw_.bytes(); }
    PublicKey publicKey() const;
    // The 64-byte Ed25519 signature of `data`.
    Bytes signature(const Bytes& data) const;
    bool operator==(const PrivateKey&) const = default;

private:
    explicit PrivateKey(Bytes raw) : raw_(std::move(raw)) {}
    SecretBytes raw_;
};

}  // namespace Signing

}  // namespace zelvana::platform::Curve25519
