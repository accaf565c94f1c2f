/*
 * Drives the real hub on the simulated desktop through terminal command lines and checks what
 * comes out. The results checked are the keyboard and mouse events a global monitor records, the
 * errors the command input reports, the panel and shown space once the simulated clock moves, and
 * the permission switches. Every `run` feeds the same CommandInput, so line numbers keep counting
 * across calls within one test, and the error texts carry that running number. `watchEvents` must
 * come before the lines whose events a test checks, since `seen` only fills once the monitor is
 * added.
 */
#include <gtest/gtest.h>

#include "GridPanel/GridPanelWindowController.hpp"
#include "Zelvana/Driver/CommandInput.hpp"
#include "Zelvana/GlobalDefaults.hpp"
#include "Zelvana/tests/HubFixture.hpp"
#include "platform/appkit/EventMonitors.hpp"
#include "platform/input/KeyboardLayout.hpp"
#include "platform/simulator/Mouse.hpp"
#include "platform/system/Permissions.hpp"

namespace zelvana::driver::test {
namespace {

using platform::EventType;
using platform::Modifier;

// The real hub on the simulated desktop, driven through the command lines.
class SimulatedUserTest : public core::test::HubFixture {
protected:
    // Lines are handled strictly in order. A refused line adds one entry to `errors`, and the
    // lines after it still run.
    void run(std::initializer_list<const char*> lines) {
        for (const char* line : lines) input.handleTerminalLine(line);
    }
    // What a global monitor sees (our application is not active).
    void watchEvents() {
        // Every event type is recorded into `seen` in arrival order. The subscription is held in
        // `monitor` for the rest of the fixture's life.
        monitor = platform::Event::addGlobalMonitor(
            platform::EventMask::any,
            [this](const platform::Event& event) { seen.push_back(event); });
    }

    std::vector<std::string> errors;
    // The first two callbacks discard what they get. Only the third is recorded, so `errors` holds
    // exactly the refusal messages, in order.
    CommandInput input{[] {}, [](const std::string&) {},
                       [this](const std::string& line) { errors.push_back(line); }};
    std::vector<platform::Event> seen;
    platform::Subscription monitor;
};

// The part of a key event the tests compare. Defaulted equality lets a whole expected sequence be
// checked in one EXPECT_EQ.
struct Seen {
    EventType type;
    std::uint16_t keyCode;
    std::uint64_t flags;
    bool operator==(const Seen&) const = default;
};

// Keeps one entry per event of any kind, in order, so any extra or missing event fails the
// comparison.
std::vector<Seen> keys(const std::vector<platform::Event>& events) {
    std::vector<Seen> result;
    for (const auto& event : events) {
        result.push_back({event.type, event.keyCode, event.modifierFlags.rawValue()});
    }
    return result;
}

TEST_F(SimulatedUserTest, AChordHoldsItsModifiersAroundItsKeyAsAKeyboardDoes) {
    watchEvents();
    run({"press ctrl+opt+right"});
    // A chord presses its modifiers left to right and releases them in reverse, each flagsChanged
    // carrying the flags held after that change. The key's own down and up carry both: ctrl
    // 0x40000 plus opt 0x80000 gives 0xC0000.
    const std::uint64_t ctrl = 0x40000, both = 0xC0000;
    EXPECT_EQ(keys(seen), (std::vector<Seen>{{EventType::flagsChanged, 59, ctrl},
                                             {EventType::flagsChanged, 58, both},
                                             {EventType::keyDown, 124, both},
                                             {EventType::keyUp, 124, both},
                                             {EventType::flagsChanged, 58, ctrl},
                                             {EventType::flagsChanged, 59, 0}}));
    // The monitor keeps running; clearing lets the next batch be checked on its own.
    seen.clear();
    run({"down cmd", "press cmd+a", "up cmd", "press capslock", "press b"});
    // `press cmd+a` posts no flagsChanged for cmd because the earlier `down cmd` still holds it.
    // Caps lock turns on at its press and is never released, so `b` afterwards still carries
    // 0x10000.
    const std::uint64_t cmd = 0x100000, caps = 0x10000;
    EXPECT_EQ(keys(seen), (std::vector<Seen>{{EventType::flagsChanged, 55, cmd},
                                             {EventType::keyDown, 0, cmd},
                                             {EventType::keyUp, 0, cmd},
                                             {EventType::flagsChanged, 55, 0},
                                             {EventType::flagsChanged, 57, caps},
                                             {EventType::keyDown, 11, caps},
                                             {EventType::keyUp, 11, caps}}))
        << "an earlier down stays held; caps lock stays on";
    EXPECT_TRUE(errors.empty());
}

TEST_F(SimulatedUserTest, TypingShiftsForCapitalsComposesAccentsAndRefusesWhatNoKeyTypes) {
    watchEvents();
    run({"type Hi!"});
    // Shift goes down and up around each capital or shifted character alone. Here `H` and `!` are
    // wrapped, while `i` between them carries no flags.
    const std::uint64_t shift = 0x20000;
    EXPECT_EQ(keys(seen), (std::vector<Seen>{{EventType::flagsChanged, 56, shift},
                                             {EventType::keyDown, 4, shift},
                                             {EventType::keyUp, 4, shift},
                                             {EventType::flagsChanged, 56, 0},
                                             {EventType::keyDown, 34, 0},
                                             {EventType::keyUp, 34, 0},
                                             {EventType::flagsChanged, 56, shift},
                                             {EventType::keyDown, 18, shift},
                                             {EventType::keyUp, 18, shift},
                                             {EventType::flagsChanged, 56, 0}}));
    // The typed text rides on the keyDown, index 1, and comes out shifted.
    EXPECT_EQ(seen[1].characters, "H");
    seen.clear();
    // The whole `type` line is refused when one character has no key, so even the typable `ab`
    // posts nothing. The two `up` lines are refused because none of their keys are down.
    run({"type ab\xE6\xBC\xA2", "up a", "up cmd+a"});
    EXPECT_TRUE(seen.empty()) << "nothing typed, nothing released";
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "terminal line 2: no key types \"\xE6\xBC\xA2\" on the U.S. layout")
        << "named as the desktop file and the input menu name it";
    EXPECT_EQ(errors[1], "terminal line 3: not every key of the chord is down");
    // The message names the current layout. The layout is global state, so the test sets it back
    // to U.S. for the dead-key check that follows.
    platform::KeyboardLayout::setCurrent(&platform::KeyboardLayout::german());
    run({"type \xE6\xBC\xA2"});
    EXPECT_EQ(errors.back(), "terminal line 5: no key types \"\xE6\xBC\xA2\" on the German layout");
    platform::KeyboardLayout::setCurrent(&platform::KeyboardLayout::us());

    seen.clear();
    run({"type \xC3\xA9"});  // é: the dead key opt+e, then e
    const std::uint64_t opt = 0x80000;
    EXPECT_EQ(keys(seen), (std::vector<Seen>{{EventType::flagsChanged, 58, opt},
                                             {EventType::keyDown, 14, opt},
                                             {EventType::keyUp, 14, opt},
                                             {EventType::flagsChanged, 58, 0},
                                             {EventType::keyDown, 14, 0},
                                             {EventType::keyUp, 14, 0}}));
    // Asserting the count first stops the test before indexing past the end of a short `seen`.
    ASSERT_EQ(seen.size(), 6u);
    // The dead key's keyDown yields no text; the composed character arrives only with the plain
    // `e` that follows.
    EXPECT_EQ(seen[1].characters, "");
    EXPECT_EQ(seen[4].characters, "\xC3\xA9");
}

TEST_F(SimulatedUserTest, TheShowShortcutOpensStepsAndSwitchesOnRelease) {
    start();
    // Binds the show shortcut to cmd+space before any line is sent.
    setShow(spaceKey, Modifier::command);
    run({"down cmd", "press space"});
    // Runs the work the press scheduled, and only then checks the panel.
    clock.runPending();
    EXPECT_TRUE(panelOpen());
    // A second space while cmd is held steps one space on. Releasing cmd switches there, and after
    // settleTime the panel is closed and spaces()[1] is shown.
    run({"press space", "up cmd"});
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[1]);
    EXPECT_FALSE(panelOpen());
}

TEST_F(SimulatedUserTest, SwipesAndRestToOneReachTheHubsGestures) {
    core::GlobalDefaults::gesture().setValue(2);  // four-finger swipe
    start(3);
    run({"swipe 4 right"});
    // The second swipe is refused while the first is still moving, not queued. So after 200 +
    // settleTime only one step has happened, reaching spaces()[1].
    run({"swipe 4 right"});
    EXPECT_EQ(errors, std::vector<std::string>{"terminal line 2: the fingers are still moving"});
    clock.advance(200 + settleTime);
    EXPECT_EQ(shown(), spaces()[1]);
    run({"swipe 3 right"});
    clock.advance(200 + settleTime);
    EXPECT_EQ(shown(), spaces()[1]) << "three fingers are not the chosen gesture";

    hub->gestureDidChange(6);  // three fingers rest to one, then steer
    run({"rest 3"});
    // After 200 of clock time the resting fingers open the panel. Steering right and lifting then
    // picks the next space, spaces()[2].
    clock.advance(200);
    EXPECT_TRUE(panelOpen());
    run({"steer right", "lift"});
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[2]);
    // A lift with nothing resting and a steer after it are each refused, bringing `errors` from
    // one to three.
    run({"lift", "steer left"});
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(SimulatedUserTest, ThePointerStaysOnTheDisplaysAndDragsWithTheButtonHeld) {
    addDisplay(1);
    watchEvents();
    // A line with any point off the displays is refused whole. Even the drag's start at (10, 10)
    // posts no event.
    run({"click 1920 10", "drag 10 10 2500 10", "move -1 0"});
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(errors, (std::vector<std::string>{"terminal line 1: (1920, 10) is off every display",
                                                "terminal line 2: (2500, 10) is off every display",
                                                "terminal line 3: (-1, 0) is off every display"}));
    // A drag posts a move to its start, the press, four dragged steps and the release. The first
    // step is a quarter of the way: (10 + 100/4, 10 + 40/4) = (35, 20).
    run({"drag 10 10 110 50"});
    std::vector<EventType> types;
    for (const auto& event : seen) types.push_back(event.type);
    EXPECT_EQ(types,
              (std::vector<EventType>{EventType::mouseMoved, EventType::leftMouseDown,
                                      EventType::leftMouseDragged, EventType::leftMouseDragged,
                                      EventType::leftMouseDragged, EventType::leftMouseDragged,
                                      EventType::leftMouseUp}));
    EXPECT_EQ(seen[2].location, (platform::Point{35, 20}));
    EXPECT_EQ(platform::Mouse::shared().location(), (platform::Point{110, 50}));

    seen.clear();
    errors.clear();
    // `mouse up` fails with no button pressed, and `click` and `drag` fail while it is held.
    // `move` with the button down posts a leftMouseDragged.
    run({"mouse up", "mouse down 10 10", "move 30 40", "click 5 5", "drag 1 1 2 2", "mouse up"});
    types.clear();
    for (const auto& event : seen) types.push_back(event.type);
    EXPECT_EQ(types, (std::vector<EventType>{EventType::mouseMoved, EventType::leftMouseDown,
                                             EventType::leftMouseDragged, EventType::leftMouseUp}))
        << "a held button turns a move into a drag";
    EXPECT_EQ(errors.size(), 3u) << "no release without a press, no click or drag while held";
}

TEST_F(SimulatedUserTest, PermissionsFollowThePersonsSwitch) {
    using platform::Permissions;
    // Each switch takes effect at once, and each can be turned on again on its own.
    run({"permission accessibility off", "permission input-monitoring off"});
    EXPECT_FALSE(Permissions::isAccessibilityTrusted());
    EXPECT_EQ(Permissions::inputMonitoringAccess(), Permissions::Access::denied);
    run({"permission input-monitoring on"});
    EXPECT_EQ(Permissions::inputMonitoringAccess(), Permissions::Access::granted);
}

}  // namespace
}  // namespace zelvana::driver::test
