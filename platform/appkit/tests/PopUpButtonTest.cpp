/*
 * Puts a PopUpButton in the key window and drives it with simulated clicks and drags. The fixture
 * fills it with three items whose tags 1 to 3 match their titles, and selects tag 2. A Chooser
 * receives the "choose:" action through a weak reference and records the tag selected at that
 * moment. The tests check where the open menu sits over the button, that choosing, dismissing and
 * press-drag-release each behave as expected, and that a disabled pop-up stays shut. A
 * parameterised suite moves the window against the edges of either display and requires the menu
 * to stay inside that screen's visible frame.
 */
#include "platform/appkit/PopUpButton.hpp"

#include <gtest/gtest.h>

#include "platform/appkit/Menu.hpp"
#include "platform/appkit/Screen.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/simulator/Mouse.hpp"
#include "platform/testing/SimulatedInput.hpp"
#include "platform/testing/TwoDisplayTest.hpp"

namespace zelvana::platform {
namespace {

using testing::clickMiddleOf;
using testing::clickOnScreen;

// Hears the pop-up's action.
struct Chooser : ActionTarget {
    // The tags reported, in the order the actions arrived.
    std::vector<std::int64_t> chosen;
    // Set by the fixture before any click, because performAction reads through it.
    const PopUpButton* popUp = nullptr;
    bool performAction(const std::string& action, const ActionSender*) override {
        // The tag is read when the action arrives, so it records the item the pop-up has just
        // switched to: choosing "3 columns" records 3. The return value is true for any action.
        if (action == "choose:") chosen.push_back(popUp->selectedTag());
        return true;
    }
};

// A window with a pop-up of three widths, the second selected, shown on
// the first display.
class PopUpButtonTest : public testing::TwoDisplayTest {
protected:
    PopUpButtonTest() {
        testing::resetSimulatedInput();
        popUp->setFrame(Rect::make(100, 40, 160, 24));
        popUp->setAction("choose:");
        // `targets` is declared after `chooser`, so it is built from a live object and destroyed
        // before it.
        popUp->setTarget(targets.ref());
        for (int width = 1; width <= 3; ++width) {
            // Each tag equals its width, giving "1 columns" with tag 1, and so on up to tag 3.
            popUp->addItem(std::to_string(width) + " columns", width);
        }
        popUp->selectItemWithTag(2);
        chooser.popUp = popUp.get();
        auto content = std::make_shared<View>(Rect::make(0, 0, 400, 200));
        content->addSubview(popUp);
        window.setContentView(content);
        window.makeKeyAndOrderFront(nullptr);
    }
    ~PopUpButtonTest() override { testing::resetSimulatedInput(); }

    Point middleOfItem(std::size_t index) const {
        // Dereferences the open menu and its item frame, so this may be called only while the menu
        // is open. It returns the middle of the row in screen coordinates, as clickOnScreen takes.
        const Rect row = *popUp->openMenu()->frameOfItem(*popUp->openMenu()->itemArray()[index]);
        return {row.minX() + row.width() / 2, row.minY() + row.height() / 2};
    }

    Window window{Rect::make(300, 300, 400, 200)};
    std::shared_ptr<PopUpButton> popUp = std::make_shared<PopUpButton>();
    Chooser chooser;
    WeakFactory<ActionTarget> targets{&chooser};
};

TEST_F(PopUpButtonTest, AClickOpensTheMenuOverTheButtonWithTheSelectedItemChecked) {
    EXPECT_EQ(popUp->title(), "2 columns");
    clickMiddleOf(*popUp);
    Menu* menu = popUp->openMenu();
    ASSERT_NE(menu, nullptr) << "the release that ends the opening click leaves it open";
    EXPECT_EQ(Menu::trackingMenu(), menu);
    ASSERT_EQ(menu->itemArray().size(), 3u);
    EXPECT_EQ(menu->itemArray()[0]->state(), ControlState::off);
    EXPECT_EQ(menu->itemArray()[1]->state(), ControlState::on);
    // The selected row lies over the button, at least as wide as it.
    const Rect selected = *menu->frameOfItem(*menu->itemArray()[1]);
    const Point middle = testing::middleOnScreen(*popUp);
    // The menu opens with the selected row lying under the button's middle.
    EXPECT_TRUE(selected.contains(middle));
    EXPECT_GE(menu->frame()->width(), 160);
    // The window sits at x 300 and the button 100 points into it, so the menu's left edge is
    // expected at 400.
    EXPECT_EQ(menu->frame()->minX(), window.frame().minX() + 100);
    EXPECT_TRUE(chooser.chosen.empty());

    // Index 2 is the third item, tag 3.
    clickOnScreen(middleOfItem(2));
    EXPECT_EQ(chooser.chosen, std::vector<std::int64_t>{3});
    EXPECT_EQ(popUp->title(), "3 columns");
    EXPECT_EQ(Menu::trackingMenu(), nullptr);
}

TEST_F(PopUpButtonTest, AClickOutsideClosesTheMenuAndAPressDraggedToAnItemChoosesIt) {
    clickMiddleOf(*popUp);
    // A click away from both the button and the menu dismisses it without choosing; the selection
    // stays at tag 2.
    clickOnScreen({50, 50});
    EXPECT_EQ(Menu::trackingMenu(), nullptr);
    EXPECT_TRUE(chooser.chosen.empty());
    EXPECT_EQ(popUp->selectedTag(), 2);

    auto& mouse = Mouse::shared();
    // The mouse moves in desktop coordinates, so a screen point goes through
    // desktop.boundsFromFrame as a zero-size rect and its origin is taken.
    mouse.moveTo(desktop.boundsFromFrame(Rect{testing::middleOnScreen(*popUp), {}}).origin);
    mouse.press(EventType::leftMouseDown);
    // The button stays held while the pointer is dragged to the first item, and the release there
    // chooses tag 1 in one gesture.
    mouse.dragTo(desktop.boundsFromFrame(Rect{middleOfItem(0), {}}).origin);
    mouse.press(EventType::leftMouseUp);
    EXPECT_EQ(chooser.chosen, std::vector<std::int64_t>{1});

    popUp->setEnabled(false);
    clickMiddleOf(*popUp);
    EXPECT_EQ(Menu::trackingMenu(), nullptr) << "a disabled pop-up stays shut";
}

enum class Edge { right, bottom, bottomRight };

// `screen` indexes Screen::screens(); `edge` picks which edges of its visible frame the button is
// pushed against.
struct EdgeCase {
    const char* name;
    std::size_t screen;
    Edge edge;
    friend void PrintTo(const EdgeCase& row, std::ostream* os) { *os << row.name; }
};

class PopUpMenuAtAnEdge : public PopUpButtonTest, public ::testing::WithParamInterface<EdgeCase> {};

// Wider than the button, and with the first item selected its rows run on
// below it: opened at an edge, the menu would cross it.
TEST_P(PopUpMenuAtAnEdge, StaysOnTheScreenOfItsButton) {
    const auto [name, index, edge] = GetParam();
    // The long item makes the menu wider than the 160-point button. Selecting tag 1 puts the first
    // row over the button, so the remaining rows run on below it.
    popUp->addItem("Columns as wide as the widest space ever was", 9);
    popUp->selectItemWithTag(1);
    const Rect visible = Screen::screens().at(index).visibleFrame();
    const Rect button =
        window.convertRectToScreen(popUp->convertRectToView(popUp->bounds(), nullptr));
    // bottomRight sets both flags; right and bottom each set one.
    const bool right = edge != Edge::bottom;
    const bool bottom = edge != Edge::right;
    // The button's right edge is moved onto the visible right edge, or otherwise centred. For
    // example, a visible maxX of 1440 and a button maxX of 400 give dx 1040.
    const double dx = right ? visible.maxX() - button.maxX() : visible.midX() - button.midX();
    // The button is placed with its minY 2 points inside the visible minY edge, or otherwise
    // centred vertically.
    const double dy = bottom ? visible.minY() + 2 - button.minY() : visible.midY() - button.midY();
    window.setFrameOrigin({window.frame().minX() + dx, window.frame().minY() + dy});

    clickMiddleOf(*popUp);
    const Menu* menu = popUp->openMenu();
    ASSERT_NE(menu, nullptr);
    const Rect frame = *menu->frame();
    // The whole menu frame, not just its origin, must lie in the visible frame.
    EXPECT_TRUE(visible.contains(frame)) << "the menu at " << frame.minX() << ", " << frame.minY()
                                         << " " << frame.width() << " x " << frame.height();
    EXPECT_GT(frame.width(), 160) << "as wide as its widest item";
}

// Each case's name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Screens, PopUpMenuAtAnEdge,
                         ::testing::Values(EdgeCase{"RightOfTheFirst", 0, Edge::right},
                                           EdgeCase{"BottomOfTheFirst", 0, Edge::bottom},
                                           EdgeCase{"CornerOfTheFirst", 0, Edge::bottomRight},
                                           EdgeCase{"RightOfTheSecond", 1, Edge::right},
                                           EdgeCase{"BottomOfTheSecond", 1, Edge::bottom}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelvana::platform
