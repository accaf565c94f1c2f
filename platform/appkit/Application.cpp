/*
 * Runs the shared application object. run() installs a run loop source that, when signalled, hands
 * queued events to a tracking menu or to dispatchPendingEvents by the loop's mode; it then
 * schedules finishLaunching and runs the main loop. sendEvent passes each event through a drag
 * session, local monitors, main menu key equivalents, its target window and the key window.
 * terminate defers quit until a queued launch finishes, and quit runs once, notifying the window
 * server and delegate before draining queues and stopping the loop. Modal sessions form a stack
 * whose last entry gates pointer events.
 */
#include "platform/appkit/Application.hpp"

#include <algorithm>

#include "platform/appkit/WindowServer.hpp"

#include "platform/appkit/AboutPanel.hpp"
#include "platform/appkit/ActionTarget.hpp"
#include "platform/appkit/Bundle.hpp"
#include "platform/appkit/DraggingSession.hpp"
#include "platform/appkit/EventMonitors.hpp"
#include "platform/appkit/Menu.hpp"
#include "platform/appkit/Popover.hpp"
#include "platform/appkit/Sound.hpp"
#include "platform/appkit/TextLayout.hpp"
#include "platform/appkit/VirtualKeyCodes.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/dispatch/Queue.hpp"
#include "platform/dispatch/RunLoop.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/system/UnifiedLog.hpp"

namespace zelvana::platform {

Application& Application::shared() {
    static Application instance;
    return instance;
}

Application::Application() {
    // The callback treats a loop with no current mode as the default mode; in any mode other than
    // the three named, events stay queued.
    eventSource_ = RunLoopSource::create(0, [this] {
        // Whoever runs the loop takes the events: an open menu while it
        // tracks, the application's own dispatch otherwise.
        const auto mode = RunLoop::main().currentMode().value_or(kCFRunLoopDefaultMode);
        if (mode == kEventTrackingRunLoopMode) {
            if (Menu* menu = Menu::trackingMenu()) menu->receivePendingEvents();
        } else if (mode == kCFRunLoopDefaultMode || mode == kModalPanelRunLoopMode) {
            dispatchPendingEvents();
        }
    });
}

Application::~Application() {
    // Its windows go while the application still stands.
    aboutPanel_.reset();
}

void Application::installEventSource() {
    // Adding again is harmless and survives a run loop reset by tests.
    RunLoop::main().addSource(eventSource_, kCFRunLoopCommonModes);
    RunLoop::main().addSource(eventSource_, kModalPanelRunLoopMode);
}

// launchQueued_ is set before the launch is scheduled, so a terminate that comes before
// finishLaunching defers its quit instead of quitting mid-launch.
int Application::run() {
    TextLayout::setUpFonts();
    installEventSource();
    launchQueued_ = true;
    // Through the weak reference the queued block skips launching when the application is gone by
    // the time it runs.
    mainQueue().async([weak = weak_.ref()] {
        if (Application* self = weak.get()) self->finishLaunching();
    });
    RunLoop::main().run();
    return 0;
}

void Application::finishLaunching() {
    // Restored windows are back on their spaces before the launch handler.
    if (auto* server = WindowServer::current()) server->applicationWillFinishLaunching();
    // Cleared before the delegate runs, so a terminate from applicationDidFinishLaunching quits at
    // once rather than deferring.
    launchQueued_ = false;
    if (delegate_) delegate_->applicationDidFinishLaunching();
    launched_ = true;
    // A quit deferred during launch runs now, and returning here skips a pending reopen.
    if (const auto windows = std::exchange(deferredQuit_, std::nullopt)) return quit(*windows);
    if (std::exchange(reopenPending_, false)) reopen();
}

namespace {

// Windows are kept when exactly one of the global default and the alternate item holds. Default
// true with the plain item keeps; default true with the alternate item closes; default false with
// the alternate item keeps. A sender that is not a MenuItem counts as plain.
WindowsAtQuit windowsAtQuit(const ActionSender* sender) {
    const bool keepsWindows = UserDefaults::globalDomain().boolForKey("NSQuitAlwaysKeepsWindows");
    const auto* item = dynamic_cast<const MenuItem*>(sender);
    const bool alternate = item && item->identifier() == "NSAlternateQuitMenuItem";
    return keepsWindows != alternate ? WindowsAtQuit::keep : WindowsAtQuit::close;
}

}  // namespace

void Application::terminate(const ActionSender* sender) {
    if (terminating_) return;
    if (!launchQueued_) return quit(windowsAtQuit(sender));
    // While the launch is queued only the first request's choice is recorded; later ones are
    // ignored.
    if (!deferredQuit_) deferredQuit_ = windowsAtQuit(sender);
}

void Application::quit(WindowsAtQuit windows) {
    // exchange sets the flag and returns its old value in one step, so any second quit returns at
    // once.
    if (terminating_.exchange(true)) return;
    // The windows are queued for saving before what the delegate saves last,
    // which may name them.
    if (auto* server = WindowServer::current()) {
        server->applicationWillTerminate(windows);
    }
    if (delegate_) delegate_->applicationWillTerminate();
    aboutPanel_.reset();
    // Queues are drained before the loop stops; outside a running loop nothing is stopped.
    drainAllQueues();
    if (RunLoop::main().isRunning()) RunLoop::main().stop();
}

std::optional<Image> Application::applicationIconImage() const {
    const auto& bundle = Bundle::main();
    const auto name = bundle.infoString("CFBundleIconFile");
    if (!name || name->empty()) return std::nullopt;
    // For "Icon.icns" this asks for resource "Icon" of type "icns"; a bare "Icon" is looked up as
    // "Icon" of type "png".
    const std::filesystem::path file(*name);
    const auto path = bundle.pathForResource(
        file.stem().string(), file.has_extension() ? file.extension().string().substr(1) : "png");
    return path ? Image::contentsOfFile(*path) : std::nullopt;
}

void Application::orderFrontStandardAboutPanelWithOptions(const PropertyDictionary& options) {
    assertMainThread();
    // The panel is centred only when it is made, so a panel the person moved stays put on later
    // calls.
    if (!aboutPanel_) {
        aboutPanel_ = std::make_unique<AboutPanel>(options);
        aboutPanel_->center();
    }
    aboutPanel_->makeKeyAndOrderFront(nullptr);
}

Window* Application::aboutPanel() const {
    return aboutPanel_.get();
}

void Application::closeOpenInterface() {
    assertMainThread();
    if (Menu* menu = Menu::trackingMenu()) menu->endTracking();
    if (DraggingSession* drag = DraggingSession::current()) drag->cancel();
    // Each close takes its popover off the list; one that closes another is
    // no harm, as the list is read afresh.
    for (auto left = Popover::shownPopovers().size(); left > 0; --left) {
        const auto shown = Popover::shownPopovers();
        if (shown.empty()) break;
        shown.back()->close();
    }
}

void Application::activate(bool /*ignoringOtherApps*/) {
    active_ = true;
    ++activationCount_;
}

void Application::deactivate() {
    assertMainThread();
    active_ = false;
    if (Window* key = Window::keyWindow()) key->resignKeyWindow();
}

void Application::postEvent(Event event, bool atStart) {
    // atStart puts the event ahead of everything queued, making it the next one dispatched.
    if (atStart) {
        queue_.push_front(std::move(event));
    } else {
        queue_.push_back(std::move(event));
    }
    installEventSource();
    eventSource_->signal();
}

std::optional<Event> Application::nextEvent(EventTypeMask mask,
                                            std::optional<TimeInterval> /*untilDate*/,
                                            const std::string& /*mode*/, bool dequeue) {
    // Scans in queue order and skips events outside the mask. The iterator is not touched after
    // erase, as the copy is returned right away.
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (!it->matches(mask)) continue;
        Event event = *it;
        if (dequeue) queue_.erase(it);
        return event;
    }
    return std::nullopt;
}

namespace {

// A drag under way follows the pointer and takes the button's release;
// Escape cancels it. Returns whether the drag took the event.
bool drag(const Event& event) {
    DraggingSession* session = DraggingSession::current();
    if (!session) return false;
    switch (event.type) {
        case EventType::leftMouseDragged:
        case EventType::mouseMoved:
            session->moveTo(event.location);
            return true;
        case EventType::leftMouseUp:
            session->moveTo(event.location);
            // Moving may end or replace the session, so the drop happens only when the same
            // session is still current.
            if (DraggingSession::current() == session) session->drop();
            return true;
        case EventType::keyDown:
            // Other keys do not belong to the drag and continue down sendEvent.
            if (event.keyCode != kVK_Escape) return false;
            session->cancel();
            return true;
        default:
            return false;
    }
}

// Events that carry the window under the pointer go to that window.
bool goesToItsWindow(EventType type) {
    switch (type) {
        case EventType::scrollWheel:
        case EventType::leftMouseDown:
        case EventType::leftMouseUp:
        case EventType::leftMouseDragged:
            return true;
        default:
            return false;
    }
}

}  // namespace

void Application::sendEvent(const Event& event) {
    if (drag(event)) return;
    // From here on the event the monitors returned is dispatched, not the original.
    auto delivered = EventMonitors::dispatchLocal(event);
    if (!delivered) return;
    // Held while it runs: an action may replace the main menu.
    const auto menu = mainMenu_;
    if (delivered->type == EventType::keyDown && menu && menu->performKeyEquivalent(*delivered)) {
        return;
    }
    // Pointer events aimed at a window go only there and are not recorded. A refused left-button
    // press beeps; other refused events are dropped silently.
    if (delivered->window && goesToItsWindow(delivered->type)) {
        if (!takesPointerEvents(*delivered->window)) {
            if (delivered->type == EventType::leftMouseDown) Sound::beep();
            return;
        }
        delivered->window->sendEvent(*delivered);
        return;
    }
    delivered_.push_back(*delivered);
    // Trims the oldest entry, holding the record at deliveredEventsKept.
    if (delivered_.size() > deliveredEventsKept) delivered_.pop_front();
    // Keys go on to the key window's first responder.
    const bool isKey = delivered->type == EventType::keyDown || delivered->type == EventType::keyUp;
    if (Window* key = isKey ? Window::keyWindow() : nullptr) key->sendEvent(*delivered);
}

bool Application::takesPointerEvents(const Window& window) const {
    // A window with an attached sheet takes no pointer events, even inside its own modal session.
    if (window.attachedSheet()) return false;
    const Window* modal = modalWindow();
    // The modal window's sheets and children (a popover shown from it) are
    // of its session.
    return !modal || window.isWithin(*modal) || window.worksWhenModal();
}

void Application::dispatchPendingEvents() {
    // Each event is popped before it is sent, so events posted while sending are taken in the same
    // call; a front-posted one goes next.
    while (!queue_.empty()) {
        Event event = std::move(queue_.front());
        queue_.pop_front();
        sendEvent(event);
    }
}

bool Application::sendAction(const std::string& action, const ActionSender* sender) {
    assertMainThread();
    if (Window* key = Window::keyWindow(); key && key->sendAction(action, sender)) return true;
    auto* target = dynamic_cast<ActionTarget*>(delegate_);
    return target && target->performAction(action, sender);
}

ModalSession Application::beginModalSession(Window& window) {
    assertMainThread();
    // Ids start at 1, so the default ModalSession with id 0 never names an open session.
    const ModalSession session{++lastModalSession_};
    modalSessions_.push_back({session, &window});
    window.orderFront(nullptr);
    // A window whose sheet is up leaves the keys to the sheet.
    (window.attachedSheet() ? *window.attachedSheet() : window).makeKeyWindow();
    return session;
}

ModalResponse Application::runModalSession(ModalSession session) {
    assertMainThread();
    // The check matches by id against every open session, so a session other than the innermost
    // can also be run.
    if (std::ranges::none_of(modalSessions_, [&](const auto& s) { return s.session == session; })) {
        UnifiedLog::write(LogType::Error, "Refused to run a modal session that is not open");
        return ModalResponse::abort;
    }
    dispatchPendingEvents();
    // A stop or abort answers one pass and is cleared, so the next pass continues unless stopped
    // again.
    return std::exchange(stoppedWith_, std::nullopt).value_or(ModalResponse::continueSession);
}

void Application::stopModal() {
    stoppedWith_ = ModalResponse::stop;
}

void Application::abortModal() {
    stoppedWith_ = ModalResponse::abort;
}

void Application::endModalSession(ModalSession session) {
    assertMainThread();
    const auto removed =
        std::erase_if(modalSessions_, [&](const auto& open) { return open.session == session; });
    // Ending the same session twice finds nothing the second time and is logged.
    if (removed == 0) {
        UnifiedLog::write(LogType::Error, "Refused to end a modal session that is not open");
    }
}

Window* Application::modalWindow() const {
    // The innermost session is the last one begun that is still open.
    return modalSessions_.empty() ? nullptr : modalSessions_.back().window;
}

void Application::windowWillBeDestroyed(const Window& window) {
    // Removing every session of the window keeps modalWindow from returning a pointer to it.
    std::erase_if(modalSessions_, [&](const auto& open) { return open.window == &window; });
}

void Application::resetForTesting() {
    aboutPanel_.reset();
    modalSessions_.clear();
    stoppedWith_.reset();
    stopCode_.reset();
    delegate_ = nullptr;
    launched_ = false;
    reopenPending_ = false;
    launchQueued_ = false;
    deferredQuit_.reset();
    policy_ = ActivationPolicy::Regular;
    active_ = false;
    // Clearing terminating_ lets quit run again after a reset.
    terminating_ = false;
    activationCount_ = 0;
    mainMenu_.reset();
    queue_.clear();
    delivered_.clear();
}

}  // namespace zelvana::platform
