/*
 * Checks ScreenManager against ScreenFixture's simulated desktop, clock and defaults. Each test
 * first seeds stored display records or the menu-bar space-number setting through GlobalDefaults
 * and attaches displays, then builds a manager, then advances the fixture clock so that delayed
 * display work runs. Seeding must come before construction: a fresh manager already holds the
 * merged records and has written them back, with no clock advance. The tests cover merging stored
 * and live records, the compact stored text, keeping unreadable text aside, matching renumbered
 * displays to stored numbers, polling, and work that falls due after the manager is destroyed.
 */
#include "Zelvana/ScreenManager.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Zelvana/tests/ScreenFixture.hpp"

namespace zelvana::core::test {
namespace {

using platform::Rect;

class ScreenManagerTest : public ScreenFixture {
protected:
    // A stored record of a display of the fixture's hardware.
    static CodableScreen stored(DisplayNumber id, Rect frame, std::string name,
                                std::uint32_t serial = 0) {
        // Every stored record gets the fixed lastEncountered Date{100}, so a record rebuilt from a
        // live display is never equal to one made here.
        return CodableScreen{id,          frame,  std::move(name),    vendorNumber,
                             modelNumber, serial, platform::Date{100}};
    }
    static void store(const CodableScreenMap& screens) {
        GlobalDefaults::screens().setTypedValue(screens);
    }
    static void showSpaceNumber(std::optional<bool> on) {
        // Passing nullopt leaves the setting undefined, a third state beside true and false.
        GlobalDefaults::menuBarSpaceNumber().setOptionalValue(on);
    }
};

TEST_F(ScreenManagerTest, RecordsTheAttachedDisplaysBesideTheStoredOnes) {
    const auto old = stored(9, frameOf(9), "Old");
    store({{9, old}, {1, stored(1, frameOf(5), "Moved")}});
    addDisplay(1, "Left");
    addDisplay(2, "Right", 5);
    // The clock moves before construction, so a newly made record carries this later time as
    // Date::now() and not the stored Date{100}.
    clock.advance(1000);

    ScreenManager manager;
    const auto& screens = manager.storedScreens();
    // Three records: 9 has no attached display and stays as stored, 1 is rebuilt from the live
    // display despite its stored frameOf(5), and 2 is new.
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens.at(9), old);
    EXPECT_EQ(screens.at(1), CodableScreen::make(desktop.display(1)->screen()))
        << "the live display replaces its older record";
    EXPECT_EQ(screens.at(2).serial, 5u);
    EXPECT_EQ(screens.at(2).lastEncountered, platform::Date::now());
    EXPECT_EQ(GlobalDefaults::screens().typedValue(), screens);

    // A display added later is recorded a second after it arrives.
    addDisplay(3, "Third");
    // One second is the delay: at 999 the new display is still unrecorded, and at 1000 it is both
    // in the manager and stored.
    clock.advance(999);
    EXPECT_FALSE(manager.storedScreens().contains(3));
    clock.advance(1);
    EXPECT_TRUE(manager.storedScreens().contains(3));
    EXPECT_TRUE(GlobalDefaults::screens().typedValue()->contains(3));
}

TEST_F(ScreenManagerTest, StoresEachRecordCompactWithItsMembersInTheirOrder) {
    addDisplay(1, "Left");
    addDisplay(2, "Right");
    ScreenManager manager;
    const auto text = defaults().stringForKey("screens");
    ASSERT_TRUE(text);
    // Each of the two records must list these seven members in exactly this order, so the expected
    // names are fourteen in all.
    const std::vector<std::string> record{"id",    "frame",  "name",           "vendor",
                                          "model", "serial", "lastEncountered"};
    std::vector<std::string> both = record;
    both.insert(both.end(), record.begin(), record.end());
    EXPECT_EQ(memberNames(*text), both);
    // rfind with position 0 can only match at the start, so this is a prefix test: the map is
    // stored as an array that puts each display number before its record.
    EXPECT_EQ(text->rfind(R"([1,{"id":1,"frame":[[0)", 0), 0u) << *text;
    EXPECT_EQ(text->find_first_of(" \n"), std::string::npos) << *text;
}

TEST_F(ScreenManagerTest, UnreadableStoredScreensAreKeptAsideBeforeTheyAreReplaced) {
    addDisplay(1);
    // These are malformed JSON, a number with no record, and a record missing most of its members;
    // each must be replaced at launch and also survive as a file's exact content.
    for (const std::string text : {"{", "[1]", R"([1, {"id": 1}])"}) {
        defaults().set("screens", text);
        relaunch();
        ScreenManager manager;
        EXPECT_TRUE(GlobalDefaults::screens().typedValue()) << "replaced by this launch's";
        bool kept = false;
        for (const auto& file : std::filesystem::directory_iterator(folders.data() / "zelvana")) {
            std::ifstream in(file.path());
            kept |= std::string(std::istreambuf_iterator<char>(in), {}) == text;
        }
        EXPECT_TRUE(kept) << text;
    }

    // Where nothing can be kept, they stay until a display change saves on purpose.
    std::filesystem::remove_all(folders.data());
    // A plain file where the data folder should be makes it impossible to create anything beneath
    // it.
    std::ofstream(folders.data()) << "not a folder";
    defaults().set("screens", "{");
    relaunch();
    ScreenManager manager;
    EXPECT_EQ(GlobalDefaults::screens().value(), "{") << "not overwritten at start";
    EXPECT_TRUE(recorder->hasWarningContaining("nor kept aside"));
    // A display change one second later saves on purpose, overwriting the unreadable text with
    // records for both displays.
    addDisplay(2);
    clock.advance(1000);
    const auto saved = GlobalDefaults::screens().typedValue();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->contains(1) && saved->contains(2));
}

TEST_F(ScreenManagerTest, MapsARenumberedDisplayToItsStoredNumberAndRemembers) {
    // Display 12 shares serial 42 with stored 7, and display 13's serial 99 matches neither stored
    // record.
    store({{7, stored(7, frameOf(1), "Display", 42)}, {8, stored(8, frameOf(1), "Display", 43)}});
    const auto reconnected = addDisplay(12, "Display", 42);
    const auto stranger = addDisplay(13, "Display", 99);
    ScreenManager manager;

    EXPECT_EQ(manager.storedId(reconnected, std::set<DisplayNumber>{7, 8}), 7u);
    // The second call succeeds with an empty candidate set only because the first answer for this
    // display is reused.
    EXPECT_EQ(manager.storedId(reconnected, std::set<DisplayNumber>{}), 7u)
        << "answered from the cache";
    // Without `among` the display's own new record is the only candidate.
    EXPECT_EQ(manager.storedId(stranger), 13u);
    // Screen 14 was never attached and matches no stored record, so it gets no number with or
    // without candidates.
    const auto unknown = platform::Screen(14, frameOf(3), frameOf(3), "Gone");
    EXPECT_EQ(manager.storedId(unknown, std::set<DisplayNumber>{7, 8}), std::nullopt);
    EXPECT_EQ(manager.storedId(unknown, std::set<DisplayNumber>{}), std::nullopt);
}

TEST_F(ScreenManagerTest, TellsIdenticalDisplaysApartByFrameThenProductName) {
    const Rect left = frameOf(1), right = frameOf(2), elsewhere = frameOf(3);
    store({{7, stored(7, left, "Left")}, {8, stored(8, right, "Right")}});
    const std::set<DisplayNumber> among{7, 8};

    // Display 20 has the right display's frame but the left one's name, and the frame decides.
    const auto byFrame = addDisplay(20, right, "Left");
    ScreenManager manager;
    EXPECT_EQ(manager.storedId(byFrame, among), 8u) << "the frame wins over the name";

    desktop.removeDisplay(20);
    const auto byName = addDisplay(21, elsewhere, "Left");
    EXPECT_EQ(manager.storedId(byName, among), 7u);

    desktop.removeDisplay(21);
    const auto neither = addDisplay(22, elsewhere, "Other");
    EXPECT_EQ(manager.storedId(neither, among), std::nullopt);
    desktop.removeDisplay(22);
    // Number 22 now has the left frame; matching 7 shows that the earlier empty answer for 22 was
    // not reused.
    addDisplay(22, left, "Other");
    EXPECT_EQ(manager.storedId(desktop.display(22)->screen(), among), 7u)
        << "no answer was cached for 22";
}

// Polling needs the space number shown and at least two displays, and it begins one second after
// the display change that makes two.
TEST_F(ScreenManagerTest, PollsWhileTheSpaceNumberShowsOnTwoDisplays) {
    addDisplay(1);
    showSpaceNumber(true);
    ScreenManager manager;
    auto& observer = manager.mainScreenObserver();
    EXPECT_FALSE(observer.isPolling()) << "one display";

    addDisplay(2);
    clock.advance(999);
    EXPECT_FALSE(observer.isPolling());
    clock.advance(1);
    EXPECT_TRUE(observer.isPolling());

    showSpaceNumber(false);
    // Turning the setting off stops polling at once, with no thread left running.
    EXPECT_FALSE(observer.isPolling()) << "stops at once";
    EXPECT_EQ(observer.runningThreads(), 0);
    showSpaceNumber(std::nullopt);
    EXPECT_FALSE(observer.isPolling()) << "undefined counts as off";
    showSpaceNumber(true);
    EXPECT_TRUE(observer.isPolling());

    // Display changes in a row never leave more than one polling thread.
    for (platform::DisplayID number = 3; number < 6; ++number) addDisplay(number);
    desktop.removeDisplay(3);
    clock.advance(1000);
    EXPECT_TRUE(observer.isPolling());
    EXPECT_EQ(observer.runningThreads(), 1);
    // Two starts in total: one after display 2 arrived and one when the setting came back on; the
    // burst of changes here started none.
    EXPECT_EQ(observer.threadsStarted(), 2);

    for (platform::DisplayID number : {2u, 4u, 5u}) desktop.removeDisplay(number);
    clock.advance(1000);
    // Removing 2, 4 and 5 leaves display 1 alone, which ends polling.
    EXPECT_FALSE(observer.isPolling()) << "one display left";
}

// The manager is destroyed before its one-second delay ends, so neither the pending record of
// display 2 nor a later display 3 is ever stored.
TEST_F(ScreenManagerTest, DisplayWorkDueAfterTheManagerIsGoneIsDropped) {
    addDisplay(1);
    {
        ScreenManager manager;
        addDisplay(2);
    }
    clock.advance(1000);
    EXPECT_FALSE(GlobalDefaults::screens().typedValue()->contains(2));
    addDisplay(3);  // no callback is left registered
    clock.advance(1000);
    EXPECT_FALSE(GlobalDefaults::screens().typedValue()->contains(3));
}

}  // namespace
}  // namespace zelvana::core::test
