/*
 * Watches the screen and prints, through the given print function, one line for each change a
 * person would notice. The start method subscribes to space switches, menus beginning to track,
 * windows becoming key, the main run loop about to wait and display reconfiguration. Each handler
 * leads into check, printShownSpaces, printAlert or printOpenedMenu. The last panel state, status
 * title, shown-space lines and printed alert numbers are kept between calls, so only differences
 * are printed. Every call is expected on the main thread.
 */
#include "Zelvana/Driver/ScreenWatcher.hpp"

#include "Zelvana/Driver/Controls.hpp"
#include "Zelvana/Driver/DesktopReport.hpp"
#include "platform/appkit/AlertPanel.hpp"
#include "platform/appkit/Menu.hpp"
#include "platform/appkit/Screen.hpp"
#include "platform/appkit/StatusBarButton.hpp"
#include "platform/appkit/StatusItem.hpp"
#include "platform/appkit/Workspace.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/desktop/DisplayServices.hpp"
#include "platform/dispatch/RunLoop.hpp"
#include "platform/foundation/NotificationCenter.hpp"

namespace zelvana::driver {

ScreenWatcher::ScreenWatcher(Print print) : print_(std::move(print)) {}

void ScreenWatcher::start() {
    platform::assertMainThread();
    // Printing the spaces first sets the baseline that later switches are compared against, so a
    // switch prints only when it changes what is shown.
    printShownSpaces();
    spaceChanges_ = platform::Workspace::shared().notificationCenter().addObserver(
        platform::Workspace::activeSpaceDidChangeNotification,
        [this](const platform::Notification&) {
            // check runs before the spaces are printed, so a panel or status change caused by the
            // switch is printed ahead of the new spaces.
            check();
            printShownSpaces();
        });
    auto& center = platform::NotificationCenter::defaultCenter();
    menuOpenings_ = center.addObserver(platform::kMenuDidBeginTrackingNotification,
                                       [this](const platform::Notification&) {
                                           if (printsMenus_) printOpenedMenu();
                                       });
    keyWindows_ = center.addObserver(platform::Window::didBecomeKeyNotification,
                                     [this](const platform::Notification& note) {
                                         // Every window that becomes key is passed on; printAlert
                                         // drops any that is not an alert panel.
                                         printAlert(platform::Window::notifyingWindow(note));
                                     });
    // A repeating observer with order 0 that fires each time the main run loop is about to sleep,
    // so whatever the events just handled changed is seen before the loop waits again.
    const auto observer = platform::RunLoopObserver::create(
        platform::RunLoopActivity::beforeWaiting, true, 0,
        [this](platform::RunLoopObserver&, platform::RunLoopActivity) { check(); });
    // Added in the common modes, so it also fires in every mode that set includes, not only the
    // default one.
    runLoopTurns_ =
        platform::RunLoop::main().addObserver(observer, platform::kCFRunLoopCommonModes);
    displayChanges_ = platform::registerDisplayReconfigurationCallback(
        [this](platform::DisplayID, platform::DisplayChangeFlags flags) {
            using platform::DisplayChange;
            // The main display is recorded when a reconfiguration begins, so displaysChanged can
            // compare against it. For example, if the main display was 2 and display 2 is removed,
            // main becomes 1 and a focus line names display 1.
            if (flags.contains(DisplayChange::beginConfiguration)) mainBefore_ = mainDisplay();
            if (flags.contains(DisplayChange::added) || flags.contains(DisplayChange::removed))
                displaysChanged();
        });
    // panelOpen_ starts false and statusTitle_ empty, so this first look prints only an already
    // open panel or a non-empty status title.
    check();
}

std::optional<std::uint32_t> ScreenWatcher::mainDisplay() {
    const auto main = platform::Screen::main();
    return main ? std::optional(main->screenNumber()) : std::nullopt;
}

void ScreenWatcher::displaysChanged() {
    printShownSpaces();
    const auto main = platform::Screen::main();
    // If no main display was recorded, mainBefore_ is empty and never equals a number, so the
    // focus line is printed.
    if (main && main->screenNumber() != mainBefore_) {
        print_("focus: display " + std::to_string(main->screenNumber()) + " \"" +
               lineText(main->localizedName()) + "\"");
    }
}

void ScreenWatcher::check() {
    platform::assertMainThread();
    if (const bool open = openPanel() != nullptr; open != panelOpen_) {
        panelOpen_ = open;
        print_(open ? "panel: open" : "panel: closed");
    }
    const auto* item = ourStatusItem();
    // A missing status item or button counts as an empty title, the same as the starting value, so
    // it prints nothing until a title appears.
    const std::string title = item && item->button() ? item->button()->title() : "";
    if (title != statusTitle_) {
        statusTitle_ = title;
        print_("status: \"" + lineText(title) + "\"");
    }
}

void ScreenWatcher::stop() {
    spaceChanges_.cancel();
    menuOpenings_.cancel();
    runLoopTurns_.cancel();
    displayChanges_.cancel();
}

void ScreenWatcher::printShownSpaces() {
    auto lines = describeShownSpaces();
    // The whole list is reprinted when any line differs; an identical list prints nothing.
    if (lines == shownSpaces_) return;
    shownSpaces_ = std::move(lines);
    for (const auto& line : shownSpaces_) print_(line);
}

void ScreenWatcher::printAlert(const platform::Window* window) {
    const auto* alert = dynamic_cast<const platform::AlertPanel*>(window);
    // insert reports false for a window number already in the set, so each alert window is printed
    // once.
    if (!alert || !alertsPrinted_.insert(alert->windowNumber()).second) return;
    // check runs first, so panel and status changes appear above the alert's lines.
    check();
    for (const auto& line : describeAlert(*alert)) print_(line);
}

void ScreenWatcher::printOpenedMenu() {
    // check runs first, so pending panel and status lines appear above the menu's items.
    check();
    if (const auto* menu = platform::Menu::trackingMenu()) {
        for (const auto& line : describeMenu(*menu)) print_(line);
    }
}

}  // namespace zelvana::driver
