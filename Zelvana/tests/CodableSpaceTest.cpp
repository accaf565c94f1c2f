/*
 * Tests the JSON form of a stored space record and how the grid of such records is saved and read
 * back. Encoding writes each present member under its key in a fixed order and leaves absent
 * optionals out. Coordinates become a flat array that alternates a display number with a {row,
 * col} object. Decoding refuses records that lack either required array or carry a mistyped value.
 * The fixture tests check four things on the saved grid: it is compact, a space's shared record is
 * remade only when a stored field really changes, restored records build spaces that wait for
 * their anchor, and an unreadable saved grid is logged but left in place.
 */
#include "Zelvana/CodableSpace.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Zelvana/GlobalDefaults.hpp"
#include "Zelvana/SpaceGrid.hpp"
#include "Zelvana/tests/SpaceFixture.hpp"
#include "platform/foundation/JSONText.hpp"

namespace zelvana::core {
namespace {

using nlohmann::json;

// Turns any std::exception thrown by the conversion into false, so the tests below can assert
// acceptance or refusal with EXPECT_TRUE and EXPECT_FALSE.
bool decodes(const json& value) {
    try {
        value.get<CodableSpace>();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Every optional member is set here. The first window carries all its fields, while the second has
// no layer and no process name, so both the written and the omitted paths of window encoding are
// exercised.
CodableSpace fullSpace() {
    CodableSpace space;
    space.id = "8E2B3C4D-0000-4000-8000-000000000001";
    space.title = "Mail";
    space.windowList = {
        tools::WindowInfo{42, 0, platform::Rect::make(10, 20, 800, 600), 311, "Mail"},
        tools::WindowInfo{43, std::nullopt, platform::Rect::make(0, 0, 50, 60), 12, std::nullopt}};
    space.coordinates = {{1, Coordinates{0, 1}}, {2, Coordinates{0, 0}}};
    space.lastDisplayID = 2;
    // The half second checks that lastActive is written as the real number 800000000.5 and is not
    // truncated.
    space.lastActive = platform::Date{800000000.5};
    space.isStale = true;
    space.color = settings::CodableColor{0.25, 0.5, 1.0, 1.0};
    space.isActive = false;
    return space;
}

TEST(CodableSpaceTest, WritesEveryMemberUnderItsKey) {
    // The second window has no "layer" or "processName" keys because those members are nullopt.
    // The map {1: (0,1), 2: (0,0)} flattens to [1, {...}, 2, {...}].
    const json expected = json::parse(R"({
        "id": "8E2B3C4D-0000-4000-8000-000000000001",
        "title": "Mail",
        "windowList": [
            {"id": 42, "layer": 0, "frame": [[10, 20], [800, 600]], "pid": 311,
             "processName": "Mail"},
            {"id": 43, "frame": [[0, 0], [50, 60]], "pid": 12}
        ],
        "coordinates": [1, {"row": 0, "col": 1}, 2, {"row": 0, "col": 0}],
        "lastDisplayID": 2,
        "lastActive": 800000000.5,
        "isStale": true,
        "color": {"red": 0.25, "green": 0.5, "blue": 1.0, "alpha": 1.0},
        "isActive": false
    })");
    // Both directions are checked: encoding gives exactly this tree, and decoding it gives back a
    // record equal to fullSpace().
    EXPECT_EQ(json(fullSpace()), expected);
    EXPECT_EQ(expected.get<CodableSpace>(), fullSpace());
}

TEST(CodableSpaceTest, LeavesAbsentMembersOut) {
    CodableSpace bare;
    // A default record writes only the two required arrays, and no optional member is written as
    // null.
    EXPECT_EQ(json(bare), json::parse(R"({"windowList": [], "coordinates": []})"));
    EXPECT_EQ(
        json::parse(R"({"windowList": [], "coordinates": [], "title": null})").get<CodableSpace>(),
        bare)
        << "null reads as absent";

    const std::vector<CodableSpace> grid{fullSpace(), bare};
    // Round trip through dumped text, with a full record and a bare record in one vector.
    EXPECT_EQ(json::parse(json(grid).dump()).get<std::vector<CodableSpace>>(), grid);
}

TEST(CodableSpaceTest, CoordinatesAreAnObjectOfRowAndCol) {
    EXPECT_EQ(json(Coordinates{3, 2}), json::parse(R"({"row": 3, "col": 2})"));
    EXPECT_EQ(json::parse(R"({"col": 2, "row": 3})").get<Coordinates>(), (Coordinates{3, 2}));
    // 3.0 is accepted as the whole number 3, and col may be negative. The next two lines show that
    // a string or 1.5 is refused.
    EXPECT_EQ(json::parse(R"({"row": 3.0, "col": -2})").get<Coordinates>(), (Coordinates{3, -2}));
    EXPECT_THROW(json::parse(R"({"row": 3})").get<Coordinates>(), std::exception);
    EXPECT_THROW(json::parse(R"({"row": "3", "col": 2})").get<Coordinates>(), std::exception);
    EXPECT_THROW(json::parse(R"({"row": 1.5, "col": 2})").get<Coordinates>(), std::exception);
}

TEST(CodableSpaceTest, RefusesRecordsThatDoNotFit) {
    // The display number 5 needs no matching display. Any key that fits in 32 bits is accepted if
    // a coordinates object follows it.
    EXPECT_TRUE(
        decodes(json::parse(R"({"windowList": [], "coordinates": [5, {"row": 0, "col": 0}]})")));
    EXPECT_FALSE(decodes(json::parse(R"({"coordinates": []})"))) << "no windowList";
    EXPECT_FALSE(decodes(json::parse(R"({"windowList": []})"))) << "no coordinates";
    // An odd-length coordinates array has a key with no value after it.
    EXPECT_FALSE(decodes(json::parse(R"({"windowList": [], "coordinates": [5]})")))
        << "a key without its value";
    EXPECT_FALSE(
        decodes(json::parse(R"({"windowList": [], "coordinates": {"5": {"row": 0, "col": 0}}})")))
        << "an object instead of the flat array";
    EXPECT_FALSE(
        decodes(json::parse(R"({"windowList": [], "coordinates": [-1, {"row": 0, "col": 0}]})")))
        << "a negative display number";
    // 4294967296 is 2^32, one more than the largest 32-bit unsigned value.
    EXPECT_FALSE(decodes(
        json::parse(R"({"windowList": [], "coordinates": [4294967296, {"row": 0, "col": 0}]})")))
        << "a display number beyond 32 bits";
    // isStale must be a JSON boolean, and the number 1 is not converted to one.
    EXPECT_FALSE(decodes(json::parse(R"({"windowList": [], "coordinates": [], "isStale": 1})")));
    EXPECT_FALSE(
        decodes(json::parse(R"({"windowList": [], "coordinates": [], "lastActive": "today"})")));
    EXPECT_FALSE(
        decodes(json::parse(R"({"windowList": [{"id": 1, "pid": 2}], "coordinates": []})")))
        << "a window without a frame";
    // A frame needs both its origin pair and its size pair, so a frame holding one pair is
    // refused.
    EXPECT_FALSE(decodes(json::parse(
        R"({"windowList": [{"id": 1, "frame": [[0, 0]], "pid": 2}], "coordinates": []})")));
    // The top level of a record must be an object.
    EXPECT_FALSE(decodes(json::parse(R"([])")));
    // One bad record spoils the whole grid.
    EXPECT_THROW(json::parse(R"([{"windowList": [], "coordinates": []}, {"coordinates": []}])")
                     .get<std::vector<CodableSpace>>(),
                 std::exception);
}

// Returns the message of the exception thrown while decoding the text as a grid, or "decoded" when
// nothing is thrown.
std::string decodingError(const std::string& text) {
    try {
        json::parse(text).get<std::vector<CodableSpace>>();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "decoded";
}

TEST(CodableSpaceTest, DecodingErrorsNameTheMemberAndTypeButNeverTheValue) {
    const std::string bare = R"("windowList": [], "coordinates": [])";
    // The message gives the key path and the expected and found JSON types. The string "1 May,
    // secret" must not appear in it.
    EXPECT_EQ(decodingError("[{" + bare + R"(, "lastActive": "1 May, secret"}])"),
              "\"lastActive\": expected a number, found string");
    // Nested keys are joined in order, first coordinates and then row. An integer member reports
    // "a whole number".
    EXPECT_EQ(decodingError(R"([{"windowList": [], "coordinates": [3, {"row": [7], "col": 0}]}])"),
              "\"coordinates\": \"row\": expected a whole number, found array");
    const std::string nested = std::string(200, '[') + std::string(200, ']');
    // An array in place of a record is reported by its type alone, however deep it nests.
    EXPECT_EQ(decodingError("[" + nested + "]"), "expected an object, found array");
    // The 200-deep windowList must not be echoed back: no "[[" may appear in the message.
    EXPECT_EQ(decodingError(R"([{"windowList": )" + nested + R"(, "coordinates": []}])").find("[["),
              std::string::npos);
}

class StoredSpaceTest : public test::SpaceFixture {};

// The grid as the setting read every text before it read saves directly.
std::optional<std::vector<CodableSpace>> readThroughTree(const std::string& text) {
    // Text that is not JSON gives nullopt before any conversion. A failed conversion also gives
    // nullopt, so both kinds of refusal compare equal to a direct read that refuses.
    const auto parsed = platform::JSONText::parse(text);
    if (!parsed) return std::nullopt;
    try {
        return parsed->get<std::vector<CodableSpace>>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TEST(StoredGridReadingTest, ReadsWhatSavesWriteAndLeavesEveryOtherTextToTheTree) {
    CodableSpace other;
    // Unusual outputs for the encoder: four-byte UTF-8, a negative layer and pid, fractional and
    // exponent-sized frame values, the largest 32-bit display number, a negative date and a colour
    // without alpha.
    other.title = "B\u00fcro \u2713 \U0001F600";
    other.windowList = {
        tools::WindowInfo{7, -20, platform::Rect::make(-0.5, 1e-3, 1.25e9, 3), -1, "Caf\u00e9"}};
    // 4294967295 is 2^32 − 1, the largest display number that still fits.
    other.coordinates = {{4294967295u, Coordinates{-1, 20000}}};
    other.lastActive = platform::Date{-1234.0625};
    other.color = settings::CodableColor{0.1, 0.2, 0.3, std::nullopt};
    // The encoded text is dereferenced directly, so the test relies on encoding succeeding.
    const auto saved = *GlobalDefaults::Grid::encode(std::vector{fullSpace(), other});
    ASSERT_TRUE(StoredGridReading::read(saved)) << "a save is read without the tree";
    // The direct reader must not only accept a save but also produce the same grid as the tree.
    EXPECT_EQ(StoredGridReading::read(saved), readThroughTree(saved));

    const std::string bare = R"("windowList":[],"coordinates":[])";
    const std::string texts[] = {
        "[]", " [ ] ", "[{" + bare + "}]", " [\n{ \"windowList\" : [ ] ,\t\"coordinates\":[]}\r] ",
        // Forms only the tree reads: escapes, null, a byte-order mark, an unknown or
        // repeated member, whole numbers written as reals.
        R"([{"title":"a\"b\u00e9",)" + bare + "}]", R"([{"title":null,)" + bare + "}]",
        "\xEF\xBB\xBF[]", R"([{"extra":1,)" + bare + "}]",
        R"([{"title":"a","title":"b",)" + bare + "}]", R"([{"lastDisplayID":2.0,)" + bare + "}]",
        R"([{"windowList":[],"coordinates":[1,{"row":0,"col":0},1,{"row":2,"col":3}]}])",
        R"([{"windowList":[{"id":1,"frame":[[1e2,-0],[0.5E-1,-0.0]],"pid":2}],"coordinates":[]}])",
        R"([{"color":{"red":1,"green":0,"blue":0,"alpha":null},)" + bare + "}]",
        // What neither reads.
        "", "{}", "[null]", "[{}]", "[]]", "[] x", "[", "[{" + bare + "},]", "[{" + bare + "}",
        R"([{"windowList":[]}])", R"([{"coordinates":[]}])",
        R"([{"windowList":[],"coordinates":[1]}])",
        R"([{"windowList":[],"coordinates":[1,{"row":0}]}])",
        R"([{"windowList":[{"id":4294967296,"frame":[[0,0],[1,1]],"pid":2}],"coordinates":[]}])",
        R"([{"windowList":[{"id":1,"frame":[[0,0],[1]],"pid":2}],"coordinates":[]}])",
        R"([{"windowList":[{"id":1,"frame":[[0,0],[1,1]]}],"coordinates":[]}])",
        R"([{"lastActive":01,)" + bare + "}]", R"([{"lastActive":1.,)" + bare + "}]",
        R"([{"lastActive":.5,)" + bare + "}]", R"([{"lastActive":1e999,)" + bare + "}]",
        R"([{"isStale":True,)" + bare + "}]", R"([{"color":{"red":1,"green":0},)" + bare + "}]",
        "[{\"title\":\"a\tb\"," + bare + "}]", "[{\"title\":\"\xC3(\"," + bare + "}]",
        "[{\"title\":\"\xC0\xAF\"," + bare + "}]", "[{\"title\":\"\xED\xA0\x80\"," + bare + "}]",
        "[{\"title\":\"\xF4\x90\x80\x80\"," + bare + "}]", std::string("[]\0", 3)};
    for (const auto& text : texts) {
        const auto direct = StoredGridReading::read(text);
        // If the direct reader refuses, the tree is compared with itself, which always passes. If
        // it accepts, its grid must equal the tree's. So the direct reader may pass a text on to
        // the tree, but it must never read a text differently from the tree.
        EXPECT_EQ(direct ? direct : readThroughTree(text), readThroughTree(text)) << text;
    }
    // texts[3] has spaces, a newline, a tab and a carriage return between tokens, and the direct
    // reader must read it without help from the tree.
    EXPECT_TRUE(StoredGridReading::read(texts[3])) << "white space between tokens";
}

// Border colour, border size and the new-selection flag are set on the live space but are absent
// from the expected JSON, so they are not stored. The stale space, built only from Fields, is
// written with isActive false and no lastActive.
TEST_F(StoredSpaceTest, GridIsStoredInItsExactShape) {
    const auto screen = addDisplay(1);
    const auto live = spaceOn(screen, {{1, Coordinates{0, 2}}});
    live->setTitle("Mail");
    live->setColor(platform::Color::rgb(0.25, 0.5, 1.0));
    live->setBorderColor(platform::Color::rgb(1, 0, 0));
    live->setBorderSize(3);
    live->setIsNewSelection(true);
    live->setLastDisplayID(1);
    live->setWindowList({test::SpaceFixture::windowOf(311, 42)});
    const auto stale = std::make_shared<Space>(Space::Fields{.id = "B", .isStale = true});
    const SpaceGrid grid({live, stale});

    const json expected = json::parse(R"([{
        "id": ")" + *live->id() + R"(",
        "title": "Mail",
        "windowList": [{"id": 42, "layer": 0, "frame": [[0, 0], [800, 600]], "pid": 311,
                        "processName": "App"}],
        "coordinates": [1, {"row": 0, "col": 2}],
        "lastDisplayID": 1,
        "lastActive": 800000000,
        "color": {"red": 0.25, "green": 0.5, "blue": 1.0, "alpha": 1.0},
        "isActive": true
    }, {"id": "B", "windowList": [], "coordinates": [], "isStale": true, "isActive": false}])");
    json stored = json::array();
    // records() is dereferenced element by element, and each record is converted through its JSON
    // encoding.
    for (const auto& record : grid.records()) stored.push_back(*record);
    EXPECT_EQ(stored, expected);
}

TEST_F(StoredSpaceTest, TheStoredTextIsCompactWithEveryRecordsMembersInTheirOrder) {
    // Writing the typed value stores the encoded text under the defaults key "grid". memberNames
    // then lists the keys in the order they appear in the text.
    GlobalDefaults::grid().setTypedValue(std::vector<CodableSpace>{fullSpace()});
    const auto text = defaults().stringForKey("grid");
    ASSERT_TRUE(text);
    EXPECT_EQ(test::memberNames(*text),
              (std::vector<std::string>{"id",
                                        "title",
                                        "windowList",  // the space
                                        "id",
                                        "layer",
                                        "frame",
                                        "pid",
                                        "processName",  // its first window
                                        "id",
                                        "frame",
                                        "pid",  // and its second
                                        "coordinates",
                                        "row",
                                        "col",
                                        "row",
                                        "col",  // its cells
                                        "lastDisplayID",
                                        "lastActive",
                                        "isStale",
                                        "color",  // the space again
                                        "red",
                                        "green",
                                        "blue",
                                        "alpha",
                                        "isActive"}));  // its colour
    // The text has no space or newline anywhere. fullSpace has no string value that contains
    // either character, so any one found would come from formatting.
    EXPECT_EQ(text->find_first_of(" \n"), std::string::npos) << *text;
}

TEST_F(StoredSpaceTest, EveryChangeToAStoredFieldRemakesTheSharedRecord) {
    const auto screen = addDisplay(1);
    const auto live = spaceOn(screen);
    // record() is compared as a pointer here, so setting fields that are not stored must keep the
    // very same record object.
    const auto kept = live->record();
    live->setIsNewSelection(true);
    live->setBorderSize(4);
    EXPECT_EQ(live->record(), kept) << "shared while nothing stored changes";

    // Each entry pairs a field name with a setter that changes the field away from its present
    // value.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"title", [&] { live->setTitle("Mail"); }},
        {"color", [&] { live->setColor(platform::Color::rgb(1, 0, 0)); }},
        {"windowList", [&] { live->setWindowList({windowOf(311, 42)}); }},
        {"coordinates",
         [&] {
             live->setCell(1, Coordinates{2, 3});
         }},
        {"lastDisplayID", [&] { live->setLastDisplayID(1); }},
        {"isStale", [&] { live->setIsStale(true); }},
        {"id", [&] { live->setId("B"); }},
        {"lastActive", [&] { live->anchor()->setLastActive(platform::Date{5}); }},
        {"isActive", [&] { live->anchor()->setIsActive(false); }},
        {"anchor", [&] { live->setAnchor(nullptr); }},
    };
    for (const auto& [field, change] : changes) {
        // The JSON is taken before each change. A field that never reaches the record would leave
        // the JSON unchanged and fail the check on the next line but one.
        const json before = *live->record();
        change();
        EXPECT_NE(json(*live->record()), before) << field << " is missing from the saved record";
    }
    // After the anchor is set to null, the record has no lastActive member.
    EXPECT_EQ(json(*live->record()), json::parse(R"({"id": "B", "title": "Mail",
        "windowList": [{"id": 42, "layer": 0, "frame": [[0, 0], [800, 600]], "pid": 311,
                        "processName": "App"}],
        "coordinates": [1, {"row": 2, "col": 3}], "lastDisplayID": 1, "isStale": true,
        "color": {"red": 1, "green": 0, "blue": 0, "alpha": 1}, "isActive": false})"));

    // Every refresh places each space and notes its display again.
    const auto settled = live->record();
    live->setCell(1, Coordinates{2, 3});
    live->setLastDisplayID(1);
    live->setIsStale(true);
    EXPECT_EQ(live->record(), settled) << "what was already stored remade the record";
}

TEST_F(StoredSpaceTest, RestoredSpacesWaitForTheirAnchor) {
    auto record = json::parse(R"({"id": "A", "title": "Mail", "windowList": [],
        "coordinates": [3, {"row": 1, "col": 0}], "lastDisplayID": 3, "lastActive": 5,
        "color": {"red": 1, "green": 0, "blue": 0}})")
                      .get<CodableSpace>();
    // drop makes the restored space stale whatever was stored. Without an anchor the space has no
    // size and its record has no lastActive.
    const auto space = record.makeSpace(StoredStaleness::drop);
    EXPECT_EQ(space->id(), "A");
    EXPECT_EQ(space->title(), "Mail");
    EXPECT_FALSE(space->anchor());
    EXPECT_FALSE(space->size());
    EXPECT_EQ(space->coordinates(), (Space::CoordinateMap{{3, Coordinates{1, 0}}}));
    EXPECT_EQ(space->lastDisplayID(), 3u);
    EXPECT_EQ(space->color(), platform::Color::rgb(1, 0, 0));
    EXPECT_TRUE(space->isStale()) << "an ordinary start makes every restored space stale";
    EXPECT_TRUE(space->isActiveOnLoad()) << "no isActive reads as active";
    EXPECT_FALSE(space->record()->lastActive) << "the date lives in the anchor";

    // keep uses the stored isStale, which is absent here, so the space is not stale.
    EXPECT_FALSE(record.makeSpace(StoredStaleness::keep)->isStale())
        << "a relaunch keeps the stored staleness";
    record.isStale = true;
    record.isActive = false;
    EXPECT_TRUE(record.makeSpace(StoredStaleness::keep)->isStale());
    EXPECT_FALSE(record.makeSpace(StoredStaleness::keep)->isActiveOnLoad());

    // Once an application is registered under pid 101, a stored window of that pid gives the
    // restored space an image.
    addApplication(101, "Mail");
    record.windowList = {windowOf(101, 1)};
    const auto pictured = record.makeSpace(StoredStaleness::keep);
    ASSERT_TRUE(pictured->image());
    EXPECT_EQ(pictured->image()->size(), (platform::Size{70, 70})) << "base 210 without anchor";
}

TEST_F(StoredSpaceTest, UnreadableGridIsLoggedAndKept) {
    // Each text is either not JSON, not an array, or a record that breaks the schema. One is
    // nested 100000 deep, and it must be refused like the others.
    for (const std::string& text : std::vector<std::string>{
             "not json",
             R"([{"windowList": [], "coordinates": []}, {"windowList": []}])",
             R"([{"windowList": [], "coordinates": [1]}])",
             R"([{"windowList": [], "coordinates": [1, {"row": 0}]}])",
             R"({"windowList": [], "coordinates": []})",
             std::string(100000, '[') + std::string(100000, ']'),
         }) {
        defaults().set("grid", text);
        relaunch();
        const auto warnings = std::make_shared<test::WarningRecorder>();
        // The recorder is added after relaunch and before typedValue is read, so the warning it
        // catches comes from reading the setting.
        logging::Logging::addDestination(warnings);
        EXPECT_FALSE(GlobalDefaults::grid().typedValue()) << text;
        EXPECT_TRUE(warnings->hasWarningContaining("setting 'grid'")) << text;
        // Pruning stored screens must not rewrite the unreadable text.
        pruneStoredScreens(std::nullopt);
        EXPECT_EQ(defaults().stringForKey("grid"), text) << "left for the user to recover";
        logging::Logging::removeDestination(warnings);
    }
    // Only a deliberate setTypedValue replaces the kept text. An empty grid is written as "[]".
    GlobalDefaults::grid().setTypedValue(std::vector<CodableSpace>{});
    EXPECT_EQ(defaults().stringForKey("grid"), "[]") << "until a grid is saved on purpose";

    // Members from elsewhere are passed over, not a reason to lose the grid.
    defaults().set("grid", R"([{"windowList": [], "coordinates": [], "pinned": true}])");
    relaunch();
    ASSERT_TRUE(GlobalDefaults::grid().typedValue());
    EXPECT_EQ(GlobalDefaults::grid().typedValue()->size(), 1u);
}

}  // namespace
}  // namespace zelvana::core
