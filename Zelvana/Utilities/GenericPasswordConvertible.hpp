#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Zelvana/Utilities/KeyStoreError.hpp"
#include "platform/system/Curve25519.hpp"
#include "platform/system/SecureEnclave.hpp"
#include "platform/system/SymmetricKey.hpp"

namespace zelvana::utilities {

using KeyBytes = std::vector<std::uint8_t>;
template <class Key>
using KeyOrError = std::variant<Key, KeyStoreError>;

// How a key type is kept as a generic password: the bytes it is stored as,
// and the key made again from them, or why they make none.
template <class Key>
struct GenericPasswordConversion;

template <class Key>
concept GenericPasswordConvertible = requires(const Key& key, KeyBytes bytes) {
    { GenericPasswordConversion<Key>::rawRepresentation(key) } -> std::convertible_to<KeyBytes>;
    {
        GenericPasswordConversion<Key>::fromRawRepresentation(std::move(bytes))
        } -> std::same_as<KeyOrError<Key>>;
};

// "Key representation contains 32 bytes."
template <GenericPasswordConvertible Key>
std::string keyDescription(const Key& key) {
    return "Key representation contains " +
           std::to_string(GenericPasswordConversion<Key>::rawRepresentation(key).size()) +
           " bytes.";
}

// Any number of bytes, as a symmetric key takes.
template <>
struct GenericPasswordConversion<platform::SymmetricKey> {
    using Key = platform::SymmetricKey;
    static const KeyBytes& rawRepresentation(const Key& key) { return key.rawRepresentation(); }
    static KeyOrError<Key> fromRawRepresentation(KeyBytes bytes) { return Key(std::move(bytes)); }
};

// 32 bytes, and nothing else.
template <>
struct GenericPasswordConversion<platform::Curve25519::KeyAgreement::PrivateKey> {
    using Key = platform::Curve25519::KeyAgreement::PrivateKey;
    static const KeyBytes& rawRepresentation(const Key& key) { return key.rawRepresentation(); }
    static KeyOrError<Key> fromRawRepresentation(KeyBytes bytes);
};

template <>
struct GenericPasswordConversion<platform::Curve25519::Signing::PrivateKey> {
    using Key = platform::Curve25519::Signing::PrivateKey;
    static const KeyBytes& rawRepresentation(const Key& key) { return key.rawRepresentation(); }
    static KeyOrError<Key> fromRawRepresentation(KeyBytes bytes);
};

// A Secure Enclave key is kept as its data representation, which only this
// machine's enclave turns back into the key.
template <>
struct GenericPasswordConversion<platform::SecureEnclave::P256::KeyAgreement::PrivateKey> {
    using Key = platform::SecureEnclave::P256::KeyAgreement::PrivateKey;
    static const KeyBytes& rawRepresentation(const Key& key) { return key.dataRepresentation(); }
    static KeyOrError<Key> fromRawRepresentation(KeyBytes bytes);
};

template <>
struct GenericPasswordConversion<platform::SecureEnclave::P256::Signing::PrivateKey> {
    using Key = platform::SecureEnclave::P256::Signing::PrivateKey;
    static const KeyBytes& rawRepresentation(const Key& key) { return key.dataRepresentation(); }
    static KeyOrError<Key> fromRawRepresentation(KeyBytes bytes);
};

}  // namespace zelvana::utilities
