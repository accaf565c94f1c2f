/*
 * Carries out the MouseUser's actions on the shared simulated mouse after checking each target
 * point against the displays' global bounds. held_ is the one piece of state: buttonDown sets it
 * and buttonUp clears it. While it is set, move drags instead of moving, and click, drag and
 * buttonDown are refused until buttonUp.
 */
#include "Zelvana/Driver/MouseUser.hpp"

#include <sstream>

#include "platform/appkit/Sound.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/simulator/Desktop.hpp"
#include "platform/simulator/Mouse.hpp"

namespace zelvana::driver {

namespace {

using platform::EventType;
using platform::Point;

// A drag reaches the window in this many moves.
constexpr int kDragSteps = 4;

platform::Mouse& mouse() {
    return platform::Mouse::shared();
}

std::string described(Point point) {
    std::ostringstream text;
    text << "(" << point.x << ", " << point.y << ")";
    return text.str();
}

Refusal offDisplay(Point point) {
    if (MouseUser::isOnSomeDisplay(point)) return std::nullopt;
    return described(point) + " is off every display";
}

}  // namespace

bool MouseUser::isOnSomeDisplay(Point point) {
    const auto& desktop = platform::Desktop::shared();
    // Each display's frame is converted to global bounds before the test, since points arrive in
    // global coordinates.
    for (const auto& display : desktop.displays()) {
        if (desktop.boundsFromFrame(display.frame).contains(point)) return true;
    }
    return false;
}

Refusal MouseUser::move(Point to) {
    platform::assertMainThread();
    if (auto refusal = offDisplay(to)) return refusal;
    if (held_) {
        mouse().dragTo(to);
    } else {
        mouse().moveTo(to);
    }
    return std::nullopt;
}

Refusal MouseUser::refuseWhileHeld() const {
    if (held_) return "the button is held down: \"mouse up\" first";
    return std::nullopt;
}

Refusal MouseUser::click(Point at) {
    if (auto refusal = refuseWhileHeld()) return refusal;
    if (auto refusal = offDisplay(at)) return refusal;
    if (auto refusal = move(at)) return refusal;
    // The beep count is read before the click, so only a beep caused by this click leads to a
    // refusal.
    const int beeps = platform::Sound::beepCount();
    mouse().press(EventType::leftMouseDown);
    mouse().press(EventType::leftMouseUp);
    // The system beeps at a click on a window that a modal one holds back.
    if (platform::Sound::beepCount() > beeps) return "the window takes no clicks now";
    return std::nullopt;
}

Refusal MouseUser::clickMiddleOf(platform::Rect screenFrame) {
    const auto bounds = platform::Desktop::shared().boundsFromFrame(screenFrame);
    return click({bounds.midX(), bounds.midY()});
}

Refusal MouseUser::drag(Point from, Point to) {
    if (auto refusal = refuseWhileHeld()) return refusal;
    // The end point is checked here and the start point inside move, so neither end can lie off
    // every display.
    if (auto refusal = offDisplay(to)) return refusal;
    if (auto refusal = move(from)) return refusal;
    mouse().press(EventType::leftMouseDown);
    // Steps land at fractions 0.25, 0.5, 0.75 and 1 of the way. From (0, 0) to (100, 40) they
    // reach (25, 10), (50, 20), (75, 30) and (100, 40).
    for (int step = 1; step <= kDragSteps; ++step) {
        const double share = static_cast<double>(step) / kDragSteps;
        mouse().dragTo({from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share});
    }
    mouse().press(EventType::leftMouseUp);
    return std::nullopt;
}

Refusal MouseUser::buttonDown(Point at) {
    if (auto refusal = refuseWhileHeld()) return refusal;
    if (auto refusal = move(at)) return refusal;
    mouse().press(EventType::leftMouseDown);
    // Set only after the press, so a refused move leaves held_ false.
    held_ = true;
    return std::nullopt;
}

Refusal MouseUser::buttonUp() {
    platform::assertMainThread();
    if (!held_) return "the button is not held down";
    // Cleared before the release, so the next move is a plain move.
    held_ = false;
    mouse().press(EventType::leftMouseUp);
    return std::nullopt;
}

}  // namespace zelvana::driver
