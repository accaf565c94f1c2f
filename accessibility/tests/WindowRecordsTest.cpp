/*
 * Checks how a window server description becomes a WindowInfo or a CGWindowInfo record, and how
 * WindowUtil's readers, cache and coordinate flip behave on the fixture's simulated desktop. Each
 * parameterized case starts from one complete description and spoils a single key, by erasing it
 * or by giving it a value of the wrong kind, and both parsers must then refuse the window. The
 * WindowUtilTest cases add windows to the desktop, count its window-list queries and advance the
 * fixture's clock to see the 100 ms cache expire. They also clear the displays to see the flip
 * refuse.
 */
#include <gtest/gtest.h>

#include "accessibility/CGWindowInfo.hpp"
#include "accessibility/WindowInfo.hpp"
#include "accessibility/WindowUtil.hpp"
#include "accessibility/tests/AccessibilityTestSupport.hpp"

namespace zelvana::accessibility::test {
namespace {

using platform::PropertyDictionary;
using platform::PropertyValue;
using platform::Rect;

// Every key both parsers need, each of the right kind; each case below breaks exactly one of them.
PropertyDictionary completeDescription() {
    return {{"kCGWindowNumber", 42},
            {"kCGWindowLayer", 0},
            {"kCGWindowOwnerPID", 501},
            {"kCGWindowBounds",
             PropertyDictionary{{"X", 10.0}, {"Y", 20.0}, {"Width", 300.0}, {"Height", 200.0}}}};
}

struct RecordCase {
    const char* name;
    const char* key;
    std::optional<PropertyValue> value;  // none: the key is missing
};

class WindowRecordDescriptions : public ::testing::TestWithParam<RecordCase> {};

TEST_P(WindowRecordDescriptions, AMissingOrWrongKindOfValueDropsTheWindow) {
    auto description = completeDescription();
    if (GetParam().value) {
        // A present value replaces the good one with the wrong kind, such as text, a negative
        // number, a real or a bool.
        description[GetParam().key] = *GetParam().value;
    } else {
        description.erase(GetParam().key);
    }
    EXPECT_EQ(WindowInfo::fromDescription(description), std::nullopt);
    // The normalOnly reading must refuse the same broken descriptions that WindowInfo refuses.
    EXPECT_EQ(CGWindowInfo::fromDescription(description, CGWindowInfo::Reading::normalOnly),
              std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Values, WindowRecordDescriptions,
    ::testing::Values(RecordCase{"NoNumber", "kCGWindowNumber", std::nullopt},
                      RecordCase{"TextNumber", "kCGWindowNumber", PropertyValue("42")},
                      RecordCase{"NegativeNumber", "kCGWindowNumber", PropertyValue(-1)},
                      RecordCase{"NoLayer", "kCGWindowLayer", std::nullopt},
                      RecordCase{"RealLayer", "kCGWindowLayer", PropertyValue(0.5)},
                      RecordCase{"NoOwner", "kCGWindowOwnerPID", std::nullopt},
                      RecordCase{"BoolOwner", "kCGWindowOwnerPID", PropertyValue(true)},
                      RecordCase{"BoundsWithoutHeight", "kCGWindowBounds",
                                 PropertyValue(PropertyDictionary{
                                     {"X", 1.0}, {"Y", 1.0}, {"Width", 50.0}})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowRecords, ACompleteDescriptionGivesBothRecords) {
    EXPECT_EQ(WindowInfo::fromDescription(completeDescription()),
              (WindowInfo{42, 0, Rect::make(10, 20, 300, 200), 501}));
    auto description = completeDescription();
    // With the withOnScreen reading, an explicit false is kept as false.
    description["kCGWindowIsOnscreen"] = false;
    EXPECT_EQ(CGWindowInfo::fromDescription(description, CGWindowInfo::Reading::withOnScreen),
              (CGWindowInfo{42, 501, Rect::make(10, 20, 300, 200), false}));
    // The onScreen field takes part in equality, so a false read from the key is not the same as
    // the key being absent.
    EXPECT_NE((CGWindowInfo{42, 501, Rect::make(10, 20, 300, 200), false}),
              (CGWindowInfo{42, 501, Rect::make(10, 20, 300, 200), std::nullopt}));
}

class WindowUtilTest : public AccessibilityTestCase {};

TEST_F(WindowUtilTest, ReadersKeepWhatTheirOptionsAsk) {
    // Forty points wide is not more than 40, so only the 41 by 41 window counts as normal.
    const auto narrow = add(safari, Rect::make(0, 0, 40, 100));
    const auto square = add(safari, Rect::make(0, 0, 41, 41));
    const auto hidden = desktop.addWindow({0, notes, "", 0, Rect::make(0, 0, 500, 500), 2});

    std::vector<std::uint32_t> normal;
    for (const auto& window : WindowUtil::normalWindowInfos()) normal.push_back(window.id);
    EXPECT_EQ(normal, std::vector<std::uint32_t>{square});
    std::vector<std::uint32_t> onScreen;
    for (const auto& window : WindowUtil::windowInfos()) onScreen.push_back(window.id);
    // Both on-screen Safari windows come back, the later one added listed first; the off-screen
    // window is left out.
    EXPECT_EQ(onScreen, (std::vector<std::uint32_t>{square, narrow}));

    const auto all = WindowUtil::allWindowInfos();
    // All three windows, the off-screen one first, each with its onScreen read from the
    // description.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, hidden);
    EXPECT_EQ(all[0].onScreen, std::nullopt) << "the window server omits the key off screen";
    EXPECT_EQ(all[1].onScreen, true);
}

TEST_F(WindowUtilTest, TheWindowListIsAskedOnceInAHundredMilliseconds) {
    const auto window = add(safari, Rect::make(0, 0, 300, 300));
    const int before = desktop.windowListQueryCount();
    WindowUtil::windowList();
    // At exactly 100 ms the cached list is still used; one millisecond more asks the window server
    // again.
    clock.advance(100);
    EXPECT_EQ(WindowUtil::windowList().size(), 1u);
    EXPECT_EQ(desktop.windowListQueryCount(), before + 1) << "an entry expiring now is a hit";
    clock.advance(1);
    WindowUtil::windowList();
    EXPECT_EQ(desktop.windowListQueryCount(), before + 2);

    EXPECT_EQ(WindowUtil::windowList(std::vector<std::uint32_t>{window})[0].layer, 0);
    desktop.removeWindow(window);
    // Asking for a number that is not in the window list gives an empty result rather than a
    // record.
    EXPECT_TRUE(WindowUtil::windowList(std::vector<std::uint32_t>{window + 100}).empty());
}

TEST_F(WindowUtilTest, FlipsByTheFirstDisplaysHeightAndRefusesWithoutDisplays) {
    // The first display is 1080 points high here: a rect's y becomes 1080 - 100 - 50 = 930, and a
    // point's y becomes 1080 - 100 = 980.
    EXPECT_EQ(WindowUtil::flippedRect(Rect::make(10, 100, 200, 50)), Rect::make(10, 930, 200, 50));
    EXPECT_EQ(WindowUtil::flippedPoint({10, 100}), (platform::Point{10, 980}));
    EXPECT_EQ(WindowUtil::unflippedPoint({10, 980}), (platform::Point{10, 100}));
    desktop.resetForTesting();
    // Without any display there is no height to flip by, so both flips give none.
    EXPECT_EQ(WindowUtil::flippedRect(Rect::make(10, 100, 200, 50)), std::nullopt);
    EXPECT_EQ(WindowUtil::flippedPoint({10, 100}), std::nullopt);
}

}  // namespace
}  // namespace zelvana::accessibility::test
