/*
 * Keeps login items as desktop-entry files, one per bundle identifier, in the zelvana/LoginItems
 * folder under application support. Registering writes an entry atomically, and unregistering
 * removes it, under one shared lock. status and isLoginItemEnabled read the [Desktop Entry] keys
 * back and treat Hidden=true or X-GNOME-Autostart-enabled=false as off. setLoginItemEnabled finds
 * a helper bundle inside an application by its Info.plist identifier. Each public change first
 * asks the test failure injector, whose message, if any, becomes the failure without the disk
 * being touched.
 */
#include "platform/system/LoginItems.hpp"

#include <fstream>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/PropertyListSerialization.hpp"
#include "platform/foundation/SystemFolders.hpp"

namespace zelvana::platform {

namespace fs = std::filesystem;

namespace {

std::mutex& injectorMutex() {
    static std::mutex mutex;
    return mutex;
}

LoginItems::FailureInjector& installedInjector() {
    static LoginItems::FailureInjector instance;
    return instance;
}

// The injector is copied under the lock and run outside it, so it may itself call
// setFailureInjectorForTesting without deadlock.
std::optional<std::string> injectedFailure(LoginItems::Operation operation, const LoginItem& item) {
    LoginItems::FailureInjector current;
    {
        std::lock_guard lock(injectorMutex());
        current = installedInjector();
    }
    return current ? current(operation, item) : std::nullopt;
}

// The identifier becomes a file name, so one that is empty, a dot entry, or contains a slash gives
// no entry path.
bool isUsableIdentifier(const std::string& identifier) {
    return !identifier.empty() && identifier != "." && identifier != ".." &&
           identifier.find('/') == std::string::npos;
}

// The general escapes of a desktop-entry string value.
std::string escapeValue(const std::string& text) {
    // A backslash becomes two backslashes and a newline becomes the two characters \n; other
    // characters pass through unchanged.
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// One quoted Exec argument: quotes, backquotes, dollars and backslashes are
// escaped inside the quotes, and '%' is doubled so it is no field code.
std::string execArgument(const fs::path& program) {
    // Example: /x/$y% becomes "/x/\$y%%" here, and escapeValue then doubles the backslash for the
    // entry file.
    std::string quoted = "\"";
    for (const char c : program.string()) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
        if (c == '%') quoted += '%';
    }
    return escapeValue(quoted + "\"");
}

// Name falls back to the bundle identifier when the item has none; the identifier is also stored
// under its own key.
std::string entryText(const LoginItem& item) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           escapeValue(item.name.empty() ? item.bundleIdentifier : item.name) +
           "\n"
           "Exec=" +
           execArgument(item.executablePath) +
           "\n"
           "X-Zelvana-BundleIdentifier=" +
           escapeValue(item.bundleIdentifier) +
           "\n"
           "X-GNOME-Autostart-enabled=true\n";
}

// The keys of the [Desktop Entry] group.
std::optional<std::map<std::string, std::string>> readEntry(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::map<std::string, std::string> keys;
    std::string line;
    bool inEntryGroup = false;
    // Lines outside [Desktop Entry], comments and lines without '=' are skipped. A repeated key
    // keeps its last value, and nothing around '=' is trimmed, so values stay escaped as written.
    while (std::getline(in, line)) {
        if (line.starts_with("[")) {
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inEntryGroup || line.starts_with("#") || equals == std::string::npos) continue;
        keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

bool isSwitchedOff(const std::map<std::string, std::string>& keys) {
    const auto hidden = keys.find("Hidden");
    const auto enabled = keys.find("X-GNOME-Autostart-enabled");
    return (hidden != keys.end() && hidden->second == "true") ||
           (enabled != keys.end() && enabled->second == "false");
}

// Changes to an entry go one at a time: a write and a removal never cross.
std::mutex& entryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<LoginItemError> writeEntry(const LoginItem& item) {
    const auto file = LoginItems::entryPath(item.bundleIdentifier);
    if (!file) return LoginItemError{"There is no login items folder for " + item.bundleIdentifier};
    std::lock_guard lock(entryMutex());
    // A failed write (a full disk) leaves no temporary file behind.
    auto& files = FileManager::defaultManager();
    std::string why;
    // The folder is created first, since it may not exist yet at a first registration.
    if (!files.createDirectory(file->parent_path(), true, &why) ||
        !files.writeAtomically(*file, entryText(item), &why)) {
        return LoginItemError{"Login item not saved: " + why};
    }
    return std::nullopt;
}

std::optional<LoginItemError> removeEntry(const std::string& bundleIdentifier) {
    const auto file = LoginItems::entryPath(bundleIdentifier);
    if (!file) return LoginItemError{"There is no login items folder for " + bundleIdentifier};
    std::lock_guard lock(entryMutex());
    std::error_code error;
    // A missing file is no error, so unregistering an item that was never registered succeeds.
    fs::remove(*file, error);
    if (error) return LoginItemError{"Cannot remove " + file->string() + ": " + error.message()};
    return std::nullopt;
}

std::optional<std::string> infoString(const PropertyValue& info, const std::string& key) {
    const auto* dictionary = info.dictionaryValue();
    if (!dictionary) return std::nullopt;
    const auto found = dictionary->find(key);
    if (found == dictionary->end() || !found->second.stringValue()) return std::nullopt;
    return *found->second.stringValue();
}

// The helper with that identifier among <bundle>/Contents/Library/LoginItems/*.app.
std::optional<LoginItem> findHelper(const fs::path& applicationBundle,
                                    const std::string& identifier) {
    std::error_code error;
    const fs::path folder = applicationBundle / "Contents" / "Library" / "LoginItems";
    // A missing or unreadable folder sets the error and leaves the loop empty, giving no helper.
    // Entries come in directory order, and the first one with the identifier decides.
    for (const auto& helper : fs::directory_iterator(folder, error)) {
        if (helper.path().extension() != ".app") continue;
        const auto info =
            PropertyListSerialization::readXmlFile(helper.path() / "Contents" / "Info.plist");
        if (!info || infoString(*info, "CFBundleIdentifier") != identifier) continue;
        const auto executable = infoString(*info, "CFBundleExecutable");
        // A matching helper without CFBundleExecutable ends the search with none, rather than
        // trying another bundle.
        if (!executable) return std::nullopt;
        return LoginItem{identifier,
                         infoString(*info, "CFBundleName").value_or(helper.path().stem().string()),
                         helper.path() / "Contents" / "MacOS" / *executable};
    }
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> LoginItems::folder() {
    const auto support = SystemFolders::applicationSupport();
    if (!support) return std::nullopt;
    return *support / "zelvana" / "LoginItems";
}

std::optional<fs::path> LoginItems::entryPath(const std::string& bundleIdentifier) {
    const auto items = folder();
    // Returns none when there is no application support folder or the identifier is unusable;
    // status then reads NotRegistered, and changes fail with an error.
    if (!items || !isUsableIdentifier(bundleIdentifier)) return std::nullopt;
    return *items / (bundleIdentifier + ".desktop");
}

LoginItemStatus LoginItems::status(const LoginItem& item) {
    const auto file = entryPath(item.bundleIdentifier);
    if (!file) return LoginItemStatus::NotRegistered;
    const auto keys = readEntry(*file);
    if (!keys || isSwitchedOff(*keys)) return LoginItemStatus::NotRegistered;
    // Exec is compared, as written, against this item's escaped argument, so an entry pointing at
    // another path reads NotRegistered.
    const auto exec = keys->find("Exec");
    // An entry for another copy of the program is not ours.
    if (exec == keys->end() || exec->second != execArgument(item.executablePath)) {
        return LoginItemStatus::NotRegistered;
    }
    return LoginItemStatus::Enabled;
}

std::optional<LoginItemError> LoginItems::registerItem(const LoginItem& item) {
    if (auto failure = injectedFailure(Operation::Register, item)) return LoginItemError{*failure};
    return writeEntry(item);
}

std::optional<LoginItemError> LoginItems::unregisterItem(const LoginItem& item) {
    if (auto failure = injectedFailure(Operation::Unregister, item)) {
        return LoginItemError{*failure};
    }
    return removeEntry(item.bundleIdentifier);
}

bool LoginItems::setLoginItemEnabled(const fs::path& applicationBundle,
                                     const std::string& helperIdentifier, bool enabled) {
    const auto helper = findHelper(applicationBundle, helperIdentifier);
    // When no helper is found, the injector still gets an item carrying only the identifier.
    const LoginItem item = helper.value_or(LoginItem{helperIdentifier, {}, {}});
    if (injectedFailure(Operation::SetEnabled, item)) return false;
    // Turning the item off needs no helper bundle, since the entry is removed by identifier;
    // turning it on needs the helper to be found, for its executable path.
    if (!enabled) return !removeEntry(helperIdentifier);
    return helper && !writeEntry(*helper);
}

bool LoginItems::isLoginItemEnabled(const std::string& helperIdentifier) {
    const auto file = entryPath(helperIdentifier);
    if (!file) return false;
    // Unlike status, the Exec line is not compared, so an entry for any copy of the program
    // counts.
    const auto keys = readEntry(*file);
    return keys && !isSwitchedOff(*keys);
}

// An empty injector turns injection off, since injectedFailure then returns none.
void LoginItems::setFailureInjectorForTesting(FailureInjector injector) {
    std::lock_guard lock(injectorMutex());
    installedInjector() = std::move(injector);
}

}  // namespace zelvana::platform
