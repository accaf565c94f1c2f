/*
 * Tests how ColorDefault reads stored values, writes colours and posts changes, and takes
 * snapshots, along with the CodableColor conversions. Each ColorDefaultTest case uses the
 * SettingsTest fixture, whose defaults() and warnings() the checks inspect.
 */
#include "settings/ColorDefault.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "settings/CodableColor.hpp"
#include "settings/tests/SettingsTestSupport.hpp"

namespace zelvana::settings::test {
namespace {

using platform::Color;
using platform::PropertyValue;

class ColorDefaultTest : public SettingsTest {};

TEST_F(ColorDefaultTest, StoredTextThatIsNoColourLeavesTheDefault) {
    EXPECT_EQ(ColorDefault("tint", Color::white()).value(), Color::white());
    defaults().set("tint", R"({"red":1,"green":0.5,"blue":0})");
    // Text without alpha is taken as opaque and draws no warning.
    EXPECT_EQ(ColorDefault("tint", Color::white()).value(), Color::rgb(1, 0.5, 0, 1));
    EXPECT_TRUE(warnings().empty());

    // Text that is not JSON, text missing red, and red given as a string each fall back to the
    // default.
    for (const char* garbage :
         {"blue", R"({"green":1,"blue":1})", R"({"red":"1","green":0,"blue":0})"}) {
        defaults().set("tint", garbage);
        EXPECT_EQ(ColorDefault("tint", Color::white()).value(), Color::white()) << garbage;
    }
    defaults().set("tint", platform::Data{1, 2});
    EXPECT_EQ(ColorDefault("tint", Color::white()).value(), Color::white());
    // One warning for each refused stored value: the three texts and the data.
    EXPECT_EQ(warnings().size(), 4u);
}

TEST_F(ColorDefaultTest, EverySetWritesTheColoursText) {
    ColorDefault tint("tint", Color::black());
    PostRecorder posts("tint");
    tint.announceChanges();
    const auto black = tint.colorJSON();
    ASSERT_TRUE(black);
    // Black's text puts the members in stored order and writes alpha even though it is opaque.
    EXPECT_EQ(*black, R"({"red":0.0,"green":0.0,"blue":0.0,"alpha":1.0})");

    tint.setValue(Color::rgb(0.25, 0.5, 0.75, 0.5));
    tint.setValue(Color::rgb(0.25, 0.5, 0.75, 0.5));
    ASSERT_EQ(posts.updates.size(), 2u) << "equal colours are written too";
    EXPECT_EQ(posts.updates[0].oldValue, PropertyValue(*black));
    // The second, equal set still posts, with its old and new values the same.
    EXPECT_EQ(posts.updates[1].value, posts.updates[1].oldValue);
    EXPECT_EQ(ColorDefault("tint", Color::black()).value(), Color::rgb(0.25, 0.5, 0.75, 0.5));

    // A NaN component has no JSON text, so nothing is written and one warning is logged.
    tint.setValue(Color::rgb(std::nan(""), 0, 0));
    EXPECT_EQ(posts.updates.size(), 2u) << "a colour without a JSON form is not written";
    EXPECT_EQ(warnings().size(), 1u);
}

TEST_F(ColorDefaultTest, ASnapshotWritesOnlyTextThatDecodes) {
    ColorDefault tint("tint", Color::black());
    CodableDefault snapshot;
    snapshot.stringValue = "not a colour";
    tint.update(snapshot);
    // Text that does not decode changes neither the value nor the stored object.
    EXPECT_EQ(tint.value(), Color::black());
    EXPECT_FALSE(defaults().object("tint"));
    EXPECT_EQ(warnings().size(), 1u);

    snapshot.stringValue = R"({"red":1,"green":1,"blue":0})";
    tint.update(snapshot);
    EXPECT_EQ(tint.value(), Color::rgb(1, 1, 0));
    EXPECT_EQ(defaults().stringForKey("tint"), snapshot.stringValue);
    // An empty snapshot leaves the colour as it was.
    tint.update(CodableDefault{});
    EXPECT_EQ(tint.value(), Color::rgb(1, 1, 0));
    EXPECT_EQ(tint.toCodable().stringValue, tint.colorJSON());
}

TEST(CodableColorTest, ConversionsKeepComponentsAndDefaultToOpaque) {
    const auto label = encodeColor(Color::labelColor());
    // encodeColor always fills alpha, so the label colour's 0.85 is kept.
    EXPECT_EQ(label, (CodableColor{0, 0, 0, 0.85}));
    EXPECT_EQ(decodeColor(CodableColor{0.1, 0.2, 0.3, std::nullopt}), Color::rgb(0.1, 0.2, 0.3, 1));

    CodableColor noAlpha{1, 0, 0, std::nullopt};
    // Comparing parsed trees ignores member order and how numbers are spelled.
    EXPECT_EQ(nlohmann::json::parse(*noAlpha.jsonText()),
              nlohmann::json::parse(R"({"red":1.0,"green":0.0,"blue":0.0})"));
    EXPECT_EQ(CodableColor::fromJSONText(*noAlpha.jsonText()), noAlpha);
    EXPECT_EQ(CodableColor::fromJSONText(*label.jsonText()), label);
    // A boolean alpha is refused, and an array has no named members, so both give none.
    EXPECT_FALSE(CodableColor::fromJSONText(R"({"red":1,"green":0,"blue":0,"alpha":true})"));
    EXPECT_FALSE(CodableColor::fromJSONText("[1,0,0]"));
}

}  // namespace
}  // namespace zelvana::settings::test
