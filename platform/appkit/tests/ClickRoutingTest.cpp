#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/appkit/Application.hpp"
#include "platform/appkit/Button.hpp"
#include "platform/appkit/Popover.hpp"
#include "platform/appkit/Slider.hpp"
#include "platform/appkit/Sound.hpp"
#include "platform/appkit/ViewController.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/simulator/Mouse.hpp"
#include "platform/testing/SimulatedInput.hpp"
#include "platform/testing/TwoDisplayTest.hpp"

namespace zelvana::platform {
namespace {

// A panel runs a modal session, as the grid panel does while shown; a
// popover shown from it holds a button. The person clicks with the mouse.
class ModalClicksTest : public testing::TwoDisplayTest {
protected:
    ModalClicksTest() {
        testing::resetSimulatedInput();
        Sound::resetForTesting();
        panel.setContentView(std::make_shared<View>(Rect::make(0, 0, 300, 200)));
        panel.contentView()->addSubview(anchor);
        session = app.beginModalSession(panel);
        auto content = std::make_shared<ViewController>();
        content->setView(std::make_shared<View>(Rect::make(0, 0, 120, 40)));
        content->view()->addSubview(button);
        button->setCallback([this](Button&) { ++clicks; });
        popover->setContentViewController(content);
        popover->show(Rect{}, *anchor, RectEdge::maxX);
    }
    ~ModalClicksTest() override {
        popover->close();
        if (session) app.endModalSession(*session);
        testing::resetSimulatedInput();
    }

    Application& app = Application::shared();
    Window panel{Rect::make(200, 300, 300, 200), Window::Style::nonactivatingPanel,
                 Window::BackingStore::buffered, false};
    std::shared_ptr<View> anchor = std::make_shared<View>(Rect::make(260, 80, 30, 16));
    std::shared_ptr<Button> button = [] {
        auto made = std::make_shared<Button>("OK", "");
        made->setFrame(Rect::make(10, 10, 100, 22));
        return made;
    }();
    std::shared_ptr<Popover> popover = std::make_shared<Popover>();
    std::optional<ModalSession> session;
    int clicks = 0;
};

TEST_F(ModalClicksTest, APopoverShownFromTheModalWindowTakesClicksAsPartOfItsSession) {
    ASSERT_EQ(popover->window()->parentWindow(), &panel);
    testing::clickMiddleOf(*button);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Sound::beepCount(), 0);

    popover->close();
    EXPECT_EQ(popover->window(), nullptr);
    EXPECT_TRUE(panel.childWindows().empty()) << "a closed popover leaves its anchor's window";
}

TEST_F(ModalClicksTest, AnApplicationModalAlertHoldsBackThePanelAndItsPopoverUntilItEnds) {
    const Point onButton = testing::middleOnScreen(*button);
    const Point onPanel{panel.frame().minX() + 20, panel.frame().minY() + 20};
    Window alert{Rect::make(900, 600, 260, 120)};
    alert.setContentView(std::make_shared<View>(Rect::make(0, 0, 260, 120)));
    const ModalSession alertSession = app.beginModalSession(alert);
    Window other{Rect::make(1300, 100, 200, 100)};  // of no session
    other.setContentView(std::make_shared<View>(Rect::make(0, 0, 200, 100)));
    other.orderFront(nullptr);

    testing::clickOnScreen(onButton);
    testing::clickOnScreen(onPanel);
    testing::clickOnScreen({1350, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Sound::beepCount(), 3) << "each click beeps and goes nowhere";

    app.endModalSession(alertSession);
    testing::clickOnScreen(onButton);
    EXPECT_EQ(clicks, 1) << "back in the panel's session";
    testing::clickOnScreen({1350, 150});
    EXPECT_EQ(Sound::beepCount(), 4) << "still outside it";
}

// A view that counts the presses, drags and releases it gets.
class CountingView : public View {
public:
    using View::View;
    void mouseDown(const Event&) override { ++events; }
    void mouseDragged(const Event&) override { ++events; }
    void mouseUp(const Event&) override { ++events; }
    int events = 0;
};

class PressedWindowTest : public testing::TwoDisplayTest {
protected:
    PressedWindowTest() {
        testing::resetSimulatedInput();
        Application::shared().activate(true);
        for (Window* window : {&first, &second}) window->orderFront(nullptr);
        first.setContentView(std::make_shared<View>(Rect::make(0, 0, 200, 100)));
        first.contentView()->addSubview(slider);
        second.setContentView(other);
    }
    ~PressedWindowTest() override { testing::resetSimulatedInput(); }

    Window first{Rect::make(100, 500, 200, 100), Window::Style::borderless,
                 Window::BackingStore::buffered, false};
    Window second{Rect::make(300, 500, 200, 100), Window::Style::borderless,
                  Window::BackingStore::buffered, false};
    std::shared_ptr<Slider> slider = std::make_shared<Slider>(Rect::make(20, 40, 160, 20));
    std::shared_ptr<CountingView> other =
        std::make_shared<CountingView>(Rect::make(0, 0, 200, 100));
};

TEST_F(PressedWindowTest, TheDragsAndReleaseOfAPressGoToItsWindowWhereverThePointerGoes) {
    auto& mouse = Mouse::shared();
    const Point knob = desktop.boundsFromFrame(Rect{testing::middleOnScreen(*slider), {}}).origin;
    mouse.moveTo(knob);
    mouse.press(EventType::leftMouseDown);
    mouse.dragTo({knob.x + 150, knob.y});  // over the second window
    EXPECT_EQ(slider->doubleValue(), 1);
    mouse.dragTo({knob.x + 150, knob.y + 300});  // over no window
    mouse.dragTo({knob.x - 20, knob.y + 300});
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 0.375);
    mouse.dragTo({knob.x + 150, knob.y});
    mouse.press(EventType::leftMouseUp);
    EXPECT_EQ(slider->doubleValue(), 1);
    EXPECT_EQ(other->events, 0) << "the window under the pointer got none of them";

    mouse.press(EventType::leftMouseDown);
    mouse.press(EventType::leftMouseUp);
    EXPECT_EQ(other->events, 2) << "a press of its own reaches it";
}

TEST(WindowFamilyTest, AChildHasOneParentAndNeitherPointsAtTheOtherOnceOneGoes) {
    Window first;
    Window second;
    auto child = std::make_unique<Window>();
    first.addChildWindow(*child);
    second.addChildWindow(*child);
    EXPECT_EQ(child->parentWindow(), &second);
    EXPECT_TRUE(first.childWindows().empty());
    child->addChildWindow(second);  // would hang second below itself
    EXPECT_EQ(second.parentWindow(), nullptr);
    EXPECT_TRUE(child->childWindows().empty());
    EXPECT_TRUE(child->isWithin(second));
    EXPECT_FALSE(child->isWithin(first));

    child.reset();
    EXPECT_TRUE(second.childWindows().empty());
    auto parent = std::make_unique<Window>();
    parent->addChildWindow(first);
    parent.reset();
    EXPECT_EQ(first.parentWindow(), nullptr);
}

}  // namespace
}  // namespace zelvana::platform
