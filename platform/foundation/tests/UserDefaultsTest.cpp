/*
 * Tests UserDefaults against preference files in a per-test folder. It covers values surviving
 * synchronize and reload, the lookup order of suite, global and registered domains,
 * Foundation-style typed conversions, observers, concurrent writers, and how corrupt or failed
 * writes keep both the values and the files. The fixture's folders member is declared before
 * preferences, so it is set up before the preferences path is taken from SystemFolders. Writes go
 * through SaveQueue, so tests call synchronize or SaveQueue::drain before looking at disk.
 */
#include "platform/foundation/UserDefaults.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.hpp"
#include "platform/foundation/PropertyListSerialization.hpp"
#include "platform/foundation/SaveQueue.hpp"
#include "platform/foundation/SystemFolders.hpp"
#include "platform/testing/TemporaryFolders.hpp"

namespace zelvana::platform {
namespace {

namespace fs = std::filesystem;

using Change = std::pair<std::optional<PropertyValue>, std::optional<PropertyValue>>;

// Reads the whole file in binary; a file that cannot be opened gives an empty text.
std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders first; tests use it both for preference files and to put a plain file
// where the preferences folder should be.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class UserDefaultsTest : public ::testing::Test {
protected:
    // Restores owner access to the preferences folder, ignoring errors since it may be missing or
    // may be a file.
    ~UserDefaultsTest() override {
        std::error_code ignored;
        fs::permissions(preferences, fs::perms::owner_all, ignored);
    }

    fs::path suiteFile() const { return preferences / "com.example.Suite.plist"; }

    testing::TemporaryFolders folders;
    const fs::path preferences = *SystemFolders::preferences();
};

TEST_F(UserDefaultsTest, ValuesSurviveAReloadFromDisk) {
    {
        UserDefaults defaults("com.example.Suite");
        defaults.set("flag", true);
        defaults.set("count", 42);
        defaults.set("name", "Zelvana");
        defaults.set("blob", Data{1, 2, 3});
        defaults.set("list", PropertyArray{1, "two"});
        defaults.set("gone", 1);
        // Removing a set key and removing a never-set key both leave no entry, and synchronize
        // still succeeds.
        defaults.removeObject("gone");
        defaults.removeObject("never-set");
        EXPECT_TRUE(defaults.synchronize());
    }
    ASSERT_TRUE(fs::exists(suiteFile()));

    UserDefaults reread("com.example.Suite");
    EXPECT_TRUE(reread.boolForKey("flag"));
    EXPECT_EQ(reread.integerForKey("count"), 42);
    EXPECT_EQ(reread.stringForKey("name"), "Zelvana");
    EXPECT_EQ(reread.dataForKey("blob"), (Data{1, 2, 3}));
    EXPECT_EQ(reread.arrayForKey("list"), (PropertyArray{1, "two"}));
    EXPECT_FALSE(reread.object("gone"));

    // A change made to the file behind its back shows after a reload.
    ASSERT_TRUE(
        PropertyListSerialization::writeXmlFile(suiteFile(), PropertyDictionary{{"count", 7}}));
    // The object keeps its loaded copy until reloadFromDisk, so the outside write is not seen yet.
    EXPECT_EQ(reread.integerForKey("count"), 42);
    reread.reloadFromDisk();
    EXPECT_EQ(reread.integerForKey("count"), 7);
    // The reload replaces the whole suite domain with the file, so flag, which the file lacks, is
    // gone.
    EXPECT_FALSE(reread.object("flag"));
}

TEST_F(UserDefaultsTest, SuiteDomainWinsOverGlobalOverRegistration) {
    UserDefaults defaults("com.example.Suite");
    defaults.registerDefaults({{"a", "registered"}, {"b", "registered"}, {"c", "registered"}});
    UserDefaults::globalDomain().set("a", "global");
    UserDefaults::globalDomain().set("b", "global");
    defaults.set("a", "suite");

    // a is found in the suite, b falls through to the global domain, and c falls through to the
    // registrations.
    EXPECT_EQ(defaults.stringForKey("a"), "suite");
    EXPECT_EQ(defaults.stringForKey("b"), "global");
    EXPECT_EQ(defaults.stringForKey("c"), "registered");
    EXPECT_EQ(defaults.dictionaryRepresentation(),
              (PropertyDictionary{{"a", "suite"}, {"b", "global"}, {"c", "registered"}}));

    // Removal uncovers the next domain; the suite never writes the global file.
    defaults.removeObject("a");
    EXPECT_EQ(defaults.stringForKey("a"), "global");
    defaults.removeObject("b");
    // b was never set in the suite, so removing it there changes nothing and the global value
    // stays.
    EXPECT_EQ(defaults.stringForKey("b"), "global");

    // The registration domain lives in memory and belongs to its object.
    UserDefaults other("com.example.Other");
    // The global domain is shared, but the registrations made on defaults are not seen by another
    // object.
    EXPECT_EQ(other.stringForKey("b"), "global");
    EXPECT_FALSE(other.object("c"));
    auto onDisk = PropertyListSerialization::readXmlFile(suiteFile());
    ASSERT_TRUE(onDisk);
    // After both removals the suite file holds an empty dictionary, with no global values copied
    // into it.
    EXPECT_EQ(*onDisk, PropertyValue(PropertyDictionary{}));
}

TEST_F(UserDefaultsTest, TypedGettersConvertLikeFoundation) {
    UserDefaults defaults("com.example.Suite");
    defaults.set("int", 3);
    defaults.set("negative", -1);
    defaults.set("real", 2.75);
    defaults.set("true", true);
    defaults.set("yes", "YES");
    defaults.set("one", "1");
    defaults.set("number-text", " 12.5 ");
    defaults.set("word", "abc");
    defaults.set("huge", "1e30");
    defaults.set("list", PropertyArray{1});

    // Nonzero numbers read as true, including -1; an array has no boolean form and reads as false.
    EXPECT_TRUE(defaults.boolForKey("int"));
    EXPECT_TRUE(defaults.boolForKey("negative"));
    EXPECT_FALSE(defaults.boolForKey("list"));

    // Reals truncate toward zero, so 2.75 gives 2; text is parsed with surrounding spaces allowed,
    // so " 12.5 " gives 12.
    EXPECT_EQ(defaults.integerForKey("real"), 2);
    EXPECT_EQ(defaults.integerForKey("true"), 1);
    EXPECT_EQ(defaults.integerForKey("one"), 1);
    EXPECT_EQ(defaults.integerForKey("number-text"), 12);
    // Numeric text beyond the 64-bit range clamps to the largest value.
    EXPECT_EQ(defaults.integerForKey("huge"), std::numeric_limits<std::int64_t>::max());
    // Text that is no number reads as 0, including YES, which still reads true as a boolean.
    EXPECT_EQ(defaults.integerForKey("yes"), 0);
    EXPECT_EQ(defaults.integerForKey("word"), 0);

    EXPECT_DOUBLE_EQ(defaults.doubleForKey("int"), 3.0);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("number-text"), 12.5);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("word"), 0.0);
    EXPECT_FLOAT_EQ(defaults.floatForKey("real"), 2.75f);

    // Numbers read as their decimal text and true reads as "1"; an array has no string form.
    EXPECT_EQ(defaults.stringForKey("int"), "3");
    EXPECT_EQ(defaults.stringForKey("real"), "2.75");
    EXPECT_EQ(defaults.stringForKey("true"), "1");
    EXPECT_FALSE(defaults.stringForKey("list"));

    // Containers and data read only as themselves.
    EXPECT_FALSE(defaults.dataForKey("word"));
    EXPECT_FALSE(defaults.arrayForKey("word"));
    EXPECT_FALSE(defaults.dictionaryForKey("list"));
}

TEST_F(UserDefaultsTest, TextReadAsABooleanIsYesForYesTrueAndEveryNonZeroWholeNumber) {
    UserDefaults defaults("com.example.Suite");
    // Case and surrounding spaces are ignored for yes and true; signed whole numbers count when
    // nonzero, so -0 is false; other words, the empty text and single letters are false.
    const std::vector<std::pair<std::string, bool>> cases{
        {"YES", true}, {"yes", true},    {"true", true},   {"TRUE", true}, {" yes ", true},
        {"1", true},   {"-1", true},     {"2", true},      {" 1 ", true},  {"+3", true},
        {"NO", false}, {"no", false},    {"false", false}, {"0", false},   {"-0", false},
        {"", false},   {"maybe", false}, {"y", false},
    };
    for (const auto& [text, value] : cases) {
        defaults.set("flag", text);
        EXPECT_EQ(defaults.boolForKey("flag"), value) << '"' << text << '"';
    }
}

TEST_F(UserDefaultsTest, AbsentKeysReadAsNothing) {
    UserDefaults defaults("com.example.Suite");
    EXPECT_FALSE(defaults.object("missing"));
    EXPECT_FALSE(defaults.boolForKey("missing"));
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_EQ(defaults.doubleForKey("missing"), 0.0);
    EXPECT_EQ(defaults.floatForKey("missing"), 0.0f);
    EXPECT_FALSE(defaults.stringForKey("missing"));
    EXPECT_FALSE(defaults.dataForKey("missing"));
    EXPECT_FALSE(defaults.arrayForKey("missing"));
    EXPECT_FALSE(defaults.dictionaryForKey("missing"));
    // With no key set in any domain, the representation is empty.
    EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
    EXPECT_FALSE(fs::exists(suiteFile()));  // reading creates nothing
}

TEST_F(UserDefaultsTest, ObserversSeeOldAndNewEffectiveValues) {
    UserDefaults defaults("com.example.Suite");
    // Observers get effective values, so the registered 1 is the first old value.
    defaults.registerDefaults({{"k", 1}});
    std::vector<Change> changes;
    auto token = defaults.addObserver("k", [&](const auto& oldValue, const auto& newValue) {
        changes.emplace_back(oldValue, newValue);
    });

    defaults.set("k", 2);
    defaults.set("k", 2);        // no change, no call
    defaults.set("other", 5);    // another key
    defaults.removeObject("k");  // falls back to the registered value
    defaults.registerDefaults({{"k", 3}});
    UserDefaults("com.example.Suite").set("k", 4);  // same suite, other object
    token.cancel();
    defaults.set("k", 5);

    // Traced: setting 2 gives 1 to 2; removal falls back to the registered 1; re-registering gives
    // 3; another object of the same suite sets 4. The repeated 2, the other key and the set after
    // cancel add no calls.
    EXPECT_EQ(changes, (std::vector<Change>{{PropertyValue(1), PropertyValue(2)},
                                            {PropertyValue(2), PropertyValue(1)},
                                            {PropertyValue(1), PropertyValue(3)},
                                            {PropertyValue(3), PropertyValue(4)}}));
}

TEST_F(UserDefaultsTest, ObserversChangedFromInsideACallback) {
    UserDefaults defaults("com.example.Suite");
    std::vector<std::string> calls;
    Subscription later;
    std::vector<Subscription> added;
    const auto first = defaults.addObserver("k", [&](const auto&, const auto& newValue) {
        calls.push_back("first");
        // Cancels later, which was added after this observer, and adds a new observer on every
        // call.
        later.cancel();
        added.push_back(
            defaults.addObserver("k", [&](const auto&, const auto&) { calls.push_back("added"); }));
        // Writing from inside a callback must not deadlock.
        if (newValue == PropertyValue(1)) defaults.set("echo", true);
    });
    later = defaults.addObserver("k", [&](const auto&, const auto&) { calls.push_back("later"); });

    defaults.set("k", 1);
    // later is cancelled before its turn comes, and the observer added during this call does not
    // run in it.
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    // The set of echo made from inside the callback took effect.
    EXPECT_TRUE(defaults.boolForKey("echo"));

    defaults.set("k", 2);
    // On the second set, first runs and adds one more observer, and the one added during the first
    // set runs; the one added just now does not.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first", "added"}));
}

TEST_F(UserDefaultsTest, ConcurrentWritersAllReachTheFile) {
    constexpr int kThreads = 6;
    constexpr int kKeys = 25;
    {
        UserDefaults defaults("com.example.Suite");
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&defaults, t] {
                for (int i = 0; i < kKeys; ++i) {
                    // Each thread writes its own 25 keys while reading a shared one, so the file
                    // must end with 6 × 25 = 150 entries.
                    defaults.set("key-" + std::to_string(t) + "-" + std::to_string(i), t * 100 + i);
                    (void)defaults.integerForKey("key-0-0");
                }
            });
        }
        for (auto& thread : threads) thread.join();
    }

    UserDefaults reread("com.example.Suite");
    EXPECT_EQ(reread.dictionaryRepresentation().size(), std::size_t{kThreads * kKeys});
    // Thread 5's last key holds 5 × 100 + 24 = 524.
    EXPECT_EQ(reread.integerForKey("key-5-24"), 524);
}

TEST_F(UserDefaultsTest, CorruptFileIsKeptAsideAndNotReplacedByLess) {
    // The virtual clock starts at 700000000; the kept-aside name ends in that plus 978307200,
    // which is 1678307200.
    VirtualClock clock(700000000.0);
    const std::string unixTime = std::to_string(700000000 + 978307200);
    // An unterminated document that cannot be read as a dictionary.
    const std::string garbage = "<plist><dict><key>grid</key>";
    writeText(suiteFile(), garbage);

    UserDefaults defaults("com.example.Suite");
    // The unreadable file gives an empty domain.
    EXPECT_FALSE(defaults.object("grid"));
    EXPECT_EQ(contentsOf(suiteFile()), garbage);  // reading leaves it alone

    defaults.set("fresh", 1);
    EXPECT_TRUE(defaults.synchronize());
    // The first write after the corrupt read moves the old bytes to a .corrupt- name before the
    // new domain is written.
    auto keptAside = suiteFile().string() + ".corrupt-" + unixTime;
    EXPECT_EQ(contentsOf(keptAside), garbage);
    EXPECT_EQ(PropertyListSerialization::readXmlFile(suiteFile()),
              PropertyValue(PropertyDictionary{{"fresh", 1}}));

    // A second corrupt file in the same second must not replace the first.
    const std::string notADictionary = PropertyListSerialization::toXml(PropertyArray{1});
    writeText(suiteFile(), notADictionary);
    // The reload finds the array, so the domain is empty and fresh is gone.
    defaults.reloadFromDisk();
    EXPECT_FALSE(defaults.object("fresh"));
    defaults.set("fresh", 2);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(contentsOf(keptAside), garbage);
    // The same second gives the same name, so the second copy takes a -1 suffix instead of
    // replacing the first.
    EXPECT_EQ(contentsOf(keptAside + "-1"), notADictionary);
    EXPECT_EQ(PropertyListSerialization::readXmlFile(suiteFile()),
              PropertyValue(PropertyDictionary{{"fresh", 2}}));
}

TEST_F(UserDefaultsTest, FailedWriteKeepsTheValueInMemory) {
    // A file where the preferences folder should be blocks every write, even for root.
    writeText(preferences, "not a folder");

    UserDefaults defaults("com.example.Suite");
    defaults.set("k", 1);
    EXPECT_EQ(defaults.integerForKey("k"), 1);
    // The value still shows in memory while its write fails.
    EXPECT_FALSE(defaults.synchronize());

    fs::remove(preferences);
    // Once the path is clear, synchronize writes the value still held in memory.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(PropertyListSerialization::readXmlFile(suiteFile()),
              PropertyValue(PropertyDictionary{{"k", 1}}));
}

TEST_F(UserDefaultsTest, SynchronizeIsFalseWhileItsWriteWaitsBehindAnotherFilesFailure) {
    // A write for another file that always fails stays held in SaveQueue, and the suite's write
    // queued after it never reaches disk.
    SaveQueue::write("another file", [] { return false; });
    UserDefaults defaults("com.example.Suite");
    defaults.set("k", 1);
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_FALSE(fs::exists(suiteFile()));
}

// The value in memory is already the one set, but the file does not hold it.
TEST_F(UserDefaultsTest, AValueSetAgainAfterAFailedWriteIsWritten) {
    UserDefaults defaults("com.example.Suite");
    writeText(preferences, "not a folder");
    defaults.set("k", 1);
    // This write fails while the preferences path is a plain file.
    SaveQueue::drain();
    fs::remove(preferences);

    // The value in memory is unchanged, yet this set must still queue a write, which now succeeds.
    defaults.set("k", 1);
    SaveQueue::drain();
    EXPECT_EQ(PropertyListSerialization::readXmlFile(suiteFile()),
              PropertyValue(PropertyDictionary{{"k", 1}}));
}

TEST_F(UserDefaultsTest, ReadOnlyFolderFailsWithoutLosingTheValue) {
    // Root ignores the permission bits, so a read-only folder cannot make the write fail.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    fs::create_directories(preferences);
    // Read and execute without write: the folder can be listed, but no file can be created in it.
    fs::permissions(preferences, fs::perms::owner_read | fs::perms::owner_exec);

    UserDefaults defaults("com.example.Suite");
    defaults.set("k", "kept");
    EXPECT_EQ(defaults.stringForKey("k"), "kept");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_FALSE(fs::exists(suiteFile()));
}

TEST_F(UserDefaultsTest, StandardFollowsTheSuiteName) {
    // standard is rebuilt for the named suite, and its writes show in any other object of that
    // suite.
    UserDefaults::setStandardSuiteName("com.example.Suite");
    UserDefaults::standard().registerDefaults({{"r", 1}});
    UserDefaults::standard().set("k", "standard");
    EXPECT_EQ(UserDefaults("com.example.Suite").stringForKey("k"), "standard");

    // Switching starts afresh: registrations go, the new suite's file is read.
    UserDefaults::setStandardSuiteName("com.example.Other");
    EXPECT_EQ(UserDefaults::standard().suiteName(), "com.example.Other");
    EXPECT_FALSE(UserDefaults::standard().object("k"));
    EXPECT_FALSE(UserDefaults::standard().object("r"));
    // Restores the default name so later tests get the usual standard object.
    UserDefaults::setStandardSuiteName(UserDefaults::defaultStandardSuiteName);
}

TEST_F(UserDefaultsTest, FarDatesKeepTheDomainReadableAndUnwritableOnesAreRefused) {
    {
        UserDefaults defaults("com.example.Suite");
        defaults.set("name", "kept");
        // 1e12 is far from usual dates but finite, so it is stored and read back.
        defaults.set("far", Date{1e12});
        defaults.set("never", Date{std::numeric_limits<double>::quiet_NaN()});
        defaults.set("list", PropertyArray{Date{-std::numeric_limits<double>::infinity()}});
        // NaN, and an array holding minus infinity, are refused by set and leave no entry, while
        // the other keys are kept.
        EXPECT_FALSE(defaults.object("never"));
        EXPECT_FALSE(defaults.object("list"));
    }
    UserDefaults reread("com.example.Suite");
    // Reading the file written for the scoped object shows that the refused dates did not leave it
    // unreadable.
    reread.reloadFromDisk();
    EXPECT_EQ(reread.object("far"), PropertyValue(Date{1e12})) << contentsOf(suiteFile());
    EXPECT_EQ(reread.stringForKey("name"), "kept");
}

}  // namespace
}  // namespace zelvana::platform
