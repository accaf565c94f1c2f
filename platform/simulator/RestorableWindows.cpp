/*
 * Saves and restores the application's restorable windows in a JSON file under Application
 * Support. restore reads the file once and hands each saved window to the restorer registered for
 * its class. It places what comes back, then starts running_, which is built around save with
 * Unchanged::skip. terminate stops running_ and either writes the windows a last time or removes
 * the file. Text that cannot be read is moved aside, and a file that cannot be reached is left
 * unread.
 */
#include "platform/simulator/RestorableWindows.hpp"

#include <cstdio>

#include "platform/appkit/Bundle.hpp"
#include "platform/appkit/Coder.hpp"
#include "platform/appkit/WindowRestoration.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/SystemFolders.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/system/UnifiedLog.hpp"

namespace zelvana::platform {

namespace {

constexpr const char* kNotSaved = "Windows not saved";

void say(const std::string& line) {
    // Flushed at once, so the line shows even if the process ends soon after.
    std::fprintf(stderr, "%s\n", terminalText(line).c_str());
    std::fflush(stderr);
}

// Kept beside it, as a saved desktop that cannot be read is, so that the
// next save replaces nothing the person could still want.
void keepAside(const std::filesystem::path& file) {
    std::string error;
    // On failure moveAside gives no path and fills `error`, which the message then quotes.
    const auto aside = FileManager::defaultManager().moveAside(file, "windows", ".json", &error);
    say(aside
            ? "zelvana: the saved windows cannot be read; their text is kept in " + aside->string()
            : "zelvana: the saved windows cannot be read nor kept aside (" + error + ")");
}

// Not there to read, such saved windows may still be the person's.
void leaveUnreachable(const std::filesystem::path& file, const std::string& error) {
    say("zelvana: the saved windows cannot be reached (" + error +
        "), so none is restored and this run does not write over them");
    SavedFiles::leaveUnread(file);
}

std::vector<SavedWindow> readSavedWindows() {
    const auto file = RestorableWindows::savedStateFile();
    auto& files = FileManager::defaultManager();
    // Waits for pending writes first, so a save still under way is not read half-written.
    SavedFiles::waitForWrites();
    if (!file) return {};
    std::string error;
    // An unreachable file differs from a missing one: it is reported and left unread, while a
    // missing file simply restores nothing.
    if (!files.isReachable(*file, &error)) {
        leaveUnreachable(*file, error);
        return {};
    }
    if (!files.fileExists(*file)) return {};
    auto text = files.contentsAtPath(*file);
    // Both a file that cannot be read and text that is not valid saved windows are kept aside.
    auto saved = text ? SavedWindow::fromJsonText(*text) : std::nullopt;
    if (!saved) keepAside(*file);
    return std::move(saved).value_or(std::vector<SavedWindow>{});
}

}  // namespace

RestorableWindows::RestorableWindows(const WindowStack& windows)
    : windows_(windows), running_([this] { save(SavedFiles::Unchanged::skip); }) {}

std::optional<std::filesystem::path> RestorableWindows::savedStateFile() {
    platform::assertMainThread();
    auto support = SystemFolders::applicationSupport();
    if (!support) return std::nullopt;
    // Falls back to the executable name without a bundle identifier. For identifier X the path
    // ends in Saved Application State/X.savedState/windows.json.
    const std::string bundle = Bundle::main().bundleIdentifier().value_or(executableName());
    return *support / "Saved Application State" / (bundle + ".savedState") / "windows.json";
}

void RestorableWindows::restore(const Place& place) {
    platform::assertMainThread();
    // Restores only once: after running_ has started, a second call does nothing.
    if (running_.isRunning()) return;
    for (const auto& saved : readSavedWindows()) {
        const auto* restorer = WindowRestoration::restorer(saved.restorationClass);
        // A saved window whose class has no restorer is skipped, so the save that follows drops
        // it.
        if (!restorer) continue;
        (*restorer)(saved.identifier, saved.state,
                    [&place, saved](Window* window, const std::optional<std::string>& error) {
                        // Only a window that came back without an error is placed.
                        if (window && !error) place(*window, saved);
                    });
    }
    running_.start();
    // What came back is saved as it is now: a window no restorer took is dropped.
    running_.changed();
}

void RestorableWindows::changed(const Window& window) {
    // Changes to windows that are not restorable do not mark the state changed.
    if (window.isRestorable()) running_.changed();
}

void RestorableWindows::terminate(WindowsAtQuit windows) {
    platform::assertMainThread();
    // Stopped before the final write or removal.
    running_.stop();
    // Written even when unchanged, so the file matches the windows at quit.
    if (windows == WindowsAtQuit::keep) return save(SavedFiles::Unchanged::write);
    if (const auto file = savedStateFile()) SavedFiles::remove(*file, kNotSaved);
}

void RestorableWindows::save(SavedFiles::Unchanged unchanged) const {
    const auto file = savedStateFile();
    if (!file) return;
    std::vector<SavedWindow> saved;
    for (const auto& own : windows_.own()) {
        const Window& window = *own.window;
        // Windows that are closed, not restorable or without a restoration class are left out.
        if (!window.isRestorable() || window.isClosed() || window.restorationClass().empty()) {
            continue;
        }
        Coder state;
        window.encodeRestorableStateWithCoder(state);
        saved.push_back(SavedWindow{window.identifier(), window.restorationClass(),
                                    std::move(state), own.space.value_or(0), window.isVisible()});
    }
    // With none left, nothing is there to restore.
    if (saved.empty()) return SavedFiles::remove(*file, kNotSaved);
    SavedFiles::write(
        *file, [saved = std::move(saved)] { return SavedWindow::toJsonText(saved); }, kNotSaved,
        unchanged);
}

}  // namespace zelvana::platform
