/*
 * Models a simulated desktop of displays and their spaces, other applications with their windows,
 * and this application's own windows, and serves it through one process-wide shared instance.
 * Every change to the model ends in changed(), which tells the DesktopWindowServer installed at
 * construction. Adding or removing a display sends a beginConfiguration notice before the change
 * and an added or removed notice after the window screens are refreshed. A space switch is handed
 * to switches_, which later calls finishSwitch to show the space and post the active-space notice.
 * The model round-trips through DesktopFile JSON text, and each load or save first waits for
 * queued writes.
 */
#include "platform/simulator/Desktop.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/appkit/Application.hpp"
#include "platform/appkit/StatusBar.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/appkit/Workspace.hpp"
#include "platform/dispatch/Queue.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/SystemFolders.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/input/SymbolicHotKeys.hpp"
#include "platform/simulator/DesktopFile.hpp"
#include "platform/simulator/DesktopWindowServer.hpp"
#include "platform/simulator/PermissionSwitches.hpp"
#include "platform/simulator/SavedFiles.hpp"
#include "platform/system/Permissions.hpp"
#include "platform/system/UnifiedLog.hpp"

namespace zelvana::platform {

namespace {

// The frame at the same place on `to` as it was on `from`, kept inside `to`
// where it fits.
Rect relocated(Rect frame, Rect from, Rect to) {
    // Clamps the origin so the span [origin, origin + size] lies inside [min, max], with min
    // winning when the size is too large: origin 1900, size 300 on [0, 1920] gives min(1900, 1620)
    // = 1620; size 2000 gives max(0, -80) = 0.
    const auto place = [](double origin, double size, double min, double max) {
        return std::max(min, std::min(origin, max - size));
    };
    // Keeps the offset from the display's origin: minX 2020 on a display starting at 1920, moved
    // to one starting at 0, gives x = 100.
    const double x = frame.minX() - from.minX() + to.minX();
    const double y = frame.minY() - from.minY() + to.minY();
    return Rect::make(place(x, frame.width(), to.minX(), to.maxX()),
                      place(y, frame.height(), to.minY(), to.maxY()), frame.width(),
                      frame.height());
}

// An absent space is never held, even when the list is empty.
bool holds(const std::vector<SpaceID>& spaces, std::optional<SpaceID> space) {
    return space && std::find(spaces.begin(), spaces.end(), *space) != spaces.end();
}

}  // namespace

Desktop& Desktop::shared() {
    // Never destroyed: windows may still report to it while statics go away.
    static Desktop* desktop = new Desktop();
    return *desktop;
}

// switches_ calls finishSwitch when a requested switch completes; the subscriber list sits behind
// a shared_ptr so that it can be swapped out and still kept alive while it emits.
Desktop::Desktop()
    : switches_([this](DisplayID display, SpaceID space) { finishSwitch(display, space); }),
      reconfiguration_(std::make_shared<SubscriberList<DisplayID, DisplayChangeFlags>>()),
      server_(std::make_unique<DesktopWindowServer>(*this)) {
    server_->install();
    installApplicationLookups();
}

// Clears every hook that the constructor and installApplicationLookups set, so that no callback
// keeps a pointer to this desktop.
Desktop::~Desktop() {
    server_->uninstall();
    RunningApplication::setSimulatedLookup(nullptr);
    RunningApplication::setSimulatedActivation({});
    Workspace::shared().setIconNameLookup(nullptr);
    PermissionSwitches::setChangeHandler({});
}

void Desktop::installApplicationLookups() {
    // The person's switches are saved with the desktop, from the main thread.
    PermissionSwitches::setChangeHandler([this] {
        // From another thread the change is posted to the main queue, where it reaches the shared
        // desktop rather than the captured pointer.
        if (isMainThread()) return changed();
        mainQueue().async([] { shared().changed(); });
    });
    // Maps a process identifier to a simulated running application; an empty bundle identifier or
    // URL is given as absent, and an unknown process as no application.
    RunningApplication::setSimulatedLookup(
        [this](int processIdentifier) -> std::optional<RunningApplication> {
            const DesktopApplication* found = findApplication(processIdentifier);
            if (!found) return std::nullopt;
            return RunningApplication::simulated(
                found->processIdentifier,
                found->bundleIdentifier.empty() ? std::nullopt
                                                : std::optional(found->bundleIdentifier),
                found->bundleURL.empty() ? std::nullopt : std::optional(found->bundleURL));
        });
    // The three activation hooks: every process in the order applications_ lists them, the one
    // that is active now, and activating one by identifier.
    RunningApplication::setSimulatedActivation(
        {[this] {
             std::vector<int> processes;
             for (const auto& other : applications_) processes.push_back(other.processIdentifier);
             return processes;
         },
         [this] { return activeApplication(); },
         [this](int processIdentifier) { return activateApplication(processIdentifier); }});
    Workspace::shared().setIconNameLookup(
        [this](const std::filesystem::path& bundleURL) -> std::optional<std::string> {
            // Applications lacking either a bundle URL or an icon name never match.
            const auto named = [](const DesktopApplication& other) {
                return !other.bundleURL.empty() && !other.iconName.empty();
            };
            // Mostly the very path an application gave: its text first, and
            // only when none has it the slower comparison part by part.
            for (const auto& other : applications_) {
                if (named(other) && other.bundleURL.native() == bundleURL.native())
                    return other.iconName;
            }
            // Path equality here compares element by element, so spellings whose text differs but
            // whose elements agree still match.
            for (const auto& other : applications_) {
                if (named(other) && other.bundleURL == bundleURL) return other.iconName;
            }
            return std::nullopt;
        });
}

// Own windows stay registered but lose their space; the server is reset and then installed again,
// and the lookups are reinstalled so that every hook points back at this desktop.
void Desktop::resetForTesting() {
    clearModel();
    // Registrations made before stay harmless: they belong to the old list.
    reconfiguration_ = std::make_shared<SubscriberList<DisplayID, DisplayChangeFlags>>();
    switches_.setDuration(SpaceSwitches::defaultDuration);
    switchCount_ = 0;
    windowListQueries_ = 0;
    activeApplication_.reset();
    activations_.clear();
    path_.reset();
    systemShortcuts_.reset();
    displayRegistry_ = DisplayRegistry::searchable;
    for (auto& own : windows_.own()) own.space.reset();
    server_->resetForTesting();
    server_->install();
    installApplicationLookups();
}

// Pending switches are cancelled first so that none finishes against the emptied model; only other
// applications' windows are cleared, never our own.
void Desktop::clearModel() {
    switches_.cancelAll();
    displays_.clear();
    unplugged_.clear();
    applications_.clear();
    windows_.clearOthers();
}

// --- Displays ---

std::optional<Display> Desktop::display(DisplayID number) const {
    const Display* display = displays_.find(number);
    return display ? std::optional(*display) : std::nullopt;
}

// A refused display sends no notice at all; an accepted one is bracketed by beginConfiguration and
// added, with window screens refreshed in between.
bool Desktop::addDisplay(Display display) {
    const DisplayID number = display.number;
    if (!displays_.canAdd(display) || !mayAttach(number, display.frame)) return false;
    notifyReconfiguration(number, DisplayChange::beginConfiguration);
    displays_.add(std::move(display));
    refreshWindowScreens();
    notifyReconfiguration(number, DisplayChange::added);
    changed();
    return true;
}

// Logs why a display is refused: the machine already drives Displays::mostDisplays displays, or
// the frame overlaps a display that is already attached.
bool Desktop::mayAttach(DisplayID number, Rect frame) const {
    if (displays_.isFull()) {
        UnifiedLog::write(LogType::Error,
                          "Display " + std::to_string(number) + " not added: a machine drives " +
                              std::to_string(Displays::mostDisplays) + " displays at most");
        return false;
    }
    if (const Display* other = displays_.overlapping(frame)) {
        UnifiedLog::write(LogType::Error, "Display " + std::to_string(number) +
                                              " not added: its frame overlaps display " +
                                              std::to_string(other->number) + "'s");
        return false;
    }
    return true;
}

// Records the removed display, the frames of the windows on its spaces and the shown space of its
// heir in unplugged_, then moves those windows onto the first remaining display; it returns false
// only for an unknown number.
bool Desktop::removeDisplay(DisplayID number) {
    const Display* found = displays_.find(number);
    if (!found) return false;
    const Display removed = *found;
    notifyReconfiguration(number, DisplayChange::beginConfiguration);
    // Frames are read in the coordinates of the displays as they were.
    const auto moving = framesOnSpaces(removed.spaces);
    // All other windows are read too, not only the moving ones, so that their bounds can be
    // rewritten once the displays change.
    const auto others = framesOfOthers();
    const auto shownBefore = shownSpaces();
    const auto heir = std::ranges::find_if(
        displays_.all(), [number](const Display& display) { return display.number != number; });
    // The heir is the first display other than the removed one; 0 when the removed display was the
    // last.
    const SpaceID heirShown = heir == displays_.all().end() ? 0 : heir->shownSpace;
    displays_.remove(number);
    unplugged_[number] = {removed, moving, heirShown};
    // Rewrites each other window's bounds from the frame read before removal, so that it keeps its
    // place while the displays beneath the conversion change.
    keepOthersAt(others);
    // With no display left, the windows keep their frames and move nowhere.
    if (!displays_.isEmpty()) moveWindows(moving, removed.frame, displays_.all().front().frame);
    displaysRearranged(number, DisplayChange::removed, shownBefore);
    return true;
}

// Shared tail of a display change: refresh screens, lay out the menu bar, notify subscribers,
// record the change, then post the active-space notice when needed.
void Desktop::displaysRearranged(DisplayID number, DisplayChange change,
                                 const std::map<DisplayID, SpaceID>& shownBefore) {
    refreshWindowScreens();
    // The menu bar, and the status items in it, may be on another display now.
    if (StatusBar* bar = StatusBar::system()) bar->relayout();
    notifyReconfiguration(number, change);
    changed();
    // A display that shows another space now tells, as a switch would.
    const bool showsAnother = std::ranges::any_of(shownSpaces(), [&](const auto& shown) {
        const auto before = shownBefore.find(shown.first);
        return before != shownBefore.end() && before->second != shown.second;
    });
    if (showsAnother) {
        Workspace::shared().notificationCenter().post(Workspace::activeSpaceDidChangeNotification);
    }
}

std::map<DisplayID, SpaceID> Desktop::shownSpaces() const {
    std::map<DisplayID, SpaceID> shown;
    for (const auto& display : displays_.all()) shown.emplace(display.number, display.shownSpace);
    return shown;
}

// Our windows report their frames directly, while other windows convert stored bounds to a frame;
// a window without a space is never included.
std::vector<Desktop::WindowFrame> Desktop::framesOnSpaces(
    const std::vector<SpaceID>& spaces) const {
    std::vector<WindowFrame> frames;
    for (const auto& own : windows_.own()) {
        if (holds(spaces, own.space))
            frames.push_back({own.window->windowNumber(), own.window->frame()});
    }
    for (const auto& other : windows_.others()) {
        if (holds(spaces, other.space))
            frames.push_back({other.number, frameFromBounds(other.bounds)});
    }
    return frames;
}

std::vector<Desktop::WindowFrame> Desktop::framesOfOthers() const {
    std::vector<WindowFrame> frames;
    for (const auto& other : windows_.others()) {
        frames.push_back({other.number, frameFromBounds(other.bounds)});
    }
    return frames;
}

// Windows gone from the stack in the meantime are skipped.
void Desktop::keepOthersAt(const std::vector<WindowFrame>& frames) {
    for (const auto& [number, frame] : frames) {
        if (auto* other = windows_.findOther(number)) other->bounds = boundsFromFrame(frame);
    }
}

void Desktop::moveWindows(const std::vector<WindowFrame>& frames, Rect from, Rect to) {
    for (const auto& [number, frame] : frames) {
        const Rect there = relocated(frame, from, to);
        // Other windows only store new bounds; our own windows are moved through setFrame, which
        // may notify observers.
        if (auto* other = windows_.findOther(number)) {
            other->bounds = boundsFromFrame(there);
            continue;
        }
        // Found before it moves: observers of its screen may change the list.
        if (const auto* own = windows_.findOwn(number)) own->window->setFrame(there);
    }
}

// Fails when displays_ refuses the focus, leaving the model unchanged.
bool Desktop::focusDisplay(DisplayID number) {
    if (!displays_.focus(number)) return false;
    // The menu bar, and the status items in it, are the main display's.
    if (StatusBar* bar = StatusBar::system()) bar->relayout();
    changed();
    return true;
}

// Chooses in order: the display under the visible key window while we are active, then the focused
// display, then the first one; it is absent only with no displays.
std::optional<DisplayID> Desktop::mainDisplay() const {
    const Window* key = Window::keyWindow();
    if (key && key->isVisible() && Application::shared().isActive()) {
        if (const Display* display = displays_.displayAt(key->frame())) return display->number;
    }
    if (auto focused = displays_.focused()) return focused;
    if (displays_.isEmpty()) return std::nullopt;
    return displays_.all().front().number;
}

void Desktop::notifyReconfiguration(DisplayID display, DisplayChangeFlags flags) const {
    // Held while it emits: a callback may reset the desktop.
    const auto list = reconfiguration_;
    list->emit(display, flags);
}

void Desktop::refreshWindowScreens() const {
    // Numbers are gathered before any refresh, so the loop never walks a list that refreshes may
    // change.
    std::vector<WindowNumber> numbers;
    for (const auto& own : windows_.own()) numbers.push_back(own.window->windowNumber());
    for (WindowNumber number : numbers) {
        // An observer may have destroyed windows on the way.
        if (const auto* own = windows_.findOwn(number)) own->window->refreshScreen();
    }
}

// --- Spaces ---

std::optional<SpaceID> Desktop::addSpace(DisplayID display) {
    // Only a space that was actually made counts as a change.
    const auto space = displays_.addSpace(display);
    if (space) changed();
    return space;
}

bool Desktop::removeSpace(SpaceID space) {
    // Both are read before removal, after which the space no longer belongs to any display.
    const auto number = displays_.displayOfSpace(space);
    const bool wasShown = displays_.isSpaceShown(space);
    if (!number || !displays_.removeSpace(space)) return false;
    // The display's shown space after removal receives every window of the removed space, ours and
    // the others.
    const SpaceID shown = *displays_.shownSpace(*number);
    windows_.moveOwn(space, shown);
    windows_.moveOthers(space, shown);
    server_->windowsMoved();
    // Mission Control shows the next space at once.
    if (wasShown) finishSwitch(*number, shown);
    changed();
    return true;
}

std::optional<DisplayID> Desktop::displayOfSpace(SpaceID space) const {
    return displays_.displayOfSpace(space);
}

std::optional<SpaceID> Desktop::shownSpace(DisplayID display) const {
    return displays_.shownSpace(display);
}

bool Desktop::isSpaceShown(SpaceID space) const {
    return displays_.isSpaceShown(space);
}

// True means only that the switch was requested; the space becomes shown later, when switches_
// finishes it.
bool Desktop::switchToSpace(SpaceID space) {
    if (!displays_.displayOfSpace(space)) return false;
    requestSwitch(space);
    return true;
}

void Desktop::requestSwitch(SpaceID space) {
    const auto display = displays_.displayOfSpace(space);
    if (!display) return;
    // The shown space is passed as the starting point of the switch.
    switches_.request(*display, space, *displays_.shownSpace(*display));
}

void Desktop::finishSwitch(DisplayID display, SpaceID space) {
    // The space may have gone, or moved with its display, on the way.
    if (displays_.displayOfSpace(space) != display) return;
    displays_.show(display, space);
    if (StatusBar* bar = StatusBar::system()) bar->relayout();
    // Counts finished switches, including those that removeSpace makes directly.
    ++switchCount_;
    changed();
    Workspace::shared().notificationCenter().post(Workspace::activeSpaceDidChangeNotification);
}

// Falls back to the main display's shown space when the frame lies on no display; absent when
// there are no displays.
std::optional<SpaceID> Desktop::shownSpaceAt(Rect frame) const {
    if (const Display* display = displays_.displayAt(frame)) return display->shownSpace;
    if (auto main = mainDisplay()) return displays_.shownSpace(*main);
    return std::nullopt;
}

bool Desktop::isOnActiveSpace(const WindowStack::OwnWindow& own) const {
    // A window on every space is on the active one whenever at least one display exists.
    if (own.joinsAllSpaces) return !displays_.isEmpty();
    return own.space && displays_.isSpaceShown(*own.space);
}

// --- Other applications ---

void Desktop::addApplication(DesktopApplication application) {
    // Re-adding a known process identifier replaces its record and also drops its listed windows,
    // because removeApplication removes them.
    removeApplication(application.processIdentifier);
    applications_.push_back(std::move(application));
    changed();
}

bool Desktop::removeApplication(int processIdentifier) {
    // Windows owned by the process go even when no record matched; the result and the change
    // notice follow only the records removed.
    const auto removed = std::erase_if(applications_, [&](const DesktopApplication& application) {
        return application.processIdentifier == processIdentifier;
    });
    // Numbers are collected first so that removal never erases from the list being walked.
    std::vector<WindowNumber> windows;
    for (const auto& window : windows_.others()) {
        if (window.ownerPID == processIdentifier) windows.push_back(window.number);
    }
    for (WindowNumber number : windows) windows_.removeOther(number);
    if (removed > 0) changed();
    return removed > 0;
}

std::optional<DesktopApplication> Desktop::application(int processIdentifier) const {
    const DesktopApplication* found = findApplication(processIdentifier);
    return found ? std::optional(*found) : std::nullopt;
}

// The first match wins; readJsonText assigns the file's list directly, so duplicate identifiers
// from a file can reach here.
const DesktopApplication* Desktop::findApplication(int processIdentifier) const {
    for (const auto& application : applications_) {
        if (application.processIdentifier == processIdentifier) return &application;
    }
    return nullptr;
}

WindowNumber Desktop::addWindow(DesktopWindow window) {
    // A window with space 0 or an unknown space takes the space shown where its frame lies, or 0
    // when no display exists.
    if (window.space == 0 || !displays_.displayOfSpace(window.space)) {
        window.space = shownSpaceAt(frameFromBounds(window.bounds)).value_or(0);
    }
    changed();
    return windows_.addOther(std::move(window));
}

bool Desktop::removeWindow(WindowNumber number) {
    if (!windows_.removeOther(number)) return false;
    changed();
    return true;
}

std::optional<DesktopWindow> Desktop::window(WindowNumber number) const {
    const DesktopWindow* found = windows_.findOther(number);
    return found ? std::optional(*found) : std::nullopt;
}

bool Desktop::orderFrontWindow(WindowNumber number) {
    const DesktopWindow* found = windows_.findOther(number);
    if (!found) return false;
    // Raised within its own layer only.
    windows_.raise(number, found->layer);
    changed();
    return true;
}

bool Desktop::setWindowBounds(WindowNumber number, Rect bounds) {
    DesktopWindow* found = windows_.findOther(number);
    if (!found) return false;
    found->bounds = bounds;
    changed();
    return true;
}

bool Desktop::setWindowVisible(WindowNumber number, bool visible) {
    DesktopWindow* found = windows_.findOther(number);
    if (!found) return false;
    found->visible = visible;
    changed();
    return true;
}

// Deactivates us; if no other application is active yet, the first listed one becomes active,
// without counting an activation or raising its windows.
void Desktop::activateOtherApplication() {
    Application::shared().deactivate();
    if (!activeApplication() && !applications_.empty()) {
        activeApplication_ = applications_.front().processIdentifier;
    }
}

bool Desktop::activateApplication(int processIdentifier) {
    if (!application(processIdentifier)) return false;
    Application::shared().deactivate();
    activeApplication_ = processIdentifier;
    // Counts every successful activation, including repeats of the same process.
    ++activations_[processIdentifier];
    // Back to front, so that the application's windows keep their order.
    const auto order = windows_.order();
    // Front to back [A1, B, A2] with A's windows raised from the back gives A2 then A1 on top:
    // [A1, A2, B].
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const DesktopWindow* window = windows_.findOther(*it);
        if (window && window->ownerPID == processIdentifier) windows_.raise(*it, window->layer);
    }
    changed();
    return true;
}

std::optional<int> Desktop::activeApplication() const {
    // None while we are active, or when the recorded process is no longer listed.
    if (Application::shared().isActive()) return std::nullopt;
    if (!activeApplication_ || !application(*activeApplication_)) return std::nullopt;
    return activeApplication_;
}

int Desktop::activationCount(int processIdentifier) const {
    const auto found = activations_.find(processIdentifier);
    return found == activations_.end() ? 0 : found->second;
}

// --- Our windows ---

std::optional<SpaceID> Desktop::spaceOf(const Window& window) const {
    // Absent both for a window the stack does not know and for one without a space.
    const auto* own = windows_.findOwn(window);
    return own ? own->space : std::nullopt;
}

// Fails for an unknown window or space; the server is told the windows moved.
bool Desktop::moveWindowToSpace(Window& window, SpaceID space) {
    auto* own = windows_.findOwn(window);
    if (!own || !displays_.displayOfSpace(space)) return false;
    own->space = space;
    server_->windowsMoved();
    return true;
}

std::vector<Window*> Desktop::applicationWindows() const {
    std::vector<Window*> windows;
    for (const auto& own : windows_.own()) windows.push_back(own.window);
    return windows;
}

// --- The desktop file ---

std::string Desktop::jsonText() const {
    return file().toJsonText();
}

// Only other applications' windows are written, in stacking order; permissions are read live, and
// the keyboard layout only when an ASCII-capable layout is current.
DesktopFile Desktop::file() const {
    DesktopFile file;
    file.displays = displays_.all();
    file.mainDisplay = displays_.focused();
    file.applications = applications_;
    for (WindowNumber number : windows_.order()) {
        if (const DesktopWindow* other = windows_.findOther(number)) file.windows.push_back(*other);
    }
    file.accessibility = Permissions::isAccessibilityTrusted();
    file.inputMonitoring = Permissions::inputMonitoringAccess() == Permissions::Access::granted;
    file.systemShortcuts = systemShortcuts_;
    file.displayRegistry = displayRegistry_;
    if (const auto* layout = KeyboardLayout::currentASCIICapable()) {
        file.keyboardLayout = layout->kind();
    }
    return file;
}

bool Desktop::readJsonText(const std::string& text, std::string* error) {
    auto file = DesktopFile::fromJsonText(text, error);
    // A file that cannot be parsed leaves the current model untouched.
    if (!file) return false;
    // Ignored, but said, so that a misspelt member is found.
    for (const auto& note : file->unknownMembers) {
        std::fprintf(stderr, "%s\n", terminalText("desktop: " + note).c_str());
    }
    clearModel();
    // A display without spaces numbers its new one after every space of the file.
    for (const auto& display : file->displays) {
        for (SpaceID space : display.spaces) displays_.reserveSpaceID(space);
    }
    // Displays, focus and applications are set without reconfiguration notices; each added window
    // still records a change.
    for (auto& display : file->displays) displays_.add(std::move(display));
    if (file->mainDisplay) displays_.focus(*file->mainDisplay);
    applications_ = file->applications;
    // Listed front to back: adding from the back keeps that order.
    for (auto it = file->windows.rbegin(); it != file->windows.rend(); ++it) addWindow(*it);
    for (auto& own : windows_.own()) {
        // Our windows on spaces the file lacks lose their space, so they are off the active space
        // unless they join all spaces.
        if (own.space && !displays_.displayOfSpace(*own.space)) own.space.reset();
    }
    refreshWindowScreens();
    PermissionSwitches::setAccessibilityTrusted(file->accessibility);
    PermissionSwitches::setInputMonitoringAccess(
        file->inputMonitoring ? Permissions::Access::granted : Permissions::Access::denied);
    installSystemShortcuts(file->systemShortcuts);
    displayRegistry_ = file->displayRegistry;
    // Any layout kind other than german loads the US layout.
    KeyboardLayout::setCurrent(file->keyboardLayout == KeyboardLayout::Kind::german
                                   ? &KeyboardLayout::german()
                                   : &KeyboardLayout::us());
    return true;
}

void Desktop::installSystemShortcuts(
    const std::optional<std::vector<DesktopFile::SystemShortcut>>& shortcuts) {
    systemShortcuts_ = shortcuts;
    auto& system = SymbolicHotKeys::shared();
    // Absent shortcuts restore the fresh system set, while an empty list installs no entries at
    // all.
    if (!shortcuts) return system.restoreFreshSystem();
    system.setEntries({});
    for (const auto& shortcut : *shortcuts) {
        system.add(
            shortcut.keyCode, shortcut.carbonModifiers,
            shortcut.enabled ? SymbolicHotKeys::State::enabled : SymbolicHotKeys::State::disabled);
    }
}

bool Desktop::load(const std::filesystem::path& path, std::string* error) {
    // Waits for queued writes so that the latest saved text is what gets read.
    SavedFiles::waitForWrites();
    std::string reason;
    auto text = FileManager::defaultManager().contentsAtPath(path, &reason);
    if (!text) {
        // The reader's reason names the file already.
        if (error) *error = reason;
        return false;
    }
    if (!readJsonText(*text, &reason)) {
        // A parse failure is prefixed with the path, which the parser's reason lacks.
        if (error) *error = path.string() + ": " + reason;
        return false;
    }
    // The path is remembered only after a successful load.
    path_ = path;
    return true;
}

// Absent when the system has no application support folder.
std::optional<std::filesystem::path> Desktop::savedDesktopFile() {
    auto support = SystemFolders::applicationSupport();
    if (!support) return std::nullopt;
    return *support / "zelvana" / "desktop.json";
}

bool Desktop::loadAtLaunch(const std::optional<std::filesystem::path>& file, std::string* error) {
    // An explicit file is loaded as is; a failure there is reported and never moved aside.
    if (file) return load(*file, error);
    SavedFiles::waitForWrites();
    const auto saved = savedDesktopFile();
    auto& files = FileManager::defaultManager();
    if (!saved) return false;
    // One that may be there unread is left for a run that reads it.
    if (!files.isReachable(*saved)) SavedFiles::leaveUnread(*saved);
    // No saved desktop is not an error: the launch starts without one and no error is set.
    if (!files.fileExists(*saved)) return false;
    std::string reason;
    if (load(*saved, &reason)) return true;
    // Kept aside, the saved desktop stops no launch, and the next save
    // replaces nothing the person could still want.
    std::string moveError;
    // On a failed read the result is false either way; the error is set only when moving aside
    // fails, otherwise the note goes to standard error.
    const auto aside = files.moveAside(*saved, "desktop", ".json", &moveError);
    if (!aside) {
        if (error) *error = reason + ", nor can it be kept aside: " + moveError;
        return false;
    }
    const std::string line = "zelvana: the saved desktop cannot be read (" + reason +
                             "); its text is kept in " + aside->string();
    std::fprintf(stderr, "%s\n", terminalText(line).c_str());
    std::fflush(stderr);
    return false;
}

bool Desktop::save(const std::filesystem::path& path, std::string* error) const {
    // After the saves of the same file queued so far, not overtaken by them.
    SavedFiles::waitForWrites();
    // Written atomically, so a reader sees either the old file or the whole new one.
    return FileManager::defaultManager().writeAtomically(path, jsonText(), error);
}

// --- Launch and termination ---

void Desktop::applicationWillFinishLaunching() {
    server_->applicationWillFinishLaunching();
}

void Desktop::applicationWillTerminate(WindowsAtQuit windows) {
    server_->applicationWillTerminate(windows);
}

void Desktop::changed() {
    // Each model change reaches the window server through here.
    server_->desktopChanged();
}

}  // namespace zelvana::platform
