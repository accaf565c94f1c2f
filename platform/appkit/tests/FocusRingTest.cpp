// The key window's focus: a person moves it by clicking and with Tab, and
// the window rings the view that has it.

#include <gtest/gtest.h>

#include <memory>

#include "platform/appkit/Application.hpp"
#include "platform/appkit/GraphicsContext.hpp"
#include "platform/appkit/TextField.hpp"
#include "platform/appkit/VirtualKeyCodes.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/simulator/Keyboard.hpp"
#include "platform/testing/FocusRingPixels.hpp"
#include "platform/testing/SimulatedInput.hpp"
#include "platform/testing/TwoDisplayTest.hpp"

namespace zelvana::platform {
namespace {

// A view that takes the focus and fills `shape` as its mask; its ring keeps
// to the part of it within `maskBounds`.
class Target final : public View {
public:
    using View::View;
    // The mask shape, in the view's own coordinates, that drawFocusRingMask fills; the ring traces
    // this shape.
    Rect shape;
    // Returned by focusRingMaskBounds. The second test sets it narrower than `shape` so that the
    // ring is cut to it.
    Rect maskBounds;
    bool acceptsFirstResponder() const override { return true; }
    void drawFocusRingMask(GraphicsContext& context) const override {
        context.fill(BezierPath::rect(shape));
    }
    Rect focusRingMaskBounds() const override { return maskBounds; }
};

// Gives the key window three focusable views stacked down its content: fields at y 20 and 60, and
// `target` at y 100. Simulated input is reset both when the fixture is built and when it is torn
// down, so presses and the mouse position do not carry over between tests.
class FocusRingTest : public testing::TwoDisplayTest {
protected:
    FocusRingTest() {
        testing::resetSimulatedInput();
        auto content = std::make_shared<View>(Rect::make(0, 0, 300, 150));
        content->addSubview(first);
        content->addSubview(second);
        content->addSubview(target);
        window.setContentView(content);
        // The ring shows only in the key window, as the first test checks, so the window is made
        // key and the application active before any test clicks.
        window.makeKeyAndOrderFront(nullptr);
        Application::shared().activate(true);
    }
    ~FocusRingTest() override { testing::resetSimulatedInput(); }

    // Whether the ring shows a point and a half outside the left edge of
    // `rect` (window coordinates), half way down.
    bool ringedLeftOf(Rect rect) const {
        // The probe lies outside the rect, so only the ring, not the view's own drawing, can paint
        // it. For `first` at (20, 20, 120, 22) the probe is (18.5, 31).
        return testing::showsFocusRingAt(window,
                                         {rect.minX() - 1.5, rect.minY() + rect.height() / 2});
    }
    bool ringed(const View& view) const {
        // Passing nullptr converts the bounds to window coordinates, which ringedLeftOf expects.
        return ringedLeftOf(view.convertRectToView(view.bounds(), nullptr));
    }
    static void press(std::uint16_t key, ModifierFlags flags = {}) {
        Keyboard::shared().press(key, flags);
    }

    // Each field is 120 x 22 at x 20, so all three views share the probe column x 18.5 and differ
    // only in y.
    static std::shared_ptr<TextField> fieldAt(double y) {
        auto field = std::make_shared<TextField>();
        field->setFrame(Rect::make(20, y, 120, 22));
        return field;
    }

    std::shared_ptr<TextField> first = fieldAt(20);
    std::shared_ptr<TextField> second = fieldAt(60);
    std::shared_ptr<Target> target = std::make_shared<Target>(Rect::make(20, 100, 120, 30));
    Window window{Rect::make(100, 100, 300, 178)};
};

TEST_F(FocusRingTest, TheKeyWindowRingsTheFieldClickedOrTabbedTo) {
    EXPECT_FALSE(ringed(*first));
    testing::clickMiddleOf(*first);
    EXPECT_TRUE(ringed(*first));
    EXPECT_FALSE(ringed(*second));

    // Tab order follows the order of the subviews: first, second, target.
    press(kVK_Tab);
    EXPECT_EQ(window.firstResponder(), second.get());
    EXPECT_FALSE(ringed(*first));
    EXPECT_TRUE(ringed(*second));
    // From second, one Tab goes to target and the next wraps round to first. Shift-Tab from first
    // then steps back to target.
    press(kVK_Tab);
    press(kVK_Tab);
    EXPECT_EQ(window.firstResponder(), first.get()) << "round to the first";
    press(kVK_Tab, Modifier::shift);
    EXPECT_EQ(window.firstResponder(), target.get());

    testing::clickMiddleOf(*second);
    // A second window made key takes key status away from `window`, so its ring must go.
    Window other(Rect::make(600, 100, 100, 100));
    other.setContentView(std::make_shared<View>(Rect::make(0, 0, 100, 72)));
    other.makeKeyAndOrderFront(nullptr);
    EXPECT_FALSE(ringed(*second)) << "only the key window shows its ring";
}

TEST_F(FocusRingTest, TheRingKeepsToTheMaskBoundsAndMovesOnceTheViewNotesIt) {
    // The shape covers the whole view, so the only cut comes from maskBounds.
    target->shape = target->bounds();
    // The mask starts 40 points in, so the ring's left edge moves from window x 20 to 60. The
    // probe at 18.5 finds nothing and the one at 58.5 finds the ring.
    target->maskBounds = Rect::make(40, 0, 80, 30);
    testing::clickMiddleOf(*target);
    const Rect inWindow = target->frame();
    EXPECT_FALSE(ringedLeftOf(inWindow)) << "the mask is cut to its bounds";
    EXPECT_TRUE(ringedLeftOf(inWindow.offsetBy(40, 0)));

    // The new shape starts 60 points in, within the mask bounds. Once noted, the ring's left edge
    // moves to window x 80, probed at 78.5.
    target->shape = Rect::make(60, 0, 60, 30);
    EXPECT_TRUE(ringedLeftOf(inWindow.offsetBy(40, 0))) << "kept until noted";
    target->noteFocusRingMaskChanged();
    EXPECT_FALSE(ringedLeftOf(inWindow.offsetBy(40, 0)));
    EXPECT_TRUE(ringedLeftOf(inWindow.offsetBy(60, 0)));
}

// A field as wide as its text, as a self-sizing one grows while it is typed in.
class GrowingField final : public TextField {
    // Calls the base first, then sets the width to the intrinsic width while keeping the height,
    // so the right edge follows the text.
    void textDidChange() override {
        TextField::textDidChange();
        setFrameSize({intrinsicContentSize().width, frame().height()});
    }
};

TEST_F(FocusRingTest, TabSkipsHiddenViewsAndTheRingFollowsAFieldThatGrows) {
    // Hiding the box hides the field inside it, and Tab must skip that field as well.
    auto hiddenBox = std::make_shared<View>(Rect::make(150, 0, 100, 50));
    hiddenBox->addSubview(fieldAt(10));
    hiddenBox->setHidden(true);
    window.contentView()->addSubview(hiddenBox);
    // With second hidden too, only first and target remain in the order: Tab goes first, target,
    // first.
    second->setHidden(true);
    testing::clickMiddleOf(*first);
    press(kVK_Tab);
    press(kVK_Tab);
    EXPECT_EQ(window.firstResponder(), first.get()) << "past the hidden field and box";

    auto growing = std::make_shared<GrowingField>();
    // Only 20 points wide at first. The origin stays fixed as the field grows, so only the right
    // edge moves.
    growing->setFrame(Rect::make(150, 100, 20, 22));
    window.contentView()->addSubview(growing);
    testing::clickMiddleOf(*growing);
    // The probe sits 1.5 points past the right edge, half way down.
    const auto ringedRightOf = [&](Rect rect) {
        return testing::showsFocusRingAt(window, {rect.maxX() + 1.5, rect.midY()});
    };
    const Rect small = growing->frame();
    EXPECT_TRUE(ringedRightOf(small));
    for (int typed = 0; typed < 8; ++typed) press(13);  // w
    EXPECT_TRUE(ringedRightOf(growing->frame()));
    // The old right edge now lies inside the grown field, where no ring is drawn.
    EXPECT_FALSE(ringedRightOf(small)) << "not where it ended before";
}

}  // namespace
}  // namespace zelvana::platform
