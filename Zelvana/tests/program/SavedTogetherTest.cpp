// The saved files move together: a quit asked for while the launch is held,
// a fault in one folder, or a kill just after a rename leaves files that the
// next plain launch shows whole, with every space and its name.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include "Zelvana/tests/program/ProgramFixture.hpp"

namespace zelvana::core::test {
namespace {

using namespace std::chrono_literals;

// Visits the built-in display's three spaces and names the second "Mail".
constexpr const char* kNameTheSecond =
    "wait 1500\nswitch 1 2\nwait 400\nswitch 1 3\nwait 400\nswitch 1 1\nwait 400\n"
    "menu Show Zelvana\nwait 300\npress right\npress opt+return\nwait 300\ntype Mail\n"
    "press return\nwait 300\npress escape\nwait 300\nquit\n";
constexpr const char* kAsNamed = R"(panel: row 1: 1 (current) | 2 "Mail" | 3)";

class SavedTogetherTest : public ProgramTest {
protected:
    void nameTheSecond() {
        const auto ended = run({"--desktop", (kExamples / "desktop.json").string(), "--script",
                                write("name.script", kNameTheSecond).string()});
        ASSERT_EQ(ended.status, 0) << ended.errors;
    }
    // The built-in display's row, as a plain launch on the saved desk shows it.
    std::string rowAtNextLaunch() {
        const auto ended =
            run({"--script",
                 write("look.script", "wait 1500\nmenu Show Zelvana\nwait 300\npanel\nquit\n")
                     .string()});
        lastErrors_ = ended.errors;
        for (const auto& line : ended.outputLines()) {
            if (line.starts_with("panel: row 1:")) return line;
        }
        return "no row: " + ended.output;
    }
    static void waitForLine(platform::testing::ProgramRun& run, const std::string& text) {
        ASSERT_TRUE(waitUntil([&] { return run.output().find(text) != std::string::npos; }, 60s))
            << run.output();
    }

    std::string lastErrors_;
};

TEST_F(SavedTogetherTest, AQuitAskedForWhileTheLaunchIsHeldComesAfterTheRestoring) {
    nameTheSecond();
    const auto pipe = workFolder() / "desk.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto& held = start({"--desktop", pipe.string()});
    // Held in opening the desk until a writer comes.
    const auto wchan = "/proc/" + std::to_string(held.pid()) + "/wchan";
    ASSERT_TRUE(waitUntil([&] { return contents(wchan) == "wait_for_partner"; }, 60s));
    ::kill(held.pid(), SIGTERM);
    std::this_thread::sleep_for(300ms);
    std::ofstream(pipe) << contents(kExamples / "desktop.json");
    const auto ended = wait(held);
    EXPECT_EQ(ended.status, 0) << ended.errors;
    EXPECT_EQ(rowAtNextLaunch(), kAsNamed);
}

// A file where a folder should be refuses every write, even root's.
struct Fault {
    const char* folder;
};

TEST_F(SavedTogetherTest, AFaultInOneFolderLeavesTheFilesLastSavedWhole) {
    const Fault faults[] = {{"config/zelvana/preferences"},
                            {"data/Saved Application State"},
                            {"data/zelvana"},
                            {"data"}};
    // While the fault lasts: goes to another space and back (a save of the
    // desk) and changes a setting (of the preferences), clears every space
    // and names the one it is on. The fault is put in place while the script
    // waits, with time to spare on a loaded machine.
    const std::string clearAndName =
        "wait 1500\nmenu\npress escape\nwait 3000\nswitch 1 2\nwait 400\nswitch 1 1\nwait 400\n"
        "set menuBarSpaceNumber true\nwait 300\ndown opt\nmenu Advanced > Clear All Spaces\n"
        "up opt\nwait 500\nmenu Show Zelvana\nwait 300\npress opt+return\nwait 300\ntype Work\n"
        "press return\nwait 300\npress escape\nwait 300\nquit\n";
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.folder);
        fs::remove_all(folders.config());
        fs::remove_all(folders.data());
        nameTheSecond();
        auto& faulty = start({"--script", write("fault.script", clearAndName).string()});
        waitForLine(faulty, "menu: ");
        const auto folder = folders.path(fault.folder);
        fs::rename(folder, folder.string() + ".away");
        std::ofstream(folder) << "not a folder";
        const auto ended = wait(faulty);
        EXPECT_EQ(ended.status, 3) << "something could not be saved\n" << ended.errors;
        fs::remove(folder);
        fs::rename(folder.string() + ".away", folder);
        EXPECT_EQ(rowAtNextLaunch(), kAsNamed) << lastErrors_;
    }
}

TEST_F(SavedTogetherTest, AKillSoonAfterARenameKeepsEverySpace) {
    nameTheSecond();
    std::string title = "Mail";
    for (const int delay : {0, 1, 2, 5, 10}) {
        SCOPED_TRACE(delay);
        const auto renamed = "R" + std::to_string(delay);
        auto& renaming =
            start({"--script", write("rename.script",
                                     "wait 1500\nmenu Show Zelvana\nwait 300\n"
                                     "press right\npress opt+return\nwait 300\n"
                                     "type " +
                                         renamed + "\npress return\npanel\nwait 60000\n")
                                   .string()});
        waitForLine(renaming, '"' + renamed + '"');
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        renaming.killNow();
        const auto row = rowAtNextLaunch();
        const auto as = [](const std::string& name) {
            return R"(panel: row 1: 1 (current) | 2 ")" + name + R"(" | 3)";
        };
        EXPECT_TRUE(row == as(title) || row == as(renamed)) << row;
        if (row == as(renamed)) title = renamed;
    }
}

// Once the launch is over, goes to another space and back and names the
// third space "Late".
constexpr const char* kNameTheThird =
    "wait 1500\nmenu\npress escape\nwait 3000\nswitch 1 2\nwait 400\nswitch 1 1\nwait 400\n"
    "menu Show Zelvana\nwait 300\npress right\npress right\npress opt+return\nwait 300\n"
    "type Late\npress return\npanel\n";

// A file this run could not read, back during the run, is not written over:
// the next launch shows the person's earlier names.
TEST_F(SavedTogetherTest, AFileUnreachableAtLaunchIsNotWrittenOverOnceBack) {
    const struct {
        const char* folder;
        const char* said;
    } faults[] = {
        {"config/zelvana/preferences",
         "zelvana: user defaults: the domain com.quorrim.Zelvana cannot be reached ("},
        {"data/Saved Application State", "zelvana: the saved windows cannot be reached ("},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.folder);
        fs::remove_all(folders.config());
        fs::remove_all(folders.data());
        nameTheSecond();
        const auto folder = folders.path(fault.folder);
        const fs::path away = folder.string() + ".away";
        fs::rename(folder, away);
        std::ofstream(folder) << "not a folder";
        auto& faulty =
            start({"--script", write("fault.script",
                                     std::string(kNameTheThird) + "press escape\nwait 300\nquit\n")
                                   .string()});
        waitForLine(faulty, "menu: ");
        fs::remove(folder);
        fs::rename(away, folder);
        const auto ended = wait(faulty);
        EXPECT_EQ(ended.status, 3) << ended.errors;
        EXPECT_NE(ended.errors.find(fault.said), std::string::npos) << ended.errors;
        EXPECT_EQ(rowAtNextLaunch(), kAsNamed) << lastErrors_;
    }
}

// What a full disk held lands soon after it is freed, so a kill 2 s later
// loses nothing.
TEST_F(SavedTogetherTest, AKillSoonAfterAFullDiskIsFreedKeepsWhatWasHeld) {
    const auto data = folders.data();
    if (::mount("tmpfs", data.c_str(), "tmpfs", 0, "size=1m") != 0) {
        GTEST_SKIP() << "no disk can be mounted here";
    }
    const struct Unmount {
        fs::path folder;
        ~Unmount() { ::umount2(folder.c_str(), MNT_DETACH); }
    } unmount{data};
    nameTheSecond();
    auto& faulty = start(
        {"--script", write("fault.script", kNameTheThird + std::string("wait 60000\n")).string()});
    waitForLine(faulty, "menu: ");
    {
        std::ofstream filler(data / "filler", std::ios::binary);
        const std::string block(4096, '\0');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())).flush()) {
        }
    }
    waitForLine(faulty, R"(3 "Late")");
    fs::remove(data / "filler");
    std::this_thread::sleep_for(2s);
    faulty.killNow();
    const auto ended = wait(faulty);
    EXPECT_EQ(ended.status, -SIGKILL) << ended.errors;
    EXPECT_NE(ended.errors.find(" not saved: "), std::string::npos) << ended.errors;
    EXPECT_EQ(rowAtNextLaunch(), R"(panel: row 1: 1 (current) | 2 "Mail" | 3 "Late")")
        << lastErrors_;
}

}  // namespace
}  // namespace zelvana::core::test
