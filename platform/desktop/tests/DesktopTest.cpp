/*
 * Checks how the simulated desktop keeps displays, spaces and windows consistent as displays come
 * and go, and how windows choose their screen and space. As the checks show, the fixture starts
 * with display 1 at (0, 0, 1920, 1080) showing space 1 of spaces 1 to 3, and display 2, "Studio",
 * at (1920, 0, 1280, 1024) showing space 4 of spaces 4 and 5. switchTo, settle, clock and posts
 * come from the fixture. Tests cover reconfiguration callbacks, refused and removed displays,
 * spaces moving to the first remaining display and back when a display is plugged in again, timed
 * space switches, and the windows and applications that start them.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include "platform/appkit/Menu.hpp"
#include "platform/appkit/Panel.hpp"
#include "platform/appkit/Screen.hpp"
#include "platform/desktop/tests/DesktopFixture.hpp"
#include "platform/simulator/Mouse.hpp"
#include "platform/testing/LogCapture.hpp"

namespace zelvana::platform {
namespace {

using Calls = std::vector<std::pair<DisplayID, std::uint32_t>>;

// The callback holds calls by reference, so the vector must outlive the returned token. Each call
// records the display and the raw flags: 1 for begin, 16 for added, 32 for removed.
Subscription recordCalls(Calls& calls) {
    return registerDisplayReconfigurationCallback(
        [&calls](DisplayID display, DisplayChangeFlags flags) {
            calls.emplace_back(display, flags.rawValue());
        });
}

// A window that refuses key status and counts what it hears.
struct NonKeyPanel : Panel {
    using Panel::Panel;
    // Refusing key status lets a test check that a switch still happens for a window that cannot
    // become key.
    bool canBecomeKeyWindow() const override { return false; }
};

// Becomes key and gives it up at once, as the space anchors do.
struct PassingPanel : Panel {
    using Panel::Panel;
    int becameKey = 0;
    // The base call makes the panel key before it counts and resigns, so it is key only for a
    // moment.
    void becomeKeyWindow() override {
        Panel::becomeKeyWindow();
        ++becameKey;
        resignKeyWindow();
    }
};

using DesktopTest = DesktopFixture;

// Screens come primary first, and the visible frame is the frame less the 24-point menu bar (1080
// - 24 = 1056). The CoreGraphics numbers and the registry search describe the same display 2, and
// an unknown display gives 0.
TEST_F(DesktopTest, ScreensListThePrimaryFirstWithTheirNumbersAndVisibleFrames) {
    const auto screens = Screen::screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].frame(), Rect::make(0, 0, 1920, 1080));
    EXPECT_EQ(screens[0].visibleFrame(), Rect::make(0, 0, 1920, 1056));
    EXPECT_EQ(screens[1].localizedName(), "Studio");
    const auto description = screens[1].deviceDescription();
    EXPECT_EQ(*description.at(Screen::screenNumberKey).integerValue(), 2);
    EXPECT_EQ(displayVendorNumber(2), 1552u);
    EXPECT_EQ(displayModelNumber(2), 44u);
    EXPECT_EQ(displaySerialNumber(2), 9u);
    EXPECT_EQ(displaySerialNumber(99), 0u);
    const auto infos = searchDisplayServices(DisplayInfoOption::onlyPreferredName).infos;
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(*infos[1].at("DisplayProductID").integerValue(), 44);
    EXPECT_EQ(*infos[1].at("DisplayProductName").find("en_US")->stringValue(), "Studio");

    EXPECT_EQ(Screen::main(), screens[0]);  // nothing focused yet: the primary
    EXPECT_TRUE(desktop.focusDisplay(2));
    EXPECT_EQ(Screen::main(), screens[1]);
    // Display 7 is not attached, so focusing it fails.
    EXPECT_FALSE(desktop.focusDisplay(7));
}

// A refused display raises no reconfiguration callback and is not attached, and the overlap is
// logged with both display numbers.
TEST_F(DesktopTest, ADisplayOverlappingAnAttachedOneIsRefusedWithItsReasonLogged) {
    Calls calls;
    auto registration = recordCalls(calls);
    testing::LogCapture log;
    // Display 2 spans 1920-3200 by 0-1024: one pixel into its corner is too much.
    EXPECT_FALSE(desktop.addDisplay(Display::make(3, Rect::make(3199, 1023, 800, 600), "Corner")));
    EXPECT_TRUE(log.hasMessageContaining("Display 3 not added: its frame overlaps display 2's"));
    EXPECT_FALSE(desktop.display(3));
    EXPECT_TRUE(calls.empty());

    EXPECT_FALSE(desktop.addDisplay(*desktop.display(1)));  // attached already, not overlapping
    EXPECT_FALSE(log.hasMessageContaining("overlaps display 1"));
    // At x = 3200 the new frame only touches display 2's right edge, so it is accepted.
    EXPECT_TRUE(desktop.addDisplay(Display::make(4, Rect::make(3200, 1023, 800, 600), "Beside")));
}

// Adding or removing a display gives two calls for it, begin and then added or removed. A display
// added without spaces gets one new space, which it shows.
TEST_F(DesktopTest, AddingAndRemovingDisplaysCallsTheCallbacks) {
    Calls calls;
    auto registration = recordCalls(calls);
    auto third = Display::make(3, Rect::make(-1440, 0, 1440, 900), "Side", 610, 1, 2);
    ASSERT_TRUE(desktop.addDisplay(third));
    EXPECT_EQ(calls, (Calls{{3, 1}, {3, 16}}));
    const SpaceID fresh = *desktop.shownSpace(3);
    EXPECT_EQ(desktop.display(3)->spaces, std::vector<SpaceID>{fresh});
    EXPECT_EQ(fresh, 6u);                     // after every existing space
    EXPECT_FALSE(desktop.addDisplay(third));  // already attached

    calls.clear();
    ASSERT_TRUE(desktop.removeDisplay(3));
    EXPECT_EQ(calls, (Calls{{3, 1}, {3, 32}}));
    EXPECT_EQ(Screen::screens().size(), 2u);
    // Removing the same display a second time fails.
    EXPECT_FALSE(desktop.removeDisplay(3));

    calls.clear();
    // After the token is cancelled, later changes no longer reach the callback.
    registration.cancel();
    desktop.removeDisplay(2);
    EXPECT_TRUE(calls.empty());
}

// The first callback cancels the second and frees the vector the second writes to, so the second
// must not be called once cancelled, even within the same change. The first runs for both halves
// of the removal and cancels again on the second half.
TEST_F(DesktopTest, ACallbackRemovedByAnotherDuringAReconfigurationIsNotCalled) {
    Calls calls;
    Subscription second;
    auto owner = std::make_unique<Calls>();
    Subscription first =
        registerDisplayReconfigurationCallback([&](DisplayID display, DisplayChangeFlags flags) {
            calls.emplace_back(display, flags.rawValue());
            // Ends the next registration and frees what it reports to.
            second.cancel();
            owner.reset();
        });
    second = registerDisplayReconfigurationCallback(
        [&owner](DisplayID display, DisplayChangeFlags flags) {
            owner->emplace_back(display, flags.rawValue());
        });
    ASSERT_TRUE(desktop.removeDisplay(2));
    EXPECT_EQ(calls, (Calls{{2, 1}, {2, 32}}));
}

// Display 2's windows shift by its 1920-point offset onto display 1, and its spaces are appended
// to display 1's list while display 1 keeps showing space 1.
TEST_F(DesktopTest, ARemovedDisplaysSpacesAndWindowsMoveToTheFirstRemainingDisplay) {
    Window shown(Rect::make(2000, 100, 300, 200));
    shown.orderFront(nullptr);
    // Space 5 is shown so that hidden lands on it when ordered front.
    switchTo(5);
    // Partly beyond the display; borderless, as a titled one would be kept below the menu bar.
    Window hidden(Rect::make(3100, 900, 300, 200), Window::Style::borderless,
                  Window::BackingStore::buffered, false);
    hidden.orderFront(nullptr);
    DesktopWindow other;
    other.bounds = Rect::make(2020, 56, 100, 100);  // 2020, 924 in AppKit's terms
    other.space = 5;
    const WindowNumber otherNumber = desktop.addWindow(other);
    ASSERT_TRUE(desktop.focusDisplay(1));

    ASSERT_TRUE(desktop.removeDisplay(2));
    EXPECT_EQ(desktop.display(1)->spaces, (std::vector<SpaceID>{1, 2, 3, 4, 5}));
    EXPECT_EQ(desktop.shownSpace(1), 1u);
    EXPECT_EQ(desktop.spaceOf(shown), 4u);
    EXPECT_EQ(desktop.spaceOf(hidden), 5u);
    EXPECT_FALSE(shown.isOnActiveSpace());
    // 2000 - 1920 = 80: the frame moves with the display's origin.
    EXPECT_EQ(shown.frame(), Rect::make(80, 100, 300, 200));
    // 3100 - 1920 = 1180, and 900 + 200 passes display 1's height of 1080, so y drops to 880.
    EXPECT_EQ(hidden.frame(), Rect::make(1180, 880, 300, 200)) << "kept inside the display";
    EXPECT_EQ(shown.screen()->screenNumber(), 1u);
    // Window server bounds shift the same way, 2020 - 1920 = 100, with y unchanged.
    EXPECT_EQ(desktop.window(otherNumber)->bounds, Rect::make(100, 56, 100, 100));
    switchTo(5);
    EXPECT_TRUE(hidden.isOnActiveSpace());

    // The primary going: the other display takes its spaces.
    ASSERT_TRUE(desktop.addDisplay(Display::make(2, Rect::make(1920, 0, 1280, 1024), "Studio")));
    // Display 2 comes back fresh and gets space 6. When display 1 then goes, its spaces follow 6
    // on display 2, whose frame stays as it was.
    ASSERT_TRUE(desktop.removeDisplay(1));
    EXPECT_EQ(desktop.display(2)->spaces, (std::vector<SpaceID>{6, 1, 2, 3, 4, 5}));
    EXPECT_EQ(desktop.display(2)->frame, Rect::make(1920, 0, 1280, 1024));
    EXPECT_EQ(hidden.screen()->screenNumber(), 2u);
}

// Unplugging keeps a record of the display, which unpluggedDisplay reads. Plugging back in
// restores its numbers, frame, spaces, shown space and its windows' bounds, returns display 1 to
// its own spaces and shown space, and uses up the record.
TEST_F(DesktopTest, ADisplayPluggedBackInTakesBackItsSpacesAndWindowsWhereTheyWere) {
    switchTo(5);
    DesktopWindow other;
    other.bounds = Rect::make(3100, 900, 100, 100);  // beyond display 1's edge
    other.space = 5;
    const WindowNumber number = desktop.addWindow(other);
    ASSERT_TRUE(desktop.removeDisplay(2));
    // The removal moved the window, so the later equality shows its bounds were restored.
    ASSERT_NE(desktop.window(number)->bounds, other.bounds);

    EXPECT_EQ(desktop.unpluggedDisplay(2)->name, "Studio");
    ASSERT_TRUE(desktop.plugBackIn(2));
    const Display back = *desktop.display(2);
    EXPECT_EQ(std::tie(back.name, back.vendor, back.model, back.serial),
              std::make_tuple("Studio", 1552u, 44u, 9u));
    EXPECT_EQ(back.frame, Rect::make(1920, 0, 1280, 1024));
    EXPECT_EQ(back.spaces, (std::vector<SpaceID>{4, 5}));
    EXPECT_EQ(back.shownSpace, 5u);
    EXPECT_EQ(desktop.display(1)->spaces, (std::vector<SpaceID>{1, 2, 3}));
    EXPECT_EQ(desktop.shownSpace(1), 1u) << "what it showed before it took them";
    EXPECT_EQ(desktop.window(number)->bounds, other.bounds);
    EXPECT_EQ(desktop.mainDisplay(), 2u) << "the focus goes back with the space";
    EXPECT_FALSE(desktop.unpluggedDisplay(2));
    EXPECT_FALSE(desktop.plugBackIn(2));
}

// Else a display is left with no space at all.
TEST_F(DesktopTest, ADisplayPluggedBackInLeavesEachDisplayHoldingItsSpacesOne) {
    // Display 1 was unplugged holding 1 to 5. Taking both 4 and 5 on its return would leave
    // display 2 with none, so it takes 4 and display 2 keeps 5, while display 3 keeps its own 6.
    ASSERT_TRUE(desktop.removeDisplay(2));
    ASSERT_TRUE(desktop.addDisplay(Display::make(3, Rect::make(-800, 0, 800, 600), "Side")));
    ASSERT_TRUE(desktop.removeDisplay(1));
    ASSERT_TRUE(desktop.plugBackIn(2));
    ASSERT_TRUE(desktop.plugBackIn(1));  // 4 and 5 are all that display 2 holds
    EXPECT_EQ(desktop.display(1)->spaces, (std::vector<SpaceID>{1, 2, 3, 4}));
    EXPECT_EQ(desktop.display(2)->spaces, (std::vector<SpaceID>{5}));
    EXPECT_EQ(desktop.display(3)->spaces, (std::vector<SpaceID>{6}));
}

// A space belongs to whichever display lists it. A removed space belongs to none and cannot be
// shown, a removed display's spaces belong to the display that took them, and an added display may
// not claim a space another display lists.
TEST_F(DesktopTest, ASpaceBelongsToTheDisplayListingItThroughEveryChange) {
    const SpaceID added = *desktop.addSpace(2);
    EXPECT_EQ(desktop.displayOfSpace(added), 2u);
    ASSERT_TRUE(desktop.removeSpace(added));
    EXPECT_FALSE(desktop.displayOfSpace(added));
    EXPECT_FALSE(desktop.switchToSpace(added));

    ASSERT_TRUE(desktop.removeDisplay(2));
    EXPECT_EQ(desktop.displayOfSpace(5), 1u);
    auto returning = Display::make(2, Rect::make(1920, 0, 1280, 1024), "Studio");
    returning.spaces = {5};
    EXPECT_FALSE(desktop.addDisplay(returning)) << "space 5 is display 1's now";
    returning.spaces = {7, 8};
    ASSERT_TRUE(desktop.addDisplay(returning));
    EXPECT_EQ(desktop.displayOfSpace(8), 2u);
    switchTo(8);
    EXPECT_EQ(desktop.shownSpace(2), 8u);

    // Resetting drops every display, so even space 1 has no display.
    desktop.resetForTesting();
    EXPECT_FALSE(desktop.displayOfSpace(1));
}

// When display 1 goes, display 2's top becomes the reference for bounds, and the stored bounds are
// rewritten so the AppKit frame stays put.
TEST_F(DesktopTest, OtherWindowsStayOnTheirDisplayWhenTheFirstDisplayGoes) {
    // The window server counts from the top of the first display: 1080 high.
    DesktopWindow other;
    other.bounds = Rect::make(2020, 156, 400, 300);  // 100 below the top of display 2
    other.space = 4;
    const WindowNumber number = desktop.addWindow(other);
    ASSERT_TRUE(desktop.removeDisplay(1));
    // Now it counts from the top of display 2, and the window is where it was.
    EXPECT_EQ(desktop.boundsFromFrame(desktop.display(2)->frame), Rect::make(1920, 0, 1280, 1024));
    // The top was 100 below display 2's top of 1024, so y is 100 in the new reference.
    EXPECT_EQ(desktop.window(number)->bounds, Rect::make(2020, 100, 400, 300));
    // In AppKit terms this is 1024 - 100 - 300 = 624, the same as before the removal (1080 - 156 -
    // 300 = 624).
    EXPECT_EQ(desktop.frameFromBounds(desktop.window(number)->bounds),
              Rect::make(2020, 624, 400, 300));
}

// A window's screen is the display holding the larger part of its frame. The observer hears each
// change with the old and new screen, including a change to no screen when the display goes.
TEST_F(DesktopTest, ScreenIsTheDisplayWithMostOfTheFrameAndItsChangesAreObserved) {
    Window window(Rect::make(1800, 100, 400, 300));  // 120 points left, 280 right
    EXPECT_EQ(window.screen()->screenNumber(), 2u);
    std::vector<std::pair<std::optional<Screen>, std::optional<Screen>>> changes;
    auto observation = window.observeScreen([&](const auto& oldScreen, const auto& newScreen) {
        changes.emplace_back(oldScreen, newScreen);
    });

    window.setFrameOrigin({1700, 100});  // 220 left, 180 right
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first->screenNumber(), 2u);
    EXPECT_EQ(changes[0].second->screenNumber(), 1u);
    window.setFrameOrigin({10, 10});  // same display: no change
    EXPECT_EQ(changes.size(), 1u);

    window.setFrameOrigin({1920 + 100, 0});
    desktop.removeDisplay(2);  // the window is on no display now
    // The move to 2020 is the second change, back to display 2, and the removal is the third.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_FALSE(changes[2].second.has_value());
    EXPECT_FALSE(window.screen().has_value());

    // Once cancelled, the observer hears no more moves.
    observation.cancel();
    window.setFrameOrigin({0, 0});
    EXPECT_EQ(changes.size(), 3u);

    // An observation outliving its window ends quietly.
    auto* shortLived = new Window(Rect::make(0, 0, 10, 10));
    auto orphan = shortLived->observeScreen([](const auto&, const auto&) {});
    // The observation is cancelled after its window is deleted, and the call must do nothing.
    delete shortLived;
    orphan.cancel();
}

// A window that is off screen is centred on the main display's visible frame, with equal margins
// left and right and more space below than above. Once on screen, it is centred on its own
// display: (1920 - 400) / 2 = 760.
TEST_F(DesktopTest, AWindowNotOnScreenIsCentredOnTheMainDisplayAndAShownOneOnItsOwn) {
    desktop.focusDisplay(2);
    Window window(Rect::make(100, 100, 400, 300));  // its frame lies on display 1
    window.center();
    const Rect second = Screen::main()->visibleFrame();
    ASSERT_EQ(Screen::main()->screenNumber(), 2u);
    const Rect frame = window.frame();
    EXPECT_EQ(frame.minX() - second.minX(), second.maxX() - frame.maxX());
    EXPECT_TRUE(second.contains(frame));
    EXPECT_GT(frame.minY() - second.minY(), second.maxY() - frame.maxY())
        << "a little above the middle";

    window.setFrameOrigin({100, 100});
    window.orderFront(nullptr);
    window.center();
    EXPECT_EQ(window.screen()->screenNumber(), 1u) << "on screen, it stays on its display";
    EXPECT_EQ(window.frame().minX(), 760);
}

// A window takes a space the first time it is shown, by ordering front or by becoming visible: the
// space its display shows at that moment. It keeps that space while shown or ordered out, takes
// the current space when ordered front again from off screen, and takes the other display's shown
// space when dragged there.
TEST_F(DesktopTest, WindowsGoOntoTheShownSpaceOfTheirDisplayWhenFirstShown) {
    Window left(Rect::make(100, 100, 300, 200));
    Window right(Rect::make(2000, 100, 300, 200));
    EXPECT_FALSE(desktop.spaceOf(left));
    EXPECT_FALSE(left.isOnActiveSpace());
    left.orderFront(nullptr);
    right.setIsVisible(true);
    EXPECT_EQ(desktop.spaceOf(left), 1u);
    EXPECT_EQ(desktop.spaceOf(right), 4u);
    EXPECT_TRUE(left.isOnActiveSpace());

    switchTo(2);
    EXPECT_FALSE(left.isOnActiveSpace());
    // Switching display 1 leaves display 2 on space 4, so right stays on an active space.
    EXPECT_TRUE(right.isOnActiveSpace());
    left.orderFront(nullptr);  // ordering a shown window again does not move it
    EXPECT_EQ(desktop.spaceOf(left), 1u);
    left.orderOut(nullptr);
    EXPECT_EQ(desktop.spaceOf(left), 1u);
    left.orderFront(nullptr);  // back from off screen: on the space shown now
    EXPECT_EQ(desktop.spaceOf(left), 2u);
    switchTo(1);

    left.setFrameOrigin({2100, 50});  // dragged onto the other display
    EXPECT_EQ(desktop.spaceOf(left), 4u);

    Window everywhere(Rect::make(0, 0, 50, 50));
    // canJoinAllSpaces keeps the window on the active space whichever space is shown.
    everywhere.setCollectionBehavior(Window::CollectionBehavior::canJoinAllSpaces);
    everywhere.orderFront(nullptr);
    switchTo(3);
    EXPECT_TRUE(everywhere.isOnActiveSpace());
}

// The panel goes onto space 1, then display 1 switches to space 2, so each makeKeyAndOrderFront
// below may switch back. posts counts what the fixture sees posted, here one per finished switch.
TEST_F(DesktopTest, MakeKeyAndOrderFrontSwitchesOnlyForTheActiveApplicationAndMovableWindows) {
    Panel panel(Rect::make(0, 0, 1, 1), Window::Style::nonactivatingPanel, 2, false);
    panel.orderFront(nullptr);
    switchTo(2);
    posts = 0;
    const int switches = desktop.switchCount();

    panel.makeKeyAndOrderFront(nullptr);  // inactive application: no switch
    settle();
    EXPECT_EQ(desktop.shownSpace(1), 2u);
    EXPECT_TRUE(panel.isKeyWindow());

    Application::shared().activate(true);
    panel.setCollectionBehavior(Window::CollectionBehavior::stationary |
                                Window::CollectionBehavior::ignoresCycle);
    panel.makeKeyAndOrderFront(nullptr);  // stationary: no switch
    settle();
    EXPECT_EQ(desktop.shownSpace(1), 2u);

    panel.setCollectionBehavior(Window::CollectionBehavior::ignoresCycle);
    // With neither the inactive application nor stationary holding it back, ordering front
    // switches display 1 to the panel's space.
    panel.makeKeyAndOrderFront(nullptr);
    settle();
    EXPECT_EQ(desktop.shownSpace(1), 1u);
    EXPECT_EQ(desktop.shownSpace(2), 4u);  // the other display keeps its space
    EXPECT_EQ(desktop.switchCount(), switches + 1);
    EXPECT_EQ(desktop.spaceOf(panel), 1u);
    EXPECT_EQ(posts, 1);

    // A window that cannot become key still switches, but stays unkeyed.
    NonKeyPanel other(Rect::make(1920, 0, 1, 1), Window::Style::borderless, 2, false);
    // The window is shown while display 2 shows space 4, so it is on 4, and after the switch to 5
    // the call switches back.
    other.orderFront(nullptr);
    switchTo(5);
    other.makeKeyAndOrderFront(nullptr);
    settle();
    EXPECT_EQ(desktop.shownSpace(2), 4u);
    EXPECT_FALSE(other.isKeyWindow());
    EXPECT_TRUE(panel.isKeyWindow());

    // One that passes key status on switches and ends up not key.
    PassingPanel anchor(Rect::make(0, 0, 1, 1), Window::Style::borderless, 2, false);
    anchor.orderFront(nullptr);
    switchTo(3);
    anchor.makeKeyAndOrderFront(nullptr);
    settle();
    EXPECT_EQ(desktop.shownSpace(1), 1u);
    EXPECT_EQ(anchor.becameKey, 1);
    // becomeKeyWindow ran once. The panel resigned when the anchor became key, and the anchor then
    // resigned too, so no window is key.
    EXPECT_FALSE(anchor.isKeyWindow());
    EXPECT_FALSE(panel.isKeyWindow());  // it resigned when the anchor took over
    EXPECT_EQ(Window::keyWindow(), nullptr);
}

// A switch starts at once, but the shown space changes only after its duration, 250 milliseconds
// by default. A switch asked for during another one waits until that one ends.
TEST_F(DesktopTest, ASwitchEndsAfterAQuarterSecondAndOneAskedForMidwayFollowsIt) {
    Application::shared().activate(true);
    Window window(Rect::make(100, 100, 100, 100));
    window.orderFront(nullptr);  // on space 1
    desktop.focusDisplay(2);
    EXPECT_TRUE(desktop.switchToSpace(2));
    // clock.advance takes milliseconds: 249 leaves the quarter-second switch unfinished.
    clock.advance(249);
    EXPECT_EQ(desktop.shownSpace(1), 1u);
    EXPECT_TRUE(window.isOnActiveSpace()) << "the space left is shown until the end";
    EXPECT_EQ(Screen::main()->screenNumber(), 2u);
    EXPECT_EQ(posts, 0);
    window.makeKeyAndOrderFront(nullptr);  // back to space 1, after this switch
    EXPECT_TRUE(desktop.switchToSpace(1)) << "on its way there already: no third switch";

    // At 250 the first switch ends and posts once; the queued switch to space 1 then takes its own
    // 250.
    clock.advance(1);
    EXPECT_EQ(desktop.shownSpace(1), 2u);
    EXPECT_FALSE(window.isOnActiveSpace());
    EXPECT_EQ(posts, 1);
    clock.advance(249);
    EXPECT_EQ(desktop.shownSpace(1), 2u);
    clock.advance(1);
    EXPECT_EQ(desktop.shownSpace(1), 1u);
    EXPECT_TRUE(window.isOnActiveSpace());
    EXPECT_EQ(posts, 2);
    // Nothing is left pending: two switches, two posts.
    clock.advance(1000);
    EXPECT_EQ(desktop.switchCount(), 2);
    EXPECT_EQ(posts, 2);

    // The duration is the desktop's to set; the space shown is no switch.
    desktop.setSwitchDuration(0.5);
    // setSwitchDuration takes seconds, so 0.5 gives the 500 milliseconds waited below. Asking for
    // space 1, already shown, returns true yet posts nothing, as the single post at the end shows.
    EXPECT_TRUE(desktop.switchToSpace(1));
    EXPECT_TRUE(desktop.switchToSpace(3));
    // An unknown space is refused.
    EXPECT_FALSE(desktop.switchToSpace(42));
    clock.advance(499);
    EXPECT_EQ(desktop.shownSpace(1), 1u);
    clock.advance(1);
    EXPECT_EQ(desktop.shownSpace(1), 3u);
    EXPECT_EQ(posts, 3);
}

// Removing display 2's shown space shows 5 straight away, without waiting a switch's duration, and
// moves the window there with one post. A display's last space cannot be removed.
TEST_F(DesktopTest, RemovingTheShownSpaceShowsTheNextAtOnce) {
    Window window(Rect::make(2000, 100, 100, 100));
    window.orderFront(nullptr);
    ASSERT_TRUE(desktop.removeSpace(4));
    EXPECT_EQ(desktop.shownSpace(2), 5u);
    EXPECT_EQ(desktop.spaceOf(window), 5u);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(Screen::main()->screenNumber(), 2u);
    EXPECT_FALSE(desktop.removeSpace(5));  // a display keeps one space
}

// moveToActiveSpace brings the window to space 2, which is shown now, so display 1 stays on 2
// instead of switching back to 1.
TEST_F(DesktopTest, AWindowThatMovesToTheActiveSpaceFollowsInsteadOfSwitching) {
    Application::shared().activate(true);
    Window window(Rect::make(100, 100, 100, 100));
    window.setCollectionBehavior(Window::CollectionBehavior::moveToActiveSpace);
    window.orderFront(nullptr);
    switchTo(2);
    window.makeKeyAndOrderFront(nullptr);
    settle();
    EXPECT_EQ(desktop.shownSpace(1), 2u);
    EXPECT_EQ(desktop.spaceOf(window), 2u);
    EXPECT_TRUE(window.isOnActiveSpace());
}

// Space 4 moved to display 1 with the removal, so ordering its window front switches display 1 to
// 4.
TEST_F(DesktopTest, AWindowOfARemovedDisplaySwitchesTheDisplayItsSpaceWentTo) {
    Application::shared().activate(true);
    Window window(Rect::make(2000, 100, 300, 200));
    window.orderFront(nullptr);
    ASSERT_EQ(desktop.spaceOf(window), 4u);
    ASSERT_TRUE(desktop.removeDisplay(2));
    window.makeKeyAndOrderFront(nullptr);
    settle();
    EXPECT_EQ(desktop.shownSpace(1), 4u);
    EXPECT_TRUE(window.isOnActiveSpace());

    // With the last display gone, its spaces have nowhere to be shown.
    ASSERT_TRUE(desktop.removeDisplay(1));
    // Counting from here shows that the call starts no switch.
    const int switches = desktop.switchCount();
    window.makeKeyAndOrderFront(nullptr);
    settle();
    EXPECT_EQ(desktop.switchCount(), switches);
    EXPECT_FALSE(window.isOnActiveSpace());
}

// The Notes window at window server (100, 100, 400, 300) lies under (200, 200), so that press
// activates Notes and takes key status from ours. In AppKit terms our window spans y 500 to 600,
// which is 480 to 580 from the top, so (1100, 520) lands on it.
TEST_F(DesktopTest, APressOutsideOurWindowsActivatesTheApplicationThereUnlessAMenuIsOpen) {
    desktop.addApplication({501, "Safari", "com.apple.Safari", "/Applications/Safari.app", ""});
    desktop.addApplication({502, "Notes", "com.apple.Notes", "/Applications/Notes.app", ""});
    desktop.addWindow({0, 502, "List", 0, Rect::make(100, 100, 400, 300)});
    Window ours(Rect::make(1000, 500, 200, 100));
    Application::shared().activate(true);
    ours.makeKeyAndOrderFront(nullptr);
    auto& mouse = Mouse::shared();
    const auto pressAt = [&](Point where) {
        mouse.moveTo(where);
        mouse.press(EventType::leftMouseDown);
        mouse.press(EventType::leftMouseUp);
    };

    pressAt({1100, 520});  // on our window
    EXPECT_TRUE(ours.isKeyWindow());
    pressAt({200, 200});
    EXPECT_EQ(desktop.activeApplication(), 502);
    EXPECT_FALSE(Application::shared().isActive());
    EXPECT_FALSE(ours.isKeyWindow());

    ours.makeKeyWindow();
    Menu menu;
    menu.beginTracking();
    // While a menu tracks, a press away from our windows only ends the tracking; the second press
    // at the same empty point then takes key status away.
    pressAt({1500, 900});
    EXPECT_FALSE(menu.isTracking());
    EXPECT_TRUE(ours.isKeyWindow()) << "the press only closed the menu";
    pressAt({1500, 900});  // the desktop itself
    EXPECT_FALSE(ours.isKeyWindow());
    // The mouse is shared, so its state is reset for later tests.
    mouse.resetForTesting();
}

// Applications added to the desktop are found by process identifier, and an empty bundle
// identifier or path reads as none. The icon for an application's bundle is the icon named by its
// icon name. Removal marks earlier handles terminated and ends lookup.
TEST_F(DesktopTest, OtherApplicationsRunByTheirProcessIdentifierWithTheirIcons) {
    desktop.addApplication(
        {501, "Safari", "com.apple.Safari", "/Applications/Safari.app", "compass"});
    desktop.addApplication({502, "Tool", "", "", ""});

    const auto safari = RunningApplication::withProcessIdentifier(501);
    ASSERT_TRUE(safari);
    EXPECT_EQ(safari->bundleIdentifier(), "com.apple.Safari");
    EXPECT_EQ(safari->bundleURL(), std::filesystem::path("/Applications/Safari.app"));
    EXPECT_FALSE(safari->isTerminated());
    const auto tool = RunningApplication::withProcessIdentifier(502);
    ASSERT_TRUE(tool);
    EXPECT_FALSE(tool->bundleIdentifier());
    EXPECT_FALSE(tool->bundleURL());

    auto& workspace = Workspace::shared();
    EXPECT_EQ(workspace.iconForFile("/Applications/Safari.app"),
              workspace.iconForFile("/anywhere/compass"))
        << "drawn from the application's icon name";

    desktop.removeApplication(501);
    EXPECT_TRUE(safari->isTerminated());
    EXPECT_FALSE(RunningApplication::withProcessIdentifier(501));
}

// Ordering a titled window front keeps its top at or below 1056. Its frame is 28 points taller
// than the rect given (328 for 300). It is moved down rather than cut, unless it is resizable and
// too tall, in which case it is cut to the visible height.
TEST_F(DesktopTest, ATitledWindowComesOnScreenBelowTheMenuBar) {
    using Style = Window::Style;
    // The first display's visible frame ends 24 points below its top, at 1056.
    Window titled(Rect::make(100, 900, 400, 300), Style::titled, Window::BackingStore::buffered,
                  false);
    titled.orderFront(nullptr);
    EXPECT_EQ(titled.frame(), Rect::make(100, 728, 400, 328)) << "moved down, not shortened";

    Window tall(Rect::make(100, 0, 400, 2000), Style::titled | Style::resizable,
                Window::BackingStore::buffered, false);
    tall.orderFront(nullptr);
    // 2000 is taller than the visible 1056, so the frame takes exactly that height from y = 0.
    EXPECT_EQ(tall.frame(), Rect::make(100, 0, 400, 1056)) << "a resizable one fits";
    tall.setFrame(Rect::make(100, 500, 400, 700));
    // Its top would be at 1200, so the frame moves down to 1056 - 700 = 356.
    EXPECT_EQ(tall.frame(), Rect::make(100, 356, 400, 700)) << "and keeps below it when resized";

    Window borderless(Rect::make(100, 900, 400, 300), Style::borderless,
                      Window::BackingStore::buffered, false);
    borderless.orderFront(nullptr);
    // A borderless window may cover the menu bar, so it keeps its frame.
    EXPECT_EQ(borderless.frame(), Rect::make(100, 900, 400, 300));
}

}  // namespace
}  // namespace zelvana::platform
