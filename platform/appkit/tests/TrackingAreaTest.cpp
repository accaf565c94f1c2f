/*
 * Checks that a view's tracking area reports crossings and moves only when its activity option
 * allows, given whether the panel is key and the application active. The fixture builds a panel
 * whose view is partly hidden by a clipping box. Each parameterised case sets the key and active
 * state, adds an area over the whole view, runs the same walk and compares the view's log word for
 * word. Two more tests cover an area that follows the visible rect, and a view that closes its own
 * window from inside a handler.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/appkit/Application.hpp"
#include "platform/appkit/Panel.hpp"
#include "platform/appkit/View.hpp"
#include "platform/simulator/Mouse.hpp"
#include "platform/testing/SimulatedInput.hpp"
#include "platform/testing/TwoDisplayTest.hpp"

namespace zelvana::platform {
namespace {

using Option = TrackingOption;

// Writes down the crossings its areas report.
struct Crossings : View {
    using View::View;
    // Each handler appends its word and a space, so an expected log ends in a space, and it is
    // empty when nothing is reported.
    std::string log;
    void mouseEntered(const Event&) override { log += "entered "; }
    void mouseExited(const Event&) override { log += "exited "; }
    void mouseMoved(const Event&) override { log += "moved "; }
};

// Named two-state values keep the case table readable where bare booleans would not.
enum class Key { no, yes };
enum class App { inactive, active };

struct AreaCase {
    const char* name;
    TrackingOptions options;
    Key key;
    App app;
    // What the walk below reports.
    const char* crossings;
};

// GoogleTest calls this to print a parameter, so a failing case shows up under its name.
void PrintTo(const AreaCase& area, std::ostream* os) {
    *os << area.name;
}

// A non-activating panel at (100, 100), 300 x 200, on the first display (in
// the window server's coordinates its top-left corner is at (100, 780)). In
// it a 60 x 40 box at (50, 50) shows the left 60 points of a 100-point view.
class TrackingAreaTest : public testing::TwoDisplayTest,
                         public ::testing::WithParamInterface<AreaCase> {
protected:
    // Input is reset first so that an earlier test's pointer and button state cannot cause
    // crossings here. The view is 100 points wide inside a 60-point box, so its right 40 points
    // fall outside what the box shows.
    TrackingAreaTest() {
        testing::resetSimulatedInput();
        auto content = std::make_shared<View>(Rect::make(0, 0, 300, 200));
        auto box = std::make_shared<View>(Rect::make(50, 50, 60, 40));
        box->addSubview(view);
        content->addSubview(box);
        panel.setContentView(content);
        // Ordering the panel front puts it on screen so the pointer can be over it.
        panel.orderFront(nullptr);
    }
    ~TrackingAreaTest() override { testing::resetSimulatedInput(); }

    // Adds the panel's top-left corner in window server coordinates, so the point is an offset
    // from that corner; for example, (20, 20) becomes (120, 800).
    static void pointAt(Point inWindow) {
        Mouse::shared().moveTo({100 + inWindow.x, 780 + inWindow.y});
    }
    // In, on within, onto the part the box hides, back in, then off the panel.
    void walk() {
        // With crossings on, the second point enters, the third stays inside, the fourth exits,
        // the fifth enters and the last move exits. Moves are heard only at the three points
        // inside the shown part.
        pointAt({20, 20});
        pointAt({60, 60});
        pointAt({80, 70});
        pointAt({130, 60});
        pointAt({60, 60});
        // x = 1000 lies right of the panel, which spans 100 to 400.
        Mouse::shared().moveTo({1000, 300});
    }

    Panel panel{Rect::make(100, 100, 300, 200),
                Window::Style::borderless | Window::Style::nonactivatingPanel,
                Window::BackingStore::buffered, false};
    std::shared_ptr<Crossings> view = std::make_shared<Crossings>(Rect::make(0, 0, 100, 40));
};

TEST_P(TrackingAreaTest, TheMouseCrossesTheAreasItsOptionsLetReport) {
    const AreaCase& area = GetParam();
    // Key and active state are set before the area exists and before the walk.
    if (area.key == Key::yes) panel.makeKeyWindow();
    if (area.app == App::active) Application::shared().activate(true);
    // Rect (0, 0, 100, 40): the whole view, cut by the box to what it shows.
    const Subscription token = view->addTrackingArea(view->bounds(), area.options);
    walk();
    EXPECT_EQ(view->log, area.crossings);
}

// Plain entered and exited reporting; each case adds the option that decides when the area is
// active.
constexpr TrackingOptions kCrossings = Option::mouseEnteredAndExited;

// The key-window option needs the panel key, whatever the application; the active-app option needs
// the application active, whatever the panel; activeAlways needs neither. assumeInside starts as
// if the pointer were inside, so the first point, which is outside, reports exited first.
INSTANTIATE_TEST_SUITE_P(
    Options, TrackingAreaTest,
    ::testing::Values(
        AreaCase{"KeyPanelOfAnInactiveApp", kCrossings | Option::activeInKeyWindow, Key::yes,
                 App::inactive, "entered exited entered exited "},
        AreaCase{"NotKey", kCrossings | Option::activeInKeyWindow, Key::no, App::active, ""},
        AreaCase{"AppInactive", kCrossings | Option::activeInActiveApp, Key::yes, App::inactive,
                 ""},
        AreaCase{"AppActive", kCrossings | Option::activeInActiveApp, Key::no, App::active,
                 "entered exited entered exited "},
        AreaCase{"Always", kCrossings | Option::activeAlways, Key::no, App::inactive,
                 "entered exited entered exited "},
        AreaCase{"MovesOnly", Option::mouseMoved | Option::activeAlways, Key::no, App::inactive,
                 "moved moved moved "},
        AreaCase{"CrossingsAndMoves", kCrossings | Option::mouseMoved | Option::activeAlways,
                 Key::no, App::inactive, "entered moved moved exited entered moved exited "},
        AreaCase{"AssumeInside", kCrossings | Option::assumeInside | Option::activeAlways, Key::no,
                 App::inactive, "exited entered exited entered exited "}),
    [](const auto& info) { return std::string(info.param.name); });

// Given an empty rect and inVisibleRect, the area still gives the whole-view crossings, because it
// takes the view's visible rect in place of the rect passed.
TEST_F(TrackingAreaTest, AnAreaInTheVisibleRectFollowsTheViewWhateverItsRect) {
    const Subscription token =
        view->addTrackingArea(Rect{}, kCrossings | Option::activeAlways | Option::inVisibleRect);
    walk();
    EXPECT_EQ(view->log, "entered exited entered exited ");
}

// A view that closes its own window when the pointer enters it or its
// button comes up, and whose owner then lets the window go.
struct ClosesItsWindow : Crossings {
    using Crossings::Crossings;
    // Points at the test's owning pointer, so the handler can close the panel and then destroy it
    // through reset.
    std::unique_ptr<Panel>* owner = nullptr;
    EventType closesOn = EventType::mouseEntered;

    void close(EventType type) {
        // Only the chosen event closes the window, and only once: after the reset the owner is
        // empty and later events stop here.
        if (type != closesOn || !*owner) return;
        (*owner)->close();
        owner->reset();
    }
    void mouseEntered(const Event& event) override {
        Crossings::mouseEntered(event);
        close(EventType::mouseEntered);
    }
    // Logged so the button case shows both halves of the click before the window goes.
    void mouseDown(const Event&) override { log += "down "; }
    void mouseUp(const Event&) override {
        log += "up ";
        close(EventType::leftMouseUp);
    }
};

// The test keeps its own shared pointer to the view, so the view outlives the panel it closes. The
// checks require the panel to be destroyed and nothing to be logged after the closing event, such
// as a move after entered.
TEST_F(TrackingAreaTest, AHandlerThatClosesItsOwnWindowLeavesNothingDangling) {
    const struct {
        EventType closesOn;
        const char* heard;  // last, nothing after the window is gone
    } cases[] = {{EventType::mouseEntered, "entered "}, {EventType::leftMouseUp, "down up "}};
    for (const auto& test : cases) {
        auto owned =
            std::make_unique<Panel>(Rect::make(100, 100, 300, 200), Window::Style::borderless,
                                    Window::BackingStore::buffered, false);
        auto closing = std::make_shared<ClosesItsWindow>(Rect::make(0, 0, 300, 200));
        closing->owner = &owned;
        closing->closesOn = test.closesOn;
        owned->setContentView(closing);
        const Subscription token = closing->addTrackingArea(
            closing->bounds(), kCrossings | Option::mouseMoved | Option::activeAlways);
        owned->orderFront(nullptr);  // above the fixture's panel
        // (250, 150) is inside the new panel, so the pointer entering closes it in the first case;
        // in the second, the release at that point closes it.
        pointAt({250, 150});
        if (test.closesOn == EventType::leftMouseUp) {
            Mouse::shared().press(EventType::leftMouseDown);
            Mouse::shared().press(EventType::leftMouseUp);
        }
        EXPECT_EQ(owned, nullptr);
        EXPECT_TRUE(closing->log.ends_with(test.heard)) << closing->log;
        // The pointer leaves both panels before the next case builds its panel in the same place.
        Mouse::shared().moveTo({1000, 300});
    }
}

}  // namespace
}  // namespace zelvana::platform
