// What the pointer does to a window's views besides presses: the tracking
// areas it crosses and the shape the cursor rectangles give it.
#include <optional>
#include <utility>
#include <vector>

#include "platform/appkit/Application.hpp"
#include "platform/appkit/Event.hpp"
#include "platform/appkit/Screen.hpp"
#include "platform/appkit/View.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/core/MainThread.hpp"

namespace zelvana::platform {

Window* Window::underPointer_ = nullptr;

namespace {

struct Crossing {
    std::shared_ptr<View> view;
    std::shared_ptr<TrackingArea> area;
};

void collectTrackingAreas(View& view, std::vector<Crossing>& into) {
    if (view.isHidden()) return;
    if (auto shared = view.sharedView()) {
        for (auto& area : view.trackingAreas()) into.push_back({shared, std::move(area)});
    }
    for (const auto& subview : view.subviews()) collectTrackingAreas(*subview, into);
}

// An area reaches no further than its view shows: one that follows the
// visible rectangle is all of it, any other is cut to it.
bool holdsPointer(const View& view, const TrackingArea& area, Point locationInWindow) {
    const Point point = view.convertPointFromView(locationInWindow, nullptr);
    if (!area.options.contains(TrackingOption::inVisibleRect) && !area.rect.contains(point)) {
        return false;
    }
    return view.visibleRect().contains(point);
}

// Whether a cursor rectangle chose the shape now shown.
bool gCursorFromRect = false;

// The shape of the front rectangle holding the location, asking each view
// for its rectangles afresh.
void findCursorRect(View& view, Point locationInWindow, std::optional<Cursor>& shape) {
    if (view.isHidden()) return;
    view.discardCursorRects();
    view.resetCursorRects();
    const Point point = view.convertPointFromView(locationInWindow, nullptr);
    for (const auto& rect : view.cursorRects()) {
        if (rect.rect.contains(point)) shape = rect.cursor;
    }
    const auto subviews = view.subviews();
    for (const auto& subview : subviews) findCursorRect(*subview, locationInWindow, shape);
}

}  // namespace

void Window::updateCursor(Window* window, Point locationInWindow) {
    platform::assertMainThread();
    std::optional<Cursor> shape;
    if (window && window->key_ && window->contentView_) {
        findCursorRect(*window->contentView_, locationInWindow, shape);
    }
    if (shape) {
        shape->set();
        gCursorFromRect = true;
    } else if (std::exchange(gCursorFromRect, false)) {
        Cursor::arrow().set();
    }
}

void Window::trackPointer(Window* window, const Event& event) {
    platform::assertMainThread();
    if (window && !Application::shared().takesPointerEvents(*window)) window = nullptr;
    Window* left = std::exchange(underPointer_, window);
    if (left && left != window) left->updateTrackingAreas(event, Pointer::gone);
    // What the window left did may have closed this one: it is gone from here then.
    if (window && underPointer_ == window) window->updateTrackingAreas(event, Pointer::inside);
}

bool Window::trackPointerHere(const Event& event) {
    const auto alive = weak_.ref();
    trackPointer(this, event);
    return static_cast<bool>(alive);
}

void Window::updateTrackingAreas(const Event& event, Pointer pointer) {
    if (!contentView_) return;
    std::vector<Crossing> areas;
    collectTrackingAreas(*contentView_, areas);
    const auto isActive = [this](const Crossing& crossing) {
        const TrackingOptions options = crossing.area->options;
        return options.contains(TrackingOption::activeAlways) ||
               (options.contains(TrackingOption::activeInKeyWindow) && key_) ||
               (options.contains(TrackingOption::activeInActiveApp) &&
                Application::shared().isActive()) ||
               (options.contains(TrackingOption::activeWhenFirstResponder) &&
                firstResponder() == crossing.view.get());
    };
    const bool dragging = event.type == EventType::leftMouseDragged;
    std::vector<Crossing> exits;
    std::vector<Crossing> enters;
    std::vector<Crossing> moves;
    for (auto& crossing : areas) {
        const TrackingOptions options = crossing.area->options;
        if (!isActive(crossing) ||
            (dragging && !options.contains(TrackingOption::enabledDuringMouseDrag))) {
            continue;
        }
        const bool inside = pointer == Pointer::inside &&
                            holdsPointer(*crossing.view, *crossing.area, event.locationInWindow);
        if (inside && options.contains(TrackingOption::mouseMoved)) moves.push_back(crossing);
        if (inside == crossing.area->mouseInside) continue;
        crossing.area->mouseInside = inside;
        if (options.contains(TrackingOption::mouseEnteredAndExited)) {
            (inside ? enters : exits).push_back(crossing);
        }
    }
    // The crossings carry the event's time, modifiers and place, in this window.
    Event crossingEvent = event;
    crossingEvent.window = this;
    if (pointer == Pointer::gone) {
        crossingEvent.locationInWindow = convertPointFromScreen(Screen::flipped(event.location));
    }
    // Leaving one view comes before entering the next. A handler may close
    // this window, and its owner let it go: the rest then have no window to
    // hear of.
    const auto alive = weak_.ref();
    const auto send = [&](const std::vector<Crossing>& list, EventType type) {
        crossingEvent.type = type;
        for (const auto& crossing : list) {
            if (!alive) return;
            if (crossing.area->removed) continue;
            if (type == EventType::mouseExited) crossing.view->mouseExited(crossingEvent);
            if (type == EventType::mouseEntered) crossing.view->mouseEntered(crossingEvent);
            if (type == EventType::mouseMoved) crossing.view->mouseMoved(crossingEvent);
        }
    };
    send(exits, EventType::mouseExited);
    send(enters, EventType::mouseEntered);
    send(moves, EventType::mouseMoved);
}

}  // namespace zelvana::platform
