#include "Zelvana/Utilities/EncryptedStore.hpp"

namespace zelvana::utilities {

EncryptedStore::ReadResult EncryptedStore::readKey(const std::string& account) {
    auto read = readKey<platform::SymmetricKey>(account);
    const auto* found = std::get_if<std::optional<platform::SymmetricKey>>(&read);
    // A damaged item is no reason to make a key that would replace it.
    if (found && *found && (*found)->bitCount() != 256) {
        return KeyStoreError{"Keychain read failed: the item holds " +
                             std::to_string((*found)->rawRepresentation().size()) +
                             " bytes, not a 256-bit key"};
    }
    return read;
}

std::string EncryptedStore::reasonFor(platform::OSStatus status) {
    return platform::Keychain::errorMessage(status).value_or(std::to_string(status));
}

}  // namespace zelvana::utilities
