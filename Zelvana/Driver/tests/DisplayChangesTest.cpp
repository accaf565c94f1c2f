#include <gtest/gtest.h>

#include <algorithm>

#include "GridPanel/GridPanelWindowController.hpp"
#include "Zelvana/Driver/CommandInput.hpp"
#include "Zelvana/Driver/DesktopReport.hpp"
#include "Zelvana/tests/HubFixture.hpp"
#include "platform/appkit/StatusItem.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/simulator/Desktop.hpp"

namespace zelvana::driver::test {
namespace {

using platform::Rect;

// A built-in display with four spaces and two identical monitors to its
// right (same vendor and model, serials 1 and 2) with three and two; the
// real hub has learnt every space and display 1 has the keyboard focus.
class DisplayChangesTest : public core::test::HubFixture {
protected:
    void SetUp() override {
        addDisplay(1);
        for (int extra = 1; extra < 4; ++extra) desktop.addSpace(1);
        for (const platform::DisplayID twin : {2u, 3u}) {
            auto display =
                platform::Display::make(twin, twinFrame(twin), "Twin", 4268, 41234, twin - 1);
            display.spaces = twin == 2 ? std::vector<platform::SpaceID>{5, 6, 7}
                                       : std::vector<platform::SpaceID>{8, 9};
            desktop.addDisplay(display);
        }
        launchHub();
        for (const platform::DisplayID display : {3u, 2u, 1u}) {
            for (const auto space : spaces(display)) visit(space);
            visit(spaces(display).front());
        }
        clock.advance(2500);  // the new-space panel closes itself
        core::StatusItem::shared().setupStatusItem();
        setShow(f5Key, {});
        input.watchScreen();
        printed.clear();
    }
    static Rect twinFrame(platform::DisplayID twin) {
        return Rect::make(screenWidth + (twin - 2) * 2560.0, 0, 2560, 1440);
    }
    void run(std::initializer_list<std::string> lines) {
        for (const auto& line : lines) input.handleTerminalLine(line);
        clock.advance(1500);  // past the hub's second after a display change
    }
    // The lines `panel` prints for the panel the shortcut opens.
    std::vector<std::string> panelRows() {
        printed.clear();
        run({"press f5", "panel"});
        auto rows = printed;
        std::erase_if(rows, [](const auto& line) { return !line.starts_with("panel: row"); });
        run({"press escape"});
        return rows;
    }
    void title(platform::SpaceID shown, const std::string& text) {
        for (const auto& space : hub->spaceGrid().spaces())
            if (desktop.spaceOf(*space->anchor()) == shown) space->setTitle(text);
    }
    bool printedLine(const std::string& line) const {
        return std::ranges::find(printed, line) != printed.end();
    }

    std::vector<std::string> printed;
    std::vector<std::string> errors;
    CommandInput input{[] {}, [this](const std::string& line) { printed.push_back(line); },
                       [this](const std::string& line) { errors.push_back(line); }};
};

// Else the panel and the menu stay with display 1 until a switch elsewhere.
TEST_F(DisplayChangesTest, AClickOnAWindowOrTheDesktopOfAnotherDisplayTakesThePanelAndMenuThere) {
    addApplication(700, "Mail");
    desktop.addWindow({0, 700, "Inbox", 0, Rect::make(4600, 200, 800, 600), 0});
    run({"click 4700 300"});
    EXPECT_TRUE(twinFrame(3).contains(ourStatusItem()->window()->frame())) << "its menu bar";
    EXPECT_EQ(panelRows(), std::vector<std::string>{"panel: row 1: 1 (current) | 2"});
    printed.clear();
    run({"menu"});
    ASSERT_GE(printed.size(), 3u);
    EXPECT_EQ(std::vector(printed.begin(), printed.begin() + 3),
              (std::vector<std::string>{"menu: \xE2\x9C\x93 1", "menu: 2", "menu: ---"}));
    run({"press escape", "click 2500 700"});  // display 2's bare desktop: no window there
    EXPECT_EQ(panelRows(), std::vector<std::string>{"panel: row 1: 1 (current) | 2 | 3"});
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Else `panel` says open while the picture of every display shows none.
TEST_F(DisplayChangesTest, UnpluggingTheDisplayThePanelIsOpenOnClosesItAndSaysWhatDisplayOneShows) {
    visit(spaces(3)[1]);
    run({"press f5"});
    ASSERT_TRUE(openPanel());
    printed.clear();
    run({"display remove 3"});
    input.checkScreen();
    EXPECT_EQ(printed, (std::vector<std::string>{"display 1 \"Display\": space 6 of 6",
                                                 "display 2 \"Twin\": space 1 of 3",
                                                 "focus: display 1 \"Display\"", "panel: closed"}));
    EXPECT_FALSE(openPanel());
    run({"press f5"});
    auto* panel = openPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isOnActiveSpace());
    EXPECT_TRUE(desktop.display(1)->frame.contains(panel->frame())) << "on display 1's picture";
    printed.clear();
    run({"panel"});
    EXPECT_EQ(printed, (std::vector<std::string>{"panel: row 1: 1 | 2 | 3",
                                                 "panel: row 2: 4 | 5 | 6 (current)"}));
}

// Else the focus went back to the display plugged in again unsaid.
TEST_F(DisplayChangesTest, ADisplayPluggedBackInThatTakesTheFocusSaysSo) {
    visit(spaces(2)[1]);
    run({"display remove 2"});
    ASSERT_TRUE(printedLine("focus: display 1 \"Display\""));
    printed.clear();
    run({"display add 2"});
    EXPECT_TRUE(printedLine("focus: display 2 \"Twin\""));
}

// Else the report of the display, a second after it came, closed the panel
// opened meanwhile, or made it the greeting that closes by itself.
TEST_F(DisplayChangesTest, APanelOpenedJustAfterADisplayIsPluggedInStaysOpen) {
    run({"display remove 3"});
    for (const auto* plug : {"display add 3", "display add 4"}) {
        SCOPED_TRACE(plug);
        input.handleTerminalLine(plug);
        clock.advance(500);
        input.handleTerminalLine("press f5");
        clock.advance(3000);
        EXPECT_TRUE(openPanel());
        run({"press escape"});
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Else each monitor comes back as a new "Display <n>" with one space, or
// with its twin's spaces.
TEST_F(DisplayChangesTest, IdenticalMonitorsPluggedBackInSwappedKeepTheirSpacesTitlesAndPlaces) {
    title(spaces(2)[1], "Left");
    title(spaces(3)[1], "Right");
    visit(spaces(2)[2]);
    visit(spaces(3)[1]);
    visit(spaces(1)[0]);
    run({"display remove 2", "display remove 3", "display add 3", "display add 2"});
    EXPECT_EQ(describeShownSpaces(),
              (std::vector<std::string>{"display 1 \"Display\": space 1 of 4",
                                        "display 3 \"Twin\": space 2 of 2",
                                        "display 2 \"Twin\": space 3 of 3"}));
    for (const platform::DisplayID twin : {2u, 3u}) {
        EXPECT_EQ(desktop.display(twin)->serial, twin - 1);
        EXPECT_EQ(desktop.display(twin)->frame, twinFrame(twin));
    }
    run({"switch 3 1"});
    EXPECT_EQ(panelRows(), std::vector<std::string>{"panel: row 1: 1 (current) | 2 \"Right\""});
    run({"switch 2 1"});
    EXPECT_EQ(panelRows(), std::vector<std::string>{"panel: row 1: 1 (current) | 2 \"Left\" | 3"});
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace zelvana::driver::test
