#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/FileManager.hpp"
#include "platform/simulator/SavedFiles.hpp"
#include "platform/testing/LogCapture.hpp"
#include "platform/testing/TemporaryFolders.hpp"

namespace zelvana::platform {
namespace {

TEST(SavedFilesTest, WritesLandInOrderBeforeAReadAndFailuresAreLogged) {
    testing::TemporaryFolders folders;
    testing::LogCapture log;
    const auto file = folders.path("state") / "windows.json";
    SavedFiles::write(
        file, [] { return std::string("first"); }, "Windows not saved");
    SavedFiles::write(
        file, [] { return std::string("newest"); }, "Windows not saved");
    SavedFiles::waitForWrites();
    EXPECT_EQ(FileManager::defaultManager().contentsAtPath(file), "newest");

    // A folder where the file should be: the text has nowhere to go.
    FileManager::defaultManager().createDirectory(folders.path("taken"), true);
    SavedFiles::write(
        folders.path("taken"), [] { return std::string("lost"); }, "Desktop not saved");
    SavedFiles::waitForWrites();
    EXPECT_TRUE(log.hasMessageContaining("Desktop not saved: "))
        << ::testing::PrintToString(log.messages());
}

// The desktop's text is the same after going to a space and back, but its
// folder has become a file: the skipped write must fail, so the preferences
// written after it wait instead of landing beside a desktop that is gone.
TEST(SavedFilesTest, AnUnchangedTextFailsWhenItsFolderIsGone) {
    testing::TemporaryFolders folders;
    testing::LogCapture log;
    auto& files = FileManager::defaultManager();
    const auto desk = folders.path("desk") / "desktop.json";
    const auto text = [] { return std::string("same"); };
    SavedFiles::write(desk, text, "Desktop not saved", SavedFiles::Unchanged::skip);
    SavedFiles::waitForWrites();
    std::filesystem::rename(desk.parent_path(), folders.path("away"));
    ASSERT_TRUE(files.writeAtomically(desk.parent_path(), "not a folder"));

    SavedFiles::write(desk, text, "Desktop not saved", SavedFiles::Unchanged::skip);
    const auto preferences = folders.path("prefs") / "zelvana.plist";
    SavedFiles::write(
        preferences, [] { return std::string("cleared"); }, "Preferences");
    SavedFiles::waitForWrites();
    EXPECT_TRUE(log.hasMessageContaining("Desktop not saved: "));
    EXPECT_FALSE(files.fileExists(preferences));
}

// Clearing every space removes the saved windows; when their folder cannot
// be looked into, they may still be there, so the removal fails and the grid
// saved after it waits.
TEST(SavedFilesTest, ARemovalFailsWhenItCannotSeeTheFile) {
    testing::TemporaryFolders folders;
    testing::LogCapture log;
    const auto state = folders.path("state");
    const auto windows = state / "windows.json";
    // A link that leads to itself stops root too; permissions stop others.
    std::filesystem::create_directory_symlink(state, state);
    SavedFiles::remove(windows, "Windows not saved");
    const auto preferences = folders.path("prefs") / "zelvana.plist";
    SavedFiles::write(
        preferences, [] { return std::string("cleared"); }, "Preferences");
    SavedFiles::waitForWrites();
    EXPECT_TRUE(log.hasMessageContaining("Windows not saved: " + windows.string()))
        << ::testing::PrintToString(log.messages());
    EXPECT_FALSE(FileManager::defaultManager().fileExists(preferences));
}

}  // namespace
}  // namespace zelvana::platform
