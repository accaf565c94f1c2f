#pragma once

#include <optional>
#include <string>
#include <variant>

#include "Zelvana/Utilities/GenericPasswordConvertible.hpp"
#include "Zelvana/Utilities/KeyStoreError.hpp"
#include "platform/system/Keychain.hpp"
#include "platform/system/SymmetricKey.hpp"

namespace zelvana::utilities {

// Keys in the user's keychain, each a generic password under an account.
// Thread-safe.
class EncryptedStore {
public:
    // No key when the keychain has no item for the account.
    template <class Key>
    using KeyRead = std::variant<std::optional<Key>, KeyStoreError>;
    using ReadResult = KeyRead<platform::SymmetricKey>;

    EncryptedStore() = delete;

    // The store's own key. Fails with "Keychain read failed: " and the
    // reason for every failure but a missing item, also for an item that
    // holds no 256-bit key.
    static ReadResult readKey(const std::string& account);
    // A key of any kind, as the item's bytes make it again; bytes that make
    // none fail with "Keychain read failed: " and the reason.
    template <GenericPasswordConvertible Key>
    static KeyRead<Key> readKey(const std::string& account) {
        KeyBytes data;
        const auto status = platform::Keychain::copyData(account, data);
        if (status == platform::KeychainStatus::itemNotFound) return std::optional<Key>{};
        if (status != platform::KeychainStatus::success) {
            return KeyStoreError{"Keychain read failed: " + reasonFor(status)};
        }
        auto made = GenericPasswordConversion<Key>::fromRawRepresentation(std::move(data));
        if (auto* error = std::get_if<KeyStoreError>(&made)) {
            return KeyStoreError{"Keychain read failed: " + error->message};
        }
        return std::optional<Key>(std::move(std::get<Key>(made)));
    }
    // Adds the key's bytes, accessible when the device is unlocked; an
    // existing item is left as it is and makes the add fail with "Unable to
    // store item: ".
    template <GenericPasswordConvertible Key>
    static std::optional<KeyStoreError> storeKey(const Key& key, const std::string& account) {
        const auto status =
            platform::Keychain::add({account, platform::KeychainAccessibility::whenUnlocked,
                                     GenericPasswordConversion<Key>::rawRepresentation(key)});
        if (status == platform::KeychainStatus::success) return std::nullopt;
        return KeyStoreError{"Unable to store item: " + reasonFor(status)};
    }

private:
    // The system's sentence for the status, else the status in decimal.
    static std::string reasonFor(platform::OSStatus status);
};

}  // namespace zelvana::utilities
