#include "Zelvana/Utilities/GenericPasswordConvertible.hpp"

namespace zelvana::utilities {

namespace {

template <class Key>
KeyOrError<Key> curveKey(KeyBytes bytes) {
    const auto size = bytes.size();
    if (auto key = Key::fromRawRepresentation(std::move(bytes))) return std::move(*key);
    return KeyStoreError{"Key representation contains " + std::to_string(size) +
                         " bytes; a Curve25519 key takes " +
                         std::to_string(platform::Curve25519::keySize) + "."};
}

template <class Key>
KeyOrError<Key> enclaveKey(const KeyBytes& bytes) {
    if (auto key = Key::fromDataRepresentation(bytes)) return std::move(*key);
    return KeyStoreError{"Key representation is no key of this Secure Enclave."};
}

}  // namespace

namespace Curve25519 = platform::Curve25519;
namespace SecureEnclave = platform::SecureEnclave;

KeyOrError<Curve25519::KeyAgreement::PrivateKey> GenericPasswordConversion<
    Curve25519::KeyAgreement::PrivateKey>::fromRawRepresentation(KeyBytes bytes) {
    return curveKey<Key>(std::move(bytes));
}

KeyOrError<Curve25519::Signing::PrivateKey>
GenericPasswordConversion<Curve25519::Signing::PrivateKey>::fromRawRepresentation(KeyBytes bytes) {
    return curveKey<Key>(std::move(bytes));
}

KeyOrError<SecureEnclave::P256::KeyAgreement::PrivateKey> GenericPasswordConversion<
    SecureEnclave::P256::KeyAgreement::PrivateKey>::fromRawRepresentation(KeyBytes bytes) {
    return enclaveKey<Key>(bytes);
}

KeyOrError<SecureEnclave::P256::Signing::PrivateKey> GenericPasswordConversion<
    SecureEnclave::P256::Signing::PrivateKey>::fromRawRepresentation(KeyBytes bytes) {
    return enclaveKey<Key>(bytes);
}

}  // namespace zelvana::utilities
