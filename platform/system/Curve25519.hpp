#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Curve25519 keys as CryptoKit holds them, on OpenSSL: X25519 for key
// agreement, Ed25519 for signing. Every key is its 32 raw bytes, wiped when
// it goes. Values, safe to share between threads.
namespace zelvana::platform::Curve25519 {

using Bytes = std::vector<std::uint8_t>;
// The length of every raw key.
inline constexpr std::size_t keySize = 32;

// A key of either kind as its 32 raw bytes, wiped when the key goes.
class RawKey {
public:
    RawKey(const RawKey&) = default;
    RawKey& operator=(const RawKey&) = default;
    ~RawKey();
    const Bytes& rawRepresentation() const { return raw_; }
    bool operator==(const RawKey&) const = default;

protected:
    explicit RawKey(Bytes raw) : raw_(std::move(raw)) {}
    // None unless `raw` is 32 bytes.
    template <class Key>
    static std::optional<Key> sized(Bytes raw) {
        if (raw.size() != keySize) return std::nullopt;
        return Key(std::move(raw));
    }

private:
    Bytes raw_;
};

namespace KeyAgreement {

class PublicKey : public RawKey {
public:
    static std::optional<PublicKey> fromRawRepresentation(Bytes raw) {
        return sized<PublicKey>(std::move(raw));
    }

private:
    friend class Curve25519::RawKey;
    using RawKey::RawKey;
};

class PrivateKey : public RawKey {
public:
    // A fresh random key.
    PrivateKey();
    static std::optional<PrivateKey> fromRawRepresentation(Bytes raw) {
        return sized<PrivateKey>(std::move(raw));
    }
    PublicKey publicKey() const;
    // The 32-byte secret that this key and the other side's reach; none for
    // a public key of small order, which would give every party the same.
    std::optional<Bytes> sharedSecretFromKeyAgreement(const PublicKey& other) const;

private:
    friend class Curve25519::RawKey;
    using RawKey::RawKey;
};

}  // namespace KeyAgreement

namespace Signing {

class PublicKey : public RawKey {
public:
    static std::optional<PublicKey> fromRawRepresentation(Bytes raw) {
        return sized<PublicKey>(std::move(raw));
    }
    bool isValidSignature(const Bytes& signature, const Bytes& data) const;

private:
    friend class Curve25519::RawKey;
    using RawKey::RawKey;
};

class PrivateKey : public RawKey {
public:
    // A fresh random key.
    PrivateKey();
    static std::optional<PrivateKey> fromRawRepresentation(Bytes raw) {
        return sized<PrivateKey>(std::move(raw));
    }
    PublicKey publicKey() const;
    // The 64-byte Ed25519 signature of `data`.
    Bytes signature(const Bytes& data) const;

private:
    friend class Curve25519::RawKey;
    using RawKey::RawKey;
};

}  // namespace Signing

}  // namespace zelvana::platform::Curve25519
