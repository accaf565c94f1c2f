// However a run ends (killed, its terminal closed, asked to quit, its output
// closed by a reader that had enough), the next plain launch shows what the
// person made: the spaces' names and order, and the desk as it was left. What
// cannot be matched or saved is kept or said, never lost in silence.
#include <signal.h>

#include <nlohmann/json.hpp>

#include "Zelvana/tests/program/ProgramFixture.hpp"
#include "platform/foundation/PropertyListSerialization.hpp"

namespace zelvana::core::test {
namespace {

using namespace std::chrono_literals;

// Visits every space, names the second of the built-in display "Mail", drags
// its first cell to the end of the row, and ends on the DELL's second space
// and then the built-in display's third: a desk it shows only at the end.
constexpr const char* kPersonsWork =
    "wait 1500\nclick 700 500\nswitch 2 2\nwait 400\nswitch 2 1\nwait 400\nswitch 1 2\nwait 400\n"
    "switch 1 3\nwait 400\nswitch 1 1\nwait 2500\n"
    "menu Show Zelvana\nwait 300\npress right\npress opt+return\nwait 300\ntype Mail\n"
    "press return\nwait 300\n"
    "menu Show Zelvana\nwait 300\nmouse down 537 370\nmove 560 370\nmove 975 370\nmouse up\n"
    "wait 300\npress escape\nwait 300\n"
    "switch 2 2\nwait 400\nswitch 1 3\nwait 1000\n";

// Mail first, then the third space, where the person was, then the first.
constexpr const char* kPanelAfterwards = R"(panel: row 1: 1 "Mail" | 2 (current) | 3)";
const std::vector<std::string> kDeskAfterwards{
    R"(display 1 "Built-in Retina Display": space 3 of 3)",
    R"(display 2 "DELL U2720Q": space 2 of 2)"};

enum class End { signal, closedOutput };

struct Ending {
    const char* name;
    End end;
    int signal;  // for End::signal
    int status;  // minus the signal when it ends the run
    bool quitLast;
};

const Ending kEndings[] = {
    {"Killed", End::signal, SIGKILL, -SIGKILL, false},
    {"TerminalClosed", End::signal, SIGHUP, 0, true},
    {"AskedToQuit", End::signal, SIGTERM, 0, true},
    // The reader saw the first line; the rest of the script still plays.
    {"OutputClosed", End::closedOutput, 0, 0, false},
};

void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class UncleanEndTest : public ProgramTest, public ::testing::WithParamInterface<Ending> {
protected:
    fs::path script(const std::string& end) {
        return write("work.script", std::string(kPersonsWork) + end);
    }

    // Whether the saved desktop, as it is on disk, shows the desk of the end.
    bool savedAsLeft() const {
        std::ifstream in(folders.data() / "zelvana/desktop.json");
        const auto desktop = nlohmann::json::parse(in, nullptr, false);
        if (desktop.is_discarded() || desktop["displays"].size() != 2) return false;
        const auto& displays = desktop["displays"];
        return displays[0].value("shownSpace", 0) == 3 && displays[1].value("shownSpace", 0) == 5;
    }

    Ended endBySignal(int signal) {
        auto& run = start({"--desktop", (kExamples / "desktop.json").string(), "--script",
                           script("wait 3600000\n").string()});
        // Saved while it runs, before anything ends it.
        EXPECT_TRUE(waitUntil([&] { return savedAsLeft(); }, 60s)) << run.output();
        ::kill(run.pid(), signal);
        return wait(run);
    }

    Ended endByClosingTheOutput() {
        const auto program = kProgram.string();
        const auto desktop = (kExamples / "desktop.json").string();
        return run({"-c", "\"$0\" \"$@\" | head -1; exit ${PIPESTATUS[0]}", program, "--desktop",
                    desktop, "--script", script("").string()},
                   "/bin/bash");
    }

    Ended relaunch() {
        return run(
            {"--script",
             write("look.script", "wait 1500\nmenu Show Zelvana\nwait 300\npanel\n").string()});
    }
};

TEST_P(UncleanEndTest, TheNextLaunchShowsWhatThePersonMade) {
    const auto& ending = GetParam();
    const auto ended =
        ending.end == End::signal ? endBySignal(ending.signal) : endByClosingTheOutput();
    EXPECT_EQ(ended.status, ending.status) << ended.errors;
    const auto lines = ended.outputLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back() == "quit", ending.quitLast) << ended.output;
    if (ending.end == End::closedOutput) {
        EXPECT_EQ(lines.size(), 1U) << ended.output;
    }

    const auto next = relaunch();
    EXPECT_EQ(next.status, 0) << next.errors;
    EXPECT_EQ(next.errors, "") << "nothing kept aside, and the desk was saved";
    const auto shown = next.outputLines();
    for (const auto& desk : kDeskAfterwards) {
        EXPECT_NE(std::ranges::find(shown, desk), shown.end()) << next.output;
    }
    EXPECT_NE(std::ranges::find(shown, std::string(kPanelAfterwards)), shown.end()) << next.output;
}

INSTANTIATE_TEST_SUITE_P(HoweverARunEnds, UncleanEndTest, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing given and nothing saved: a machine still has a display to use.
TEST_F(ProgramTest, AFirstPlainLaunchStartsOnTheBuiltInDeskAndSaysSo) {
    const auto first = run({"--script", write("menu.script", "wait 1500\nmenu\n").string()});
    EXPECT_EQ(first.status, 0) << first.errors;
    const auto shown = first.outputLines();
    EXPECT_NE(std::ranges::find(shown, std::string("menu: Quit Zelvana")), shown.end())
        << first.output;
    EXPECT_EQ(first.errors,
              "zelvana: no desktop was given (--desktop FILE) nor saved, so the machine starts "
              "on the built-in one, examples/desktop.json\n")
        << "nothing saved is no saved desk that cannot be reached";

    const auto next = run({"--script", write("menu.script", "wait 10\n").string()});
    EXPECT_EQ(next.errors, "") << "the desk it left was saved";
}

class StoredGridTest : public ProgramTest {
protected:
    fs::path savedWindows() const {
        return folders.data() /
               "Saved Application State/com.quorrim.Zelvana.savedState/windows.json";
    }
    // As it is on disk now.
    std::string storedGrid() const {
        const auto stored = platform::PropertyListSerialization::readFile(
            folders.config() / "zelvana/preferences/com.quorrim.Zelvana.plist");
        const auto* grid = stored ? stored->find("grid") : nullptr;
        return grid && grid->stringValue() ? *grid->stringValue() : "";
    }
    // The file named at the end of a line that says where something is kept.
    static fs::path keptIn(const std::string& line) {
        const std::string words = "is kept in ";
        return line.substr(line.find(words) + words.size());
    }
};

// Without the saved windows no anchor comes back, so no stored space can be
// matched: the person's grid is kept before the first save replaces it, and
// saved windows that cannot be read are kept too.
TEST_F(StoredGridTest, AGridThatNoRestoredSpaceMatchesIsKeptAside) {
    const std::string unreadable = "[{\"identifier\": ";
    for (const bool cutShort : {true, false}) {
        SCOPED_TRACE(cutShort ? "saved windows cut short" : "saved windows missing");
        fs::remove_all(folders.config());
        fs::remove_all(folders.data());
        const auto named = play(
            "wait 1500\nswitch 1 2\nwait 400\nswitch 1 1\nwait 2500\nmenu Show Zelvana\n"
            "wait 300\npress right\npress opt+return\nwait 300\ntype Mail\npress return\n"
            "wait 300\n");
        ASSERT_EQ(named.status, 0) << named.errors;
        const auto grid = storedGrid();
        ASSERT_NE(grid.find("Mail"), std::string::npos);
        fs::remove(savedWindows());
        if (cutShort) std::ofstream(savedWindows()) << unreadable;

        // Long enough for the first save of the grid.
        const auto ended = run({"--script", write("look.script", "wait 2000\n").string()});
        EXPECT_EQ(ended.status, 0) << ended.errors;
        auto said = ended.errorLines();
        ASSERT_EQ(said.size(), cutShort ? 2U : 1U) << ended.errors;
        if (cutShort) {
            EXPECT_TRUE(said[0].starts_with("zelvana: the saved windows cannot be read"))
                << said[0];
            const auto kept = keptIn(said[0]);
            EXPECT_EQ(kept.parent_path(), savedWindows().parent_path());
            EXPECT_EQ(contents(kept), unreadable);
        }
        EXPECT_TRUE(said.back().starts_with("zelvana: the stored grid ")) << said.back();
        const auto kept = keptIn(said.back());
        EXPECT_EQ(kept.parent_path(), folders.data() / "zelvana");
        EXPECT_EQ(contents(kept), grid);
        EXPECT_EQ(storedGrid().find("Mail"), std::string::npos) << "replaced once kept";
    }
}

// A save that fails ends the run with the status that says so, refused lines
// or not, and leaves no half-written file behind.
TEST_F(ProgramTest, ARunWhoseSaveFailedEndsWithStatusThree) {
    for (const auto* taken : {"config/zelvana/preferences", "data/zelvana"}) {
        SCOPED_TRACE(taken);
        fs::remove_all(folders.config());
        fs::remove_all(folders.data());
        fs::create_directories(folders.path(taken).parent_path());
        std::ofstream(folders.path(taken)) << "a file where a folder should be";
        const auto ended = play("wait 1500\nswitch 1 2\nwait 400\nswitch 9 1\n");
        EXPECT_EQ(ended.status, 3) << ended.errors;
        EXPECT_NE(ended.errors.find("script line 4: "), std::string::npos) << ended.errors;
        EXPECT_TRUE(ended.output.ends_with("\nquit\n")) << ended.output;
        for (const auto& item : fs::recursive_directory_iterator(folders.root())) {
            const auto name = item.path().filename().string();
            EXPECT_FALSE(name.starts_with(".") || name.ends_with(".tmp")) << item.path();
        }
    }
}

}  // namespace
}  // namespace zelvana::core::test
