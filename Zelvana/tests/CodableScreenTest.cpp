/*
 * Tests how stored screen records are encoded as JSON, keyed, pruned and built from simulated
 * displays. A screen map is written as a flat array alternating display number and full record.
 * Reading demands every member with the right type but accepts reordered or extra members. Fixture
 * tests make records last seen a set number of days ago and spaces placed on chosen displays, then
 * check which records pruning drops as the clock moves. The last tests build records and names
 * from a simulated desktop's display registry, including the log line written when the registry
 * cannot be searched.
 */
#include "Zelvana/CodableScreen.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Zelvana/CodableSpace.hpp"
#include "Zelvana/GlobalDefaults.hpp"
#include "Zelvana/tests/ScreenFixture.hpp"

namespace zelvana::core {
namespace {

using nlohmann::json;

// Its negative x origin and fractional lastEncountered check that both are stored as plain
// numbers.
const CodableScreen kLeftScreen{5,
                                platform::Rect::make(-1920, 0, 1920, 1080),
                                "DELL U2720Q",
                                4268,
                                41001,
                                0,
                                platform::Date{790000000.25}};

// The frame is stored as [[x, y], [width, height]]; the dump check confirms that compact form, and
// an empty map writes "[]".
TEST(CodableScreenTest, IsStoredAsAFlatArrayOfNumberAndRecord) {
    const CodableScreenMap screens{{5, kLeftScreen}};
    const json stored = json(screens);
    EXPECT_EQ(stored, json::parse(R"([5, {"id": 5, "frame": [[-1920, 0], [1920, 1080]],
        "name": "DELL U2720Q", "vendor": 4268, "model": 41001, "serial": 0,
        "lastEncountered": 790000000.25}])"));
    EXPECT_NE(stored.dump().find(R"("frame":[[-1920,0],[1920,1080]])"), std::string::npos)
        << stored.dump();
    EXPECT_EQ(json::parse(stored.dump()).get<CodableScreenMap>(), screens);
    EXPECT_EQ(json(CodableScreenMap{}).dump(), "[]");

    CodableScreen right = kLeftScreen;
    right.id = 7;
    right.frame = platform::Rect::make(0, 0, 2560, 1440);
    // Two entries listed out of key order must still read back equal.
    const CodableScreenMap two{{7, right}, {5, kLeftScreen}};
    EXPECT_EQ(json::parse(json(two).dump()).get<CodableScreenMap>(), two);

    // Members in any order, and members it does not know, are read.
    const auto reordered = json::parse(R"([5, {"lastEncountered": 790000000.25, "serial": 0,
        "model": 41001, "vendor": 4268, "name": "DELL U2720Q", "frame": [[-1920, 0], [1920, 1080]],
        "id": 5, "colorProfile": "sRGB"}])");
    EXPECT_EQ(reordered.get<CodableScreenMap>(), screens);
}

// Removing any one of the seven members throws, as do a numeric name, an odd-length array, an
// object keyed by text, and a text key.
TEST(CodableScreenTest, RefusesAnythingButTheFullRecord) {
    json record = kLeftScreen;
    for (const char* key :
         {"id", "frame", "name", "vendor", "model", "serial", "lastEncountered"}) {
        json missing = record;
        missing.erase(key);
        EXPECT_THROW(json::array({5, missing}).get<CodableScreenMap>(), std::exception) << key;
    }
    json wrongName = record;
    wrongName["name"] = 12;
    EXPECT_THROW(json::array({5, wrongName}).get<CodableScreenMap>(), std::exception);
    EXPECT_THROW(json::array({5, record, 6}).get<CodableScreenMap>(), std::exception)
        << "odd length";
    EXPECT_THROW(json::object({{"5", record}}).get<CodableScreenMap>(), std::exception)
        << "an object keyed by text";
    EXPECT_THROW(json::array({"5", record}).get<CodableScreenMap>(), std::exception);
}

// Joins vendor, model and serial in decimal with colons; a default record gives "0:0:0", and the
// largest 32-bit unsigned serial prints in full.
TEST(CodableScreenTest, HardwareKeyJoinsVendorModelAndSerial) {
    CodableScreen screen = kLeftScreen;
    screen.vendor = 1552;
    screen.model = 41001;
    EXPECT_EQ(screen.hardwareKey(), "1552:41001:0");
    EXPECT_EQ(CodableScreen{}.hardwareKey(), "0:0:0");
    screen.serial = 4294967295U;
    EXPECT_EQ(screen.hardwareKey(), "1552:41001:4294967295");
}

class StoredScreensTest : public test::ScreenFixture {
protected:
    // Seconds in one day, used to set lastEncountered back from now.
    static constexpr platform::TimeInterval oneDay = 86400;

    // A record of `display` last encountered `daysAgo` days ago.
    static CodableScreen seen(DisplayNumber display, double daysAgo) {
        CodableScreen screen = kLeftScreen;
        screen.id = display;
        screen.lastEncountered =
            platform::Date{platform::Date::now().sinceReferenceDate - daysAgo * oneDay};
        return screen;
    }
    // Coordinates on a single display are what make that display count as referenced when pruning.
    static CodableSpace placedOn(DisplayNumber display) {
        CodableSpace space;
        space.coordinates[display] = Coordinates{0, 0};
        return space;
    }
    // Collects the display numbers so tests compare which records remain, not their contents.
    static std::set<DisplayNumber> keys(const CodableScreenMap& screens) {
        std::set<DisplayNumber> numbers;
        for (const auto& [display, screen] : screens) numbers.insert(display);
        return numbers;
    }
};

// Display 1, 31 days old and unreferenced, is dropped; 3 stays though 400 days old because a space
// refers to it; 4, exactly 30 days old, stays; 9 is referenced but has no record. prune reports
// true only when it removed something.
TEST_F(StoredScreensTest, PruningDropsOnlyUnreferencedRecordsUnseenForOverThirtyDays) {
    CodableScreenMap screens{
        {1, seen(1, 31)}, {2, seen(2, 29)}, {3, seen(3, 400)}, {4, seen(4, 30)}, {5, seen(5, 0)}};
    EXPECT_TRUE(screens.prune({placedOn(3), placedOn(9)}, platform::Date::now()));
    EXPECT_EQ(keys(screens), (std::set<DisplayNumber>{2, 3, 4, 5}))
        << "old and unreferenced goes; recent, referenced and exactly 30 days stay";
    EXPECT_FALSE(screens.prune({placedOn(3)}, platform::Date::now()));

    CodableScreenMap none;
    EXPECT_FALSE(none.prune({}, platform::Date::now()));
}

// The clock advances in milliseconds: 30 × 86400 × 1000 is exactly thirty days, then 1000 more
// passes the limit by one second.
TEST_F(StoredScreensTest, PruneStoredScreensFollowsTheClockAndTheGrid) {
    GlobalDefaults::screens().setTypedValue(CodableScreenMap{{1, seen(1, 0)}, {2, seen(2, 0)}});
    GlobalDefaults::grid().setTypedValue(std::vector<CodableSpace>{placedOn(2)});
    const auto textBefore = GlobalDefaults::screens().value();

    clock.advance(30 * oneDay * 1000);
    pruneStoredScreens(std::nullopt);
    EXPECT_EQ(GlobalDefaults::screens().value(), textBefore) << "30 days is not yet too old";

    clock.advance(1000);
    // Given spaces on display 1 only, display 2 goes even though the stored grid refers to it.
    pruneStoredScreens(std::vector<CodableSpace>{placedOn(1)});
    EXPECT_EQ(keys(*GlobalDefaults::screens().typedValue()), std::set<DisplayNumber>{1})
        << "the spaces given win over the stored grid";

    GlobalDefaults::screens().setTypedValue(CodableScreenMap{{1, seen(1, 90)}});
    pruneStoredScreens(std::nullopt);
    EXPECT_EQ(keys(*GlobalDefaults::screens().typedValue()), std::set<DisplayNumber>{})
        << "the stored grid refers to display 2 only";

    // Neither an unreadable setting nor a missing grid is touched.
    GlobalDefaults::screens().setValue("[1, {\"id\": 1}]");
    pruneStoredScreens(std::vector<CodableSpace>{});
    EXPECT_EQ(GlobalDefaults::screens().value(), "[1, {\"id\": 1}]");
    // An empty grid text counts as no grid, so the 90-day record survives pruning.
    GlobalDefaults::grid().setValue("");
    GlobalDefaults::screens().setTypedValue(CodableScreenMap{{1, seen(1, 90)}});
    pruneStoredScreens(std::nullopt);
    EXPECT_TRUE(GlobalDefaults::screens().typedValue()->contains(1));
}

// Each text fails to decode: not JSON, odd length, a partial record, an object, a text key. Each
// reads as no screens but stays stored unchanged.
TEST_F(StoredScreensTest, UnreadableStoredTextReadsAsNoScreens) {
    for (const std::string text :
         {"not json", "[5]", R"([5, {"id": 5}])", R"({"5": {}})", R"(["5", {}])"}) {
        defaults().set("screens", text);
        relaunch();
        EXPECT_FALSE(GlobalDefaults::screens().typedValue()) << text;
        EXPECT_EQ(GlobalDefaults::screens().value(), text) << "read, not rewritten";
    }
    EXPECT_TRUE(recorder->hasWarningContaining("screens"));
}

// Display 3 gets serial 77; the record takes the fixture's vendor and model numbers and the
// current date as lastEncountered.
TEST_F(StoredScreensTest, RecordsAndNamesComeFromTheDisplay) {
    const auto screen = addDisplay(3, platform::Rect::make(-1920, 0, 1920, 1080), "Studio", 77);
    const CodableScreen made = CodableScreen::make(screen);
    EXPECT_EQ(made, (CodableScreen{3, platform::Rect::make(-1920, 0, 1920, 1080), "Studio",
                                   vendorNumber, modelNumber, 77, platform::Date::now()}));
    EXPECT_EQ(made.hardwareKey(), "1552:41001:77");
    EXPECT_EQ(displayNumber(screen), 3u);
    EXPECT_EQ(displayName(screen), "Studio");
    const auto info = infoForCGDisplay(3, platform::DisplayInfoOption::onlyPreferredName);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->at("DisplayProductID"), platform::PropertyValue(std::int64_t{modelNumber}));

    // The registry matches by vendor and product only: the first such display names both.
    const auto twin = addDisplay(4, "Twin", 78);
    EXPECT_EQ(displayName(twin), "Studio");

    // Display 9 is absent from the registry, so it has no info and falls back to "Unknown screen".
    const platform::Screen detached(9, frameOf(9), frameOf(9), "Gone");
    EXPECT_FALSE(infoForCGDisplay(9, {}));
    EXPECT_EQ(displayName(detached), "Unknown screen");
}

// With displayRegistry false, the lookup fails, the name falls back, and the failure is logged
// once at info level.
TEST_F(StoredScreensTest, ARegistryThatCannotBeSearchedIsLoggedAndNamesNoDisplay) {
    ASSERT_TRUE(desktop.readJsonText(R"({"displayRegistry": false, "displays": [
        {"number": 1, "frame": [0, 0, 1920, 1080], "name": "Studio"}]})"));
    EXPECT_EQ(displayName(platform::Screen::screens().at(0)), "Unknown screen");
    const auto line = recorder->find("Could not find services for IODisplayConnect: -536870212");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->level, logging::Level::info);
    EXPECT_EQ(line->function, "infoForCGDisplay()") << "as the log shortens its name";
    EXPECT_EQ(line->line, 49);
    EXPECT_NE(desktop.jsonText().find(R"("displayRegistry":false)"), std::string::npos)
        << "kept when the desktop is saved";
}

}  // namespace
}  // namespace zelvana::core
