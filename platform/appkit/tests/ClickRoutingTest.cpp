/*
 * Checks where clicks and drags from the simulated mouse go: to a popover inside a modal session,
 * to the window a press began in whatever lies under the pointer later, and to what lies under the
 * pointer after the first display moves; a last test checks that windows in a parent-child link
 * unhook from each other. The fixture builds two adjacent borderless windows, left spanning x 100
 * to 300 and right 300 to 500, with a slider and a popover anchor in left and a counting view
 * filling right.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/appkit/Application.hpp"
#include "platform/appkit/Button.hpp"
#include "platform/appkit/Popover.hpp"
#include "platform/appkit/Slider.hpp"
#include "platform/appkit/Sound.hpp"
#include "platform/appkit/ViewController.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/desktop/WindowList.hpp"
#include "platform/input/Cursor.hpp"
#include "platform/simulator/Mouse.hpp"
#include "platform/testing/SimulatedInput.hpp"
#include "platform/testing/TwoDisplayTest.hpp"

namespace zelvana::platform {
namespace {

// A view that counts the pointer's presses, drags and releases.
class CountingView : public View {
public:
    using View::View;
    // Each press, drag or release adds one, so a click counts 2.
    void mouseDown(const Event&) override { ++events; }
    void mouseDragged(const Event&) override { ++events; }
    void mouseUp(const Event&) override { ++events; }
    int events = 0;
};

// Two windows side by side, the left one with a slider and a button; the
// person works them with the simulated mouse.
class ClickRoutingTest : public testing::TwoDisplayTest {
protected:
    // Simulated input and the beep count start from zero, so each test's counts are its own. The
    // button lives in the popover's content, not in either window.
    ClickRoutingTest() {
        testing::resetSimulatedInput();
        Sound::resetForTesting();
        left.setContentView(std::make_shared<View>(Rect::make(0, 0, 200, 100)));
        left.contentView()->addSubview(slider);
        left.contentView()->addSubview(anchor);
        right.setContentView(other);
        for (Window* window : {&left, &right}) window->orderFront(nullptr);
        button->setFrame(Rect::make(10, 10, 100, 22));
        button->setCallback([this](Button&) { ++clicks; });
        auto content = std::make_shared<ViewController>();
        content->setView(std::make_shared<View>(Rect::make(0, 0, 120, 40)));
        content->view()->addSubview(button);
        popover->setContentViewController(content);
    }
    // Closes the popover before the windows go away and resets input for the next test.
    ~ClickRoutingTest() override {
        popover->close();
        testing::resetSimulatedInput();
    }
    // Passes a zero-size rectangle at the point through boundsFromFrame and keeps its origin,
    // giving the coordinates the Mouse calls in these tests take.
    static Point onScreen(Point point) {
        return Desktop::shared().boundsFromFrame(Rect{point, {}}).origin;
    }

    Window left{Rect::make(100, 500, 200, 100), Window::Style::borderless,
                Window::BackingStore::buffered, false};
    Window right{Rect::make(300, 500, 200, 100), Window::Style::borderless,
                 Window::BackingStore::buffered, false};
    std::shared_ptr<Slider> slider = std::make_shared<Slider>(Rect::make(20, 40, 160, 20));
    std::shared_ptr<View> anchor = std::make_shared<View>(Rect::make(20, 70, 30, 16));
    std::shared_ptr<CountingView> other =
        std::make_shared<CountingView>(Rect::make(0, 0, 200, 100));
    std::shared_ptr<Button> button = std::make_shared<Button>("OK", "");
    std::shared_ptr<Popover> popover = std::make_shared<Popover>();
    int clicks = 0;
};

TEST_F(ClickRoutingTest, APopoverOfTheModalWindowTakesClicksUntilANewerSessionHoldsItBack) {
    Application& app = Application::shared();
    // While left is modal, the popover anchored in it counts as part of its session.
    const ModalSession panelSession = app.beginModalSession(left);
    popover->show(Rect{}, *anchor, RectEdge::maxY);
    testing::clickMiddleOf(*button);
    EXPECT_EQ(clicks, 1) << "the popover belongs to its anchor's session";
    EXPECT_EQ(Sound::beepCount(), 0);

    // A second session, on a new window, takes over: clicks on the popover's button, the left
    // window's slider and the right window are all refused.
    Window alert{Rect::make(900, 600, 260, 120)};
    const ModalSession alertSession = app.beginModalSession(alert);
    for (const Point point : {testing::middleOnScreen(*button), testing::middleOnScreen(*slider),
                              testing::middleOnScreen(*other)}) {
        testing::clickOnScreen(point);
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other->events, 0);
    EXPECT_EQ(Sound::beepCount(), 3) << "each click beeps and goes nowhere";

    // Ending the alert's session returns to the panel's: the button works again, but the right
    // window belongs to no session, so its click beeps, making 4.
    app.endModalSession(alertSession);
    testing::clickMiddleOf(*button);
    testing::clickMiddleOf(*other);
    EXPECT_EQ(clicks, 2) << "back in the panel's session";
    EXPECT_EQ(Sound::beepCount(), 4) << "a window of no session is still held back";
    app.endModalSession(panelSession);
    popover->close();
    EXPECT_TRUE(left.childWindows().empty()) << "a closed popover leaves its anchor's window";
}

TEST_F(ClickRoutingTest, TheDragsAndReleaseOfAPressGoToItsWindowWhereverThePointerGoes) {
    auto& mouse = Mouse::shared();
    // The press starts at the slider's middle.
    const Point knob = onScreen(testing::middleOnScreen(*slider));
    mouse.moveTo(knob);
    mouse.press(EventType::leftMouseDown);
    mouse.dragTo({knob.x + 150, knob.y});  // over the right window
    // Dragging far to the right clamps the slider at its maximum.
    EXPECT_EQ(slider->doubleValue(), 1);
    mouse.dragTo({knob.x - 20, knob.y + 300});  // over no window
    // 0.375 is the middle's 0.5 less 20 of the slider's 160 points (20 / 160 = 0.125); the
    // 300-point move downwards leaves the value alone.
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 0.375);
    mouse.dragTo({knob.x + 150, knob.y});
    mouse.press(EventType::leftMouseUp);
    EXPECT_EQ(other->events, 0) << "the window under the pointer got none of them";

    // This press starts over the right window, where the last drag left the pointer, so its down
    // and up both reach other.
    mouse.press(EventType::leftMouseDown);
    mouse.press(EventType::leftMouseUp);
    EXPECT_EQ(other->events, 2) << "a press of its own reaches it";
}

TEST_F(ClickRoutingTest, AClickLandsOnWhatIsUnderItWhereverTheFirstDisplayLies) {
    // The only display now starts at y 200, unlike the fixture's layout, yet the click must still
    // find the view under it.
    desktop.resetForTesting();
    desktop.addDisplay(Display::make(1, Rect::make(0, 200, 1920, 1080), "Raised"));
    right.orderFront(nullptr);
    testing::clickMiddleOf(*other);
    EXPECT_EQ(other->events, 2);
    EXPECT_EQ(mouseLocation(), testing::middleOnScreen(*other)) << "where a menu reads the pointer";
    // The window list at the pointer names right as the window there.
    EXPECT_EQ(WindowList::windowNumberAt(mouseLocation(), 0), right.windowNumber());
}

// Adding parent under its own child is refused, destroying a child drops it from its parent's
// list, and destroying a parent clears its child's parentWindow.
TEST(WindowFamilyTest, NeitherPointsAtTheOtherOnceOneGoesAndNoneHangsBelowItself) {
    Window parent;
    auto child = std::make_unique<Window>();
    parent.addChildWindow(*child);
    child->addChildWindow(parent);
    EXPECT_EQ(parent.parentWindow(), nullptr);
    child.reset();
    EXPECT_TRUE(parent.childWindows().empty());
    auto grandparent = std::make_unique<Window>();
    grandparent->addChildWindow(parent);
    grandparent.reset();
    EXPECT_EQ(parent.parentWindow(), nullptr);
}

}  // namespace
}  // namespace zelvana::platform
