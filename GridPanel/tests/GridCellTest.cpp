/*
 * Tests the grid panel's cells through PanelTest: outlines and translucency by element state,
 * pointer highlighting, the pencil on untitled cells, clicks versus drags, and the rename popover
 * with its effect on the panel and its controllers. The grid is built from elementsOf({2, 1}): a
 * full first row and a second row of one element, whose second place, (1, 1), is padding. Mouse
 * events go straight to the window at a point inside a cell, while hover, clock and the delegate's
 * records come from PanelTest.
 */
#include <gtest/gtest.h>

#include "GridPanel/tests/PanelTestSupport.hpp"
#include "platform/appkit/TextView.hpp"
#include "platform/appkit/VirtualKeyCodes.hpp"
#include "platform/simulator/Keyboard.hpp"
#include "platform/testing/SimulatedInput.hpp"

namespace zelvana::gridpanel::test {
namespace {

using platform::Color;
using platform::Event;
using platform::EventType;

class GridCellTest : public PanelTest {
protected:
    void SetUp() override {
        elements = elementsOf({2, 1});
        reload(elements);
        controller->show(AutoClose::off);
    }
    void mouse(EventType type, GridUnitStackView& target, double dx = 0) {
        // The point (10 + dx, 10) is in the cell's own coordinates and is converted to window
        // coordinates for the event.
        const auto point = target.convertPointToView({10 + dx, 10}, nullptr);
        window().sendEvent(Event::mouseEvent(type, point, &window()));
    }
    Elements elements;
};

TEST_F(GridCellTest, OutlinesFollowTheElementsState) {
    GridUnitStackView& plain = cell(0, 0);
    // A plain cell has width 2 and is light grey.
    EXPECT_EQ(plain.outlineWidth(), 2);
    EXPECT_EQ(plain.outlineColor(), Color::lightGrayColor());
    elements[0][0]->current = true;
    // Being current widens it to 5 in white.
    EXPECT_EQ(plain.outlineWidth(), 5);
    EXPECT_EQ(plain.outlineColor(), Color::white());
    elements[0][0]->setIsNewSelection(true);
    EXPECT_EQ(plain.outlineWidth(), 5);
    // A new selection takes the accent colour at 0.9 alpha, at the current width.
    EXPECT_EQ(plain.outlineColor(), Color::controlAccentColor().withAlpha(0.9));
    elements[0][0]->current = false;
    // A cell that is not current but newly selected has width 3.
    EXPECT_EQ(plain.outlineWidth(), 3);
    EXPECT_EQ(cell(1, 1).outlineColor(), std::nullopt);  // padding: its element's border, none
    EXPECT_EQ(cell(1, 1).translucentView(), nullptr);
    EXPECT_NE(plain.translucentView(), nullptr);
}

TEST_F(GridCellTest, ThePointerHighlightsRealCellsAndLeavingACellLetsGoOfTheHighlight) {
    hover(GridLoc{0, 1});
    hover(GridLoc{1, 1});  // padding never takes the highlight
    // The delegate records (0, 1), then a cleared selection when the pointer reaches padding.
    EXPECT_EQ(delegate->selections, (std::vector<std::optional<std::string>>{"0,1", std::nullopt}));
    hover(GridLoc{0, 0});
    controller->move(4);  // keys move it on
    controller->setCursorSelects(false);
    hover(std::nullopt);  // out and back in while the pointer does not select
    hover(GridLoc{0, 0});
    ASSERT_TRUE(viewController().newSelection);
    // (0, 1) is where the keys moved the highlight, so re-entering (0, 0) without cursorSelects
    // changed nothing.
    EXPECT_EQ(viewController().newSelection->loc, (GridLoc{0, 1}))
        << "the pointer is not selecting";
    controller->setCursorSelects(true);
    hover(std::nullopt);  // leaving (0, 0) lets go, wherever the keys put the highlight
    EXPECT_FALSE(viewController().newSelection);
}

TEST_F(GridCellTest, AnUntitledCellShowsTheSystemPencilUnderThePointerAndAfterAnEmptyRename) {
    elements[0][1]->setTitle(std::nullopt);
    reload(elements);
    platform::Button& button = *cell(0, 1).titleButton();
    ASSERT_TRUE(button.image());
    // This is the system pencil image, found by its accessibility description.
    EXPECT_EQ(button.image()->accessibilityDescription(), "Edit");
    EXPECT_TRUE(button.isHidden());
    hover(GridLoc{0, 1});
    EXPECT_FALSE(button.isHidden()) << "the pencil appears under the pointer";
    hover(GridLoc{0, 0});
    EXPECT_TRUE(button.isHidden());

    const auto rename = [&](std::initializer_list<std::uint16_t> keys) {
        hover(GridLoc{0, 1});
        platform::testing::clickMiddleOf(button);
        for (std::uint16_t key : keys) platform::Keyboard::shared().press(key);
        platform::Keyboard::shared().press(platform::kVK_Return);
        // Runs the rename's pending work on the test clock before the title is checked.
        clock.runPending();
    };
    rename({platform::kVK_ANSI_L});
    EXPECT_EQ(elements[0][1]->title(), "l");
    // Any non-empty title removes the pencil image.
    EXPECT_FALSE(button.image());
    rename({platform::kVK_Delete});
    EXPECT_EQ(elements[0][1]->title(), "");
    EXPECT_TRUE(button.image()) << "an empty title brings the pencil back";
    EXPECT_FALSE(button.isHidden()) << "and leaves the button as it was, under the pointer";
}

TEST_F(GridCellTest, AClickSelectsUnlessItBecameADrag) {
    GridUnitStackView& target = cell(0, 0);
    mouse(EventType::leftMouseDown, target);
    mouse(EventType::leftMouseDragged, target);
    mouse(EventType::leftMouseDragged, target, 10);  // exactly 10: no drag
    mouse(EventType::leftMouseUp, target, 10);
    // A 10-point movement stays a click and is counted once.
    EXPECT_EQ(elements[0][0]->selections, 1);
    EXPECT_FALSE(target.dragOrigin());

    mouse(EventType::leftMouseDown, target);
    mouse(EventType::leftMouseDragged, target);
    mouse(EventType::leftMouseDragged, target, 11);
    // 11 points passes the threshold, and the cell becomes the dragged cell.
    EXPECT_EQ(viewController().draggedCell()->loc, (GridLoc{0, 0}));
    mouse(EventType::leftMouseUp, target, 11);
    // The drag's mouse-up selects nothing, so the count stays 1.
    EXPECT_EQ(elements[0][0]->selections, 1);
    EXPECT_FALSE(viewController().draggedCell());  // no drop took it: the next click selects again

    // Drags on padding with no mouse-down there start nothing.
    mouse(EventType::leftMouseDragged, cell(1, 1));  // padding never drags
    mouse(EventType::leftMouseDragged, cell(1, 1), 50);
    EXPECT_FALSE(viewController().draggedCell());
}

TEST_F(GridCellTest, ASelectionThatRebuildsTheGridLeavesTheClickedCellAlive) {
    elements[0][0]->onSelect = [this] { reload(elementsOf({1})); };
    mouse(EventType::leftMouseDown, cell(0, 0));
    mouse(EventType::leftMouseUp, cell(0, 0));  // the cell is replaced while it handles this
    // elements still holds the old elements, so the count shows the click reached onSelect.
    EXPECT_EQ(elements[0][0]->selections, 1);
    // The grid now has the one row that the reload built.
    EXPECT_EQ(viewController().gridView()->numberOfRows(), 1);
}

TEST_F(GridCellTest, RenamingMakesThePanelBusyAndTheEndRestoresItThroughTheControllers) {
    controller->show(AutoClose::on);
    elements[0][0]->setColor(Color::hsb(0, 1, 1));  // red: hue 0 is a colour
    GridUnitStackView& target = cell(0, 0);
    target.openRenameDialog(*target.titleButton());
    EXPECT_TRUE(controller->isRenaming());
    EXPECT_TRUE(controller->isEditing());
    // Renaming takes the view controller's monitors off until it ends.
    EXPECT_FALSE(viewController().hasMonitors());
    clock.advance(3000);      // the rename stopped the auto-close
    controller->close();      // waits for the rename
    reload(elementsOf({1}));  // waits too
    // Both calls waited, so the panel is still open with the old two rows.
    EXPECT_TRUE(controller->isOpen());
    EXPECT_EQ(viewController().gridView()->numberOfRows(), 2);

    platform::Window& popoverWindow = *target.dialogPopover()->popover().window();
    // The key events go to the popover's window, which holds the focus instead of the panel.
    EXPECT_FALSE(window().isKeyWindow());
    popoverWindow.sendEvent(Event::keyEvent(EventType::keyDown, 11, {}, "b", "b"));
    popoverWindow.sendEvent(Event::keyEvent(EventType::keyUp, 36, {}, "\r", "\r"));  // Return: OK
    EXPECT_EQ(elements[0][0]->title(), "b") << "typed over the selected title";
    EXPECT_EQ(elements[0][0]->color(), Color::hsb(0, 1, 1));  // the slider was not moved
    // One grid change records the new title.
    EXPECT_EQ(delegate->gridChanges.size(), 1u);
    EXPECT_FALSE(controller->isRenaming());
    EXPECT_FALSE(controller->isEditing());
    EXPECT_TRUE(viewController().hasMonitors());
    EXPECT_EQ(viewController().gridView()->numberOfRows(), 1);  // the waiting rebuild ran
    EXPECT_FALSE(controller->isOpen());                         // and the waiting close
    // The waiting close ran once.
    EXPECT_EQ(delegate->closes, 1);
}

TEST_F(GridCellTest, CancellingOrClickingAwayChangesNothingAndKeepsThePanelOpen) {
    // An empty title counts as untitled: the button is hidden and shows the pencil.
    elements[0][1]->setTitle("");
    reload(elements);
    GridUnitStackView& target = cell(0, 1);
    EXPECT_TRUE(target.titleButton()->isHidden());
    EXPECT_TRUE(target.titleButton()->image());  // the pencil
    target.openRenameDialog(*target.titleButton());
    target.dialogPopover()->inputField().setStringValue("lost");
    target.dialogPopover()->cancelPressed();
    // Cancel discards the typed text and gives the panel back its key status.
    EXPECT_EQ(elements[0][1]->title(), "");
    EXPECT_FALSE(controller->isRenaming());
    EXPECT_TRUE(controller->isOpen());
    EXPECT_TRUE(window().isKeyWindow());

    target.openRenameDialog(*target.titleButton());
    platform::Application::shared().sendEvent(
        Event::mouseEvent(EventType::leftMouseDown, {1, 1}, &window()));  // outside the popover
    // A click outside dismisses the popover as a cancel, with no rename and no grid change.
    EXPECT_FALSE(target.dialogPopover()->popover().isShown());
    EXPECT_FALSE(controller->isRenaming());
    EXPECT_TRUE(delegate->gridChanges.empty());
    EXPECT_TRUE(controller->isOpen());
}

TEST_F(GridCellTest, TheLabelPopoverOpensBesideTheCellOrLeftOfItAtTheScreenEdge) {
    tools::LabelPopover label("Mail");
    // Borderless, as the panel is.
    platform::Window host(platform::Rect::make(100, 100, 200, 100),
                          platform::Window::Style::borderless,
                          platform::Window::BackingStore::buffered, false);
    auto view = std::make_shared<platform::View>(platform::Rect::make(0, 0, 200, 100));
    host.setContentView(view);
    label.show(*view);
    // The host's right edge is at 100 + 200 = 300, and the label opens 20 points past it, at x
    // 320.
    EXPECT_EQ(label.window().frame().origin, (platform::Point{320, 150}));
    EXPECT_TRUE(label.window().isVisible());
    host.setFrameOrigin({1300, 100});  // no room on the right
    label.show(*view);
    // With no room on the right, the label's right edge meets the host's left edge at 1300.
    EXPECT_EQ(label.window().frame().maxX(), 1300);
    // A cell at the top right corner: the label stays below the menu bar, left of the cell.
    const platform::Rect visible = host.screen()->visibleFrame();
    host.setFrameOrigin({visible.maxX() - 200, visible.maxY() - 10});
    label.show(*view);
    // The whole label lies within the visible frame, with its right edge on the host's left edge.
    EXPECT_TRUE(visible.contains(label.window().frame()));
    EXPECT_EQ(label.window().frame().maxX(), visible.maxX() - 200);
}

}  // namespace
}  // namespace zelvana::gridpanel::test
