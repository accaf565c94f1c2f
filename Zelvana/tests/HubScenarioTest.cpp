/*
 * End-to-end scenarios drive the hub through simulated keyboard, mouse, trackpad, status menu and
 * permission switches, advancing the fixture clock so queued work and timers run before checking
 * the panel state, the highlighted cell, the shown space and what the grid save stored.
 * HubScenarioTest adds trackpad helpers and a read of the stored ids. LargeGridTest measures cell
 * rectangles on screen. PanelFromAnotherApplicationTest opens the panel while another application
 * is active. HubRelaunchTest runs the whole AppDelegate, quits it and launches it again on the
 * same stored state.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "GridPanel/GridPanelViewController.hpp"
#include "GridPanel/GridPanelWindowController.hpp"
#include "GridPanel/GridUnitStackView.hpp"
#include "Zelvana/AppDelegate.hpp"
#include "Zelvana/InfoPopover.hpp"
#include "Zelvana/tests/HubFixture.hpp"
#include "gestures/Gestures.hpp"
#include "platform/appkit/Menu.hpp"
#include "platform/appkit/MenuItem.hpp"
#include "platform/simulator/Mouse.hpp"
#include "platform/simulator/PermissionSwitches.hpp"
#include "platform/simulator/Trackpad.hpp"
#include "platform/system/Permissions.hpp"
#include "platform/testing/ScopedMainBundle.hpp"
#include "platform/testing/SimulatedInput.hpp"

namespace zelvana::core::test {
namespace {

using platform::Modifier;
using platform::Permissions;
using platform::PermissionSwitches;
using State = gridpanel::GridPanelState;

// Fingers about one finger's width apart, in device-normalised positions.
constexpr double kFingerGap = 0.125;

// The trackpad is reset on construction and destruction because pad refers to the shared Trackpad,
// so touches left by one test would otherwise reach the next.
class HubScenarioTest : public HubFixture {
protected:
    HubScenarioTest() { pad.resetForTesting(); }
    ~HubScenarioTest() override { pad.resetForTesting(); }

    // Fingers are numbered from 1 and laid in a row at mid height from x 0.25; three fingers sit
    // at 0.25, 0.375 and 0.5.
    void touchDown(int fingers) {
        for (int finger = 1; finger <= fingers; ++finger) {
            pad.touchDown(finger, {0.25 + kFingerGap * (finger - 1), 0.5});
        }
    }
    // The clock moves first so each frame carries the later time, then anything the frame
    // scheduled runs.
    void sendFrame(double afterMs) {
        clock.advance(afterMs);
        pad.sendFrame();
        clock.runPending();
    }
    // A full swipe is three frames: fingers down, every finger moved by dx in device-normalised
    // units 100 ms later, and the lift 10 ms after that.
    void swipe(int fingers, double dx) {
        touchDown(fingers);
        sendFrame(0);
        pad.moveAll(dx, 0);
        sendFrame(100);
        pad.liftAll();
        sendFrame(10);
    }
    // Three fingers rest, two lift: the last one steers.
    void restToOne() {
        // The first two frames are 100 ms apart with three fingers down; after fingers 1 and 2
        // lift, two frames 50 ms apart follow, and finger 3 stays down for steer.
        touchDown(3);
        sendFrame(0);
        sendFrame(100);
        pad.lift(1);
        pad.lift(2);
        sendFrame(50);
        sendFrame(50);
    }
    // Points become device-normalised units by dividing by the pad's width; two steer(40) calls
    // move the highlight from cell 0 to cell 2 in the gesture test.
    void steer(double dxPoints) {
        const auto at = *pad.position(3);
        pad.move(3, {at.x + dxPoints / pad.deviceSize().width, at.y});
        sendFrame(10);
    }
    // The identifiers of the stored grid, once every save has landed.
    std::vector<std::string> storedIds() {
        // The encode finishes off the main queue and its write lands on it; a missing grid yields
        // an empty list and a space without an id an empty string.
        hub->saveQueue().drain();
        clock.runPending();
        std::vector<std::string> ids;
        for (const auto& space :
             GlobalDefaults::grid().typedValue().value_or(std::vector<CodableSpace>{})) {
            ids.push_back(space.id.value_or(""));
        }
        return ids;
    }
    // Fewer distinct ids than stored ones shows a space was duplicated.
    static std::size_t distinct(const std::vector<std::string>& ids) {
        return std::set<std::string>(ids.begin(), ids.end()).size();
    }

    platform::Trackpad& pad = platform::Trackpad::shared();
};

// The first Command-Space opens the panel and a second steps the highlight to cell 1; releasing
// every modifier commits it, switching to the second space and closing the panel.
TEST_F(HubScenarioTest, ShowWithModifiersStepsAndSwitchesOnRelease) {
    start();
    setShow(spaceKey, Modifier::command);
    keyboard.flagsChanged(Modifier::command);
    keyboard.press(spaceKey, Modifier::command);
    clock.runPending();
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(hub->gridState(), State::open);
    keyboard.press(spaceKey, Modifier::command);
    clock.runPending();
    EXPECT_EQ(highlighted(), 1u);
    keyboard.flagsChanged({});
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[1]);
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(hub->gridState(), State::closed);
}

// With no modifier there is no release to wait for: a quick press leaves the panel open like
// Mission Control and the next press commits, while holding the key past 0.3 s commits on key up
// instead.
TEST_F(HubScenarioTest, AModifierLessShowTapsOpenAndAHoldCommits) {
    start();
    setShow(spaceKey, {});
    keyboard.press(spaceKey);  // a tap: the panel stays open
    clock.runPending();
    EXPECT_TRUE(panelOpen());
    EXPECT_TRUE(hub->isOpenLikeMissionControl());
    EXPECT_FALSE(hub->lastShowDown());
    hub->gridPanel().selectNext();
    keyboard.press(spaceKey);  // the next press commits
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[1]);
    EXPECT_FALSE(hub->isOpenLikeMissionControl()) << "cleared when the panel closed";

    keyboard.keyDown(spaceKey);
    clock.advance(100);
    hub->gridPanel().selectNext();
    clock.advance(400);  // held longer than 0.3 s
    keyboard.keyUp(spaceKey);
    clock.advance(settleTime);
    EXPECT_NE(shown(), spaces()[1]);
    EXPECT_FALSE(hub->isOpenLikeMissionControl());
}

// The bound is strict: 301 ms is a hold that commits, 300 ms a tap. After the tap the panel stays
// open and the arrow pressed during it moved the highlight from the current cell 1 to 2.
TEST_F(HubScenarioTest, AModifierLessShowHeldExactlyThreeTenthsOfASecondIsATap) {
    start();
    setShow(spaceKey, {});
    const auto holdWithTheNextHighlighted = [&](double ms) {
        keyboard.keyDown(spaceKey);
        clock.runPending();
        keyboard.press(rightArrowKey);
        clock.advance(ms);
        keyboard.keyUp(spaceKey);
        clock.advance(settleTime);
    };
    holdWithTheNextHighlighted(301);
    EXPECT_EQ(shown(), spaces()[1]) << "a hold commits";
    EXPECT_FALSE(panelOpen());
    holdWithTheNextHighlighted(300);
    EXPECT_EQ(shown(), spaces()[1]) << "a tap leaves the panel open";
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(highlighted(), 2u);
}

// With the arrowFlags modifier held, the first arrow opens the panel already on the neighbour,
// cell 1, and records the arrow as trigger source; a second arrow steps to 2 and releasing
// commits.
TEST_F(HubScenarioTest, AnArrowWithTheChosenModifiersOpensOnTheNeighbourAndReleaseSwitches) {
    GlobalDefaults::arrowFlags().setValue(0x80000);  // Option
    start();
    keyboard.flagsChanged(Modifier::option);
    keyboard.press(rightArrowKey, Modifier::option);
    clock.runPending();
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(highlighted(), 1u);
    EXPECT_EQ(hub->triggerSource(), TriggerSource::arrow);
    keyboard.press(rightArrowKey, Modifier::option);
    clock.runPending();
    EXPECT_EQ(highlighted(), 2u);
    keyboard.flagsChanged({});
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[2]);
    EXPECT_FALSE(panelOpen());
}

// start(3) gives one row of three. From its last cell a right arrow has no neighbour, so the panel
// opens with nothing highlighted and only the current cell marked, outlasts a self-closing panel's
// time and commits nothing on release; a left arrow then finds cell 1.
TEST_F(HubScenarioTest, AnArrowPastTheGridsEdgeShowsWhereOneIsAndSwitchesNowhere) {
    GlobalDefaults::arrowFlags().setValue(0x80000);  // Option
    start(3);
    visit(spaces()[2]);  // the last cell of the row
    keyboard.flagsChanged(Modifier::option);
    keyboard.press(rightArrowKey, Modifier::option);
    clock.advance(3000);  // longer than a self-closing panel lasts
    ASSERT_TRUE(panelOpen());
    EXPECT_EQ(highlighted(), std::nullopt);
    const auto& row = hub->gridPanel().viewController()->grid->grid.at(0);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_TRUE(row[2]->element()->isCurrent());
    keyboard.flagsChanged({});
    clock.advance(settleTime);
    EXPECT_TRUE(panelOpen()) << "nothing to commit";
    EXPECT_EQ(shown(), spaces()[2]);

    keyboard.flagsChanged(Modifier::option);
    keyboard.press(leftArrowKey, Modifier::option);
    clock.runPending();
    EXPECT_EQ(highlighted(), 1u) << "the other way there is a neighbour";
    keyboard.flagsChanged({});
    clock.advance(settleTime);
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(shown(), spaces()[1]);
}

// Opening the menu twice checks the space items go in once rather than per opening: three items
// from "1" with the current one checked, then a separator at index 3. Performing item 2 switches
// to the third space.
TEST_F(HubScenarioTest, AClickOnTheStatusItemListsTheSpacesAndAPickSwitches) {
    start(3);
    StatusItem::shared().setupStatusItem();
    auto& menu = *StatusItem::shared().statusMenu();
    const auto fixed = menu.numberOfItems();
    auto* button = StatusItem::shared().nsStatusItem()->button();
    for (int opening = 0; opening < 2; ++opening) {
        button->performClick();
        menu.endTracking();
    }
    ASSERT_EQ(menu.numberOfItems(), fixed + 4) << "three spaces and one separator, once";
    EXPECT_EQ(menu.itemArray()[0]->title(), "1");
    EXPECT_EQ(menu.itemArray()[0]->state(), platform::ControlState::on);
    EXPECT_TRUE(menu.itemArray()[3]->isSeparatorItem());
    button->performClick();
    EXPECT_TRUE(menu.itemArray()[2]->perform());
    menu.endTracking();
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[2]);
}

// A status item click closes an open panel unless a cell title is being edited; then the panel
// stays, the items are still rebuilt from current titles, giving "2 Mail", and escape ends only
// the rename.
TEST_F(HubScenarioTest, OpeningTheStatusMenuClosesThePanelUnlessARenameIsOpen) {
    start(3);
    StatusItem::shared().setupStatusItem();
    auto& menu = *StatusItem::shared().statusMenu();
    auto* button = StatusItem::shared().nsStatusItem()->button();
    setShow(spaceKey, Modifier::command);
    keyboard.press(spaceKey, Modifier::command);
    ASSERT_TRUE(panelOpen());
    button->performClick();
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(hub->gridState(), State::closed);
    menu.endTracking();

    keyboard.press(spaceKey, Modifier::command);
    keyboard.press(returnKey, Modifier::option);  // renames the current space
    hub->spaceGrid().mainScreenGrid()[0][1]->setTitle("Mail");
    button->performClick();
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(menu.itemArray()[1]->title(), "2 Mail") << "the items are still rebuilt";
    menu.endTracking();
    keyboard.press(escapeKey);
    EXPECT_TRUE(panelOpen()) << "the rename ended";
}

// Releasing command with nothing highlighted leaves the panel in openNoAutoSelect. A show press
// during the rename is ignored; once escape ends the rename, the next press closes the panel.
TEST_F(HubScenarioTest, AShowPressDuringARenameLeavesThePanelKeptOpenForAPick) {
    start(3);
    setShow(spaceKey, Modifier::command);
    keyboard.flagsChanged(Modifier::command);
    keyboard.press(spaceKey, Modifier::command);
    keyboard.flagsChanged({});  // nothing highlighted: the panel stays for a pick
    ASSERT_EQ(hub->gridState(), State::openNoAutoSelect);
    keyboard.press(returnKey, Modifier::option);  // renames the current space
    keyboard.press(spaceKey, Modifier::command);
    EXPECT_TRUE(panelOpen()) << "busy with the rename";
    keyboard.press(escapeKey);
    keyboard.press(spaceKey, Modifier::command);
    EXPECT_FALSE(panelOpen());
}

// With 12 spaces the status title is empty until menuBarSpaceNumber is enabled; it then shows the
// current cell number, in the listed form for cells 1 to 9 and as plain digits from 10 on, with no
// image.
TEST_F(HubScenarioTest, TheTitleShowsTheCurrentCellAsAKeycapUpToNineWhenAsked) {
    start(12);
    StatusItem::shared().setupStatusItem();
    auto* button = StatusItem::shared().nsStatusItem()->button();
    EXPECT_EQ(button->title(), "");
    GlobalDefaults::menuBarSpaceNumber().setValue(settings::OptionalBool::userEnabled);
    EXPECT_EQ(button->title(), "1\xE2\x83\xA3");
    EXPECT_FALSE(button->image());
    for (const auto& [cell, title] : std::initializer_list<std::pair<std::size_t, std::string>>{
             {3, "3\xE2\x83\xA3"}, {9, "9\xE2\x83\xA3"}, {10, "10"}, {12, "12"}}) {
        visit(spaces()[cell - 1]);
        EXPECT_EQ(button->title(), title) << cell;
    }
}

// Display 1 holds three spaces and a window of application 700 sized to the whole screen sits on
// the third. A new space opens the greeting panel, still open at 1600 ms and closed at 2000 ms;
// the filled space opens nothing yet still joins the grid, making three.
TEST_F(HubScenarioTest, ANewSpaceShowsThePanelForTwoSecondsUnlessAWindowFillsTheDisplay) {
    addDisplay(1);
    desktop.addSpace(1);
    desktop.addSpace(1);
    addApplication(700, "Films");
    platform::DesktopWindow film;
    film.ownerPID = 700;
    film.bounds = platform::Rect::make(0, 0, screenWidth, screenHeight);
    film.space = spaces()[2];
    desktop.addWindow(film);
    launchHub();
    EXPECT_FALSE(panelOpen()) << "one known space";
    visit(spaces()[1]);
    EXPECT_TRUE(panelOpen());
    clock.advance(1600);
    EXPECT_TRUE(panelOpen());
    clock.advance(400);
    EXPECT_FALSE(panelOpen());
    visit(spaces()[2]);
    EXPECT_FALSE(panelOpen()) << "a window fills the display";
    EXPECT_EQ(hub->spaceGrid().spaces().size(), 3u);
}

// The panel of a grid larger than the screen, opened with "show".
class LargeGridTest : public HubScenarioTest {
protected:
    // The column count is set before start so the grid is laid out that wide. ASSERT inside a void
    // helper returns only from the helper, so the test body carries on after a failure.
    void open(int columns, int count) {
        GlobalDefaults::gridWidth().setValue(columns);
        start(count);
        setShow(spaceKey, Modifier::command);
        keyboard.press(spaceKey, Modifier::command);
        clock.runPending();
        ASSERT_TRUE(panelOpen());
    }
    gridpanel::GridPanelViewController& panel() { return *hub->gridPanel().viewController(); }
    platform::Rect panelFrame() { return hub->gridPanel().window()->frame(); }
    platform::Rect visibleFrame() { return platform::Screen::main()->visibleFrame(); }
    // A cell's rectangle on the screen, cut to what its panel shows of it.
    platform::Rect shownRect(std::int64_t row, std::int64_t col) {
        gridpanel::GridUnitStackView& cell = *panel().cellView(row, col);
        // A null target view gives window coordinates, which the window then maps to the screen.
        const auto inWindow = cell.convertRectToView(cell.bounds(), nullptr);
        return hub->gridPanel().window()->convertRectToScreen(inWindow);
    }
    std::int64_t rows() { return static_cast<std::int64_t>(panel().grid->grid.size()); }
};

// 3 columns for 24 spaces gives 8 rows. The panel must fit the visible frame, with each cell under
// 13% of the screen height, in the screen's aspect ratio and the same size as the first cell.
TEST_F(LargeGridTest, ATallGridShrinksItsCellsAlikeUntilTheWholeOfItFitsTheScreen) {
    open(3, 24);  // 8 rows of cells 140 points tall
    EXPECT_TRUE(visibleFrame().contains(panelFrame()));
    const auto first = shownRect(0, 0);
    EXPECT_LT(first.height(), 0.13 * screenHeight) << "shrunk";
    EXPECT_NEAR(first.width() / first.height(), screenWidth / screenHeight, 0.01);
    for (std::int64_t row = 0; row < rows(); ++row) {
        for (std::int64_t col = 0; col < 3; ++col) {
            const auto rect = shownRect(row, col);
            EXPECT_TRUE(panelFrame().contains(rect)) << row << ", " << col;
            EXPECT_EQ(rect.size, first.size);
        }
    }
}

// Each new space greets with the panel; from the 20th on its cells shrink, the
// empty places of a short last row alike.
TEST_F(LargeGridTest, TheGreetingPanelOfAGrowingDeskKeepsItsGridCentred) {
    // Display 1 gets 50 extra spaces, 51 in all. Each first visit opens the greeting panel, and
    // for every count from 2 to 51 the gap left of row 0's first cell must match the gap right of
    // its last cell within half a point.
    addDisplay(1);
    for (int extra = 1; extra < 51; ++extra) desktop.addSpace(1);
    launchHub();
    for (std::size_t k = 1; k < spaces().size(); ++k) {
        visit(spaces()[k]);
        ASSERT_TRUE(panelOpen()) << k + 1 << " spaces";
        const auto lastColumn = static_cast<std::int64_t>(panel().grid->grid[0].size()) - 1;
        const auto left = shownRect(0, 0).minX() - panelFrame().minX();
        const auto right = panelFrame().maxX() - shownRect(0, lastColumn).maxX();
        EXPECT_NEAR(left, right, 0.5) << k + 1 << " spaces: no empty band on either side";
    }
}

// One column of 40 cells does not fit even at the smallest cell height of 40 points, so the panel
// shows a cut part of the grid. After thirty down arrows cell 30 is inside and cell 0 is not;
// digit 3 selects cell 2 and brings it back on screen.
TEST_F(LargeGridTest, AGridTooLargeAtTheSmallestCellsKeepsTheHighlightedCellOnScreen) {
    open(1, 40);  // one column of 40 cells: beyond what the smallest cells fit
    const auto inside = [&](std::int64_t row) {
        return panelFrame().contains(shownRect(row, 0)) && visibleFrame().contains(panelFrame());
    };
    EXPECT_EQ(shownRect(0, 0).height(), 40) << "the smallest a cell gets";
    EXPECT_TRUE(inside(0)) << "the current cell";
    for (int step = 0; step < 30; ++step) keyboard.press(downArrowKey);
    EXPECT_TRUE(inside(30));
    EXPECT_FALSE(inside(0)) << "the rest of the grid is cut at the panel's edge";
    keyboard.press(digit3Key);
    EXPECT_TRUE(inside(2));
}

// The first cell's centre is dragged to the third's in one mouse move. While the button is held,
// column 2 shows a target unit and column 0 no longer shows the dragged space; after release the
// saved entry for that space holds row 0, col 2 as the second element of its coordinates, and the
// panel stays open.
TEST_F(HubScenarioTest, ACellDraggedInThePanelIsStoredAtItsNewPlace) {
    start(3);
    setShow(spaceKey, Modifier::command);
    keyboard.flagsChanged(Modifier::command);
    keyboard.press(spaceKey, Modifier::command);
    clock.runPending();
    ASSERT_TRUE(panelOpen());
    gridpanel::GridPanelViewController& panel = *hub->gridPanel().viewController();
    const std::string dragged = *panel.grid->grid[0][0]->element()->id();
    const auto center = [&](std::int64_t col) {
        gridpanel::GridUnitStackView& cell = *panel.cellView(0, col);
        const auto size = cell.bounds().size;
        const auto inWindow = cell.convertPointToView({size.width / 2, size.height / 2}, nullptr);
        // Mouse positions are in the desktop's bounds space, so the window frame is converted
        // before the in-window point is added.
        const auto origin = desktop.boundsFromFrame(hub->gridPanel().window()->frame()).origin;
        return platform::Point{origin.x + inWindow.x, origin.y + inWindow.y};
    };
    const platform::Point from = center(0);
    const platform::Point to = center(2);
    platform::Mouse& mouse = platform::Mouse::shared();
    mouse.moveTo(from);
    mouse.press(platform::EventType::leftMouseDown);
    mouse.dragTo(to);  // one move of the hand, past the threshold at once
    clock.runPending();
    const auto shownAt = [&](std::int64_t col) { return panel.cellView(0, col)->unit(); };
    EXPECT_EQ(shownAt(2)->type(), gridpanel::GridUnitType::target)
        << "while the button is held, the place it would land";
    EXPECT_NE(*shownAt(0)->element()->id(), dragged);
    mouse.press(platform::EventType::leftMouseUp);
    clock.runPending();
    hub->saveQueue().drain();
    clock.runPending();

    const auto stored = nlohmann::json::parse(defaults().stringForKey("grid").value_or("[]"));
    const auto entry = std::ranges::find_if(
        stored, [&](const nlohmann::json& space) { return space["id"] == dragged; });
    ASSERT_NE(entry, stored.end());
    EXPECT_EQ((*entry)["coordinates"][1], (nlohmann::json{{"row", 0}, {"col", 2}}));
    EXPECT_TRUE(panelOpen());
}

// A negative dx from the first space has nowhere to go, three fingers are not the chosen gesture,
// and a four-finger positive swipe moves to the neighbour without leaving the panel open.
TEST_F(HubScenarioTest, AFourFingerSwipeSwitchesToTheNeighbourAndAnEdgeSwipeDoesNot) {
    GlobalDefaults::gesture().setValue(2);  // four-finger swipes
    start(3);
    swipe(4, -0.3);
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[0]) << "nothing left of the first space";
    swipe(3, 0.3);
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[0]) << "three fingers are not the chosen gesture";
    swipe(4, 0.3);
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[1]);
    EXPECT_FALSE(panelOpen());
}

// With gesture 6, resting to one finger opens the panel in gesture state; two 40-point steers move
// the highlight to 2 while the state stays gesture, and lifting commits.
TEST_F(HubScenarioTest, RestingToOneOpensThePanelTheFingerSteersAndLiftingSwitches) {
    GlobalDefaults::gesture().setValue(6);  // three to one, with direction
    start(3);
    restToOne();
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(hub->gridState(), State::gesture);
    steer(40);
    steer(40);
    EXPECT_EQ(highlighted(), 2u);
    EXPECT_EQ(hub->gridState(), State::gesture);
    pad.liftAll();
    sendFrame(10);
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[2]);
    EXPECT_FALSE(panelOpen());
}

// Three spaces on display 1 and two on display 2 are each visited so the save holds five. Display
// 2 is removed while the panel is open on cell 1; after the commit the grid still has five spaces,
// stored under five distinct ids.
TEST_F(HubScenarioTest, ADisplayRemovedWhileThePanelIsOpenLosesNoSpace) {
    addDisplay(1);
    desktop.addSpace(1);
    desktop.addSpace(1);
    addDisplay(2);
    desktop.addSpace(2);
    launchHub();
    for (const auto space : spaces(2)) visit(space);
    for (const auto space : {spaces()[1], spaces()[2], spaces()[0]}) visit(space);
    clock.advance(2500);
    ASSERT_EQ(storedIds().size(), 5u);

    setShow(spaceKey, Modifier::command);
    keyboard.flagsChanged(Modifier::command);
    keyboard.press(spaceKey, Modifier::command);
    keyboard.press(spaceKey, Modifier::command);
    clock.runPending();
    ASSERT_EQ(highlighted(), 1u);
    ASSERT_TRUE(desktop.removeDisplay(2));
    clock.advance(1500);
    keyboard.flagsChanged({});
    clock.advance(settleTime);

    EXPECT_EQ(shown(), spaces()[1]);
    EXPECT_EQ(hub->spaceGrid().spaces().size(), 5u);
    const auto ids = storedIds();
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(distinct(ids), 5u);
}

// Display 2 is twice as wide and tall as display 1, so its space's picture is drawn taller. After
// display 2 is removed, that space's anchor moves to screen 1 and its picture matches display 1's
// size.
TEST_F(HubScenarioTest, ASpaceAnUnpluggedDisplayHandsOnDrawsItsPictureForItsNewCell) {
    addDisplay(1);
    desktop.addDisplay(platform::Display::make(
        2, platform::Rect::make(screenWidth, 0, 2 * screenWidth, 2 * screenHeight), "Large"));
    addApplication(700, "Mail");
    for (const auto& [space, x] : {std::pair{spaces()[0], 100.0}, {spaces(2)[0], 2000.0}})
        desktop.addWindow({0, 700, "", 0, platform::Rect::make(x, 100, 800, 600), space});
    launchHub();
    // Finds the hub's space whose anchor sits on the given desktop space, or a null pointer.
    const auto spaceOn = [&](platform::SpaceID shown) {
        for (const auto& space : hub->spaceGrid().spaces())
            if (desktop.spaceOf(*space->anchor()) == shown) return space;
        return std::shared_ptr<Space>();
    };
    const auto native = spaceOn(spaces()[0])->image()->size();
    const auto handedOn = spaceOn(spaces(2)[0]);
    ASSERT_GT(handedOn->image()->size().height, native.height) << "drawn for the larger cells";

    ASSERT_TRUE(desktop.removeDisplay(2));
    clock.advance(1500);
    ASSERT_EQ(handedOn->anchor()->screen()->screenNumber(), 1u);
    EXPECT_EQ(handedOn->image()->size(), native) << "the same one icon, sized for display 1";
}

// With Option-Shift as arrow modifiers, letting shift go first after a step must not count as a
// step back; the highlight stays on 1.
TEST_F(HubScenarioTest, ShiftAmongTheArrowModifiersGoingUpFirstIsNoStepBack) {
    GlobalDefaults::arrowFlags().setValue(0xA0000);  // Option-Shift
    start();
    keyboard.flagsChanged(Modifier::option | Modifier::shift);
    keyboard.press(rightArrowKey, Modifier::option | Modifier::shift);
    clock.runPending();
    ASSERT_EQ(highlighted(), 1u);
    keyboard.flagsChanged(Modifier::option);
    EXPECT_EQ(highlighted(), 1u);
}

// A four-finger swipe arrives while an arrow trigger holds the panel. After another arrow and the
// release, exactly one switch happens, to spaces()[1], the panel closes, and the stored grid keeps
// three distinct ids.
TEST_F(HubScenarioTest, ASwipeArrivingDuringAnArrowTriggerSwitchesOnceAndKeepsEverySpace) {
    GlobalDefaults::arrowFlags().setValue(0x80000);  // Option
    GlobalDefaults::gesture().setValue(2);
    start(3);
    const auto switchesBefore = desktop.switchCount();
    keyboard.flagsChanged(Modifier::option);
    keyboard.press(rightArrowKey, Modifier::option);
    clock.runPending();
    ASSERT_EQ(highlighted(), 1u);
    swipe(4, 0.3);
    keyboard.press(rightArrowKey, Modifier::option);
    keyboard.flagsChanged({});
    clock.advance(settleTime);
    clock.advance(settleTime);

    EXPECT_EQ(shown(), spaces()[1]);
    EXPECT_EQ(desktop.switchCount(), switchesBefore + 1);
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(hub->gridState(), State::closed);
    const auto ids = storedIds();
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(distinct(ids), 3u);
}

// With both permissions gone a swipe switches nothing and the accessibility prompt window shows.
// Once trust returns, the prompt sees it within 300 ms and goes away, and swipes switch again.
TEST_F(HubScenarioTest, SwipesStopWithTheirPermissionAndComeBackWhenThePromptSeesItGranted) {
    GlobalDefaults::gesture().setValue(2);  // four-finger swipes
    start(3);
    // Only Accessibility lets the gesture tap listen.
    PermissionSwitches::setInputMonitoringAccess(Permissions::Access::denied);
    PermissionSwitches::setAccessibilityTrusted(false);
    clock.runPending();
    swipe(4, 0.3);
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[0]);
    const auto* prompt = hub->gestureManager()->accessibilityAuth();
    ASSERT_TRUE(prompt && prompt->accessibilityWindowController());
    EXPECT_TRUE(prompt->accessibilityWindowController()->window()->isVisible());

    PermissionSwitches::setAccessibilityTrusted(true);
    clock.advance(300);  // the prompt looks again
    EXPECT_FALSE(hub->gestureManager()->accessibilityAuth());
    swipe(4, 0.3);
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[1]);
}

// Gesture 3 keeps opening the panel with only input monitoring left, stops once both are revoked,
// and comes back 300 ms after accessibility is restored.
TEST_F(HubScenarioTest, RestingToOneListensWhileEitherPermissionIsLeft) {
    GlobalDefaults::gesture().setValue(3);  // three to one
    start(3);
    PermissionSwitches::setAccessibilityTrusted(false);
    clock.runPending();
    restToOne();
    EXPECT_TRUE(panelOpen()) << "input monitoring still lets the tap listen";
    pad.liftAll();
    sendFrame(10);
    clock.advance(settleTime);
    ASSERT_FALSE(panelOpen());

    PermissionSwitches::setInputMonitoringAccess(Permissions::Access::denied);
    clock.runPending();
    restToOne();
    EXPECT_FALSE(panelOpen());
    pad.liftAll();
    sendFrame(10);

    PermissionSwitches::setAccessibilityTrusted(true);
    clock.advance(300);
    restToOne();
    EXPECT_TRUE(panelOpen());
}

// A person at work in another application: a tap on F5 opens the panel,
// which is key without making Zelvana the active application.
class PanelFromAnotherApplicationTest : public HubScenarioTest {
protected:
    // Every test here starts the hub and binds show to F5 with no modifiers.
    void SetUp() override {
        start();
        setShow(f5Key, {});
    }
    // Another application is activated first, so the checks show the panel opening while Zelvana
    // stays inactive.
    void showFromElsewhere() {
        desktop.activateOtherApplication();
        keyboard.press(f5Key);
        clock.runPending();
        ASSERT_TRUE(panelOpen());
        ASSERT_FALSE(platform::Application::shared().isActive());
    }
    void press(std::uint16_t key, platform::ModifierFlags flags = {}) {
        keyboard.press(key, flags);
        clock.runPending();
    }
    // Option-Return on the second space, the keys typed into its name, Return.
    void renameSecond(const std::vector<std::uint16_t>& typed) {
        // Digit 2 highlights the second cell; Option is held through Return so that it renames
        // instead of committing.
        press(digit2Key);
        keyboard.flagsChanged(Modifier::option);
        press(returnKey, Modifier::option);
        keyboard.flagsChanged({});
        ASSERT_TRUE(hub->gridPanel().isEditing());
        for (const std::uint16_t key : typed) press(key);
        press(returnKey);
        EXPECT_FALSE(hub->gridPanel().isEditing());
    }

    static constexpr std::uint16_t deleteKey = 51;
    const std::vector<std::uint16_t> mail{46, 0, 34, 37};  // "mail"
};

// Digit 3 highlights cell 2 and Return commits it; once reopened, digit 1 then right arrow lands
// on cell 1.
TEST_F(PanelFromAnotherApplicationTest, DigitsArrowsAndReturnSwitch) {
    showFromElsewhere();
    press(digit3Key);
    EXPECT_EQ(highlighted(), 2u);
    press(returnKey);
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[2]);
    EXPECT_FALSE(panelOpen());

    showFromElsewhere();
    press(digit1Key);
    press(rightArrowKey);
    EXPECT_EQ(highlighted(), 1u);
    press(returnKey);
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[1]);
}

// The point (10, 10) inside cell (0, 2) is mapped to desktop bounds and the mouse is moved there,
// and the highlight follows. The shared mouse is reset afterwards so its position does not reach
// other tests.
TEST_F(PanelFromAnotherApplicationTest, ThePointerPicksTheCellItRestsOn) {
    showFromElsewhere();
    const auto& cell = *hub->gridPanel().viewController()->cellView(0, 2);
    const auto inWindow = cell.convertPointToView({10, 10}, nullptr);
    const auto origin = desktop.boundsFromFrame(hub->gridPanel().window()->frame()).origin;
    platform::Mouse::shared().moveTo({origin.x + inWindow.x, origin.y + inWindow.y});
    EXPECT_EQ(highlighted(), 2u);
    platform::Mouse::shared().resetForTesting();
}

// Escape closes without committing. After the second space is named "mail", typing m in the open
// panel highlights it.
TEST_F(PanelFromAnotherApplicationTest, EscapeClosesAndTypingFindsARenamedSpace) {
    showFromElsewhere();
    press(escapeKey);
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(hub->gridState(), State::closed);

    // Option-Return renames the second space; its name is typed and kept.
    showFromElsewhere();
    renameSecond(mail);
    press(escapeKey);
    ASSERT_FALSE(panelOpen());

    showFromElsewhere();
    press(46);  // m
    EXPECT_EQ(highlighted(), 1u);
    press(returnKey);
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[1]);
}

// Renaming to "mail" and then deleting four characters must store no title at all; the status menu
// then lists the second space as just "2".
TEST_F(PanelFromAnotherApplicationTest, ANameDeletedInTheRenameLeavesTheSpaceUntitled) {
    showFromElsewhere();
    renameSecond(mail);
    renameSecond(std::vector<std::uint16_t>(4, deleteKey));
    press(escapeKey);
    hub->saveQueue().drain();
    clock.runPending();
    for (const auto& stored : *GlobalDefaults::grid().typedValue()) {
        EXPECT_FALSE(stored.title) << "\"" << *stored.title << "\" stored";
    }

    StatusItem::shared().setupStatusItem();
    platform::testing::clickMiddleOf(*StatusItem::shared().nsStatusItem()->button());
    const auto& menu = *StatusItem::shared().statusMenu();
    ASSERT_TRUE(menu.isTracking());
    EXPECT_EQ(menu.itemArray()[1]->title(), "2");
    press(escapeKey);
}

// Each change is made while the panel is closed. The reopened panel must show the second cell as
// the space is now: its picture, title text and title visibility. This checks that kept cells are
// refreshed.
TEST_F(PanelFromAnotherApplicationTest, OpenedAgainThePanelShowsEachSpaceAsItIsNow) {
    const auto openWindowOnSecond = [&] {
        addApplication(700, "Mail");
        desktop.addWindow({0, 700, "", 0, platform::Rect::make(100, 100, 800, 600), spaces()[1]});
        visit(spaces()[1]);  // a space's windows are listed while it is shown
        visit(spaces()[0]);
    };
    const auto renamedTo = [&](std::vector<std::uint16_t> typed) {
        return [this, typed] {
            showFromElsewhere();
            renameSecond(typed);
            press(escapeKey);
        };
    };
    struct Change {
        std::string what;
        std::function<void()> make;
        std::string title;
        bool titleShown;
    };
    const std::vector<Change> changes{
        {"a window opened on it", openWindowOnSecond, "", false},
        {"named", renamedTo(mail), "mail", true},
        {"its name deleted", renamedTo(std::vector<std::uint16_t>(4, deleteKey)), "", false},
    };
    showFromElsewhere();  // the cells are built, to be kept while they show alike
    press(escapeKey);
    for (const auto& change : changes) {
        change.make();
        showFromElsewhere();
        const auto& cell = *hub->gridPanel().viewController()->cellView(0, 1);
        EXPECT_TRUE(cell.imageView()) << change.what << ": the picture of its window";
        ASSERT_TRUE(cell.titleButton());
        EXPECT_EQ(cell.titleButton()->title(), change.title) << change.what;
        EXPECT_EQ(cell.titleButton()->isHidden(), !change.titleShown) << change.what;
        press(escapeKey);
    }
}

// A click at (700, 900), outside the panel, returns it to the closed state, and the next F5 opens
// it again.
TEST_F(PanelFromAnotherApplicationTest, AClickOutsideClosesThePanelAndTheNextShowOpensIt) {
    showFromElsewhere();
    auto& mouse = platform::Mouse::shared();
    mouse.moveTo({700, 900});
    mouse.press(platform::EventType::leftMouseDown);
    mouse.press(platform::EventType::leftMouseUp);
    clock.runPending();
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(hub->gridState(), State::closed);

    keyboard.press(f5Key);
    clock.runPending();
    EXPECT_TRUE(panelOpen());
    mouse.resetForTesting();
}

// The whole application on the same folders, quit and launched again.
class HubRelaunchTest : public HubScenarioTest {
protected:
    // Gives the scoped main bundle the storyboard file from the resources folder.
    HubRelaunchTest() {
        std::filesystem::copy_file(std::filesystem::path(ZELVANA_RESOURCES_DIR) / "Info.storyboard",
                                   bundle.resourcePath() / "Info.storyboard");
    }
    // The delegate is destroyed before the shared application that was handed a pointer to it is
    // reset.
    ~HubRelaunchTest() override {
        app.reset();
        platform::Application::shared().resetForTesting();
    }

    // The first-launch and relaunch flags are cleared and the anchors restored before the delegate
    // is built; the 1100 ms advance lets launch-time work run before the test continues.
    void launchApp() {
        relaunch();
        isFirstLaunch = false;
        wasRelaunched = false;
        desktop.applicationWillFinishLaunching();  // the anchors come back first
        app = std::make_unique<AppDelegate>();
        platform::Application::shared().setDelegate(app.get());
        app->applicationDidFinishLaunching();
        logging::Logging::addDestination(log);
        clock.advance(1100);
    }
    // The user quits from the status menu and the process ends right after
    // the system's termination: what the main queue still held is gone.
    void quitAndRelaunch() {
        // The delegate goes before the shared switcher, application, input and desktop are reset,
        // and loadAtLaunch with no argument must succeed before launching again.
        app->terminateApp();
        app.reset();
        switcher::SpaceSwitcher::resetSharedForTesting();
        platform::Application::shared().resetForTesting();
        resetInput();
        desktop.resetForTesting();
        ASSERT_TRUE(desktop.loadAtLaunch(std::nullopt));
        launchApp();
    }
    ZelvanaManager& manager() { return *app->manager(); }
    bool welcomeShown() {
        auto* welcome = StatusItem::shared().welcomePopover();
        return welcome && welcome->popover()->isShown();
    }

    // Lives as long as the fixture, so the main bundle stays replaced for the whole test.
    platform::testing::ScopedMainBundle bundle{{{"CFBundleName", "Zelvana"},
                                                {"CFBundleIdentifier", "com.quorrim.Zelvana"},
                                                {"CFBundleVersion", "17"}}};
    std::unique_ptr<AppDelegate> app;
};

// Three spaces are learnt and each grid id is mapped to its desktop space. The third is titled
// Mail and a save is started just before quitting; after relaunch each id is back on the same
// desktop space with the title and the coordinates {0, 2}, so the save still encoding at quit must
// have been written.
TEST_F(HubRelaunchTest, StoredSpacesComeBackOnTheirAnchorsWithTheEditJustBeforeQuitting) {
    addDisplay(1);
    desktop.addSpace(1);
    desktop.addSpace(1);
    launchApp();
    EXPECT_TRUE(welcomeShown()) << "the first launch";
    for (const auto space : {spaces()[1], spaces()[2], spaces()[0]}) visit(space);
    clock.advance(2500);
    auto& grid = manager().spaceGrid();
    ASSERT_EQ(grid.spaces().size(), 3u);
    std::map<platform::SpaceID, std::string> idOnSpace;
    for (const auto& space : grid.spaces())
        idOnSpace[*desktop.spaceOf(*space->anchor())] = *space->id();
    const auto mail = grid.space(idOnSpace[spaces()[2]]);
    mail->setTitle("Mail");
    manager().saveGrid();  // still encoding when the user quits

    quitAndRelaunch();
    EXPECT_FALSE(welcomeShown()) << "only the first launch greets";
    auto& restored = manager().spaceGrid();
    ASSERT_EQ(restored.spaces().size(), 3u);
    for (const auto& [onSpace, id] : idOnSpace) {
        const auto space = restored.space(id);
        ASSERT_TRUE(space) << id;
        EXPECT_EQ(desktop.spaceOf(*space->anchor()), onSpace);
    }
    EXPECT_EQ(restored.space(idOnSpace[spaces()[2]])->title(), "Mail");
    EXPECT_EQ(restored.space(idOnSpace[spaces()[2]])->coordinates().at(1), (Coordinates{0, 2}));
}

// Clear All Spaces sits in the Advanced submenu shown while Option is held. Afterwards the grid is
// empty, and Show Zelvana must open a one-cell panel on the current space, learnt again and
// anchored to spaces()[0].
TEST_F(HubRelaunchTest, ShowAfterClearingEverySpaceOpensOnTheCurrentSpaceLearntAnew) {
    addDisplay(1);
    desktop.addSpace(1);
    launchApp();
    for (const auto space : {spaces()[1], spaces()[0]}) visit(space);
    clock.advance(2500);
    auto& menu = *StatusItem::shared().statusMenu();
    auto* button = StatusItem::shared().nsStatusItem()->button();
    // The item is looked up at the top level first, then in Advanced's submenu.
    const auto pick = [&](const std::string& path) {
        button->performClick();
        auto item = menu.itemWithTitle(path);
        if (!item) item = menu.itemWithTitle("Advanced")->submenu()->itemWithTitle(path);
        ASSERT_TRUE(item) << path;
        item->perform();
        menu.endTracking();
        clock.runPending();
    };
    keyboard.flagsChanged(Modifier::option);  // shows "Advanced"
    pick("Clear All Spaces");
    keyboard.flagsChanged({});
    ASSERT_TRUE(manager().spaceGrid().spaces().empty());

    pick("Show Zelvana");
    ASSERT_TRUE(manager().gridPanel().isOpen()) << "not an empty box, nor nothing";
    const auto& cells = manager().gridPanel().viewController()->grid->grid;
    ASSERT_EQ(cells.size(), 1u);
    ASSERT_EQ(cells[0].size(), 1u);
    EXPECT_TRUE(cells[0][0]->element()->isCurrent());
    const auto space = manager().spaceGrid().space(*cells[0][0]->element()->id());
    ASSERT_TRUE(space);
    EXPECT_EQ(desktop.spaceOf(*space->anchor()), spaces()[0]);
}

}  // namespace
}  // namespace zelvana::core::test
