/*
 * Checks that a freshly built GridPanelOptions holds the expected default in every field it reads,
 * so any changed default shows up here as a failed expectation.
 */
#include "GridPanel/GridPanelOptions.hpp"

#include <gtest/gtest.h>

namespace zelvana::gridpanel {
namespace {

TEST(GridPanelOptionsTest, StartsWithTheDocumentedDefaults) {
    const GridPanelOptions options;
    EXPECT_EQ(options.radius, 7.0);
    EXPECT_EQ(options.width, 400.0);
    EXPECT_EQ(options.height, 44.0);
    EXPECT_EQ(options.edgeInsets, (platform::EdgeInsets{10.0, 10.0, 10.0, 10.0}));
    EXPECT_EQ(options.material, 6);
    EXPECT_EQ(options.debounceTime, 0.1);
    EXPECT_EQ(options.unitSize, (platform::Size{40.0, 40.0}));
    EXPECT_EQ(options.placeholder, "Search");
    EXPECT_TRUE(options.showTitles);
    EXPECT_FALSE(options.textFieldTypeMatch);
    EXPECT_TRUE(options.handledKeys.empty());
    // An options object starts with no delegate and no window title; both are tested as false in a
    // boolean context.
    EXPECT_FALSE(options.delegate);
    EXPECT_FALSE(options.windowTitle);
    // The font is compared by value with a newly made light system font of size 20.
    EXPECT_EQ(options.font, platform::Font::systemFont(20, platform::Font::Weight::light));
    EXPECT_TRUE(options.clearOnShow);
    EXPECT_TRUE(options.highlightFirst);
    EXPECT_TRUE(options.enterSelectsMatch);
    EXPECT_TRUE(options.matchesListFirstResponder);
    EXPECT_EQ(options.padding, (platform::Size{0.0, 0.0}));
}

}  // namespace
}  // namespace zelvana::gridpanel
