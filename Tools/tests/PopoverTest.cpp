/*
 * Tests the three popover kinds against a fixture that shows a key window with an anchor view.
 * Every outcome the dialog reports is appended to reports, so each check compares the full
 * sequence, including the empty report that follows a close. Keys are sent as events carrying a
 * virtual key code; 36 is Return and 53 is Escape, as the input-field test's name shows.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Tools/DialogPopover.hpp"
#include "Tools/MessageButtonPopover.hpp"
#include "Tools/MessagePopover.hpp"
#include "platform/appkit/Application.hpp"
#include "platform/appkit/EventMonitors.hpp"
#include "platform/appkit/Window.hpp"

namespace zelvana::tools {
namespace {

using platform::Event;
using platform::EventType;
using platform::Rect;
using platform::RectEdge;
using Report = std::optional<std::string>;

// An anchor view in a key window to show the popovers beside.
class PopoverTest : public ::testing::Test {
protected:
    // Resetting the shared application and the event monitors keeps state from earlier tests out.
    // The anchor must be inside the shown window before any popover is shown beside it.
    PopoverTest() {
        platform::Application::shared().resetForTesting();
        platform::EventMonitors::resetForTesting();
        window.setContentView(root);
        root->addSubview(anchor);
        window.makeKeyAndOrderFront(nullptr);
    }
    ~PopoverTest() override { platform::EventMonitors::resetForTesting(); }

    // The dialog starts with "draft" in its field and buttons titled "OK" and "Cancel".
    std::shared_ptr<DialogPopover> dialog(std::optional<std::string> message) {
        return DialogPopover::make(std::move(message), "draft", "OK", "Cancel",
                                   [this](const Report& text) { reports.push_back(text); });
    }
    static void key(platform::Window* in, EventType type, std::uint16_t code,
                    std::string characters = "") {
        // The same text goes in as both the characters and the unmodified characters.
        in->sendEvent(Event::keyEvent(type, code, {}, characters, characters));
    }

    platform::Window window{Rect::make(100, 100, 400, 300)};
    std::shared_ptr<platform::View> root =
        std::make_shared<platform::View>(Rect::make(0, 0, 400, 300));
    std::shared_ptr<platform::View> anchor =
        std::make_shared<platform::View>(Rect::make(50, 20, 30, 10));
    std::vector<Report> reports;
};

TEST_F(PopoverTest, ReturnReportsTheTextAsTypedThenTheCloseReportsNothing) {
    auto popover = dialog("Name the space");
    // With every option set to none, the defaults from make are kept.
    popover->show(std::nullopt, std::nullopt, std::nullopt, *anchor, RectEdge::maxY);
    platform::Window* shown = popover->popover()->window();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->firstResponder(), popover->inputField().get());
    // Trace: "draft" with the caret moved to its end, Delete removes "t", and typing "y" gives
    // "drafy". Return on key-up reports it, and the close adds none.
    key(shown, EventType::keyDown, 124, "\x1d");  // Right: the caret after the selected text
    key(shown, EventType::keyDown, 51);           // Delete
    key(shown, EventType::keyDown, 2, "y");
    key(shown, EventType::keyUp, 36);
    EXPECT_EQ(reports, (std::vector<Report>{"drafy", std::nullopt}));
    EXPECT_FALSE(popover->popover()->isShown());

    reports.clear();
    // Empty text is reported as "", not as none.
    popover->inputField()->setStringValue("");
    popover->show(std::nullopt, std::nullopt, std::nullopt, *anchor, RectEdge::maxY);
    key(popover->popover()->window(), EventType::keyUp, 36);
    EXPECT_EQ(reports, (std::vector<Report>{"", std::nullopt}));
}

TEST_F(PopoverTest, EscapeCancelAndAClickOutsideReportNothing) {
    auto popover = dialog(std::nullopt);
    popover->show(std::nullopt, std::nullopt, std::nullopt, *anchor, RectEdge::maxY);
    // Escape reports none, and the close reports none again.
    key(popover->popover()->window(), EventType::keyUp, 53);
    EXPECT_EQ(reports, (std::vector<Report>{std::nullopt, std::nullopt}));

    reports.clear();
    popover->show(std::nullopt, std::nullopt, std::nullopt, *anchor, RectEdge::maxY);
    // A click in the host window outside the popover closes it with a single report.
    platform::Application::shared().sendEvent(
        Event::mouseEvent(EventType::leftMouseDown, {1, 1}, &window));
    EXPECT_FALSE(popover->popover()->isShown());
    EXPECT_EQ(reports, (std::vector<Report>{std::nullopt}));

    reports.clear();
    popover->show(std::nullopt, "Rename", "Keep", *anchor, RectEdge::maxY);
    EXPECT_EQ(popover->button()->title(), "Rename");
    EXPECT_TRUE(popover->cancelButton()->performClick());
    EXPECT_EQ(reports, (std::vector<Report>{std::nullopt, std::nullopt}));
    // reports is not cleared here, so the OK click adds a third entry holding the field's
    // unchanged "draft".
    popover->show(std::nullopt, std::nullopt, std::nullopt, *anchor, RectEdge::maxY);
    EXPECT_TRUE(popover->button()->performClick());
    EXPECT_EQ(reports.at(2), "draft");
}

TEST_F(PopoverTest, ADialogWithoutAMessageNeverGetsALabel) {
    auto popover = dialog(std::nullopt);
    EXPECT_FALSE(popover->textField());
    popover->show("Later", std::nullopt, std::nullopt, *anchor, RectEdge::maxY);
    // Showing with a message later still adds no label, so the stack keeps only its input field
    // and button row.
    EXPECT_FALSE(popover->textField());
    EXPECT_EQ(popover->stackView()->arrangedSubviews().size(), 2u);
    EXPECT_EQ(popover->inputField()->fittingSize().width, 230);
    EXPECT_GE(popover->button()->fittingSize().width, 115);
}

TEST(DialogInputField, ReturnAndEscapeWithoutADelegateDoNothing) {
    DialogInputField field("text");
    // Without a delegate, Return and Escape neither fail nor change the text.
    field.keyUp(Event::keyEvent(EventType::keyUp, 36, {}, "\r", "\r"));
    field.keyUp(Event::keyEvent(EventType::keyUp, 53, {}, "", ""));
    EXPECT_EQ(field.stringValue(), "text");
}

TEST_F(PopoverTest, TheButtonRunsTheLatestActionThenCloses) {
    std::vector<std::string> ran;
    auto popover = MessageButtonPopover::make("Saved", "Undo", [&] { ran.push_back("first"); });
    popover->show(std::nullopt, std::nullopt, *anchor, RectEdge::maxY);
    EXPECT_TRUE(popover->button()->performClick());
    // The new action replaces the old one, so each click runs just the action current at that
    // time.
    popover->show("Moved", "Back", *anchor, RectEdge::maxY, [&] { ran.push_back("second"); });
    EXPECT_EQ(popover->textField()->stringValue(), "Moved");
    EXPECT_EQ(popover->button()->title(), "Back");
    EXPECT_TRUE(popover->button()->performClick());
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(popover->popover()->isShown());
    EXPECT_EQ(popover->button()->fittingSize().height, 30);
}

TEST_F(PopoverTest, AMessageIsWrappedAt250Points) {
    MessagePopover popover;
    popover.show("A message long enough to need more than one line at this width.", *anchor,
                 RectEdge::maxY);
    EXPECT_TRUE(popover.popover()->isShown());
    EXPECT_EQ(popover.popover()->behavior(), platform::Popover::Behavior::transient);
    // The label's fitting width is fixed at 250, and its height grows as the message wraps.
    const auto size = popover.textField()->fittingSize();
    EXPECT_EQ(size.width, 250);
    EXPECT_GE(size.height, 30);
    EXPECT_EQ(popover.stackView()->edgeInsets(), (platform::EdgeInsets{15, 15, 15, 15}));
}

}  // namespace
}  // namespace zelvana::tools
