/*
 * Implements the headless window: how its frame maps to its content rectangle and to global
 * coordinates, how it is ordered on and off screen, and how it hands events to its views. Every
 * frame change goes through setFrame, which constrains the frame, resizes the content view with
 * fitContentView, then tells the window server and the screen observers in frameDidChange. Key and
 * main status live both in each window's flags and in the file-level pointers, and the key or main
 * window that gives way resigns before the new one takes over. sendEvent records the event for
 * currentEvent, offers a key down to key-equivalent buttons before the first responder, and
 * remembers the pressed view so that later drags and the release reach it.
 */
#include "platform/appkit/Window.hpp"

#include <algorithm>
#include <utility>

#include "platform/appkit/Application.hpp"
#include "platform/appkit/Button.hpp"
#include "platform/appkit/Coder.hpp"
#include "platform/appkit/TextView.hpp"
#include "platform/appkit/View.hpp"
#include "platform/appkit/ViewController.hpp"
#include "platform/appkit/VirtualKeyCodes.hpp"
#include "platform/appkit/WindowController.hpp"
#include "platform/appkit/WindowDelegate.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/foundation/NotificationCenter.hpp"

namespace zelvana::platform {

namespace {

// Set by becomeKeyWindow and becomeMainWindow, cleared by the matching resign and by the
// destructor, so they never point at a destroyed window.
Window* currentKeyWindow = nullptr;
Window* currentMainWindow = nullptr;
// The event a window is handing to its views.
const Event* handedOn = nullptr;

// Both absent counts as the same; only one absent counts as different; otherwise Screen equality
// decides. With `a` absent, the `!a` short-circuit runs only once both are known to be absent.
bool sameScreen(const std::optional<Screen>& a, const std::optional<Screen>& b) {
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// The title bar a style puts above the content.
double titleBarOf(Window::StyleMask style) {
    // A full-size content view reaches under the bar, so it takes no height. For example, titled
    // gives titleBarHeight, titled with fullSizeContentView gives 0, and borderless gives 0.
    const bool barAbove = style.contains(Window::Style::titled) &&
                          !style.contains(Window::Style::fullSizeContentView);
    return barAbove ? Window::titleBarHeight : 0;
}

Rect withTitleBar(Rect content, Window::StyleMask style) {
    // Only the height grows, and the origin is kept. The frame's origin is bottom-left, so the bar
    // sits on top of the content.
    return Rect{content.origin, {content.width(), content.height() + titleBarOf(style)}};
}

}  // namespace

Window::Window() : Window(Rect{}) {}

Window::Window(Rect frame) : windowNumber_(WindowServer::newWindowNumber()), frame_(frame) {
    if (WindowServer* server = WindowServer::current()) server->windowCreated(*this);
    // Seeded here so that the first refreshScreen reports only a real change of display.
    lastScreen_ = screen();
}

Window::Window(Rect contentRect, StyleMask styleMask, int /*backing*/, bool /*defer*/)
    : Window(withTitleBar(contentRect, styleMask)) {
    // Set after the delegated constructor; the frame it received was already grown by this style's
    // title bar.
    styleMask_ = styleMask;
}

// Unlinks sheet, parent and child relations on both sides and clears the file-level key, main and
// under-pointer pointers. After this, nothing shown here still points at this window.
Window::~Window() {
    if (attachedSheet_) attachedSheet_->sheetParent_ = nullptr;
    if (sheetParent_) sheetParent_->attachedSheet_ = nullptr;
    if (parentWindow_) parentWindow_->removeChildWindow(*this);
    for (Window* child : childWindows_) child->parentWindow_ = nullptr;
    Application::shared().windowWillBeDestroyed(*this);
    if (currentKeyWindow == this) currentKeyWindow = nullptr;
    if (currentMainWindow == this) currentMainWindow = nullptr;
    if (underPointer_ == this) underPointer_ = nullptr;
    if (WindowServer* server = WindowServer::current()) server->windowDestroyed(*this);
    // The content view may outlive the window through its controller.
    if (contentView_) {
        contentView_->setWindow(nullptr);
        // The window is already null here, so the tree's viewDidMoveToWindow sees it has left.
        contentView_->windowChangedFrom(this);
    }
}

Window* Window::keyWindow() {
    platform::assertMainThread();
    return currentKeyWindow;
}

Window* Window::mainWindow() {
    platform::assertMainThread();
    return currentMainWindow;
}

void Window::setFrame(Rect frame) {
    platform::assertMainThread();
    // Only a size change of a shown window is constrained. A pure move, or any change while the
    // window is hidden, keeps the proposed frame.
    if (visible_ && frame.size != frame_.size) frame = constrained(frame);
    // An unchanged frame returns here, so the delegate, the server and the observers hear nothing.
    if (frame == frame_) return;
    const bool moves = frame.origin != frame_.origin;
    // The delegate hears of moves only. A resize with the same origin calls neither windowWillMove
    // nor windowDidMove.
    if (moves && delegate_) delegate_->windowWillMove();
    frame_ = frame;
    fitContentView();
    frameDidChange();
    if (moves && delegate_) delegate_->windowDidMove();
}

void Window::setFrameOrigin(Point origin) {
    platform::assertMainThread();
    setFrame(Rect{origin, frame_.size});
}

void Window::setContentSize(Size size) {
    platform::assertMainThread();
    // The content view takes the size first. setFrame's fitContentView then finds the size already
    // matching, unless constraining changed the frame.
    if (contentView_) {
        contentView_->setFrameSize(size);
        contentView_->layout();
    }
    // The origin is kept. For example, size 400x300 on a titled window without insets gives a
    // frame of 400 by 300 plus titleBarHeight.
    setFrame(Rect{frame_.origin, frameRectForContentRect(Rect{{}, size}).size});
}

void Window::fitContentView() {
    // The content view fills its rectangle, as it follows a resize of the window.
    const Size size = contentRectForFrameRect(frame_).size;
    // Laid out only when the size really differs, so a style change that keeps the content size
    // does not lay out again.
    if (contentView_ && contentView_->frame().size != size) {
        contentView_->setFrameSize(size);
        contentView_->layout();
    }
}

Rect Window::contentRectForFrameRect(Rect frame) const {
    const EdgeInsets insets = contentInsets();
    const double top = insets.top + titleBarOf(styleMask_);
    // The origin is bottom-left, so the content starts above the bottom inset, and the title bar
    // and top inset come off the top. Widths and heights are clamped at zero, so a frame smaller
    // than its chrome gives an empty content rectangle.
    return Rect::make(frame.minX() + insets.left, frame.minY() + insets.bottom,
                      std::max(0.0, frame.width() - insets.left - insets.right),
                      std::max(0.0, frame.height() - top - insets.bottom));
}

Rect Window::frameRectForContentRect(Rect content) const {
    const EdgeInsets insets = contentInsets();
    const double top = insets.top + titleBarOf(styleMask_);
    // The inverse, without clamping. A round trip gives back the same frame only when
    // contentRectForFrameRect did not clamp.
    return Rect::make(content.minX() - insets.left, content.minY() - insets.bottom,
                      content.width() + insets.left + insets.right,
                      content.height() + top + insets.bottom);
}

void Window::setStyleMask(StyleMask mask) {
    platform::assertMainThread();
    // The frame is kept, so the content rectangle grows or shrinks by the title bar and the
    // content view follows.
    styleMask_ = mask;
    fitContentView();
}

std::optional<Screen> Window::centeringScreen() const {
    // A window not on screen yet belongs to no display: the system centres it
    // on the main one, wherever its last frame lay.
    const auto own = visible_ ? screen() : std::nullopt;
    return own ? own : Screen::main();
}

void Window::center() {
    platform::assertMainThread();
    const auto screen = centeringScreen();
    // Without any screen the window stays where it is.
    if (!screen) return;
    const Rect area = screen->visibleFrame();
    const double freeHeight = area.height() - frame_.height();
    // Horizontally centred. Vertically the origin sits at two thirds of the free height, so the
    // gap above is half the gap below. For example, a visible frame of height 900 at y 0 and a
    // window 300 tall leave 600 free: origin y 400, with 200 above and 400 below.
    setFrameOrigin(
        Point{area.minX() + (area.width() - frame_.width()) / 2, area.minY() + freeHeight * 2 / 3});
}

Rect Window::convertRectToScreen(Rect rect) const {
    const Rect content = contentRectForFrameRect(frame_);
    // Flips y down into y up against the content's top. For example, content (100,100,400,300) has
    // maxY 400; the rect (10,20,50,30) has maxY 50 and lands at screen origin (110,350).
    return Rect{{content.minX() + rect.minX(), content.maxY() - rect.maxY()}, rect.size};
}

Point Window::convertPointToScreen(Point point) const {
    const Rect content = contentRectForFrameRect(frame_);
    return Point{content.minX() + point.x, content.maxY() - point.y};
}

Point Window::convertPointFromScreen(Point point) const {
    const Rect content = contentRectForFrameRect(frame_);
    // The flip is its own inverse, so this mirrors convertPointToScreen against the same content
    // maxY.
    return Point{point.x - content.minX(), content.maxY() - point.y};
}

void Window::frameDidChange() {
    // Runs after each frame change that got past setFrame's equality check. The server is told
    // before the screen observers.
    if (WindowServer* server = WindowServer::current()) server->windowChanged(*this);
    refreshScreen();
}

std::optional<Screen> Window::screen() const {
    const WindowServer* server = WindowServer::current();
    if (!server) return std::nullopt;
    const auto generation = server->screensGeneration();
    const auto& found = foundScreen_;
    // The cached answer is reused while the server, its screens generation and the frame all
    // match. Any change asks the server again. Without a server the cache is left as it is.
    if (!found || found->server != server || found->generation != generation ||
        found->frame != frame_) {
        foundScreen_ = FoundScreen{server, generation, frame_, server->screenForFrame(frame_)};
    }
    return foundScreen_->screen;
}

Subscription Window::observeScreen(ScreenObserver observer) {
    platform::assertMainThread();
    return screenObservers_.add(std::move(observer));
}

void Window::refreshScreen() {
    platform::assertMainThread();
    auto now = screen();
    // On the same display, only the stored value is refreshed and nothing is emitted.
    if (sameScreen(now, lastScreen_)) {
        lastScreen_ = std::move(now);  // the same display, perhaps with a new frame
        return;
    }
    // lastScreen_ is updated before the emit, so a nested refreshScreen from an observer sees no
    // change and does not emit again.
    const auto old = std::exchange(lastScreen_, now);
    // Observers may end observations, their own included, while being told.
    screenObservers_.emit(old, now);
}

void Window::setCollectionBehavior(CollectionBehaviors behavior) {
    platform::assertMainThread();
    collectionBehavior_ = behavior;
    if (WindowServer* server = WindowServer::current()) server->windowChanged(*this);
}

void Window::encodeRestorableStateWithCoder(Coder& coder) const {
    coder.encodeRect(Coder::frameKey, frame_);
}

void Window::restoreStateWithCoder(const Coder& coder) {
    platform::assertMainThread();
    // Goes through setFrame, so constraints and the delegate's move calls apply. Without a saved
    // frame nothing changes.
    if (auto frame = coder.decodeRect(Coder::frameKey)) setFrame(*frame);
}

void Window::setIsVisible(bool visible) {
    platform::assertMainThread();
    if (visible) {
        orderFront(nullptr);
    } else {
        orderOut(nullptr);
    }
}

void Window::orderFront(const ActionSender* /*sender*/) {
    platform::assertMainThread();
    // willShow runs before the server orders the window and didShow after, so the controller hears
    // viewWillAppear before it is on screen and viewDidAppear after.
    const auto appearing = willShow();
    if (WindowServer* server = WindowServer::current())
        server->windowOrderedFront(*this, WindowServer::Ordering::frontOnly);
    didShow(appearing);
}

void Window::makeKeyAndOrderFront(const ActionSender* /*sender*/) {
    platform::assertMainThread();
    const auto appearing = willShow();
    if (WindowServer* server = WindowServer::current())
        server->windowOrderedFront(*this, WindowServer::Ordering::frontAndKey);
    // Key before main; each is skipped when the window's canBecome answer refuses.
    makeKeyWindow();
    makeMainWindow();
    didShow(appearing);
}

std::shared_ptr<ViewController> Window::willShow() {
    // Held across the ordering: a controller may replace itself while it appears.
    auto appearing = visible_ ? nullptr : contentViewController_;
    if (appearing) appearing->viewWillAppear();
    // A window coming on screen for the first time lays out the views it was
    // given before they are drawn; later, whoever changes them lays them out.
    if (orderFrontCount_ == 0 && contentView_) contentView_->layout();
    // This is constrained here because setFrame constrains only shown windows. visible_ is still
    // false at this point, so setFrame does not constrain a second time.
    if (!visible_) setFrame(constrained(frame_));
    visible_ = true;
    closed_ = false;
    // Counts every ordering front, including ones of an already shown window; the zero check above
    // relies on it.
    ++orderFrontCount_;
    return appearing;
}

void Window::didShow(const std::shared_ptr<ViewController>& appearing) {
    if (appearing) appearing->viewDidAppear();
}

void Window::orderOut(const ActionSender* /*sender*/) {
    platform::assertMainThread();
    // Only a shown window's controller hears of disappearing, but a hidden window still resigns
    // key and main and is ordered out with the server.
    const auto disappearing = visible_ ? contentViewController_ : nullptr;
    if (disappearing) disappearing->viewWillDisappear();
    visible_ = false;
    if (key_) resignKeyWindow();
    if (main_) resignMainWindow();
    if (WindowServer* server = WindowServer::current()) server->windowOrderedOut(*this);
    if (disappearing) disappearing->viewDidDisappear();
}

void Window::close() {
    platform::assertMainThread();
    // Whatever the delegate does while the window closes cannot close it twice.
    if (closing_) return;
    // closed_ is set only after orderOut, and willShow clears it again when the window is next
    // shown.
    closing_ = true;
    if (delegate_) delegate_->windowWillClose();
    orderOut(nullptr);
    closed_ = true;
    closing_ = false;
    if (WindowServer* server = WindowServer::current()) server->windowClosed(*this);
}

bool Window::performClose(const ActionSender* /*sender*/) {
    platform::assertMainThread();
    // The window must be closable and its close button must show.
    if (!styleMask_.contains(Style::closable) || isStandardWindowButtonHidden(ButtonType::close)) {
        return false;
    }
    close();
    return true;
}

bool Window::isOnActiveSpace() const {
    const WindowServer* server = WindowServer::current();
    // Without a window server there is one space, and a shown window is on it.
    return server ? server->isOnActiveSpace(*this) : visible_;
}

void Window::makeKeyWindow() {
    platform::assertMainThread();
    if (key_ || !canBecomeKeyWindow()) return;
    // The previous key window resigns first, so its delegate call and notification come before
    // this window's.
    if (currentKeyWindow && currentKeyWindow != this) currentKeyWindow->resignKeyWindow();
    becomeKeyWindow();
}

void Window::makeMainWindow() {
    platform::assertMainThread();
    if (main_ || !canBecomeMainWindow()) return;
    if (currentMainWindow && currentMainWindow != this) currentMainWindow->resignMainWindow();
    becomeMainWindow();
}

void Window::becomeKeyWindow() {
    platform::assertMainThread();
    key_ = true;
    currentKeyWindow = this;
    if (delegate_) delegate_->windowDidBecomeKey();
    NotificationCenter::defaultCenter().post(didBecomeKeyNotification, this);
}

void Window::resignKeyWindow() {
    platform::assertMainThread();
    key_ = false;
    if (currentKeyWindow == this) currentKeyWindow = nullptr;
    if (delegate_) delegate_->windowDidResignKey();
    NotificationCenter::defaultCenter().post(didResignKeyNotification, this);
}

Window* Window::notifyingWindow(const Notification& notification) {
    // The pointer form of any_cast gives null when the object holds any other type, so a
    // non-window object yields null.
    const auto* window = std::any_cast<Window*>(&notification.object);
    return window ? *window : nullptr;
}

void Window::becomeMainWindow() {
    platform::assertMainThread();
    main_ = true;
    currentMainWindow = this;
}

void Window::resignMainWindow() {
    platform::assertMainThread();
    main_ = false;
    if (currentMainWindow == this) currentMainWindow = nullptr;
}

void Window::setContentViewController(std::shared_ptr<ViewController> controller) {
    platform::assertMainThread();
    // Asking the controller for its view loads it. A null controller leaves the window with no
    // content view.
    std::shared_ptr<View> view = controller ? controller->view() : nullptr;
    // On a shown window one view goes and the other comes.
    const auto leaving = visible_ ? contentViewController_ : nullptr;
    const auto arriving = visible_ ? controller : nullptr;
    if (leaving) leaving->viewWillDisappear();
    if (arriving) arriving->viewWillAppear();
    contentViewController_ = std::move(controller);
    // Captured before setContentView. A view with zero or negative width or height leaves the
    // window frame unchanged.
    const Size size = view ? view->frame().size : Size{};
    setContentView(std::move(view));
    // The window takes the size of the controller's view, when it has one.
    if (size.width > 0 && size.height > 0) {
        setFrame(Rect{frame_.origin, frameRectForContentRect(Rect{{}, size}).size});
    }
    // The disappearing and appearing calls bracket the whole swap, resize included, in will-old,
    // will-new, did-old, did-new order.
    if (leaving) leaving->viewDidDisappear();
    if (arriving) arriving->viewDidAppear();
}

void Window::setContentView(std::shared_ptr<View> view) {
    platform::assertMainThread();
    // The old view is detached and its tree told before the new view is attached.
    if (const auto leaving = std::exchange(contentView_, nullptr)) {
        leaving->setWindow(nullptr);
        leaving->windowChangedFrom(this);
    }
    contentView_ = std::move(view);
    if (!contentView_) return;
    // The new view's previous window is read before this one replaces it, so its tree hears where
    // it came from.
    const Window* oldWindow = contentView_->window();
    contentView_->setWindow(this);
    contentView_->windowChangedFrom(oldWindow);
}

View* Window::firstResponder() const {
    return firstResponder_.lock().get();
}

bool Window::makeFirstResponder(View* view) {
    platform::assertMainThread();
    const auto old = firstResponder_.lock();
    // Asking for the current responder again succeeds without a resign or become call.
    if (old.get() == view) return true;
    if (old && !old->resignFirstResponder()) return false;
    firstResponder_.reset();
    focusRingMask_.reset();
    // From here the old responder has resigned. Any later refusal leaves the window itself as
    // first responder, not the old view.
    if (!view) return true;
    auto shared = view->sharedView();
    // Only a view owned through a shared_ptr can be held through the weak pointer.
    if (!shared || view->window() != this || !view->acceptsFirstResponder()) return false;
    // Set first, so the view finds itself first responder while it takes over.
    firstResponder_ = shared;
    if (!view->becomeFirstResponder()) {
        firstResponder_.reset();
        return false;
    }
    return true;
}

TextView& Window::fieldEditor() {
    platform::assertMainThread();
    // Created on first use and reused for every text field of this window.
    if (!fieldEditor_) fieldEditor_ = std::make_shared<TextView>();
    return *fieldEditor_;
}

namespace {

// The shown, enabled button of the tree whose key equivalent the key is.
Button* buttonForKeyEquivalent(View& view, const Event& event) {
    // A hidden view hides its whole subtree. The search is depth-first in subview order, and the
    // first match wins.
    if (view.isHidden()) return nullptr;
    auto* button = dynamic_cast<Button*>(&view);
    if (button && button->isEnabled() && !button->keyEquivalent().empty() &&
        button->keyEquivalent() == event.charactersIgnoringModifiers &&
        !event.modifierFlags.intersects(Modifier::command | Modifier::option | Modifier::control)) {
        return button;
    }
    for (const auto& subview : view.subviews()) {
        if (Button* found = buttonForKeyEquivalent(*subview, event)) return found;
    }
    return nullptr;
}

}  // namespace

const Event* Window::currentEvent() {
    return handedOn;
}

void Window::sendEvent(const Event& event) {
    platform::assertMainThread();
    // Put back on the way out: events may nest (a click that opens a sheet).
    struct Current {
        const Event* outer;
        ~Current() { handedOn = outer; }
    } current{std::exchange(handedOn, &event)};
    // A key that matches a button's key equivalent reaches that button even while another view is
    // first responder.
    if (event.type == EventType::keyDown && contentView_) {
        // Held while it acts: the click may close the window.
        const auto content = contentView_;
        if (Button* button = buttonForKeyEquivalent(*content, event)) {
            button->performClick();
            return;
        }
    }
    switch (event.type) {
        case EventType::keyDown:
        case EventType::keyUp:
            if (auto responder = firstResponder_.lock()) {
                event.type == EventType::keyDown ? responder->keyDown(event)
                                                 : responder->keyUp(event);
            } else if (event.type == EventType::keyDown) {
                // With no first responder a key up is dropped, since the window takes only key
                // downs.
                keyDown(event);  // the window is its own first responder
            }
            return;
        case EventType::leftMouseDown: {
            // False means a handler let the window go, so no member may be touched after it.
            if (!trackPointerHere(event)) return;
            updateCursor(this, event.locationInWindow);
            // The content view has no superview, so window coordinates serve as its superview
            // coordinates for hitTest.
            View* hit = contentView_ ? contentView_->hitTest(event.locationInWindow) : nullptr;
            auto target = hit ? hit->sharedView() : nullptr;
            // Stored even when null, so a press outside every view sends later drags nowhere
            // rather than to an earlier view.
            mouseDownView_ = target;
            if (!target) return;
            // The view takes the focus before it hears the press.
            if (target->acceptsFirstResponder()) makeFirstResponder(target.get());
            target->mouseDown(event);
            return;
        }
        case EventType::leftMouseDragged:
            if (!trackPointerHere(event)) return;
            if (auto target = mouseDownView_.lock()) target->mouseDragged(event);
            return;
        case EventType::leftMouseUp: {
            const auto alive = weak_.ref();
            // Cleared before delivery. The release goes to the pressed view, and the window is
            // tracked only if mouseUp did not destroy it.
            if (auto target = std::exchange(mouseDownView_, {}).lock()) target->mouseUp(event);
            if (alive) trackPointer(this, event);
            return;
        }
        case EventType::mouseMoved:
            if (trackPointerHere(event)) updateCursor(this, event.locationInWindow);
            return;
        case EventType::scrollWheel: {
            // Held while it runs: the scroll may close the window and release the view.
            View* hit = contentView_ ? contentView_->hitTest(event.locationInWindow) : nullptr;
            // A scroll goes to the view under the pointer, not to the pressed view, and passes
            // through no tracking areas.
            if (auto target = hit ? hit->sharedView() : nullptr) target->scrollWheel(event);
            return;
        }
        default:
            return;
    }
}

bool Window::sendAction(const std::string& action, const ActionSender* sender) {
    platform::assertMainThread();
    // The content view controller is asked first, then the window controller; the result is false
    // when neither handles it.
    if (contentViewController_ && contentViewController_->performAction(action, sender)) {
        return true;
    }
    return windowController_ && windowController_->performAction(action, sender);
}

}  // namespace zelvana::platform
