/*
 * Connects our application's windows to the simulated Desktop. Window calls update each window's
 * entry in the desktop's window list (its space, ordered-out flag, all-spaces flag and stacking
 * place) and tell restorable_, which saves window state. Screen queries read the desktop's
 * Displays. Hit testing walks the stacking order, and another application's window shown at a
 * point hides everything behind it. Launch starts the periodic desktop save and restores windows,
 * and termination stops the save and writes one last time.
 */
#include "platform/simulator/DesktopWindowServer.hpp"

#include "platform/appkit/Application.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/simulator/Desktop.hpp"
#include "platform/system/UnifiedLog.hpp"

namespace zelvana::platform {

// The periodic save passes Unchanged::skip, while the final save at termination passes
// Unchanged::write.
DesktopWindowServer::DesktopWindowServer(Desktop& desktop)
    : desktop_(desktop),
      restorable_(desktop.windows_),
      desktopSave_([this] { saveDesktop(SavedFiles::Unchanged::skip); }) {}

void DesktopWindowServer::install() {
    platform::assertMainThread();
    // Installing while already current does nothing. previous_ is recorded only on the first
    // install, so installing again after another server took over keeps the server from before the
    // first install.
    if (WindowServer::current() == this) return;
    WindowServer* before = WindowServer::install(this);
    if (!installed_) previous_ = before;
    installed_ = true;
}

void DesktopWindowServer::uninstall() {
    platform::assertMainThread();
    // The previous server comes back only while this one is still current. A server installed on
    // top since then stays.
    if (WindowServer::current() == this) WindowServer::install(previous_);
    installed_ = false;
}

std::vector<Screen> DesktopWindowServer::screens() const {
    std::vector<Screen> screens;
    for (const auto& display : desktop_.displays_.all()) screens.push_back(display.screen());
    return screens;
}

std::optional<Screen> DesktopWindowServer::mainScreen() const {
    const auto number = desktop_.mainDisplay();
    // This relies on mainDisplay naming an attached display, since find's result is dereferenced
    // unchecked.
    return number ? std::optional(desktop_.displays_.find(*number)->screen()) : std::nullopt;
}

std::optional<Screen> DesktopWindowServer::screenForFrame(Rect frame) const {
    const Display* display = desktop_.displays_.displayAt(frame);
    return display ? std::optional(display->screen()) : std::nullopt;
}

std::uint64_t DesktopWindowServer::screensGeneration() const {
    return desktop_.displays_.generation();
}

void DesktopWindowServer::windowCreated(Window& window) {
    platform::assertMainThread();
    desktop_.windows_.addOwn(window);
}

void DesktopWindowServer::windowDestroyed(Window& window) {
    platform::assertMainThread();
    desktop_.windows_.removeOwn(window);
    restorable_.changed(window);
}

void DesktopWindowServer::windowOrderedFront(Window& window, Ordering ordering) {
    platform::assertMainThread();
    // The entry addOwn returns is the one updated below.
    auto& own = desktop_.windows_.addOwn(window);
    const auto& displays = desktop_.displays_;
    const auto behavior = window.collectionBehavior();
    // A window that moves to the active space is given the shown space when its own space is not
    // shown.
    const bool movesHere = behavior.contains(Window::CollectionBehavior::moveToActiveSpace) &&
                           own.space && !displays.isSpaceShown(*own.space);
    // A window taken off screen belongs to no space: it returns on the one shown.
    if (!own.space || movesHere || own.orderedOut) {
        // A window with no space, one that moves here, or one ordered out gets the space shown
        // where its frame mostly lies.
        own.space = desktop_.shownSpaceAt(window.frame());
    }
    own.orderedOut = false;
    restorable_.changed(window);
    const auto space = own.space;
    desktop_.windows_.raise(window.windowNumber(), window.level());

    // A space left behind by the last display has nowhere to be shown.
    const bool switches = ordering == Ordering::frontAndKey && space &&
                          displays.displayOfSpace(*space) && Application::shared().isActive() &&
                          !behavior.contains(Window::CollectionBehavior::stationary) &&
                          !behavior.contains(Window::CollectionBehavior::canJoinAllSpaces);
    if (switches) desktop_.requestSwitch(*space);
}

void DesktopWindowServer::windowOrderedOut(Window& window) {
    platform::assertMainThread();
    // It keeps its place in the stacking order, and its space until it is
    // shown again (a hidden window is saved for restoration on it).
    if (auto* own = desktop_.windows_.findOwn(window)) own->orderedOut = true;
    restorable_.changed(window);
}

void DesktopWindowServer::windowClosed(Window& window) {
    platform::assertMainThread();
    // Closed windows are left out when restorable windows are saved.
    restorable_.changed(window);
}

void DesktopWindowServer::windowChanged(Window& window) {
    platform::assertMainThread();
    auto* own = desktop_.windows_.findOwn(window);
    if (!own) return;
    restorable_.changed(window);
    // The all-spaces flag is refreshed on every change. A window never ordered front has no space
    // and stays so.
    own->joinsAllSpaces =
        window.collectionBehavior().contains(Window::CollectionBehavior::canJoinAllSpaces);
    if (!own->space) return;
    // Moved onto another display, the window joins the space shown there.
    const Display* display = desktop_.displays_.displayAt(window.frame());
    // For example, a window on space 3 of display 1, dragged mostly onto display 2 showing space
    // 5, moves to space 5.
    if (display && desktop_.displays_.displayOfSpace(*own->space) != display->number) {
        own->space = display->shownSpace;
    }
}

bool DesktopWindowServer::isOnActiveSpace(const Window& window) const {
    const auto* own = desktop_.windows_.findOwn(window);
    return own && desktop_.isOnActiveSpace(*own);
}

bool DesktopWindowServer::isShownAt(const DesktopWindow& other, Point location) const {
    // A visible window on all spaces counts as shown whenever any display exists. Otherwise its
    // own space must be shown.
    const bool shown = other.visible && (other.allSpaces ? !desktop_.displays_.isEmpty()
                                                         : desktop_.isSpaceShown(other.space));
    return shown && other.bounds.contains(location);
}

std::optional<WindowServer::WindowHit> DesktopWindowServer::windowAt(Point location) const {
    for (WindowNumber number : desktop_.windows_.order()) {
        if (const DesktopWindow* other = desktop_.windows_.findOther(number)) {
            // Another application's window in front takes the click, so nothing of ours behind it
            // is hit.
            if (isShownAt(*other, location)) return std::nullopt;
            continue;
        }
        const auto* own = desktop_.windows_.findOwn(number);
        if (!own) continue;
        Window& window = *own->window;
        // Hidden windows, windows off the active space and windows that ignore mouse events let
        // the location through to those behind.
        if (!window.isVisible() || !isOnActiveSpace(window) || window.ignoresMouseEvents()) {
            continue;
        }
        // The frame is turned into top-left bounds, the coordinates the location is in.
        if (desktop_.boundsFromFrame(window.frame()).contains(location)) {
            return hitIn(window, location);
        }
    }
    return std::nullopt;
}

std::optional<WindowServer::WindowHit> DesktopWindowServer::windowHit(WindowNumber number,
                                                                      Point location) const {
    const auto* own = desktop_.windows_.findOwn(number);
    if (!own || !own->window->isVisible()) return std::nullopt;
    return hitIn(*own->window, location);
}

WindowServer::WindowHit DesktopWindowServer::hitIn(Window& window, Point location) const {
    // Window coordinates count from the content's top-left corner.
    const Rect content = desktop_.boundsFromFrame(window.contentRectForFrameRect(window.frame()));
    // For example, content bounds starting at (100, 50) and a location of (130, 70) give (30, 20).
    return WindowHit{&window, {location.x - content.minX(), location.y - content.minY()}};
}

void DesktopWindowServer::pressedOutsideOurWindows(Point location) {
    platform::assertMainThread();
    // The window clicked becomes key, and the display that holds it the one
    // with the keyboard focus (the main screen), as the desktop's own does.
    const Rect point = desktop_.frameFromBounds(Rect::make(location.x, location.y, 1, 1));
    if (const Display* display = desktop_.displays_.displayAt(point)) {
        desktop_.focusDisplay(display->number);
    }
    // The first of the other applications' windows shown at the location activates its owner. Our
    // own windows are skipped.
    for (WindowNumber number : desktop_.windows_.order()) {
        const DesktopWindow* other = desktop_.windows_.findOther(number);
        if (other && isShownAt(*other, location)) {
            desktop_.activateApplication(other->ownerPID);
            return;
        }
    }
    // The desktop itself belongs to the file browser.
    desktop_.activateOtherApplication();
}

void DesktopWindowServer::applicationWillFinishLaunching() {
    platform::assertMainThread();
    desktopSave_.start();
    // Each restored window is registered first, so it has an entry before its space is set. If the
    // saved space cannot be used, it falls back to the space shown where its frame lies.
    restorable_.restore([this](Window& window, const SavedWindow& saved) {
        desktop_.windows_.addOwn(window);
        if (!desktop_.moveWindowToSpace(window, saved.space)) {
            desktop_.windows_.findOwn(window)->space = desktop_.shownSpaceAt(window.frame());
        }
        if (saved.visible) window.orderFront(nullptr);
    });
}

void DesktopWindowServer::applicationWillTerminate(WindowsAtQuit windows) {
    platform::assertMainThread();
    // Restorable windows are settled and the periodic save stopped before the final write, so no
    // timed save follows it.
    restorable_.terminate(windows);
    desktopSave_.stop();
    saveDesktop(SavedFiles::Unchanged::write);
}

void DesktopWindowServer::resetForTesting() {
    platform::assertMainThread();
    restorable_.reset();
    desktopSave_.stop();
}

void DesktopWindowServer::saveDesktop(SavedFiles::Unchanged unchanged) const {
    const auto file = Desktop::savedDesktopFile();
    // Nothing is written without displays or a file to write to. The lambda holds the desktop's
    // file contents taken at this call.
    if (desktop_.displays_.isEmpty() || !file) return;
    SavedFiles::write(
        *file, [desktop = desktop_.file()] { return desktop.toJsonText(); }, "Desktop not saved",
        unchanged);
}

}  // namespace zelvana::platform
