/*
 * Shows a view controller's view in a child window of an anchor view's window, beside a rectangle
 * of that view, with an arrow pointing at it. show makes the window once and places it on the
 * preferred edge, on the opposite edge, or slid to fit the screen's visible frame. It then lists
 * the popover as shown, holds a strong reference to it and installs click monitors. close undoes
 * these steps, telling the delegate before and after. Clicks outside, the window's cancel and
 * close() end the showing as far as the behaviour allows.
 */
#include "platform/appkit/Popover.hpp"

#include <algorithm>

#include "platform/appkit/Event.hpp"
#include "platform/appkit/PopoverWindow.hpp"
#include "platform/appkit/Screen.hpp"
#include "platform/appkit/View.hpp"
#include "platform/appkit/ViewController.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/core/MainThread.hpp"

namespace zelvana::platform {

namespace {

bool isEmpty(Rect rect) {
    return !(rect.width() > 0) && !(rect.height() > 0);
}

// maxY comes through to the final return, so every edge maps to its opposite.
RectEdge opposite(RectEdge edge) {
    switch (edge) {
        case RectEdge::minX:
            return RectEdge::maxX;
        case RectEdge::maxX:
            return RectEdge::minX;
        case RectEdge::minY:
            return RectEdge::maxY;
        case RectEdge::maxY:
            break;
    }
    return RectEdge::minY;
}

// These are the top and bottom edges: beside them the popover lies above or below the rectangle
// and slides sideways.
bool isHorizontal(RectEdge edge) {
    return edge == RectEdge::minY || edge == RectEdge::maxY;
}

// `start` moved as little as it takes for `length` to lie in [low, high];
// from `low` when it cannot.
double slid(double start, double length, double low, double high) {
    return std::max(low, std::min(start, high - length));
}

// The first view, in tree order, that takes keys.
View* firstKeyView(View& view) {
    if (view.isHidden()) return nullptr;
    if (view.acceptsFirstResponder()) return &view;
    for (const auto& subview : view.subviews()) {
        if (View* found = firstKeyView(*subview)) return found;
    }
    return nullptr;
}

// Raw pointers to the popovers now shown, in showing order; close and the destructor take them
// out.
std::vector<Popover*>& shownList() {
    static auto* shown = new std::vector<Popover*>();  // popovers may outlive statics
    return *shown;
}

// Removes every entry for the popover, and does nothing when there is none.
void forget(const Popover* popover) {
    std::erase(shownList(), popover);
}

}  // namespace

Popover::Popover() = default;

// Does not call close(), so the delegate hears nothing. The monitors are cancelled so that no
// callback reaches a destroyed popover.
Popover::~Popover() {
    forget(this);
    clickMonitor_.cancel();
    clickElsewhereMonitor_.cancel();
    if (window_) window_->orderOut(nullptr);
}

// The window outlives a showing and is kept for the next one, but reads as none while the popover
// is hidden.
Window* Popover::window() const {
    return shown_ ? window_.get() : nullptr;
}

void Popover::setContentViewController(std::shared_ptr<ViewController> controller) {
    platform::assertMainThread();
    content_ = std::move(controller);
    // A window that already exists takes the new content at once, whether it is shown or not.
    if (window_) window_->setContentViewController(content_);
}

Size Popover::shownSize() const {
    // An explicit content size counts only when both of its sides are positive. Otherwise the
    // content's fitting size is used, or zero when there is no content.
    if (contentSize_.width > 0 && contentSize_.height > 0) return contentSize_;
    return content_ ? content_->view()->fittingSize() : Size{};
}

Rect Popover::frameBeside(Rect r, RectEdge edge, const std::optional<Rect>& area) const {
    // Screen coordinates: y up, so a view's maxY (bottom) edge is the lower one.
    const Size s = shownSize();
    // The window's extra arrowLength lies on the axis pointing toward the rectangle: across for
    // side edges, along for top and bottom ones.
    const Size across{s.width + arrowLength, s.height};
    const Size along{s.width, s.height + arrowLength};
    // midX and midY centre the content on the rectangle. Example: a rectangle at x 100 that is 40
    // wide, with content 200 wide, gives midX 100 + 20 - 100 = 20.
    const double midX = r.minX() + r.width() / 2 - s.width / 2;
    const double midY = r.minY() + r.height() / 2 - s.height / 2;
    Rect frame;
    switch (edge) {
        case RectEdge::maxX:
            frame = Rect{{r.maxX(), midY}, across};
            break;
        case RectEdge::minX:
            frame = Rect{{r.minX() - across.width, midY}, across};
            break;
        case RectEdge::minY:
            frame = Rect{{midX, r.maxY()}, along};
            break;
        case RectEdge::maxY:
            frame = Rect{{midX, r.minY() - along.height}, along};
            break;
    }
    if (!area) return frame;
    // Only the position along the edge is slid into the area; whether the frame fits away from the
    // rectangle is left to place.
    if (isHorizontal(edge)) {
        frame.origin.x = slid(frame.minX(), frame.width(), area->minX(), area->maxX());
    } else {
        frame.origin.y = slid(frame.minY(), frame.height(), area->minY(), area->maxY());
    }
    return frame;
}

std::unique_ptr<PopoverWindow> Popover::makeWindow(const Window& anchorWindow) {
    // Shown from a non-activating panel, it takes the keys as its panel does,
    // while another application stays active.
    const auto* panel = dynamic_cast<const Panel*>(&anchorWindow);
    // Anything other than a nonactivating panel gets a borderless window.
    const bool nonactivating = panel && panel->isNonactivating();
    return std::make_unique<PopoverWindow>(nonactivating ? Window::Style::nonactivatingPanel
                                                         : Window::Style::borderless);
}

void Popover::show(Rect rect, View& view, RectEdge preferredEdge) {
    assertMainThread();
    Window* anchorWindow = view.window();
    if (!anchorWindow) return;
    const Rect local = isEmpty(rect) ? view.bounds() : rect;
    const Rect onScreen = anchorWindow->convertRectToScreen(view.convertRectToView(local, nullptr));
    const auto screen = anchorWindow->screen();
    const auto area = screen ? std::optional(screen->visibleFrame()) : std::nullopt;
    if (!window_) {
        window_ = makeWindow(*anchorWindow);
        window_->setContentViewController(content_);
        // The callback holds only a weak reference, so it does nothing once the popover is gone.
        window_->setOnCancel([weak = weak_.ref()] {
            if (Popover* popover = weak.get()) popover->cancelOperation();
        });
    }
    // Its window hangs from the anchor's, and so belongs to the anchor's modal session.
    anchorWindow->addChildWindow(*window_);
    // Measured before the window appears, so it can be compared afterwards.
    const Size size = shownSize();
    place(onScreen, preferredEdge, area);
    anchor_ = view.sharedView();
    // A popover that is already shown is only moved and re-anchored; it is not listed, retained or
    // watched a second time.
    if (!shown_) {
        shown_ = true;
        shownList().push_back(this);
        // Keeps the popover alive while it is shown; this stays empty when no shared_ptr owns the
        // popover.
        keepAlive_ = weak_from_this().lock();
        watchClicksOutside();
    }
    window_->orderFront(nullptr);
    // The content may have grown as it appeared.
    if (shownSize() != size) place(onScreen, preferredEdge, area);
    // Key focus goes to the popover's window, then to its first view that takes keys, if there is
    // one.
    window_->makeKeyWindow();
    if (View* content = window_->contentView()) {
        if (View* keyView = firstKeyView(*content)) window_->makeFirstResponder(keyView);
    }
}

void Popover::place(Rect onScreen, RectEdge preferredEdge, const std::optional<Rect>& area) {
    // Uses the preferred edge if its frame fits the area, otherwise the opposite edge if that one
    // fits, and otherwise the preferred edge slid into the area on both axes. With no area, the
    // preferred frame stands.
    RectEdge edge = preferredEdge;
    Rect frame = frameBeside(onScreen, edge, area);
    if (area && !area->contains(frame)) {
        const Rect other = frameBeside(onScreen, opposite(edge), area);
        if (area->contains(other)) {
            edge = opposite(edge);
            frame = other;
        } else {
            // No room on either side: as much of it as fits, on the preferred side.
            frame.origin = {slid(frame.minX(), frame.width(), area->minX(), area->maxX()),
                            slid(frame.minY(), frame.height(), area->minY(), area->maxY())};
        }
    }
    // The frame is set before the arrow is placed within it. Example: a rectangle starting at x
    // 100, 40 wide, under a frame at x 60 puts the arrow 60 points from the window's left. For
    // side edges the distance is measured down from the frame's top, because screen y grows
    // upward.
    window_->setFrame(frame);
    // The arrow points at the middle of the rectangle's edge, from the window's left (top).
    window_->pointAt(edge, isHorizontal(edge)
                               ? onScreen.minX() + onScreen.width() / 2 - frame.minX()
                               : frame.maxY() - (onScreen.minY() + onScreen.height() / 2));
}

void Popover::watchClicksOutside() {
    // The application-defined behaviour installs no monitors, and the popover closes only when
    // told to.
    if (behavior_ == Behavior::applicationDefined) return;
    const EventTypeMask clicks =
        eventMaskFor(EventType::leftMouseDown) | eventMaskFor(EventType::rightMouseDown);
    // Sees clicks in this application; the event is returned unchanged, so the click still reaches
    // its target.
    clickMonitor_ = Event::addLocalMonitor(clicks, [weak = weak_.ref()](const Event& event) {
        if (Popover* popover = weak.get()) popover->clickedAt(event.window);
        return event;
    });
    // A transient one also closes at a click in another application, the menu bar's included.
    if (behavior_ != Behavior::transient) return;
    // Held in a member so that close and the destructor can cancel it.
    clickElsewhereMonitor_ = Event::addGlobalMonitor(clicks, [weak = weak_.ref()](const Event&) {
        if (Popover* popover = weak.get()) popover->close();
    });
}

void Popover::clickedAt(const Window* window) {
    // Clicks in the popover's own window never close it.
    if (!shown_ || window == window_.get()) return;
    const auto anchor = anchor_.lock();
    const Window* anchorWindow = anchor ? anchor->window() : nullptr;
    // A transient popover closes at a click in any other window; the other closing behaviours
    // close only at a click in the anchor's window.
    if (behavior_ == Behavior::transient || window == anchorWindow) close();
}

void Popover::cancelOperation() {
    if (behavior_ != Behavior::applicationDefined) close();
}

void Popover::close() {
    assertMainThread();
    // The popover is marked hidden before the delegate is called, so a second call, even one from
    // the delegate, returns here at once.
    if (!shown_) return;
    // Held until the end: the delegate may drop the last other reference.
    const auto self = std::exchange(keepAlive_, nullptr);
    shown_ = false;
    forget(this);
    if (delegate_) delegate_->popoverWillClose(*this);
    clickMonitor_.cancel();
    clickElsewhereMonitor_.cancel();
    // Read before the window is ordered out; key status goes back to the anchor's window only when
    // the popover held it.
    const bool wasKey = window_->isKeyWindow();
    window_->makeFirstResponder(nullptr);
    window_->orderOut(nullptr);
    // Detached from the anchor's window; show attaches it again.
    if (Window* parent = window_->parentWindow()) parent->removeChildWindow(*window_);
    if (const auto anchor = anchor_.lock(); anchor && wasKey) {
        Window* anchorWindow = anchor->window();
        if (anchorWindow && anchorWindow->isVisible()) anchorWindow->makeKeyWindow();
    }
    // The delegate hears last, once the window is gone and focus has been restored; `self` then
    // releases the popover's hold on itself as close returns.
    if (delegate_) delegate_->popoverDidClose(*this);
}

// Returns a copy, so callers may close popovers while walking through it.
std::vector<Popover*> Popover::shownPopovers() {
    assertMainThread();
    return shownList();
}

}  // namespace zelvana::platform
