// A person edits a field of the key window with the keyboard and the mouse,
// and sees the selection and the caret as the system draws them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/Application.hpp"
#include "platform/appkit/TextField.hpp"
#include "platform/appkit/ViewRenderer.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/simulator/Keyboard.hpp"
#include "platform/testing/SimulatedInput.hpp"
#include "platform/testing/TwoDisplayTest.hpp"

namespace zelvana::platform {
namespace {

// A virtual key code and its modifiers, none by default.
struct Key {
    std::uint16_t code;
    ModifierFlags flags{};
};
// The keys the tests press, by virtual key code. commandA is code 0 with Command held.
const Key x{7}, w{13}, tab{48}, del{51}, left{123}, right{124}, up{126};
const Key shiftLeft{123, Modifier::shift}, shiftRight{124, Modifier::shift};
const Key shiftUp{126, Modifier::shift}, commandA{0, Modifier::command};

// Its umlaut a combining mark: one character of two code points.
const std::string kUber = "U\u0308ber";

// `before` comes first in the window, so one Tab from it reaches `field`. Clicking `before` in the
// constructor leaves `field` unfocused until each test focuses it. Simulated input is reset on
// entry and exit so keys and the mouse don't carry over.
class TextEditingTest : public testing::TwoDisplayTest {
protected:
    TextEditingTest() {
        testing::resetSimulatedInput();
        before->setFrame(Rect::make(20, 20, 200, 22));
        field->setFrame(Rect::make(20, 60, 200, 22));
        window.setContentView(std::make_shared<View>(Rect::make(0, 0, 300, 120)));
        window.contentView()->addSubview(before);
        window.contentView()->addSubview(field);
        window.makeKeyAndOrderFront(nullptr);
        Application::shared().activate(true);
        testing::clickMiddleOf(*before);
    }
    ~TextEditingTest() override { testing::resetSimulatedInput(); }
    // Presses each key in order.
    static void press(const std::vector<Key>& keys) {
        for (const Key& key : keys) Keyboard::shared().press(key.code, key.flags);
    }

    std::shared_ptr<TextField> before = std::make_shared<TextField>();
    // kUber has five code points but four characters: U with its mark, b, e, r.
    std::shared_ptr<TextField> field = std::make_shared<TextField>(kUber);
    Window window{Rect::make(100, 100, 300, 148)};
};

enum class Focus { tab, click, clickThenClickAtStart };

struct EditCase {
    const char* name;
    Focus focus;
    std::vector<Key> keys;
    std::string expected;
    friend void PrintTo(const EditCase& row, std::ostream* os) { *os << row.name; }
};

class TextEditingKeys : public TextEditingTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TextEditingKeys, EditTheTextAsAPersonExpects) {
    const EditCase& row = GetParam();
    // Tabbing in selects the whole text, as the first case shows, while a click in the middle of
    // this short text places the caret at its end.
    row.focus == Focus::tab ? press({tab}) : testing::clickMiddleOf(*field);
    if (row.focus == Focus::clickThenClickAtStart) {
        const Point middle = testing::middleOnScreen(*field);
        // The middle of the 200-wide field lies 100 points in, so 99 to the left lands 1 point
        // inside it, before the first character, which puts the caret at the start.
        testing::clickOnScreen({middle.x - 99, middle.y});
    }
    press(row.keys);
    EXPECT_EQ(field->stringValue(), row.expected);
}

// Example, ShiftUpSelectsToTheStart: Right puts the caret at the end, Left moves it before r,
// Shift-Up selects back to the start, and x replaces that selection, leaving "xr". In
// ShiftRightSelectsWholeCharacters, one Shift-Right from the start takes U together with its mark.
INSTANTIATE_TEST_SUITE_P(
    Fields, TextEditingKeys,
    ::testing::Values(
        EditCase{"TabbedToTypingReplacesTheWholeText", Focus::tab, {x}, "x"},
        EditCase{"AClickPastTheTextPlacesTheCaretAtItsEnd", Focus::click, {x}, kUber + "x"},
        EditCase{"AClickInTheFocusedFieldPlacesTheCaret",
                 Focus::clickThenClickAtStart,
                 {x},
                 "x" + kUber},
        EditCase{"LeftEndsTheSelectionAtItsStart", Focus::tab, {left, x}, "x" + kUber},
        EditCase{"DeleteTakesTheCharacterBeforeTheCaret", Focus::tab, {right, del}, "U\u0308be"},
        EditCase{"DeleteAtTheStartTakesNothing", Focus::tab, {up, del}, kUber},
        EditCase{"ShiftRightSelectsWholeCharacters", Focus::tab, {up, shiftRight, del}, "ber"},
        EditCase{"ShiftLeftExtendsFromTheCaret",
                 Focus::tab,
                 {right, shiftLeft, shiftLeft, del},
                 "U\u0308b"},
        EditCase{"ShiftUpSelectsToTheStart", Focus::tab, {right, left, shiftUp, x}, "xr"},
        EditCase{"CommandASelectsAll", Focus::clickThenClickAtStart, {commandA, del}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextEditingTest, TheSelectionIsPaleOutsideTheKeyWindowAndOnlyTheKeyWindowShowsTheCaret) {
    Window other(Rect::make(600, 100, 100, 100));
    other.setContentView(std::make_shared<View>(Rect::make(0, 0, 100, 72)));
    // The field's pixel `x` points in and `y` down.
    const auto pixel = [&](double x, double y) {
        const Point origin = ViewRenderer::contentAreaOrigin(window);
        return ViewRenderer::imageOf(window)->pixelAt(
            static_cast<int>(origin.x + field->frame().minX() + x),
            static_cast<int>(origin.y + field->frame().minY() + y));
    };
    // Gives the red channel only when red equals blue, so a tinted pixel can't pass as 220.
    const auto grey = [](const Pixel& p) { return p.red == p.blue ? p.red : -1; };
    // Tab from `before` selects all of the field's text, so (10, 3) lies on the selection
    // background.
    press({tab});
    EXPECT_EQ(pixel(10, 3), (Pixel{179, 215, 255, 255})) << "the selected-text colour";
    other.makeKeyAndOrderFront(nullptr);
    EXPECT_EQ(grey(pixel(10, 3)), 220) << "paler";
    window.makeKeyAndOrderFront(nullptr);
    // Two Tabs go to `before` and back, and the return selects all again. After the text is
    // replaced, the same is done again so the new right-to-left text is selected.
    press({tab, tab});
    field->setStringValue("\u05E9\u05DC\u05D5\u05DD");
    press({tab, tab});
    EXPECT_EQ(pixel(10, 3), (Pixel{179, 215, 255, 255})) << "right to left text's selection too";

    // The caret, a point wide in the text colour, keeps in sight as the text
    // outgrows the field; looked for above the letters, all "w".
    window.makeKeyAndOrderFront(nullptr);
    // Select all, then Delete, leaves the field empty with the caret at the start.
    press({commandA, del});
    // At y 5, above the letters, only the caret is dark enough to give a red channel under 60.
    const auto caretAt = [&](double x) { return pixel(x, 5).red < 60; };
    // The caret is exactly one column, at x 4.
    EXPECT_TRUE(caretAt(4) && !caretAt(3) && !caretAt(5)) << "at the start of the empty text";
    // Thirty w's are far wider than the 200-point field.
    press(std::vector<Key>(30, w));
    // 200 - 4 - 1 = 195 keeps the same 4-point inset at the right as at the left, for a 1-point
    // caret.
    EXPECT_TRUE(caretAt(200 - 4 - 1)) << "at the end of the room";
    press({up});
    EXPECT_TRUE(caretAt(4)) << "scrolled back to the start";
    other.makeKeyAndOrderFront(nullptr);
    EXPECT_FALSE(caretAt(4)) << "only in the key window";
}

}  // namespace
}  // namespace zelvana::platform
