/*
 * Tests of SpaceSwitcher run against the fixture's simulated displays, desktop and manually
 * stepped clock. Each test adds displays and assigns the recording delegate, which runs a first
 * refresh. It then drives space switches, clock steps, anchor moves or closes and window
 * restoration. It checks the switcher's anchor collections and the ids the delegate recorded.
 * Timing checks rely on clock.advance running scheduled work, so paired offsets such as 99/101 ms
 * or 999/1001 ms pin the edges of each delay.
 */
#include "switcher/SpaceSwitcher.hpp"

#include <gtest/gtest.h>

#include "platform/appkit/Workspace.hpp"
#include "switcher/tests/SwitcherFixture.hpp"

namespace zelvana::switcher {
namespace {

using platform::Date;
using Ids = std::vector<std::string>;

class SpaceSwitcherTest : public SwitcherFixture {};

TEST_F(SpaceSwitcherTest, ReconcilesOneActiveAnchorPerShownSpace) {
    // The second argument is the space count: spacesOf(1)[1] later names display 1's second space.
    const auto screen = addDisplay(1, 2);
    // Assigning the delegate refreshes at once, so anchor 0 already exists for the shown space and
    // is reported as the first addition.
    switcher().setDelegate(delegate.weak.ref());
    ASSERT_EQ(switcher().anchors().size(), 1u);
    EXPECT_EQ(delegate.added, std::vector<Ids>{{anchor(0)->id()}});

    // Two active anchors on one shown space: the later one yields.
    const auto second = switcher().addAnchor(screen);
    // The stamp is kept to show that a yielding anchor's lastActive is left alone rather than
    // moved to the refresh time.
    const auto secondSince = second->lastActive();
    // Moving the clock makes Date::now differ from every earlier stamp, so any rewrite of
    // lastActive would show.
    clock.advance(1000);
    switcher().refreshAnchors();
    EXPECT_TRUE(anchor(0)->isActive());
    EXPECT_FALSE(second->isActive());
    EXPECT_EQ(second->lastActive(), secondSince);
    // A refresh that adds nothing still reports, with an empty list.
    EXPECT_EQ(delegate.added.back(), Ids{});

    // None active: the first comes back, active as of now.
    anchor(0)->setIsActive(false);
    clock.advance(1000);
    switcher().refreshAnchors();
    EXPECT_TRUE(anchor(0)->isActive());
    // Reactivation stamps the refresh time rather than keeping anchor 0's first stamp.
    EXPECT_EQ(anchor(0)->lastActive(), Date::now());
    EXPECT_FALSE(second->isActive());
    EXPECT_EQ(switcher().activeAnchors().size(), 1u);
    EXPECT_EQ(switcher().activeAnchor(), anchor(0));

    // A display without an anchor gets exactly one; anchors off screen keep
    // their state.
    const auto other = addDisplay(2);
    // Display 1 now shows a space without an anchor and display 2 is new. The refresh therefore
    // adds two anchors in this order: anchor(2) for display 1's second space, then anchor(3) for
    // display 2.
    desktop.switchToSpace(spacesOf(1)[1]);
    clock.advance(250);
    switcher().refreshAnchors();
    ASSERT_EQ(switcher().anchors().size(), 4u);
    EXPECT_EQ(delegate.added.back(), (Ids{anchor(2)->id(), anchor(3)->id()}));
    EXPECT_EQ(anchor(3)->screen(), other);
    EXPECT_TRUE(anchor(0)->isActive());
    EXPECT_FALSE(second->isActive());
    // A second refresh with nothing changed adds no anchors, so reconciling is idempotent.
    switcher().refreshAnchors();
    EXPECT_EQ(switcher().anchors().size(), 4u);
    EXPECT_EQ(delegate.added.back(), Ids{});
}

TEST_F(SpaceSwitcherTest, EveryDelegateAssignmentRefreshes) {
    switcher().setDelegate(delegate.weak.ref());
    switcher().setDelegate(delegate.weak.ref());
    EXPECT_EQ(delegate.added, (std::vector<Ids>{{}, {}}));  // no screens at all

    addDisplay(1);
    // Clearing the delegate still refreshes and creates the new display's anchor, but the recorder
    // gets no third report.
    switcher().setDelegate({});
    EXPECT_EQ(switcher().anchors().size(), 1u);
    EXPECT_EQ(delegate.added.size(), 2u);
}

TEST_F(SpaceSwitcherTest, TrimsInactiveAnchorsFirstAndNeverTheShownSpacesAnchor) {
    const auto screen = addDisplay(1, 2);
    // The cap of 3 is below the four anchors built next, so the three later additions must trim.
    switcher().options()->anchorCountCap = 3;
    switcher().setDelegate(delegate.weak.ref());
    const auto left = anchor(0);
    switchAndSettle(spacesOf(1)[1]);
    const auto shown = anchor(1);
    const auto spare = switcher().addAnchor(screen);
    const auto older = switcher().addAnchor(screen);
    switcher().refreshAnchors();  // the duplicates on the shown space go inactive
    ASSERT_EQ(switcher().anchors().size(), 4u);
    ASSERT_FALSE(spare->isActive());
    ASSERT_FALSE(older->isActive());
    // These hand-set stamps alone decide the trim order: shown is the oldest at 10, then left 50,
    // older 100, spare 200.
    shown->setLastActive(Date{10});
    left->setLastActive(Date{50});
    older->setLastActive(Date{100});
    spare->setLastActive(Date{200});

    // Three additions past the cap remove three anchors, recorded in the order checked below.
    for (int i = 0; i < 3; ++i) switcher().addAnchor(screen);
    // Inactive ones first, oldest first; then the oldest active one whose
    // space is not shown, never the shown space's own.
    EXPECT_EQ(delegate.removed, (Ids{older->id(), spare->id(), left->id()}));
    // shown has the oldest stamp of all yet survives, because the shown space's own anchor is
    // never trimmed.
    EXPECT_TRUE(switcher().isRegistered(*shown));
    EXPECT_FALSE(switcher().isRegistered(*older));
}

TEST_F(SpaceSwitcherTest, AnAnchorIsRegisteredOnlyWithTheSwitcherHoldingIt) {
    addDisplay(1);
    switcher().setDelegate(delegate.weak.ref());
    const auto kept = anchor(0);
    ASSERT_TRUE(switcher().isRegistered(*kept));
    // The shared switcher is discarded, so switcher() next yields a fresh one that holds no
    // anchors, although kept still exists.
    SpaceSwitcher::resetSharedForTesting();
    EXPECT_FALSE(switcher().isRegistered(*kept)) << "the next launch's switcher holds none yet";
}

TEST_F(SpaceSwitcherTest, TheCapNeverGoesBelowTheNumberOfDisplays) {
    addDisplay(1, 3);
    for (platform::DisplayID number = 2; number <= 3; ++number) addDisplay(number);
    // A cap of 1 with three displays is raised to three, so each display still gets its anchor.
    switcher().options()->anchorCountCap = 1;
    switcher().setDelegate(delegate.weak.ref());
    ASSERT_EQ(switcher().anchors().size(), 3u);
    EXPECT_EQ(delegate.added.back(), (Ids{anchor(0)->id(), anchor(1)->id(), anchor(2)->id()}));
    EXPECT_EQ(switcher().activeAnchors().size(), 3u);

    const auto first = anchor(0);
    switchAndSettle(spacesOf(1)[1]);  // three anchors are within the cap of three
    EXPECT_EQ(switcher().anchors().size(), 4u);
    EXPECT_TRUE(delegate.removed.empty());
    switchAndSettle(spacesOf(1)[2]);  // four are not
    // anchor(0) and the anchor of spacesOf(1)[1] are both on hidden spaces; anchor(0) is older, so
    // it is the one removed.
    EXPECT_EQ(delegate.removed, Ids{first->id()});
}

TEST_F(SpaceSwitcherTest, ReportsScreenChangesOfRegisteredAnchorsOnly) {
    const auto left = addDisplay(1);
    const auto right = addDisplay(2);
    switcher().setDelegate(delegate.weak.ref());
    const auto a = anchor(0), b = anchor(1);

    // a lands on b's display, which already has an active anchor, so a is reported as changing
    // screen and yields.
    a->setFrameOrigin(right.frame().origin);  // joins b's display
    EXPECT_EQ(delegate.changedScreen, Ids{a->id()});
    EXPECT_FALSE(a->isActive());
    // b moves to the left display, where a no longer is, so it becomes the only anchor there and
    // turns active.
    b->setFrameOrigin({left.frame().minX() + 10, 10});
    EXPECT_TRUE(b->isActive());  // alone on its new display

    b->close();
    b->setFrameOrigin(right.frame().origin);
    // b's entry comes from the earlier move; moving it after close adds nothing, since closing
    // unregistered it.
    EXPECT_EQ(delegate.changedScreen, (Ids{a->id(), b->id()}));
    EXPECT_FALSE(switcher().idAnchors().contains(b->id()));

    switcher().closeAllAnchors();
    EXPECT_TRUE(switcher().anchors().empty());
    EXPECT_TRUE(switcher().idAnchors().empty());
    EXPECT_TRUE(a->isClosed());
    // closeAllAnchors empties both collections and closes each anchor without reporting removals.
    EXPECT_TRUE(delegate.removed.empty());
}

TEST_F(SpaceSwitcherTest, ActivationSwitchesToTheAnchorsSpace) {
    addDisplay(1, 2);
    switcher().setDelegate(delegate.weak.ref());
    const auto target = anchor(0);
    const auto spaces = spacesOf(1);
    int notifications = 0;
    // Counts active-space changes to fix the moment the space switch completes.
    const auto counting = platform::Workspace::shared().notificationCenter().addObserver(
        platform::Workspace::activeSpaceDidChangeNotification,
        [&](const platform::Notification&) { ++notifications; });
    switchAndSettle(spaces[1]);
    ASSERT_EQ(switcher().anchors().size(), 2u);
    // The setup switch also fired the notification, so the count restarts here.
    notifications = 0;

    // Made inactive so that the refresh after the switch can be seen turning it active again.
    target->setIsActive(false);
    const int switches = desktop.switchCount();
    const int fronts = target->orderFrontCount();
    target->activate();
    EXPECT_EQ(target->collectionBehavior().rawValue(), 64u);  // ignores cycle only
    EXPECT_TRUE(platform::Application::shared().isActive());
    EXPECT_EQ(target->orderFrontCount(), fronts);  // ordered on the next turn

    // runPending runs the ordering that activate queued for the next turn.
    clock.runPending();
    EXPECT_EQ(target->orderFrontCount(), fronts + 1);
    EXPECT_FALSE(target->isKeyWindow());
    // Stationary again 0.1 s after the ordering, while the switch still runs.
    clock.advance(99);
    EXPECT_EQ(target->collectionBehavior(), SpaceAnchor::activatingBehavior);
    clock.advance(2);
    EXPECT_EQ(target->collectionBehavior(), SpaceAnchor::restingBehavior);
    EXPECT_EQ(desktop.shownSpace(1), spaces[1]);
    EXPECT_EQ(notifications, 0);

    clock.advance(149);  // the switch ends 0.25 s after the ordering
    EXPECT_EQ(desktop.shownSpace(1), spaces[0]);
    EXPECT_EQ(desktop.switchCount(), switches + 1);
    EXPECT_EQ(notifications, 1);
    clock.advance(48);
    EXPECT_FALSE(target->isActive());
    clock.advance(2);
    EXPECT_TRUE(target->isActive());  // the refresh 50 ms after the notification
    EXPECT_EQ(delegate.added.back(), Ids{});
}

TEST_F(SpaceSwitcherTest, ClosedOrUnknownAnchorsDoNotActivate) {
    const auto screen = addDisplay(1, 2);
    switcher().setDelegate(delegate.weak.ref());
    const auto closed = anchor(0);
    // Made directly, so this anchor was never added to the switcher.
    const auto stray = SpaceAnchor::makeAnchor(screen);
    closed->close();
    closed->activate();
    stray->activate();
    clock.advance(200);
    EXPECT_EQ(platform::Application::shared().activationCount(), 1);  // the addition's only
    EXPECT_FALSE(closed->isVisible());
    EXPECT_FALSE(stray->isVisible());
    EXPECT_EQ(closed->collectionBehavior(), SpaceAnchor::restingBehavior);

    // Closed after the activation but before the ordering.
    const auto late = switcher().addAnchor(screen);
    late->activate();
    // The close falls between activate and the queued ordering. That ordering must neither show
    // the window nor leave the activating behavior.
    late->close();
    clock.advance(200);
    EXPECT_FALSE(late->isVisible());
    EXPECT_EQ(late->collectionBehavior(), SpaceAnchor::restingBehavior);
}

TEST_F(SpaceSwitcherTest, AddedDisplayGetsItsAnchorAfterOneSecond) {
    addDisplay(1);
    switcher().setDelegate(delegate.weak.ref());
    const auto right = addDisplay(2);
    // At 999 ms the new display still has no anchor, and at 1001 ms it does, so the delay is one
    // second.
    clock.advance(999);
    EXPECT_EQ(switcher().anchors().size(), 1u);
    clock.advance(2);
    ASSERT_EQ(switcher().anchors().size(), 2u);
    EXPECT_EQ(anchor(1)->screen(), right);
    EXPECT_EQ(delegate.added.back(), Ids{anchor(1)->id()});

    // A removed display's anchor goes with its space; a returning display
    // gets a new space and anchor.
    const auto moved = anchor(1);
    // The removed display's anchor ends up on display 1 and is reported as a screen change, not a
    // removal, so the count stays at 2.
    desktop.removeDisplay(2);
    clock.advance(1000);
    EXPECT_EQ(switcher().anchors().size(), 2u);
    EXPECT_EQ(moved->screen()->screenNumber(), 1u);
    EXPECT_EQ(delegate.changedScreen, Ids{moved->id()});
    addDisplay(2);
    clock.advance(1000);
    ASSERT_EQ(switcher().anchors().size(), 3u);
    EXPECT_EQ(delegate.added.back(), Ids{anchor(2)->id()});

    const auto reports = delegate.added.size();
    // An unknown display number produces no report.
    switcher().handleDisplayAdded(99, platform::Date::now());
    EXPECT_EQ(delegate.added.size(), reports);
}

TEST_F(SpaceSwitcherTest, RestoredAnchorsRegisterAndReportOnlyToADelegate) {
    addDisplay(1);
    const auto* restorer =
        platform::WindowRestoration::restorer(SpaceSwitcher::restorationClassName);
    // Restoration finds the switcher through a restorer registered under restorationClassName.
    ASSERT_NE(restorer, nullptr);
    platform::Window* handedBack = nullptr;
    const auto completion = [&](platform::Window* window, const std::optional<std::string>& error) {
        handedBack = window;
        EXPECT_FALSE(error);
    };
    platform::Coder state;
    // The only encoded state is a frame.
    state.encodeRect(platform::Coder::frameKey, platform::Rect::make(0, 0, 1, 1));
    (*restorer)("EARLY", state, completion);
    // Restoring before any delegate exists still registers the anchor under its restored id and
    // makes it active.
    ASSERT_EQ(switcher().anchors().size(), 1u);
    EXPECT_EQ(handedBack, anchor(0).get());
    EXPECT_EQ(switcher().idAnchors().at("EARLY"), anchor(0));
    EXPECT_TRUE(anchor(0)->isActive());

    switcher().setDelegate(delegate.weak.ref());
    (*restorer)("LATE", state, completion);
    // With a delegate set, each restoration reports the restored anchor alone, under its given id.
    EXPECT_EQ(delegate.added.back(), Ids{"LATE"});
}

TEST_F(SpaceSwitcherTest, RelaunchFindsEveryAnchorOnItsSpace) {
    addDisplay(1, 3);
    addDisplay(2, 2);
    switcher().setDelegate(delegate.weak.ref());
    // After these switches every space has an anchor: three on display 1 and two on display 2.
    for (auto space : {spacesOf(1)[1], spacesOf(1)[2], spacesOf(2)[1]}) switchAndSettle(space);
    ASSERT_EQ(switcher().anchors().size(), 5u);
    std::map<std::string, platform::SpaceID> spaceOfAnchor;
    for (const auto& anchor : switcher().anchors()) {
        // value_or(0) records 0 for an anchor with no space, which would then fail the comparison
        // after relaunch.
        spaceOfAnchor[anchor->id()] = desktop.spaceOf(*anchor).value_or(0);
    }

    // Quit and relaunch are simulated by saving the desktop as JSON, discarding the switcher and
    // desktop, reloading the JSON and relaunching.
    desktop.applicationWillTerminate();
    const std::string savedDesktop = desktop.jsonText();
    SpaceSwitcher::resetSharedForTesting();
    desktop.resetForTesting();
    ASSERT_TRUE(desktop.readJsonText(savedDesktop));
    desktop.applicationWillFinishLaunching();

    ASSERT_EQ(switcher().anchors().size(), 5u);
    for (const auto& [id, space] : spaceOfAnchor) {
        ASSERT_TRUE(switcher().idAnchors().contains(id)) << id;
        EXPECT_EQ(desktop.spaceOf(*switcher().idAnchors().at(id)), space) << id;
    }
    delegate.added.clear();
    switcher().setDelegate(delegate.weak.ref());
    EXPECT_EQ(delegate.added, std::vector<Ids>{{}});  // every shown space has its anchor
    // Two displays each show one space, so exactly two anchors are active.
    EXPECT_EQ(switcher().activeAnchors().size(), 2u);
}

TEST_F(SpaceSwitcherTest, OnlyTheFirstAnchorOfAnIdentifierIsRestored) {
    addDisplay(1);
    std::vector<platform::Window*> handedBack;
    const auto completion = [&](platform::Window* window, const std::optional<std::string>&) {
        handedBack.push_back(window);
    };
    SpaceSwitcher::restoreWindow("TWICE", platform::Coder(), completion);
    SpaceSwitcher::restoreWindow("TWICE", platform::Coder(), completion);
    ASSERT_EQ(switcher().anchors().size(), 1u);
    // The second restoration of the same id hands back nullptr, and no second anchor is created.
    EXPECT_EQ(handedBack, (std::vector<platform::Window*>{anchor(0).get(), nullptr}));

    anchor(0)->close();
    EXPECT_TRUE(switcher().anchors().empty());
    EXPECT_TRUE(switcher().idAnchors().empty()) << "no orphan left to save at quit";
}

}  // namespace
}  // namespace zelvana::switcher
