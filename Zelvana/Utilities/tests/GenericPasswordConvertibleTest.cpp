#include "Zelvana/Utilities/GenericPasswordConvertible.hpp"

#include <gtest/gtest.h>

#include "Zelvana/Utilities/EncryptedStore.hpp"
#include "platform/system/Keychain.hpp"
#include "platform/testing/TemporaryFolders.hpp"

namespace zelvana::utilities {
namespace {

namespace Curve25519 = platform::Curve25519;
namespace SecureEnclave = platform::SecureEnclave::P256;

template <class Key>
Key newKey() {
    if constexpr (std::is_same_v<Key, platform::SymmetricKey>) {
        return Key(Key::Size::bits256);
    } else {
        return Key();
    }
}

template <class Key>
class GenericPasswordTest : public ::testing::Test {
protected:
    platform::testing::TemporaryFolders folders;
};

using Keys =
    ::testing::Types<platform::SymmetricKey, Curve25519::KeyAgreement::PrivateKey,
                     Curve25519::Signing::PrivateKey, SecureEnclave::KeyAgreement::PrivateKey,
                     SecureEnclave::Signing::PrivateKey>;
TYPED_TEST_SUITE(GenericPasswordTest, Keys);

TYPED_TEST(GenericPasswordTest, TheKeyComesBackFromTheKeychainAndTellsItsSize) {
    const auto key = newKey<TypeParam>();
    ASSERT_FALSE(EncryptedStore::storeKey(key, "key"));
    auto read = EncryptedStore::readKey<TypeParam>("key");
    const auto* found = std::get_if<std::optional<TypeParam>>(&read);
    ASSERT_TRUE(found && *found);
    EXPECT_EQ(**found, key);

    std::size_t size = 32;
    if constexpr (std::is_base_of_v<SecureEnclave::SealedKey, TypeParam>) {
        size = key.dataRepresentation().size();
        EXPECT_GT(size, 65u) << "an opaque representation, not the key's public or private part";
    }
    EXPECT_EQ(keyDescription(key),
              "Key representation contains " + std::to_string(size) + " bytes.");
}

TEST(GenericPasswordConvertibleTest, ACurve25519KeyOfAnotherLengthIsRefused) {
    platform::testing::TemporaryFolders folders;
    ASSERT_EQ(platform::Keychain::add(
                  {"short", platform::KeychainAccessibility::whenUnlocked, KeyBytes(31, 1)}),
              0);
    auto agreement = EncryptedStore::readKey<Curve25519::KeyAgreement::PrivateKey>("short");
    EXPECT_EQ(std::get<KeyStoreError>(agreement).message,
              "Keychain read failed: Key representation contains 31 bytes; a Curve25519 key "
              "takes 32.");
    auto signing =
        GenericPasswordConversion<Curve25519::Signing::PrivateKey>::fromRawRepresentation(
            KeyBytes(33, 1));
    EXPECT_TRUE(std::holds_alternative<KeyStoreError>(signing));
}

TEST(GenericPasswordConvertibleTest, AnEnclaveKeyReadOnAnotherMachineIsRefused) {
    KeyBytes stored;
    {
        platform::testing::TemporaryFolders machine;
        const SecureEnclave::Signing::PrivateKey key;
        stored =
            GenericPasswordConversion<SecureEnclave::Signing::PrivateKey>::rawRepresentation(key);
        auto again =
            GenericPasswordConversion<SecureEnclave::Signing::PrivateKey>::fromRawRepresentation(
                stored);
        ASSERT_TRUE(std::holds_alternative<SecureEnclave::Signing::PrivateKey>(again));
    }
    platform::testing::TemporaryFolders otherMachine;
    auto moved =
        GenericPasswordConversion<SecureEnclave::Signing::PrivateKey>::fromRawRepresentation(
            stored);
    EXPECT_EQ(std::get<KeyStoreError>(moved).message,
              "Key representation is no key of this Secure Enclave.");
}

}  // namespace
}  // namespace zelvana::utilities
