/*
 * Exercises the drop pane end to end through simulated file drags, a test clock, cursor warps and
 * renderings of the pane's window. The fixture makes panes from options, finds unit views and
 * turns their bounds into pointer positions, while `received` collects what a receiving unit is
 * handed. The tests cover fading on hide, opening when a file drag begins, the pane and custom
 * modifiers, which event monitors stay installed, routing mouse-ups to the unit under the pointer,
 * and how images fill and tint a unit.
 */
#include "DropPane/DropPane.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "DropPane/tests/DropPaneTestSupport.hpp"
#include "platform/appkit/ViewRenderer.hpp"
#include "platform/appkit/Window.hpp"

namespace zelvana::droppane::test {
namespace {

using platform::FileDrag;
using platform::Modifier;
using platform::ModifierFlags;
using platform::Point;

class DropPaneTest : public DropPaneTestCase {
protected:
    DropPane make(DropPaneOptions options) {
        auto pane = DropPane::make(std::move(options));
        EXPECT_TRUE(pane.has_value());
        return *pane;
    }
    static platform::Window& window(const DropPane& pane) {
        return *pane.windowController()->window();
    }
    // A point in a unit view, `inset` from its right edge and halfway down,
    // in the window server's coordinates.
    static Point pointIn(const DropPane& pane, std::size_t unit, double inset) {
        const auto view = pane.windowController()->dropPaneViewController()->unitViews()[unit];
        const auto inWindow = view->convertRectToView(view->bounds(), nullptr);
        const auto onScreen = view->window()->convertRectToScreen(inWindow);
        // x is `inset` to the left of the unit's right edge, and y is mirrored about 900 from the
        // middle of its screen rect: a rect at minY 100 with height 40 gives 900 − 120 = 780.
        return {onScreen.maxX() - inset, 900 - (onScreen.minY() + onScreen.height() / 2)};
    }
    // With the 40-point units these tests use, 20 in from the right edge is the horizontal middle.
    static Point centreOf(const DropPane& pane, std::size_t unit) {
        return pointIn(pane, unit, 20);
    }

    std::vector<std::string> received;
};

// Hiding drops the alpha to 0 at once but keeps the window ordered in for 300 ms of the test
// clock. At 300 the window is ordered out and its alpha is back at 1, ready for the next show.
TEST_F(DropPaneTest, HidingFadesOutAndOrdersOutAfterThreeTenthsOfASecond) {
    auto pane = make(optionsWith({receiving(received)}));
    pane.show(std::nullopt);
    EXPECT_TRUE(pane.windowController()->isOpen());
    EXPECT_TRUE(window(pane).isVisible());
    EXPECT_EQ(window(pane).frame().maxX(), 1440) << "bottom right";
    pane.hide();
    EXPECT_EQ(window(pane).alphaValue(), 0);
    clock.advance(299);
    EXPECT_TRUE(window(pane).isVisible());
    clock.advance(1);
    EXPECT_FALSE(window(pane).isVisible());
    EXPECT_EQ(window(pane).alphaValue(), 1);
}

// A show 100 ms into a fade keeps the window shown well past the fade's end. Showing a pane that
// is already open does not order the window front again, and two hides in a row still end hidden
// after one 300 ms fade.
TEST_F(DropPaneTest, ShownAgainWhileFadingOutItStaysShown) {
    auto pane = make(optionsWith({receiving(received)}));
    pane.show(std::nullopt);
    pane.hide();
    clock.advance(100);
    pane.show(std::nullopt);
    clock.advance(500);
    EXPECT_TRUE(window(pane).isVisible());
    EXPECT_EQ(window(pane).alphaValue(), 1);
    const int shown = window(pane).orderFrontCount();
    pane.show(std::nullopt);
    EXPECT_EQ(window(pane).orderFrontCount(), shown) << "showing an open pane does nothing";
    pane.hide();
    pane.hide();
    clock.advance(300);
    EXPECT_FALSE(window(pane).isVisible());
}

TEST_F(DropPaneTest, OpensOnceADragOfFilesBeginsAndHandsDroppedFilesToTheUnit) {
    auto pane = make(optionsWith({receiving(received)}));
    {
        FileDrag baseline({FileDrag::fileItem("/tmp/first.txt")}, {});
        baseline.moveTo({100, 100});
        EXPECT_FALSE(pane.windowController()->isOpen()) << "the first event sets the baseline";
        baseline.drop();
    }
    FileDrag text({FileDrag::textItem("hello")}, {});
    text.moveTo({100, 100});
    EXPECT_FALSE(pane.windowController()->isOpen()) << "no file, no pane";
    text.drop();

    FileDrag one({FileDrag::fileItem("/tmp/a.txt")}, {});
    one.moveTo({100, 100});
    EXPECT_TRUE(pane.windowController()->isOpen());
    one.moveTo(centreOf(pane, 0));
    EXPECT_TRUE(one.drop());
    EXPECT_EQ(received, std::vector<std::string>{"file:///tmp/a.txt"});
    EXPECT_FALSE(pane.windowController()->isOpen()) << "the mouse went up";

    // Lets the fade-out from the last close finish before the next drag starts.
    clock.advance(300);
    received.clear();
    platform::PasteboardItem noURL;  // a space a URL never holds, left unescaped
    noURL.setString("file:///tmp/my notes.txt", platform::kPasteboardTypeFileURL);
    FileDrag several({FileDrag::fileItem("/tmp/b.txt"), FileDrag::textItem("clip"), noURL,
                      FileDrag::fileItem("/tmp/my notes.txt")},
                     {});
    several.moveTo({100, 100});
    several.moveTo(centreOf(pane, 0));
    EXPECT_TRUE(several.drop());
    // The text item and the unescaped string are skipped. The path with a space arrives
    // percent-escaped, and the order of the items is kept.
    EXPECT_EQ(received,
              (std::vector<std::string>{"file:///tmp/b.txt", "file:///tmp/my%20notes.txt"}));

    FileDrag hidden({FileDrag::fileItem("/tmp/d.txt")}, {});
    hidden.moveTo({100, 100});
    ASSERT_TRUE(pane.windowController()->isOpen());
    // Hidden in the middle of a drag, the pane stays closed for the rest of that drag.
    pane.hide();
    hidden.moveTo({120, 100});
    EXPECT_FALSE(pane.windowController()->isOpen()) << "one drag opens the pane once";
}

// With a pane modifier set, the listener does not watch every drag. A drag begun with the modifier
// held opens the pane, and letting the modifier go does not close the pane before the mouse goes
// up.
TEST_F(DropPaneTest, WithAPaneModifierOnlyDragsWithItHeldOpenThePane) {
    const ModifierFlags command = Modifier::command;
    auto options = optionsWith({receiving(received)});
    options.paneModifier = ModifierFlags::fromRaw(0x100000);
    auto pane = make(options);
    const auto& listener = *pane.dragListener();
    EXPECT_FALSE(listener.isWatchingDrags());

    FileDrag drag({FileDrag::fileItem("/tmp/a.txt")}, {});
    drag.setModifiers(command);
    drag.moveTo({100, 100});
    drag.drop();
    FileDrag held({FileDrag::fileItem("/tmp/b.txt")}, command);
    held.moveTo({100, 100});
    EXPECT_TRUE(pane.windowController()->isOpen());
    held.setModifiers({});
    EXPECT_TRUE(pane.windowController()->isOpen()) << "open until the mouse goes up";
    held.drop();
    EXPECT_FALSE(pane.windowController()->isOpen());
    EXPECT_FALSE(listener.isWatchingDrags()) << "released without the modifier";
}

// Serves as the listener's delegate and records the type of each drag event forwarded to it. The
// weak factory supplies the weak reference that the delegate field holds.
class Recorder : public DropPaneDelegate {
public:
    void dragEvent(const std::optional<platform::Event>& event) override {
        events.push_back(event->type);
    }
    std::vector<platform::EventType> events;
    platform::WeakFactory<Recorder> weak{this};
};

// The move made with Option held is forwarded, and the move after letting it go is not. Once
// appOpenedByDrag is set, pressing and releasing the modifier still leaves the mouse-up as the
// last forwarded event.
TEST_F(DropPaneTest, TheCustomModifierForwardsDragsUntilItIsLetGo) {
    auto options = optionsWith({receiving(received)});
    options.customModifier = ModifierFlags::fromRaw(0x80000);
    auto pane = make(options);
    auto recorder = std::make_unique<Recorder>();
    pane.dragListener()->delegate = recorder->weak.ref();

    FileDrag drag({FileDrag::fileItem("/tmp/a.txt")}, {});
    drag.setModifiers(Modifier::option);
    drag.moveTo({10, 10});
    drag.setModifiers({});
    drag.moveTo({20, 20});
    EXPECT_EQ(recorder->events, std::vector{platform::EventType::leftMouseDragged});
    pane.dragListener()->appOpenedByDrag = true;
    drag.setModifiers(Modifier::option);
    drag.setModifiers({});
    drag.drop();
    EXPECT_EQ(recorder->events.back(), platform::EventType::leftMouseUp);
}

// Clearing both modifiers through setOptions removes their monitors but keeps drag watching. A
// location of none removes that as well, leaving no monitor installed.
TEST_F(DropPaneTest, OptionsWithoutModifiersOrLocationStopTheirMonitors) {
    auto options = optionsWith({receiving(received)});
    options.paneModifier = ModifierFlags::fromRaw(0x100000);
    options.customModifier = ModifierFlags::fromRaw(0x80000);
    auto pane = make(options);
    const auto& listener = *pane.dragListener();
    EXPECT_TRUE(listener.isWatchingPaneModifier());
    EXPECT_TRUE(listener.isWatchingAppModifier());
    options.paneModifier = {};
    options.customModifier = {};
    pane.setOptions(options);
    EXPECT_FALSE(listener.isWatchingPaneModifier());
    EXPECT_FALSE(listener.isWatchingAppModifier());
    EXPECT_TRUE(listener.isWatchingDrags());
    pane.setLocation(DropPaneLocation::none);
    EXPECT_FALSE(listener.isWatchingDrags());
    EXPECT_EQ(platform::EventMonitors::installedCount(), 0u);
}

// Units that only take mouse-ups need no drag listener. With the cursor 2 points inside unit 0's
// right edge, showLater highlights that unit alone. mouseUp then passes its value, 7 here, to that
// unit's callback and closes the pane.
TEST_F(DropPaneTest, MouseUpReachesOnlyTheUnitUnderThePointer) {
    std::vector<int> ups;
    auto pane = make(optionsWith(
        {DropUnit::onMouseUp(image(), "One",
                             [&ups](const std::any& v) { ups.push_back(std::any_cast<int>(v)); }),
         DropUnit::onMouseUp(image(), "Two", [&ups](const std::any&) { ups.push_back(-1); })}));
    EXPECT_EQ(pane.dragListener(), nullptr) << "no unit takes files";
    pane.show(std::nullopt);
    // Near the unit's edge, where its frame and the window's coordinates differ.
    platform::Mouse::shared().warpCursorPosition(pointIn(pane, 0, 2));
    pane.showLater(std::nullopt);
    const auto views = pane.windowController()->dropPaneViewController()->unitViews();
    EXPECT_TRUE(views[0]->isReceivingDrag());
    EXPECT_FALSE(views[1]->isReceivingDrag());
    pane.mouseUp(7);
    EXPECT_EQ(ups, std::vector{7});
    EXPECT_FALSE(pane.windowController()->isOpen());
}

// The pixels of the pane's picture where one channel stands out from the other two
// (a faded image's too).
std::size_t pixelsOf(const DropPane& pane, std::uint8_t platform::Pixel::*channel) {
    const auto picture = platform::ViewRenderer::imageOf(*pane.windowController()->window());
    if (!picture) return 0;
    return static_cast<std::size_t>(std::ranges::count_if(picture->pixels(), [&](auto p) {
        const int own = p.*channel;
        const int others = p.red + p.green + p.blue - own;
        // Pure red (255, 0, 0) counts, since 255 > 0 / 2 + 40. A mid grey (128, 128, 128) does
        // not, since 128 is not above 256 / 2 + 40 = 168.
        return own > others / 2 + 40;
    }));
}

// A 16-point red image covers all 40 × 40 points only if it is sized to the unit. The tinted copy
// shown during a drag has to fill the same area in green.
TEST_F(DropPaneTest, ASmallImageFillsItsUnitAlsoWhenTintedUnderADrag) {
    platform::Image small(platform::Size{16, 16});
    small.fill(platform::Color::rgb(1, 0, 0), {{}, small.size()},
               platform::CompositingOperation::copy);
    auto options = optionsWith({DropUnit::receiving(small, "Inbox", [](const auto&) {})});
    options.tintColor = platform::Color::rgb(0, 1, 0);
    auto pane = make(std::move(options));
    pane.show(std::nullopt);
    EXPECT_EQ(pixelsOf(pane, &platform::Pixel::red), 40u * 40u) << "drawn over the 40 x 40 unit";
    FileDrag drag({FileDrag::fileItem("/tmp/a.txt")}, {});
    drag.moveTo(centreOf(pane, 0));
    EXPECT_EQ(pixelsOf(pane, &platform::Pixel::green), 40u * 40u) << "the tinted image too";
}

}  // namespace
}  // namespace zelvana::droppane::test
