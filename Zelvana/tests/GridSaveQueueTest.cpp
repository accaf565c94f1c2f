/*
 * Tests GridSaveQueue: save encodes the grid off the main queue, and a task on the main queue then
 * writes the text to the "grid" default and the typed setting, so both drain and a clock turn must
 * run before a result shows. requestSave takes a closure and copies the grid only when the main
 * queue turns. clear drops pending and in-flight saves, and flush writes the newest save at once.
 */
#include "Zelvana/GridSaveQueue.hpp"

#include <gtest/gtest.h>

#include "Zelvana/CodableScreen.hpp"
#include "Zelvana/tests/ZelvanaTestSupport.hpp"

namespace zelvana::core::test {
namespace {

class GridSaveQueueTest : public SettingsFixture {
protected:
    // Builds a grid of fresh shared spaces, one per id in the given order, with only the id set.
    static StoredRecords spaces(std::initializer_list<const char*> ids) {
        StoredRecords list;
        for (const char* id : ids)
            list.push_back(std::make_shared<CodableSpace>(CodableSpace{.id = id}));
        return list;
    }
    // Lets the encoder finish and the main queue take its writes.
    void settle() {
        // Drain comes first so the store the encoder queued is already waiting when runPending
        // runs.
        saver.drain();
        clock.runPending();
    }
    // Gives nullopt when the key is absent or not a string, so tests can tell an unwritten key
    // from a stored empty string.
    static std::optional<std::string> storedText(const char* key) {
        const auto value = defaults().object(key);
        if (!value || !value->stringValue()) return std::nullopt;
        return *value->stringValue();
    }

    GridSaveQueue saver;
};

TEST_F(GridSaveQueueTest, EncodesOffTheMainQueueAndStoresTheTextOnIt) {
    saver.save(spaces({"A"}));
    saver.drain();
    // Stored from the main queue, the grid is queued for the disk after the
    // windows it names.
    EXPECT_FALSE(storedText("grid")) << "stored on the main queue";
    EXPECT_FALSE(GlobalDefaults::grid().typedValue()) << "the setting follows on the main queue";
    // This turn runs the queued store; a space with only an id encodes with an empty windowList
    // and coordinates.
    clock.runPending();
    EXPECT_EQ(storedText("grid"), R"([{"id":"A","windowList":[],"coordinates":[]}])");
    ASSERT_TRUE(GlobalDefaults::grid().typedValue());
    EXPECT_EQ(GlobalDefaults::grid().typedValue()->size(), 1u);
    EXPECT_EQ(GlobalDefaults::grid().value(), storedText("grid"));
}

// Screens 1 and 2 were last seen 40 days ago (40 × 86400 seconds before now). Space A is placed on
// screen 2, so only screen 1 is dropped, leaving one entry.
TEST_F(GridSaveQueueTest, ASaveForgetsDisplaysNoSpaceIsPlacedOnAndUnseenForAMonth) {
    CodableScreen unseen;
    unseen.lastEncountered = platform::Date{platform::Date::now().sinceReferenceDate - 40 * 86400};
    GlobalDefaults::screens().setTypedValue(CodableScreenMap{{1, unseen}, {2, unseen}});
    saver.save({std::make_shared<CodableSpace>(
        CodableSpace{.id = "A", .coordinates = {{2, Coordinates{0, 0}}}})});
    settle();
    const auto screens = GlobalDefaults::screens().typedValue();
    ASSERT_TRUE(screens);
    EXPECT_EQ(screens->size(), 1u);
    EXPECT_TRUE(screens->contains(2));
}

// The stored grid's first space is C, the last of three saves queued before anything settles.
TEST_F(GridSaveQueueTest, TheNewestSaveWins) {
    for (const char* id : {"A", "B", "C"}) saver.save(spaces({id}));
    settle();
    ASSERT_TRUE(GlobalDefaults::grid().typedValue());
    EXPECT_EQ(GlobalDefaults::grid().typedValue()->front().id, "C");
}

// Both requests are merged and the closure runs once on the next turn, reading newest then, so it
// sees C although C was set after the last request.
TEST_F(GridSaveQueueTest, ABurstOfRequestsCopiesTheNewestGridOnceOnTheNextTurn) {
    int copies = 0;
    const char* newest = "A";
    const auto request = [&] {
        saver.requestSave([&] {
            ++copies;
            return spaces({newest});
        });
    };
    request();
    newest = "B";
    request();
    newest = "C";
    EXPECT_EQ(copies, 0) << "nothing is copied before the main queue turns";
    clock.runPending();
    settle();
    EXPECT_EQ(copies, 1);
    ASSERT_TRUE(GlobalDefaults::grid().typedValue());
    EXPECT_EQ(GlobalDefaults::grid().typedValue()->front().id, "C");
}

// The grid key ends as an empty string, not absent, after a clear; flush then runs a pending
// request and stores it without a turn.
TEST_F(GridSaveQueueTest, AClearDropsARequestedSaveAndAFlushTakesOne) {
    saver.requestSave([] { return spaces({"A"}); });
    saver.clear();
    settle();
    EXPECT_EQ(storedText("grid"), "") << "a save asked for before a clear stays cleared";

    saver.requestSave([] { return spaces({"B"}); });
    saver.flush();
    EXPECT_EQ(storedText("grid"), R"([{"id":"B","windowList":[],"coordinates":[]}])")
        << "written at quit without another turn of the main queue";
}

TEST_F(GridSaveQueueTest, ASaveInFlightNeverBringsClearedSpacesBack) {
    // Seeded with "[]" so that finding "" afterwards shows clear also rewrites the screens key.
    defaults().set("screens", platform::PropertyValue(std::string("[]")));
    saver.save(spaces({"A", "B"}));
    // Clear lands while A and B may still be encoding; their write must not reach the defaults.
    saver.clear();
    settle();
    EXPECT_EQ(storedText("grid"), "");
    EXPECT_EQ(storedText("screens"), "");

    saver.clear();
    saver.save(spaces({"C"}));
    settle();
    ASSERT_TRUE(GlobalDefaults::grid().typedValue()) << "a save asked for after a clear lands";
    EXPECT_EQ(GlobalDefaults::grid().typedValue()->front().id, "C");
}

// Clears come on rounds 0, 7, 14, 21, 28, 35, 42 and 49, interleaved with main-queue turns while
// encodes may still run; the final clear follows the last save, so the grid ends empty.
TEST_F(GridSaveQueueTest, ManySavesRacingAClearFromTheMainQueueEndOnTheLastRequest) {
    for (int round = 0; round < 50; ++round) {
        saver.save(spaces({"A"}));
        if (round % 7 == 0) saver.clear();
        clock.runPending();
    }
    saver.clear();
    settle();
    EXPECT_EQ(storedText("grid"), "");
}

// A is cleared and B saved after it; flush writes B synchronously, and the later turn finds
// nothing left to store.
TEST_F(GridSaveQueueTest, AFlushWritesTheNewestSaveWithoutTheMainQueue) {
    saver.save(spaces({"A"}));
    saver.clear();
    saver.save(spaces({"B"}));
    saver.flush();
    ASSERT_TRUE(GlobalDefaults::grid().typedValue());
    EXPECT_EQ(GlobalDefaults::grid().typedValue()->front().id, "B");
    clock.runPending();
    EXPECT_EQ(GlobalDefaults::grid().typedValue()->front().id, "B") << "nothing lands twice";
}

}  // namespace
}  // namespace zelvana::core::test
