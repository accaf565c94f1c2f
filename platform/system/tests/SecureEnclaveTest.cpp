/*
 * Exercises the P-256 enclave keys against a temporary machine state. Signing and key agreement
 * must work, and keys must come back from their data representation. The enclave's secret file
 * must be owner-only. Data that was altered, made for the other kind, or made by another machine's
 * enclave must be refused.
 */
#include "platform/system/SecureEnclave.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/testing/TemporaryFolders.hpp"

namespace zelvana::platform::SecureEnclave::P256 {
namespace {

TEST(SecureEnclaveTest, KeysAreUsedThroughTheEnclaveAndComeBackFromTheirData) {
    testing::TemporaryFolders machine;
    const Signing::PrivateKey signer;
    const Bytes message{'h', 'i'};
    const auto signature = signer.signature(message);
    ASSERT_TRUE(signature);
    EXPECT_TRUE(signer.publicKey().isValidSignature(*signature, message));
    EXPECT_FALSE(signer.publicKey().isValidSignature(*signature, {'h'}));
    EXPECT_EQ(signer.publicKey().x963Representation().size(), 65u);

    const auto again = Signing::PrivateKey::fromDataRepresentation(signer.dataRepresentation());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->publicKey(), signer.publicKey());
    // The reopened key must sign in a way that the original public key accepts.
    EXPECT_TRUE(signer.publicKey().isValidSignature(*again->signature(message), message));

    const KeyAgreement::PrivateKey alice, bob;
    const auto secret = alice.sharedSecretFromKeyAgreement(bob.publicKey());
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->size(), 32u);
    EXPECT_EQ(bob.sharedSecretFromKeyAgreement(alice.publicKey()), secret);

    // The enclave's own secret is the owner's alone.
    struct stat info {};
    // The secret file lands under the temporary machine's data folder.
    ASSERT_EQ(::stat(machine.path("data/zelvana/SecureEnclave/enclave.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SecureEnclaveTest, RefusesDataItDidNotMakeForThatKind) {
    testing::TemporaryFolders machine;
    const KeyAgreement::PrivateKey key;
    Bytes altered = key.dataRepresentation();
    // Flipping one bit of the tag makes the GCM check fail.
    altered.back() ^= 1;
    EXPECT_FALSE(KeyAgreement::PrivateKey::fromDataRepresentation(altered));
    // 32 bytes of 7 fail at the version byte.
    EXPECT_FALSE(KeyAgreement::PrivateKey::fromDataRepresentation(Bytes(32, 7)));
    EXPECT_FALSE(Signing::PrivateKey::fromDataRepresentation(key.dataRepresentation()))
        << "a key-agreement key is no signing key";
    {
        // A second temporary machine in scope means a different secret path, and so a different
        // enclave secret.
        testing::TemporaryFolders otherMachine;
        EXPECT_FALSE(KeyAgreement::PrivateKey::fromDataRepresentation(key.dataRepresentation()));
        EXPECT_FALSE(key.sharedSecretFromKeyAgreement(KeyAgreement::PrivateKey().publicKey()))
            << "another enclave cannot use it";
    }
    // Back on the first machine, the secret cached for that path opens the key again.
    EXPECT_TRUE(KeyAgreement::PrivateKey::fromDataRepresentation(key.dataRepresentation()));
}

}  // namespace
}  // namespace zelvana::platform::SecureEnclave::P256
