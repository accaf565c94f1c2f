/*
 * Checks the Curve25519 key types against published test vectors and their size rules. Key
 * agreement must reach the expected shared secret from both sides and refuse a small-order point.
 * Signing must reproduce the expected signature, and raw forms must be exactly 32 bytes.
 */
#include "platform/system/Curve25519.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelvana::platform::Curve25519 {
namespace {

// Reads pairs of hex digits; a trailing odd digit is ignored, and a non-hex pair makes stoi throw.
Bytes hex(const std::string& text) {
    Bytes bytes;
    for (std::size_t at = 0; at + 1 < text.size(); at += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(at, 2), nullptr, 16)));
    }
    return bytes;
}

// RFC 7748, section 6.1.
TEST(Curve25519Test, KeyAgreementReachesTheSecretOfThePublishedExample) {
    const auto alice = KeyAgreement::PrivateKey::fromRawRepresentation(
        hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a"));
    const auto bob = KeyAgreement::PrivateKey::fromRawRepresentation(
        hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb"));
    ASSERT_TRUE(alice && bob);
    EXPECT_EQ(alice->publicKey().rawRepresentation(),
              hex("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a"));
    const auto secret = hex("4a5a2c0d4eaf78d3bb62920725a17ba97daac1fa1ee86fda5540968d09d91c47");
    // Each side, using its own private key and the other side's public key, must reach the same
    // secret.
    EXPECT_EQ(alice->sharedSecretFromKeyAgreement(bob->publicKey()), secret);
    EXPECT_EQ(bob->sharedSecretFromKeyAgreement(alice->publicKey()), secret);

    // A point of small order would give every party the same secret.
    const auto zero = KeyAgreement::PublicKey::fromRawRepresentation(Bytes(32, 0));
    EXPECT_FALSE(alice->sharedSecretFromKeyAgreement(*zero));
}

// RFC 8032, section 7.1, test 1: the empty message.
TEST(Curve25519Test, SigningGivesThePublishedSignature) {
    const auto key = Signing::PrivateKey::fromRawRepresentation(
        hex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60"));
    ASSERT_TRUE(key);
    const auto publicKey = key->publicKey();
    EXPECT_EQ(publicKey.rawRepresentation(),
              hex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"));
    // Ed25519 signing is deterministic, so the exact bytes can be compared.
    const auto signature = key->signature({});
    EXPECT_EQ(signature, hex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
                             "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"));
    EXPECT_TRUE(publicKey.isValidSignature(signature, {}));
    // A changed message, or a check against another random key's public key, must reject the
    // signature.
    EXPECT_FALSE(publicKey.isValidSignature(signature, {0}));
    EXPECT_FALSE(Signing::PrivateKey().publicKey().isValidSignature(signature, {}));
}

TEST(Curve25519Test, EveryKeyIsExactly32RawBytes) {
    // Empty, one byte short and one byte long: each constructor must refuse all three sizes.
    for (const std::size_t size : {0, 31, 33}) {
        EXPECT_FALSE(KeyAgreement::PrivateKey::fromRawRepresentation(Bytes(size, 1))) << size;
        EXPECT_FALSE(Signing::PrivateKey::fromRawRepresentation(Bytes(size, 1))) << size;
        EXPECT_FALSE(Signing::PublicKey::fromRawRepresentation(Bytes(size, 1))) << size;
    }
    const KeyAgreement::PrivateKey fresh;
    EXPECT_EQ(fresh.rawRepresentation().size(), 32u);
    // Two fresh keys must differ, which shows they are random rather than fixed.
    EXPECT_NE(fresh, KeyAgreement::PrivateKey()) << "random keys";
}

}  // namespace
}  // namespace zelvana::platform::Curve25519
