#include "platform/simulator/Mouse.hpp"

#include "platform/appkit/Application.hpp"
#include "platform/appkit/EventMonitors.hpp"
#include "platform/appkit/Menu.hpp"
#include "platform/appkit/Screen.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/appkit/WindowServer.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/input/EventTap.hpp"
#include "platform/simulator/Keyboard.hpp"

namespace zelvana::platform {

namespace {

bool isButtonDown(EventType type) {
    return type == EventType::leftMouseDown || type == EventType::rightMouseDown ||
           type == EventType::otherMouseDown;
}

// The event as the window hit hears it, in that window's coordinates.
Event aimedAt(Event event, const WindowServer::WindowHit& hit) {
    event.window = hit.window;
    event.locationInWindow = hit.locationInWindow;
    return event;
}

// Another application takes the focus from ours.
void pressedOutsideOurWindows(Point location) {
    if (WindowServer* server = WindowServer::current()) {
        server->pressedOutsideOurWindows(location);
    } else {
        Application::shared().deactivate();
    }
}

}  // namespace

Mouse& Mouse::shared() {
    platform::assertMainThread();
    static Mouse instance;
    return instance;
}

Point Mouse::appKitLocation() const {
    if (Screen::screens().empty()) return location_;
    return Screen::flipped(location_);
}

void Mouse::moveTo(Point location) {
    platform::assertMainThread();
    if (associated_) location_ = location;
    deliver(EventType::mouseMoved);
}

void Mouse::press(EventType button) {
    platform::assertMainThread();
    deliver(button);
}

void Mouse::dragTo(Point location) {
    if (associated_) location_ = location;
    deliver(EventType::leftMouseDragged);
}

void Mouse::scrollWheel(double deltaX, double deltaY) {
    platform::assertMainThread();
    Event event;
    event.type = EventType::scrollWheel;
    event.timestamp = clock().uptime();
    event.modifierFlags = Keyboard::shared().modifierFlags();
    event.location = location_;
    event.scrollingDeltaX = deltaX;
    event.scrollingDeltaY = deltaY;
    auto passed = EventTap::post(std::move(event));
    if (!passed) return;
    if (Menu* menu = Menu::trackingMenu()) {
        menu->scrollWheel(deltaY);
        return;
    }
    // At once rather than queued: the window may be gone by the next turn of the loop.
    if (const auto hit = windowUnderPointer()) {
        Application::shared().sendEvent(aimedAt(*passed, *hit));
    } else {
        EventMonitors::dispatchGlobal(*passed);
    }
}

void Mouse::warpCursorPosition(Point location) {
    platform::assertMainThread();
    location_ = location;
    warps_.push_back(location);
}

void Mouse::resetForTesting() {
    platform::assertMainThread();
    location_ = Point{};
    warps_.clear();
    associated_ = true;
    captured_.reset();
}

std::optional<WindowServer::WindowHit> Mouse::windowUnderPointer() const {
    const WindowServer* server = WindowServer::current();
    return server ? server->windowAt(location_) : std::nullopt;
}

void Mouse::showCursorUnderPointer() const {
    const auto hit = windowUnderPointer();
    Window::updateCursor(hit ? hit->window : nullptr, hit ? hit->locationInWindow : Point{});
}

void Mouse::moveOverWindows(const Event& move) const {
    const auto hit = windowUnderPointer();
    if (!hit) {
        Window::trackPointer(nullptr, move);
        Window::updateCursor(nullptr, {});
        return;
    }
    hit->window->sendEvent(aimedAt(move, *hit));
}

std::optional<WindowNumber> Mouse::deliverToWindowUnderPointer(const Event& event) const {
    const auto hit = windowUnderPointer();
    if (!hit) return std::nullopt;
    const WindowNumber number = hit->window->windowNumber();
    Application::shared().sendEvent(aimedAt(event, *hit));
    return number;
}

void Mouse::deliverToCapturingWindow(const Event& event) {
    const WindowServer* server = WindowServer::current();
    const auto hit = server ? server->windowHit(*captured_, location_) : std::nullopt;
    if (event.type == EventType::leftMouseUp) captured_.reset();
    // A window that went meanwhile leaves them to the application (a drag
    // session under way takes them).
    if (hit) return Application::shared().sendEvent(aimedAt(event, *hit));
    if (event.type == EventType::leftMouseDragged) Window::trackPointer(nullptr, event);
    Application::shared().sendEvent(event);
}

void Mouse::deliver(EventType type) {
    Event event;
    event.type = type;
    event.timestamp = clock().uptime();
    // Like every event, a mouse event carries the modifier keys now held.
    event.modifierFlags = Keyboard::shared().modifierFlags();
    event.location = location_;
    auto passed = EventTap::post(std::move(event));
    if (!passed) return;
    // An open menu lies above every window: it takes the moves, buttons and drags.
    if (Menu* menu = Menu::trackingMenu()) {
        if (type == EventType::mouseMoved) showCursorUnderPointer();
        if (type != EventType::mouseMoved) captured_.reset();
        menu->mouseEvent(type, appKitLocation());
        return;
    }
    if (type == EventType::mouseMoved) moveOverWindows(*passed);
    if (type == EventType::leftMouseDown) captured_.reset();
    // The moves queued before a press or drag reach the application first:
    // one arriving later would take a drag back to where the press was.
    if (type != EventType::mouseMoved) Application::shared().dispatchPendingEvents();
    // The drags and release of a press in one of our windows go to that
    // window wherever the pointer is, as its controls track them.
    const bool follows = type == EventType::leftMouseDragged || type == EventType::leftMouseUp;
    if (captured_ && follows) {
        deliverToCapturingWindow(*passed);
        return;
    }
    if (type != EventType::mouseMoved) {
        if (const auto number = deliverToWindowUnderPointer(*passed)) {
            if (type == EventType::leftMouseDown) captured_ = number;
            return;
        }
    }
    // Dragged off our windows: the window it was over sees the pointer go.
    if (type == EventType::leftMouseDragged) Window::trackPointer(nullptr, *passed);
    // An open menu of ours takes the press and only closes. Otherwise our
    // application, if it was frontmost, still hears of it, so what closes on
    // a click outside closes.
    const bool menuOpen = Menu::trackingMenu() != nullptr;
    const bool ours = Application::shared().isActive() || menuOpen;
    if (isButtonDown(type) && !menuOpen) pressedOutsideOurWindows(location_);
    if (ours) {
        Application::shared().postEvent(std::move(*passed), false);
    } else {
        EventMonitors::dispatchGlobal(*passed);
    }
}

}  // namespace zelvana::platform
