/*
 * Builds and wires the hub, then serves its deferred start-up, status-menu opening, preference
 * changes, menu actions and the grid refresh. The constructor's steps run in a fixed order:
 * configureSwitcher sets spaceSwitcher_ before initializeGrids dereferences it, and the switcher
 * gets the hub as delegate only later, in startUp. The flags monitor, timers and every shortcut
 * and notification handler reach the hub through a weak reference, so one that fires after
 * destruction does nothing. Their subscriptions live in observers_, which the destructor clears
 * before releasing the monitor, gestures and trigger. refreshGrid is the central step: it
 * reconciles the active anchor, may highlight a neighbour, records the current space's windows,
 * reloads the panel, updates the title and queues a save.
 */
#include "Zelvana/ZelvanaManager.hpp"

#include <unistd.h>

#include <utility>

#include "GridPanel/GridPanelOptions.hpp"
#include "GridPanel/GridPanelWindowController.hpp"
#include "KeyboardShortcuts/ChangedName.hpp"
#include "KeyboardShortcuts/KeyboardShortcuts.hpp"
#include "Logging/Logging.hpp"
#include "Tools/ScreenDetection.hpp"
#include "Tools/WindowUtil.hpp"
#include "Zelvana/AppNotifications.hpp"
#include "Zelvana/CodableScreen.hpp"
#include "Zelvana/GlobalDefaults.hpp"
#include "Zelvana/GridRestoration.hpp"
#include "Zelvana/LaunchState.hpp"
#include "Zelvana/ScreenManager.hpp"
#include "Zelvana/StatusItem.hpp"
#include "gestures/Gestures.hpp"
#include "input/EventMonitor/PassiveEventMonitor.hpp"
#include "input/ModifierTrigger.hpp"
#include "platform/appkit/Application.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/dispatch/Queue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "switcher/SpaceSwitcher.hpp"

namespace zelvana::core {

namespace {

using logging::Logging;
using platform::ModifierFlags;

// Written as true into the standard user defaults once, by the constructor.
constexpr const char* kRestoresWorkspaceKey = "NSWindowRestoresWorkspaceAtLaunch";
// Windows of this process name are left out of a space's window list in refreshGrid, like the
// hub's own windows.
constexpr const char* kSystemWindowOwner = "WindowManager";

// Turns the stored setting into at most one gesture; a raw value with no gesture gives an empty
// list, so the gesture manager then watches for nothing.
std::vector<gestures::Gesture> gesturesFromSetting(std::int64_t value) {
    const auto gesture = gestures::gestureFromRawValue(value);
    if (!gesture) return {};
    return {*gesture};
}

// The status menu's item at `sender`: only those send a switch, and any
// other sender (a button, say) must not be read as one.
const platform::MenuItem* statusMenuItem(const platform::ActionSender* sender) {
    const auto& menu = StatusItem::shared().statusMenu();
    if (!menu || !sender) return nullptr;
    // Matched by identity, not by title: the sender must be the very item in the current status
    // menu.
    for (const auto& item : menu->itemArray()) {
        if (item.get() == sender) return item.get();
    }
    return nullptr;
}

}  // namespace

ZelvanaManager::ZelvanaManager() {
    platform::assertMainThread();
    // Creation order matters: initializeGrids and the scheduled steps dereference spaceSwitcher_,
    // so configureSwitcher must come before them.
    createGridPanel();
    configureSwitcher();
    createModifierInput();
    initializeGrids();
    platform::UserDefaults::standard().set(kRestoresWorkspaceKey, platform::PropertyValue(true));
    scheduleStartUp();
    registerShortcutHandlers();
    updateReverseShortcut();
    observeNotifications();
}

ZelvanaManager::~ZelvanaManager() {
    platform::assertMainThread();
    // The switcher is process-wide and outlives the hub, so only its link back to this hub is cut;
    // a delegate that is not this hub is left in place.
    if (spaceSwitcher_ && spaceSwitcher_->delegate() == this) spaceSwitcher_->setDelegate({});
    observers_.clear();
    modifierMonitor_.reset();
    gestureManager_.reset();
    modifierTrigger_.reset();
}

void ZelvanaManager::createGridPanel() {
    panelOptions_ = std::make_shared<gridpanel::GridPanelOptions>();
    // The options keep only a weak reference to the hub, so sharing them with the panel controller
    // does not keep the hub alive.
    panelOptions_->delegate = weakRef();
    panelOptions_->radius = panelRadius;
    gridPanel_ = std::make_unique<gridpanel::GridPanelWindowController>(panelOptions_);
}

void ZelvanaManager::configureSwitcher() {
    spaceSwitcher_ = &switcher::SpaceSwitcher::shared();
    spaceSwitcher_->options()->anchorCountCap = GlobalDefaults::anchorCountCap().value();
    spaceSwitcher_->options()->visibility = GlobalDefaults::anchorVisibility().value();
}

void ZelvanaManager::createModifierInput() {
    // Starts from the stored arrow flags with arrows on and mouse off; arrowFlagsDidChange later
    // swaps the flags, and the destructor resets the trigger.
    modifierTrigger_ = std::make_unique<input::ModifierTrigger>(
        GlobalDefaults::storedArrowFlags(), input::ModifierTrigger::Arrows::on,
        input::ModifierTrigger::Mouse::off, this);
    // Watches only modifier-flag changes; the weak capture turns an event after destruction into
    // nothing.
    modifierMonitor_ = std::make_unique<input::eventmonitor::PassiveEventMonitor>(
        platform::EventMask::flagsChanged,
        [weak = weakRef()](const std::optional<platform::Event>& event) {
            if (auto* self = weak.get()) self->handleFlagsChanged(event);
        });
    modifierMonitor_->start();
}

void ZelvanaManager::initializeGrids() {
    screenManager_ = std::make_unique<ScreenManager>();
    // Saves are held when either step fails to keep a stored grid aside. The second step runs only
    // when the first succeeds: first true and second false still gives held.
    gridSavesHeld_ = !restoration::keepUnreadableGridAside() ||
                     !restoration::keepUnmatchedGridAside(*spaceSwitcher_);
    spaceGrid_ =
        restoration::restoreGrid(*spaceSwitcher_, *screenManager_,
                                 wasRelaunched ? StoredStaleness::keep : StoredStaleness::drop);
    // Cleared after its first use, so any later call here restores with StoredStaleness::drop.
    wasRelaunched = false;
}

void ZelvanaManager::registerShortcutHandlers() {
    const auto weak = weakRef();
    // The actions end with the hub, so hubs made and destroyed leave none behind.
    observers_.push_back(keyboardshortcuts::onKeyDown(GlobalDefaults::show(), [weak] {
        auto* self = weak.get();
        if (!self) return;
        // showKeyDown decides from the session as it stood before this press; the press time is
        // recorded only afterwards.
        self->showKeyDown();
        self->session_.showPressed(platform::Date::now());
    }));
    observers_.push_back(keyboardshortcuts::onKeyUp(GlobalDefaults::show(), [weak] {
        if (auto* self = weak.get()) self->showKeyUp();
    }));
    observers_.push_back(keyboardshortcuts::onKeyDown(GlobalDefaults::cycleReverse(), [weak] {
        auto* self = weak.get();
        if (!self) return;
        self->cycleReverseKeyDown();
        self->session_.reversePressed();
    }));
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(
        AppNotification::spaceSelected, [weak](const platform::Notification& note) {
            // The space's id comes as the notification's object; an object of any other type
            // yields null and nothing is switched.
            const auto* id = std::any_cast<std::string>(&note.object);
            auto* self = weak.get();
            if (id && self) self->switchToSpaceWithId(*id);
        }));
}

void ZelvanaManager::observeNotifications() {
    const auto weak = weakRef();
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(
        center.addObserver(AppNotification::statusMenuWillOpen, [weak](const auto&) {
            if (auto* self = weak.get()) self->statusMenuWillOpen();
        }));
    const auto updateTitle = [weak](const platform::Notification&) {
        if (auto* self = weak.get()) self->updateStatusTitle();
    };
    observers_.push_back(center.addObserver(AppNotification::mainScreenChanged, updateTitle));
    // A main-screen change and a change of the menu-bar number setting both redraw the status
    // title through the same handler.
    observers_.push_back(GlobalDefaults::menuBarSpaceNumber().observe(updateTitle));
    // A new or cleared "show" changes its reverse at once, wherever it was recorded.
    observers_.push_back(center.addObserver(
        keyboardshortcuts::kShortcutByNameDidChange, [](const platform::Notification& note) {
            const auto name = keyboardshortcuts::changedName(note);
            // Only a change to the "show" shortcut triggers this; changes to other names are
            // ignored. The handler captures nothing because updateReverseShortcut is static.
            if (name && *name == GlobalDefaults::show()) updateReverseShortcut();
        }));
}

void ZelvanaManager::scheduleStartUp() {
    const auto weak = weakRef();
    // The first timer prohibits activation, then queues startUp as a separate main-queue task, so
    // startUp runs in a later turn after the policy change.
    platform::mainQueue().asyncAfter(startUpDelay, [weak] {
        if (!weak) return;
        platform::Application::shared().setActivationPolicy(platform::ActivationPolicy::Prohibited);
        platform::mainQueue().async([weak] {
            if (auto* self = weak.get()) self->startUp();
        });
    });
    // Runs on its own timer of the same delay, independently of startUp.
    platform::mainQueue().asyncAfter(startUpDelay, [weak] {
        if (auto* self = weak.get()) self->spaceSwitcher_->refreshAnchorViews();
    });
}

void ZelvanaManager::startUp() {
    // Replaces the Prohibited policy set by the scheduled step.
    platform::Application::shared().setActivationPolicy(platform::ActivationPolicy::Accessory);
    // A popover under a hidden icon would point at nothing.
    const auto& item = StatusItem::shared().nsStatusItem();
    if (isFirstLaunch && item && item->isVisible()) StatusItem::shared().showWelcomePopover();
    setUpGestures();
    // From here on refreshGrid may relearn spaces and the switcher reports anchors to the hub;
    // before this both are off.
    learnsSpaces_ = true;
    spaceSwitcher_->setDelegate(weakRef());
}

void ZelvanaManager::setUpGestures() {
    platform::assertMainThread();
    // The old manager is released before the new one is built, so the two never exist at once.
    gestureManager_.reset();
    gestureManager_ = std::make_unique<gestures::Gestures>(
        gesturesFromSetting(GlobalDefaults::gesture().value()),
        gestures::GestureOptions{gestures::MonitorPrivilege::accessibility}, this);
}

void ZelvanaManager::statusMenuWillOpen() {
    // An edit in progress keeps the panel open.
    if (!isBusy()) closePanel();
    for (const auto& anchor : spaceSwitcher_->activeAnchors()) anchor->resignKeyWindow();
    updateSpaceMenuItems();
}

void ZelvanaManager::repetitionModeDidChange() {
    platform::assertMainThread();
    updateReverseShortcut();
}

void ZelvanaManager::gestureDidChange(std::int64_t gesture) {
    platform::assertMainThread();
    // Before startUp there is no gesture manager and the change is dropped; setUpGestures reads
    // the setting itself at startUp.
    if (gestureManager_) gestureManager_->setGestures(gesturesFromSetting(gesture));
}

void ZelvanaManager::arrowFlagsDidChange(ModifierFlags flags) {
    platform::assertMainThread();
    modifierTrigger_->setModifierFlags(flags);
}

bool ZelvanaManager::performAction(const std::string& action,
                                   const platform::ActionSender* sender) {
    platform::assertMainThread();
    // Both known actions report handled even when nothing switched; any other name returns false
    // so it can be handled elsewhere.
    if (action == "switchToSpace:") {
        if (const platform::MenuItem* item = statusMenuItem(sender)) {
            switchToSpace(*item);
        } else {
            Logging::warning(
                "switchToSpace: sent by something other than a space's menu item; "
                "nothing switched");
        }
        return true;
    }
    if (action == "clear") {
        clear();
        return true;
    }
    return false;
}

// The grid.

ZelvanaManager::Refresh ZelvanaManager::refreshGrid(GridStep step) {
    platform::assertMainThread();
    const auto windows = tools::WindowUtil::windowInfoList();
    const auto main = platform::Screen::main();
    // Without a main screen nothing is refreshed, reloaded or saved, and the default Refresh
    // reports no spaces, so callers keep the panel closed.
    if (!main) return {};
    // With every anchor closed ("Clear All Spaces") the current spaces are
    // learnt anew, as a change of space would.
    if (!spaceSwitcher_->reconcileActiveAnchor(*main) && learnsSpaces_) {
        spaceSwitcher_->refreshAnchors();
    }
    const auto grid = spaceGrid_->mainScreenGrid();
    if (const auto current = currentSpace()) {
        // GridStep::none refreshes without highlighting; any other step highlights the neighbour,
        // but only if it lies on the main display's grid.
        const auto highlighted =
            step == GridStep::none ? nullptr : neighbourOnMainGrid(step, current, grid);
        // Exactly one space ends up highlighted. At an edge there is no neighbour, and any earlier
        // highlight is left as it was.
        if (highlighted) {
            for (const auto& space : spaceGrid_->spaces()) space->setIsNewSelection(false);
            highlighted->setIsNewSelection(true);
        }
        std::vector<tools::WindowInfo> onMain;
        const auto screens = platform::Screen::screens();
        const auto ownPid = static_cast<std::int32_t>(::getpid());
        for (const auto& window : windows) {
            // The panel over every space and the settings are ours, not the space's.
            if (window.processName == kSystemWindowOwner || window.pid == ownPid) continue;
            // A window counts for the current space only if screenForRect places it on the main
            // display.
            if (tools::ScreenDetection::screenForRect(screens, window.frame) == main) {
                onMain.push_back(window);
            }
        }
        current->setWindowList(std::move(onMain));
        // The new list makes the space fresh, and its picture is redrawn from that list.
        current->setIsStale(false);
        current->rebuildImage();
    }
    reloadPanel(grid);
    updateStatusTitle(grid);
    saveGrid();
    // An empty main grid reports no spaces, and openPanel then keeps the panel closed.
    return {.showsSpaces = !grid.empty()};
}

std::shared_ptr<Space> ZelvanaManager::currentSpace() const {
    const auto anchor = spaceSwitcher_->activeAnchor();
    // With no active anchor, or an anchor the grid does not know, the result is null and
    // refreshGrid skips the window step.
    return anchor ? spaceGrid_->space(anchor->id()) : nullptr;
}

std::shared_ptr<Space> ZelvanaManager::neighbourOnMainGrid(GridStep step,
                                                           const std::shared_ptr<Space>& from,
                                                           const Rows& grid) const {
    auto neighbour = spaceGrid_->neighbour(step, from);
    // At an edge the grid answers the space itself: there is nowhere to go.
    if (!neighbour || neighbour == from) return nullptr;
    // A neighbour found on another display's grid is rejected: the step must stay within `grid`.
    for (const auto& row : grid) {
        for (const auto& space : row) {
            if (space == neighbour) return neighbour;
        }
    }
    return nullptr;
}

void ZelvanaManager::saveGrid() {
    platform::assertMainThread();
    // While held, nothing is queued; only clear releases the hold.
    if (gridSavesHeld_) return;
    // The queue is ours, so the request never outlives the grid.
    saveQueue_.requestSave([grid = spaceGrid_.get()] { return grid->records(); });
}

void ZelvanaManager::clear() {
    platform::assertMainThread();
    // The anchors are closed before the grid is emptied.
    spaceSwitcher_->closeAllAnchors();
    spaceGrid_->clear();
    // The user chose to forget every space, an unreadable stored grid too.
    gridSavesHeld_ = false;
    saveQueue_.clear();
}

}  // namespace zelvana::core
