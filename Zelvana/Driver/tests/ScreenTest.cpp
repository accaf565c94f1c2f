/*
 * Drives the hub through the same terminal lines a person would type, and checks what the status
 * menu, the space panel and snapshots of the simulated display show. Each test calls begin first.
 * It starts the hub with a number of spaces, sets up the status item and has the input watch the
 * screen, so each later checkScreen prints the changes it finds. Printed lines collect in printed
 * and refused lines in errors. Each error names its line by a count kept across every line the
 * input has handled. The helpers further down find panel cells and read pixels, so tests can aim
 * pointer lines and judge pictures.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "GridPanel/GridPanelViewController.hpp"
#include "GridPanel/GridPanelWindowController.hpp"
#include "GridPanel/GridUnitStackView.hpp"
#include "Tools/ScrollOverlayUI.hpp"
#include "Zelvana/Driver/CommandInput.hpp"
#include "Zelvana/Driver/DesktopReport.hpp"
#include "Zelvana/Driver/Snapshot.hpp"
#include "Zelvana/GlobalDefaults.hpp"
#include "Zelvana/tests/HubFixture.hpp"
#include "gestures/Gestures.hpp"
#include "input/ModifierTrigger.hpp"
#include "platform/appkit/Menu.hpp"
#include "platform/appkit/View.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/simulator/Desktop.hpp"
#include "platform/simulator/Mouse.hpp"
#include "switcher/SpaceAnchorViewController.hpp"
#include "switcher/SpaceSwitcher.hpp"

namespace zelvana::driver::test {
namespace {

using platform::Modifier;

// The real hub and its status item, seen and driven through the command lines.
class ScreenTest : public core::test::HubFixture {
protected:
    void begin(int spaces = 3) {
        start(spaces);
        core::StatusItem::shared().setupStatusItem();
        input.watchScreen();
        // Clearing printed last drops anything the start printed, so each test's expectations
        // begin empty.
        printed.clear();
    }
    void run(std::initializer_list<const char*> lines) {
        // Lines go in without running the clock; tests that need timers to fire advance or run it
        // themselves.
        for (const char* line : lines) input.handleTerminalLine(line);
    }
    // The panel a tap of a modifier-less "show" opens.
    platform::Window* tapShow() {
        // Show bound to the space bar with no modifier: one press opens the panel, and running
        // pending work lets it appear before openPanel looks for it.
        setShow(spaceKey, {});
        run({"press space"});
        clock.runPending();
        return openPanel();
    }

    std::vector<std::string> printed;
    std::vector<std::string> errors;
    CommandInput input{[] {}, [this](const std::string& line) { printed.push_back(line); },
                       [this](const std::string& line) { errors.push_back(line); }};
};

TEST_F(ScreenTest, TheMenuPrintsItsItemsAndAPickSwitches) {
    begin();
    run({"menu"});
    // The first space's item carries a mark the others lack; separators print as ---.
    EXPECT_EQ(printed,
              (std::vector<std::string>{
                  "menu: \xE2\x9C\x93 1", "menu: 2", "menu: 3", "menu: ---", "menu: Show Zelvana",
                  "menu: ---", "menu: Settings\xE2\x80\xA6", "menu: About", "menu: Quit Zelvana"}));
    // Picking the third item switches spaces; settleTime lets the switch finish before shown() is
    // read.
    run({"menu 3"});
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[2]);
    EXPECT_FALSE(platform::Menu::trackingMenu()) << "a pick closes the menu";

    printed.clear();
    // Holding option while the menu opens swaps its items, so Advanced prints with its submenu
    // path and About is absent.
    run({"down opt", "menu"});
    EXPECT_NE(std::find(printed.begin(), printed.end(), "menu: Advanced > Clear All Spaces"),
              printed.end());
    EXPECT_EQ(std::find(printed.begin(), printed.end(), "menu: About"), printed.end())
        << "Advanced stands in for About while option is held";
    run({"up opt", "menu Nope"});
    EXPECT_EQ(errors, std::vector<std::string>{"terminal line 6: the menu has no item \"Nope\""});
    EXPECT_FALSE(platform::Menu::trackingMenu());
}

TEST_F(ScreenTest, EveryItemOfAMenuTallerThanTheScreenIsReachedByTheKeysOrThePointer) {
    // Forty-five spaces make the menu taller than the display, so item 45 starts out of sight.
    begin(45);
    run({"menu 45"});  // below the screen's edge: the arrow keys bring it
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[44]);

    // The pointer rests on the bottom arrow until the end shows.
    run({"menu"});
    const auto* menu = platform::Menu::trackingMenu();
    ASSERT_TRUE(menu && menu->frame());
    // In frame coordinates minY() is the menu's bottom edge, so two points above it lies the
    // bottom arrow; boundsFromFrame turns that into the coordinates move lines take.
    const auto arrow = platform::Rect::make(menu->frame()->midX(), menu->frame()->minY() + 2, 0, 0);
    const auto at = platform::Desktop::shared().boundsFromFrame(arrow).origin;
    input.handleTerminalLine("move " + std::to_string(at.x) + " " + std::to_string(at.y));
    // Five seconds of resting lets the menu scroll, and item 44 must then have a frame before it
    // is picked.
    clock.advance(5000);
    ASSERT_TRUE(menu->frameOfItem(*menu->itemWithTitle("44")));
    run({"menu 44"});
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[43]);
    // The streamed errors.front() is only evaluated when the expectation fails, that is when
    // errors is not empty.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ScreenTest, ThePanelAndTheStatusTitlePrintTheirChanges) {
    begin();
    setShow(spaceKey, Modifier::command);
    run({"panel", "down cmd", "press space"});
    clock.runPending();
    input.checkScreen();
    run({"press space", "panel"});
    EXPECT_EQ(errors, std::vector<std::string>{"terminal line 1: the panel is not open"});
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "panel: open", "panel: row 1: 1 (current) | 2 (highlighted) | 3"}));
    printed.clear();
    // Releasing command closes the panel, and after settleTime the display shows the highlighted
    // space 2.
    run({"up cmd"});
    clock.advance(settleTime);
    input.checkScreen();
    // Turning on the space number changes the status title, which this check prints on its own.
    core::GlobalDefaults::menuBarSpaceNumber().setValue(settings::OptionalBool::userEnabled);
    input.checkScreen();
    EXPECT_EQ(printed,
              (std::vector<std::string>{"panel: closed", "display 1 \"Display\": space 2 of 3",
                                        "status: \"2\xE2\x83\xA3\""}));
}

// The picture's size, from its PNG header.
std::pair<int, int> pngSize(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    // PNG files start with an eight-byte signature, then the first chunk's length and type, so the
    // width is big-endian in bytes 16 to 19 and the height in bytes 20 to 23. For 1920 those bytes
    // are 00 00 07 80: 7 × 256 + 128. An unreadable file leaves the zeroed header and yields {0,
    // 0}.
    const auto at = [&](int k) {
        return (header[k] << 24) | (header[k + 1] << 16) | (header[k + 2] << 8) | header[k + 3];
    };
    return {at(16), at(20)};
}

TEST_F(ScreenTest, ASnapshotPicturesTheWholeDisplay) {
    begin();
    const auto path = folders.path("screen.png");
    input.handleTerminalLine("snapshot " + path.string());
    EXPECT_EQ(pngSize(path), (std::pair{1920, 1080}));
    EXPECT_EQ(printed, std::vector<std::string>{"snapshot: " + path.string()});
    printed.clear();
    // A file name holding an escape character, which must be refused before anything is written.
    const auto steering = folders.path("x\x1b[2J.png").string();
    input.handleTerminalLine("snapshot " + steering);
    // A missing folder and a display number with nothing behind it fail too; none of the three
    // lines prints.
    run({"snapshot /no/such/folder/x.png", "snapshot x.png 9"});
    EXPECT_EQ(printed, std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(steering));
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "terminal line 2: \"" + steering +
                              "\" holds a control character (U+001B), which no file path may hold",
                          "terminal line 3: cannot write /no/such/folder/x.png",
                          "terminal line 4: there is no display 9"}));
}

TEST_F(ScreenTest, AnotherApplicationsWindowHidesTheOneBehindIt) {
    begin();
    platform::DesktopWindow behind;
    behind.name = "Behind";
    behind.bounds = platform::Rect::make(300, 300, 400, 300);
    platform::DesktopWindow front;
    front.bounds = platform::Rect::make(200, 200, 800, 600);
    desktop.addWindow(behind);
    desktop.addWindow(front);  // in front of the first
    const auto picture = Snapshot::picture(1);
    ASSERT_TRUE(picture);
    // Behind spans x 300–700 and y 300–600. Front spans x 200–1000 and y 200–800, so it covers
    // behind whole. (314, 314) and (640, 314) lie in both, while (900, 700) lies in front alone.
    const platform::Pixel content = picture->pixelAt(900, 700);
    EXPECT_EQ(picture->pixelAt(314, 314), content) << "the close button behind";
    EXPECT_EQ(picture->pixelAt(640, 314), content) << "the title bar behind";
}

TEST_F(ScreenTest, AnOpenScrollOverlayShowsNothingAndTakesEveryScrollMenuBarIncluded) {
    begin();
    const auto before = Snapshot::picture(1);
    int scrolls = 0;
    tools::ScrollOverlayUI overlay([&](const platform::Event&) { ++scrolls; });
    overlay.open();
    const auto covered = Snapshot::picture(1);
    ASSERT_TRUE(before && covered);
    // The overlay must leave every pixel as it was before it opened.
    EXPECT_TRUE(*covered == *before) << "no title bar, button or edge over the display";
    // One scroll over the display's middle and one at y 10, near the top edge; each must reach the
    // handler.
    for (const platform::Point at : {platform::Point{960, 540}, platform::Point{100, 10}}) {
        platform::Mouse::shared().moveTo(at);
        platform::Mouse::shared().scrollWheel(0, -3);
    }
    EXPECT_EQ(scrolls, 2);
}

// The open panel's cell at `index` in reading order, in the desktop file's
// coordinates; none past the last.
std::optional<platform::Rect> cellFrame(platform::Window& panel, std::size_t index) {
    std::vector<platform::View*> cells;
    std::function<void(platform::View&)> walk = [&](platform::View& view) {
        // Views are visited depth first, each before its subviews, so cells come in the order of
        // the subview lists.
        if (dynamic_cast<gridpanel::GridUnitStackView*>(&view)) cells.push_back(&view);
        for (const auto& sub : view.subviews()) walk(*sub);
    };
    walk(*panel.contentView());
    if (index >= cells.size()) return std::nullopt;
    // A null view converts to window coordinates. The window then converts to screen frame
    // coordinates, and the desktop converts those to the bounds that pointer lines take.
    const auto inWindow = cells[index]->convertRectToView(cells[index]->bounds(), nullptr);
    return platform::Desktop::shared().boundsFromFrame(panel.convertRectToScreen(inWindow));
}

std::string point(double x, double y) {
    return std::to_string(x) + " " + std::to_string(y);
}

// Its centre as "<x> <y>".
std::string cellCentre(platform::Window& panel, std::size_t index) {
    const auto frame = cellFrame(panel, index);
    // An index past the last cell gives an empty string instead of a point.
    return frame ? point(frame->midX(), frame->midY()) : "";
}

TEST_F(ScreenTest, AClickOnAPanelCellSwitchesToItsSpace) {
    begin();
    auto* panel = tapShow();
    ASSERT_TRUE(panel);
    input.handleTerminalLine("click " + cellCentre(*panel, 2));
    clock.advance(settleTime);
    EXPECT_EQ(shown(), spaces()[2]);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScreenTest, ACellHeldOverAnotherPlacePrintsWhereItWouldLand) {
    begin();
    auto* panel = tapShow();
    ASSERT_TRUE(panel);
    const auto third = cellCentre(*panel, 2);
    // Pressing on the first cell and moving onto the third starts a drag, and the panel prints the
    // third place as the target.
    input.handleTerminalLine("mouse down " + cellCentre(*panel, 0));
    input.handleTerminalLine("move " + third);
    clock.runPending();
    printed.clear();
    run({"panel"});
    EXPECT_EQ(printed, std::vector<std::string>{"panel: row 1: 1 | 2 | (target)"});
    run({"mouse up", "panel"});
    EXPECT_EQ(printed.back(), "panel: row 1: 1 | 2 | 3 (current) (highlighted)")
        << "the current space moved to the end";
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScreenTest, ADraggedCellShowsItsImageUnderThePointerOverTheLandingPlace) {
    begin();
    auto* panel = tapShow();
    ASSERT_TRUE(panel);
    const platform::Rect first = *cellFrame(*panel, 0);
    const platform::Rect third = *cellFrame(*panel, 2);
    // The drag begins a little way from the press; from there the image follows.
    run({("mouse down " + point(first.midX(), first.midY())).c_str(),
         ("move " + point(first.midX() + 12, first.midY())).c_str(),
         ("move " + point(third.midX(), third.midY())).c_str()});
    // Whether the picture is bluish `x` points across the cells' middle.
    const auto bluish = [&](const platform::Image& picture, double x, int by) {
        const auto pixel = picture.pixelAt(static_cast<int>(x), static_cast<int>(third.midY()));
        return pixel.blue > pixel.red + by;
    };
    // Suppose the image keeps the offset it had when the drag began, 12 points right of the first
    // cell's middle. Then its left edge lies 12 points left of the third cell's, and two points in
    // falls on its outline.
    const double outline = third.minX() - 12 + 2;
    // The image's highlighted outline, and the landing place's indigo border through it.
    const auto dragging = *Snapshot::picture(1);
    // The outline needs blue ahead of red by over 100; the landing border, seen through the image,
    // needs only 25.
    EXPECT_TRUE(bluish(dragging, outline, 100));
    EXPECT_TRUE(bluish(dragging, third.minX() + 0.5, 25));
    run({"mouse up"});
    EXPECT_FALSE(bluish(*Snapshot::picture(1), outline, 20)) << "gone with the drag";
}

TEST_F(ScreenTest, ThePointerHighlightsEachCellItCrossesAndShowsThePencilOnAnUntitledOne) {
    begin();
    auto* panel = tapShow();
    ASSERT_TRUE(panel);
    const std::vector<std::string> rows{"panel: row 1: 1 (current) (highlighted) | 2 | 3",
                                        "panel: row 1: 1 (current) | 2 (highlighted) | 3",
                                        "panel: row 1: 1 (current) | 2 | 3 (highlighted)"};
    for (std::size_t cell = 0; cell < rows.size(); ++cell) {
        // printed is cleared after each move so that only the panel line is compared.
        input.handleTerminalLine("move " + cellCentre(*panel, cell));
        printed.clear();
        run({"panel"});
        EXPECT_EQ(printed, std::vector<std::string>{rows[cell]});
    }
    // Dark ink inside the untitled third cell's button: its pencil.
    const auto pencilShown = [&] {
        // Cell (0, 2) is the first row's third cell, whose space has no title.
        const platform::View& button =
            *hub->gridPanel().viewController()->cellView(0, 2)->titleButton();
        const auto frame = desktop.boundsFromFrame(
            panel->convertRectToScreen(button.convertRectToView(button.bounds(), nullptr)));
        const auto picture = Snapshot::picture(1);
        for (double y = frame.minY(); y < frame.maxY(); ++y) {
            for (double x = frame.minX(); x < frame.maxX(); ++x) {
                const auto pixel = picture->pixelAt(static_cast<int>(x), static_cast<int>(y));
                // A pixel counts as ink when its three channels average under 110.
                if (pixel.red + pixel.green + pixel.blue < 3 * 110) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(pencilShown());
    run({"move 10 1000", "panel"});
    EXPECT_EQ(printed.back(), "panel: row 1: 1 (current) | 2 | 3") << "off the panel: no pick";
    EXPECT_FALSE(pencilShown());
    EXPECT_TRUE(errors.empty());
}

// The brightness of a pixel of the picture, 0 to 765.
int brightness(const platform::Image& picture, double x, double y) {
    const auto pixel = picture.pixelAt(static_cast<int>(x), static_cast<int>(y));
    return pixel.red + pixel.green + pixel.blue;
}

// Brightest less darkest pixel of the picture within `rect`.
int contrast(const platform::Image& picture, platform::Rect rect) {
    // Starting low at 765 and high at 0, an empty rect returns -765 and a single pixel returns 0.
    int low = 765, high = 0;
    for (double y = rect.minY(); y < rect.maxY(); ++y) {
        for (double x = rect.minX(); x < rect.maxX(); ++x) {
            low = std::min(low, brightness(picture, x, y));
            high = std::max(high, brightness(picture, x, y));
        }
    }
    return high - low;
}

// The Dock stands above windows of the normal level, as on a Mac: an anchor's
// label under it shows only as a blur, and the Dock takes the click meant for
// its close button.
TEST_F(ScreenTest, TheDockCoversTheAnchorLabelsUnderItAndTakesTheirClicks) {
    begin();
    // Option has to be held when the menu opens for the Advanced items to be there.
    run({"down opt", "menu Advanced > Show Space Anchor Windows", "up opt"});
    clock.advance(settleTime);
    const auto anchors = switcher::SpaceSwitcher::shared().anchors();
    const auto& anchor = anchors.front();
    const auto& button =
        *dynamic_cast<switcher::SpaceAnchorViewController&>(*anchor->contentViewController())
             .closeButton();
    const auto frame = desktop.boundsFromFrame(
        anchor->convertRectToScreen(button.convertRectToView(button.bounds(), nullptr)));
    // Contrast over 300 shows the button drawn sharply before any Dock exists.
    ASSERT_GT(contrast(*Snapshot::picture(1), frame), 300) << "the button, seen plainly";

    platform::DesktopWindow dock;
    dock.layer = 20;
    dock.allSpaces = true;
    // Layer 20 lifts this window above the anchors. It covers the bottom 70 points of the 1920 by
    // 1080 display on every space, and it must cover the button for the checks below.
    dock.bounds = platform::Rect::make(0, 1080 - 70, 1920, 70);
    desktop.addWindow(dock);
    EXPECT_LT(contrast(*Snapshot::picture(1), frame), 100) << "the button, under the Dock";
    input.handleTerminalLine("click " + point(frame.midX(), frame.midY()));
    clock.advance(settleTime);
    // The click lands on the Dock, so the anchor list stays the one taken before.
    EXPECT_EQ(switcher::SpaceSwitcher::shared().anchors(), anchors) << "no anchor closed";
    EXPECT_TRUE(errors.empty());
}

// A crowded panel first opened after a relaunch lays its cells out again at
// the size that fits: the title of a cell showing windows stays in its corner.
TEST_F(ScreenTest, ATitledCellWithWindowsKeepsItsTitleInACrowdedPanelAfterARelaunch) {
    begin(40);
    addApplication(402, "Safari");
    desktop.addWindow({0, 402, "Safari", 0, platform::Rect::make(100, 100, 900, 600)});
    ASSERT_TRUE(tapShow());
    // Option with return opens the rename popover on the first cell and return confirms the typed
    // title. Escape closes the panel. The clock runs after each line so every step settles.
    for (const char* line : {"press opt+return", "type Home", "press return", "press escape"}) {
        run({line});
        clock.runPending();
    }
    hub->saveQueue().flush();  // as a quit lands the save
    // With the hub gone, only what was saved can carry the title into the next launch.
    hub.reset();
    relaunch();
    launchHub();
    auto* panel = tapShow();
    ASSERT_TRUE(panel);
    printed.clear();
    run({"panel"});
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.front(), "panel: row 1: 1 \"Home\" (current) | 2 | 3");
    // Where the title's last letters stand: 6 points inside the bottom-right
    // corner, clear of the cell's picture.
    const platform::Rect cell = *cellFrame(*panel, 0);
    // A 20 by 16 box whose right and bottom edges sit 6 points inside the cell's.
    const auto corner = platform::Rect::make(cell.maxX() - 26, cell.maxY() - 22, 20, 16);
    EXPECT_GT(contrast(*Snapshot::picture(1), corner), 300) << "the title's ink";
    // Rows hold three cells, so index 1 is the cell to the right of the first and index 3 the one
    // below it.
    const platform::Rect right = *cellFrame(*panel, 1), below = *cellFrame(*panel, 3);
    EXPECT_NEAR(right.minX() - cell.maxX(), below.minY() - cell.maxY(), 0.01)
        << "the gaps shrink alike across and down";
}

// The panel's material blurs what lies behind it: the bottom edge of a light
// window under the panel fades over many pixels rather than cutting a band.
TEST_F(ScreenTest, ALightWindowsEdgeBehindThePanelIsSoft) {
    begin();
    auto* panel = tapShow();
    ASSERT_TRUE(panel);
    const platform::Rect cell = *cellFrame(*panel, 1);
    run({"press escape"});
    platform::DesktopWindow window;
    // The window runs from y 30 down to the cell's middle, so its bottom edge crosses the cell
    // halfway.
    window.bounds = platform::Rect::make(0, 30, 1920, cell.midY() - 30);
    desktop.addWindow(window);
    ASSERT_TRUE(tapShow());
    const auto picture = *Snapshot::picture(1);
    // Down a line inside the cell, clear of its picture, from the light
    // window into what lies below it: where a fifth and four fifths of the
    // change are made.
    const double x = cell.minX() + 10, top = cell.midY() - 60, bottom = cell.midY() + 60;
    const int light = brightness(picture, x, top), dark = brightness(picture, x, bottom);
    // Walks down from top until brightness drops to light less that share of the change. With
    // light 600 and dark 400, 0.2 stops at 560 or below and 0.8 at 440 or below. If neither is
    // reached, it gives bottom.
    const auto reached = [&](double share) {
        double y = top;
        while (y < bottom && brightness(picture, x, y) > light - share * (light - dark)) ++y;
        return y;
    };
    EXPECT_GT(light - dark, 20) << "the light window shows through";
    EXPECT_GT(reached(0.8) - reached(0.2), 20) << "and fades out over more than twenty pixels";
}

}  // namespace
}  // namespace zelvana::driver::test
