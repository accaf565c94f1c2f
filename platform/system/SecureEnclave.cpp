/*
 * Keeps P-256 private keys sealed under one 32-byte secret per machine, so the only private form
 * handed out is ciphertext that this machine's secret alone opens. A new key is generated and
 * written as DER. It is then encrypted with AES-256-GCM under that secret, with a fresh nonce and
 * its kind's label as additional data, and handed out with its public key. Every later use unseals
 * it through openKey before signing or deriving. The secret comes from a file under application
 * support, is created there once, and is cached per path behind a mutex.
 */
#include "platform/system/SecureEnclave.hpp"

#include <fcntl.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/SystemFolders.hpp"
#include "platform/system/OpenSSLKeys.hpp"
#include "platform/system/SymmetricKey.hpp"

namespace zelvana::platform::SecureEnclave {

namespace {

namespace fs = std::filesystem;

// A sealed key: a version byte, the nonce, the encrypted private key, the tag.
constexpr std::uint8_t kVersion = 1;
// A DER key of n bytes seals to 1 + 12 + n + 16 bytes; a 121-byte DER key, for example, seals to
// 150.
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kSecretSize = 32;

// What a sealed key is for, bound into its tag so that one kind is never
// taken for the other.
enum class Kind { keyAgreement, signing };

// The label is the GCM additional data, so opening a key with the other kind's label fails the tag
// check.
const char* labelOf(Kind kind) {
    return kind == Kind::keyAgreement ? "P256.KeyAgreement" : "P256.Signing";
}

std::optional<fs::path> secretFile() {
    const auto support = SystemFolders::applicationSupport();
    if (!support) return std::nullopt;
    return *support / "zelvana" / "SecureEnclave" / "enclave.key";
}

// A file of any size other than 32 bytes counts as no secret.
std::optional<Bytes> readSecret(const fs::path& file) {
    const auto contents = FileManager::defaultManager().contentsAtPath(file);
    if (!contents || contents->size() != kSecretSize) return std::nullopt;
    return Bytes(contents->begin(), contents->end());
}

// Readable by the owner only, from the moment it exists, and on the disk
// before it is linked into place: a secret lost to a power cut would leave
// every key made with it unreadable.
bool writePrivately(const fs::path& file, const Bytes& bytes) {
    // O_CREAT with 0600 sets the mode as the file is made, so there is no moment when others may
    // read it.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
        ::fsync(fd) == 0;
    // The descriptor is closed even when the write or fsync failed; if any of the three fails, the
    // result is false.
    return ::close(fd) == 0 && written;
}

// A new secret, linked into place only where none is yet, so that two
// processes starting together agree on one.
std::optional<Bytes> createSecret(const fs::path& file) {
    const fs::path folder = file.parent_path();
    if (!FileManager::defaultManager().createDirectory(folder, true) ||
        ::chmod(folder.c_str(), 0700) != 0) {
        return std::nullopt;
    }
    // The draft is named by process id, so two processes never write the same draft.
    const fs::path draft = folder / ("enclave.key." + std::to_string(::getpid()));
    const Bytes secret = randomBytes(kSecretSize);
    // link fails when the target already exists, so only the first process to link wins; a process
    // that loses then reads the winner's secret.
    const bool linked = writePrivately(draft, secret) && ::link(draft.c_str(), file.c_str()) == 0;
    std::error_code ignored;
    // The draft is removed either way; after a successful link the secret lives on under the final
    // name.
    fs::remove(draft, ignored);
    if (linked) return secret;
    return readSecret(file);
}

// The enclave's own secret for the machine whose state is in use.
Bytes enclaveSecret() {
    static std::mutex mutex;
    static std::map<fs::path, Bytes> secrets;
    std::lock_guard lock(mutex);
    const fs::path file = secretFile().value_or(fs::path());
    // The map is keyed by path because the machine state in use can change; the empty path stands
    // for having no folder at all.
    if (const auto known = secrets.find(file); known != secrets.end()) return known->second;
    auto secret = file.empty() ? std::nullopt : readSecret(file);
    if (!secret && !file.empty()) secret = createSecret(file);
    // Nowhere to keep it: the keys made now serve this process only.
    if (!secret) secret = randomBytes(kSecretSize);
    secrets.emplace(file, *secret);
    return *secret;
}

Bytes seal(Kind kind, const Bytes& privateKey) {
    const auto secret = enclaveSecret();
    // A fresh random nonce for every seal, so sealing the same key twice gives different bytes.
    const Bytes nonce = randomBytes(kNonceSize);
    const std::string label = labelOf(kind);
    Bytes sealed{kVersion};
    sealed.insert(sealed.end(), nonce.begin(), nonce.end());
    const std::size_t start = sealed.size();
    sealed.resize(start + privateKey.size() + kTagSize);
    openssl::CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    // The label goes in first, with a null output, as data that is authenticated but not
    // encrypted. The final call writes after what the update wrote, and the tag goes right after
    // the ciphertext.
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, secret.data(),
                           nonce.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char*>(label.data()),
                          static_cast<int>(label.size())) != 1 ||
        EVP_EncryptUpdate(context.get(), sealed.data() + start, &length, privateKey.data(),
                          static_cast<int>(privateKey.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), sealed.data() + start + length, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                            sealed.data() + start + privateKey.size()) != 1) {
        openssl::fail("seal a Secure Enclave key");
    }
    return sealed;
}

// The private key's DER form; none unless this enclave sealed it for `kind`.
std::optional<Bytes> unseal(Kind kind, const Bytes& sealed) {
    // At least one byte of body is required: 29 bytes or fewer are refused, as is any first byte
    // other than the version. For example, 32 bytes of 7 fail on the version.
    if (sealed.size() <= 1 + kNonceSize + kTagSize || sealed.front() != kVersion) {
        return std::nullopt;
    }
    const auto secret = enclaveSecret();
    const std::string label = labelOf(kind);
    const auto* nonce = sealed.data() + 1;
    const auto* body = nonce + kNonceSize;
    const std::size_t bodySize = sealed.size() - 1 - kNonceSize - kTagSize;
    Bytes tag(body + bodySize, body + bodySize + kTagSize);
    Bytes opened(bodySize);
    openssl::CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    const bool ok =
        context &&
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, secret.data(), nonce) == 1 &&
        EVP_DecryptUpdate(context.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char*>(label.data()),
                          static_cast<int>(label.size())) == 1 &&
        EVP_DecryptUpdate(context.get(), opened.data(), &length, body,
                          static_cast<int>(bodySize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                            tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context.get(), opened.data() + length, &length) == 1;
    // Decryption wrote plaintext into opened before the final call checked the tag, so on any
    // failure those bytes are wiped before returning none.
    if (!ok) {
        OPENSSL_cleanse(opened.data(), opened.size());
        return std::nullopt;
    }
    return opened;
}

openssl::Key keyFromDER(const Bytes& der) {
    // d2i advances the pointer it is given, hence the separate cursor; malformed DER yields a null
    // key.
    const unsigned char* cursor = der.data();
    return openssl::Key(
        d2i_PrivateKey(EVP_PKEY_EC, nullptr, &cursor, static_cast<long>(der.size())));
}

Bytes x963Of(EVP_PKEY* key) {
    Bytes x963(65);
    std::size_t length = 0;
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, x963.data(), x963.size(),
                                        &length) != 1) {
        openssl::fail("read a P-256 public key");
    }
    x963.resize(length);
    return x963;
}

openssl::Key publicKeyFromX963(const Bytes& x963) {
    openssl::KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    // The group name and the point are copied into writable storage because OSSL_PARAM takes
    // non-const pointers.
    char group[] = "prime256v1";
    Bytes point = x963;
    OSSL_PARAM parameters[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()),
        OSSL_PARAM_construct_end()};
    EVP_PKEY* key = nullptr;
    // A null key here is what makes fromX963Representation return none.
    if (!context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, parameters) != 1) {
        return nullptr;
    }
    return openssl::Key(key);
}

P256::PublicKey publicKeyOf(EVP_PKEY* key) {
    return *P256::PublicKey::fromX963Representation(x963Of(key));
}

// A new key: its sealed form and its public key.
std::pair<Bytes, P256::PublicKey> makeKey(Kind kind) {
    openssl::Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    unsigned char* der = nullptr;
    // i2d allocates the DER buffer itself, and its length is checked before any copy.
    const int length = key ? i2d_PrivateKey(key.get(), &der) : -1;
    if (length <= 0) openssl::fail("make a P-256 key");
    Bytes plain(der, der + length);
    // Both the OpenSSL buffer and the plain copy are wiped once the key is sealed, leaving only
    // ciphertext and the public key.
    OPENSSL_clear_free(der, static_cast<std::size_t>(length));
    Bytes sealed = seal(kind, plain);
    OPENSSL_cleanse(plain.data(), plain.size());
    return {std::move(sealed), publicKeyOf(key.get())};
}

// The enclave's key behind a sealed form; null unless it sealed it for `kind`.
openssl::Key openKey(Kind kind, const Bytes& sealed) {
    auto der = unseal(kind, sealed);
    if (!der) return nullptr;
    auto key = keyFromDER(*der);
    // The plaintext DER is wiped whether or not it parsed.
    OPENSSL_cleanse(der->data(), der->size());
    return key;
}

// The key a sealed form stands for, as its parts.
std::optional<std::pair<Bytes, P256::PublicKey>> reopen(Kind kind, const Bytes& data) {
    const auto key = openKey(kind, data);
    if (!key) return std::nullopt;
    // The data is kept as given, so a key reopened from its data compares equal to the key that
    // made it.
    return std::pair{data, publicKeyOf(key.get())};
}

}  // namespace

namespace P256 {

std::optional<PublicKey> PublicKey::fromX963Representation(Bytes x963) {
    // The OpenSSL key is built only to check the bytes and is then dropped; only the bytes are
    // kept.
    if (!publicKeyFromX963(x963)) return std::nullopt;
    return PublicKey(std::move(x963));
}

bool PublicKey::isValidSignature(const Bytes& signature, const Bytes& data) const {
    const auto key = publicKeyFromX963(x963_);
    return key && openssl::verify(key.get(), EVP_sha256(), signature, data);
}

namespace KeyAgreement {

// Construction seals a new key at once, and the process aborts through fail if OpenSSL cannot make
// or seal it.
PrivateKey::PrivateKey() : SealedKey(makeKey(Kind::keyAgreement)) {}

std::optional<PrivateKey> PrivateKey::fromDataRepresentation(const Bytes& data) {
    auto parts = reopen(Kind::keyAgreement, data);
    if (!parts) return std::nullopt;
    return PrivateKey(std::move(*parts));
}

std::optional<Bytes> PrivateKey::sharedSecretFromKeyAgreement(const PublicKey& other) const {
    // The key is unsealed on every call, so a key from another machine's enclave, or one whose
    // secret has changed, yields none here.
    const auto own = openKey(Kind::keyAgreement, dataRepresentation());
    const auto peer = publicKeyFromX963(other.x963Representation());
    if (!own || !peer) return std::nullopt;
    return openssl::derive(own.get(), peer.get());
}

}  // namespace KeyAgreement

namespace Signing {

PrivateKey::PrivateKey() : SealedKey(makeKey(Kind::signing)) {}

std::optional<PrivateKey> PrivateKey::fromDataRepresentation(const Bytes& data) {
    auto parts = reopen(Kind::signing, data);
    if (!parts) return std::nullopt;
    return PrivateKey(std::move(*parts));
}

std::optional<Bytes> PrivateKey::signature(const Bytes& data) const {
    // Unsealing can fail here, but signing itself cannot fail without stopping the process.
    const auto own = openKey(Kind::signing, dataRepresentation());
    if (!own) return std::nullopt;
    return openssl::sign(own.get(), EVP_sha256(), data);
}

}  // namespace Signing

}  // namespace P256
}  // namespace zelvana::platform::SecureEnclave
