/*
 * Tests the default file manager against real files in a throwaway folder. It covers moves that
 * refuse to overwrite, creating and removing folders and files, atomic writes of arbitrary bytes,
 * and the sweep of temporary files left by writers whose process has ended. Each test makes its
 * own TemporaryFolders and works through the shared default manager. A failure is checked by the
 * false return and also by the error text naming the path involved.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "platform/foundation/FileManager.hpp"
#include "platform/testing/TemporaryFolders.hpp"

namespace zelvana::platform {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolders;

// Writes through a temporary stream, so the file is flushed and closed before the statement ends,
// and whatever the path held is replaced.
void write(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

std::string read(const fs::path& path) {
    // Reads back through the manager under test; a failed read gives a marker text that no test
    // writes, so any comparison with it fails.
    return FileManager::defaultManager().contentsAtPath(path).value_or("<unreadable>");
}

TEST(FileManagerTest, MoveNeverOverwritesTheTarget) {
    TemporaryFolders folders;
    auto& files = FileManager::defaultManager();
    const fs::path from = folders.path("from.log"), to = folders.path("to.log");
    write(from, "new");
    write(to, "old");

    std::string error;
    // Both files exist, so the move must fail, leave each file as it was, and report an error that
    // names the target and says it exists.
    EXPECT_FALSE(files.moveItem(from, to, &error));
    EXPECT_NE(error.find("to.log"), std::string::npos) << error;
    EXPECT_NE(error.find("exists"), std::string::npos) << error;
    EXPECT_EQ(read(from), "new");
    EXPECT_EQ(read(to), "old");

    // With a free target the same move succeeds, the source is gone and the new name holds its
    // bytes.
    const fs::path free = folders.path("free.log");
    EXPECT_TRUE(files.moveItem(from, free, &error)) << error;
    EXPECT_FALSE(files.fileExists(from));
    EXPECT_EQ(read(free), "new");

    // The source has already been moved away, so this move fails and the error names the missing
    // source rather than the target.
    EXPECT_FALSE(files.moveItem(from, folders.path("other.log"), &error));
    EXPECT_NE(error.find("from.log"), std::string::npos) << error;
}

TEST(FileManagerTest, CreatesAndRemovesFilesAndFolders) {
    TemporaryFolders folders;
    auto& files = FileManager::defaultManager();
    std::string error;

    const fs::path deep = folders.path("a/b/c");
    // Without the recursive flag the missing parents a and b make creation fail; with it, all
    // three levels are made.
    EXPECT_FALSE(files.createDirectory(deep, false, &error));
    EXPECT_TRUE(files.createDirectory(deep, true, &error)) << error;
    EXPECT_TRUE(files.createDirectory(deep, true, &error)) << error;  // already there is fine
    // Non-recursive creation of a folder that already exists fails, unlike the recursive call
    // before it.
    EXPECT_FALSE(files.createDirectory(deep, false, &error));
    EXPECT_TRUE(files.isDirectory(deep));

    const fs::path file = deep / "f.txt";
    EXPECT_TRUE(files.createFile(file, &error)) << error;
    EXPECT_EQ(files.fileSize(file), 0u);
    write(file, "contents");
    EXPECT_FALSE(files.createFile(file, &error));  // refuses to replace
    EXPECT_EQ(read(file), "contents");
    // 8 is the length of "contents", measured after the outside write.
    EXPECT_EQ(files.fileSize(file), 8u);
    EXPECT_FALSE(files.createDirectory(file, true, &error));  // a file is in the way
    // fileSize fails on a folder just as on a missing path; only the second error is checked for
    // the path's name.
    EXPECT_FALSE(files.fileSize(deep, &error));
    EXPECT_FALSE(files.fileSize(folders.path("nothing"), &error));
    EXPECT_NE(error.find("nothing"), std::string::npos) << error;

    // Removing a takes its whole tree, including c and the file inside it.
    EXPECT_TRUE(files.removeItem(folders.path("a"), &error)) << error;
    EXPECT_FALSE(files.fileExists(folders.path("a")));
    EXPECT_FALSE(files.removeItem(folders.path("a"), &error));
    // The second removal of the same path fails, and its error quotes the path.
    EXPECT_NE(error.find("'"), std::string::npos) << error;
}

TEST(FileManagerTest, WritesAtomicallyAndReadsBack) {
    TemporaryFolders folders;
    auto& files = FileManager::defaultManager();
    const fs::path file = folders.path("blob");
    // Four bytes including an embedded NUL and a byte above 0x7F; the explicit length keeps the
    // NUL from ending the string.
    const std::string binary("a\0b\xFF", 4);
    std::string error;
    EXPECT_TRUE(files.writeAtomically(file, binary, &error)) << error;
    EXPECT_EQ(files.contentsAtPath(file), binary);
    // An empty text replaces the earlier contents rather than failing or leaving them in place.
    EXPECT_TRUE(files.writeAtomically(file, "", &error)) << error;
    EXPECT_EQ(files.contentsAtPath(file), "");
    EXPECT_FALSE(files.contentsAtPath(folders.root(), &error));  // a folder has no contents
}

// Found by killing the program while it saved: each kill left a temporary file.
TEST(FileManagerTest, AWriteRemovesTemporaryFilesOfWritersThatAreGone) {
    TemporaryFolders folders;
    const fs::path folder = folders.path("saves");
    fs::create_directories(folder);
    // A child that exits at once; after waitpid, its pid belongs to a writer that has ended.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    const std::string alive = std::to_string(::getpid());
    // Names that the write must leave alone: one with this live process's pid, one for another
    // file, one whose pid field is not only digits, and one without the leading dot.
    const std::vector<std::string> kept{".blob." + alive + ".AbC123", ".other." + dead + ".AbC123",
                                        ".blob.x" + dead + ".AbC123", "blob." + dead + ".AbC123"};
    for (const auto& name : kept) std::ofstream(folder / name) << "partial";
    // The only name that is a temporary of blob with the dead pid, so it is the one the write
    // below must remove.
    std::ofstream(folder / (".blob." + dead + ".AbC123")) << "partial";

    // Writing blob sweeps only blob's stale temporaries, leaving the kept names plus the new file.
    ASSERT_TRUE(FileManager::defaultManager().writeAtomically(folder / "blob", "whole"));
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) {
        left.insert(entry.path().filename().string());
    }
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert("blob");
    EXPECT_EQ(left, expected);

    // A folder of one file per process, as the running copies' is, is swept whole.
    FileManager::defaultManager().removeTemporariesOfEndedWriters(folder);
    expected.erase(".other." + dead + ".AbC123");
    left.clear();
    for (const auto& entry : fs::directory_iterator(folder)) {
        left.insert(entry.path().filename().string());
    }
    EXPECT_EQ(left, expected);
}

}  // namespace
}  // namespace zelvana::platform
