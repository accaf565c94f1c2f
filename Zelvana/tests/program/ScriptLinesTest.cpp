// Script lines as a person writes them from the README: what each is refused
// with, and the status the run ends with (1 once any line was refused).
#include "Zelvana/tests/program/ProgramFixture.hpp"

namespace zelvana::core::test {
namespace {

TEST_F(ProgramTest, RefusedLinesEndTheRunWithStatusOne) {
    const struct {
        const char* lines;
        const char* errors;
        int status;
    } rows[] = {
        {"wait 10\n", "", 0},
        {"wait 99999999999999999999\nwait 3600001\nwait 10\n",
         "script line 1: \"wait\" waits an hour (3600000 ms) at most\n"
         "script line 2: \"wait\" waits an hour (3600000 ms) at most\n",
         1},
        {"hop\n", "script line 1: unknown command \"hop\"\n", 1},
        {"switch 9 1\n", "script line 1: there is no display 9\n", 1},
        {"switch 1 9\n", "script line 1: display 1 has no space 9\n", 1},
        {"type Café naïve à mañana\n", "", 0},
        {"type Zelvana — “fast” ﬁ € ¿\n", "", 0},  // Option and Option-Shift
        {"type 漢\n", "script line 1: no key types \"漢\" on the U.S. layout\n", 1},
        {"menu Settings...\nclose\n", "", 0},
        {"menu Advanced > Clear All Spaces\n",
         "script line 1: \"Advanced\" shows only while opt is held (\"down opt\" first)\n", 1},
        {"down opt\nmenu Advanced > Clear All Spaces\nup opt\n", "", 0},
    };
    for (const auto& [lines, errors, status] : rows) {
        const auto ended = play(lines);
        EXPECT_EQ(ended.errors, errors) << lines;
        EXPECT_EQ(ended.status, status) << lines;
        EXPECT_TRUE(ended.output.ends_with("\nquit\n")) << lines << ended.output;
    }
}

// A refusal quotes what the person gave, which may hold anything: control
// characters come out escaped and bytes that are not UTF-8 as U+FFFD, as in
// the output lines, so nothing of it can steer the terminal.
TEST_F(ProgramTest, RefusalsEscapeWhatWouldSteerTheTerminal) {
    int scripts = 0;
    const auto script = [&](const std::string& lines) {
        const auto file = write(std::to_string(++scripts) + ".script", lines);
        return std::vector<std::string>{"--desktop", (kExamples / "desktop.json").string(),
                                        "--script", file.string()};
    };
    const auto desktop = write("desktop.json", R"({"displays": [{"number": 1,
        "frame": [0, 0, 800, 600]}], "keyboardLayout": "\u001b]0;owned\u0007"})");
    const struct {
        std::vector<std::string> arguments;
        std::string errors;
    } rows[] = {
        {script("hop \x1b[2J\x7f\xc2\x9b\r\n"),
         R"(script line 1: unknown command "hop \u001b[2J\u007f\u009b")"},
        {script("type a\x08\n"), R"(script line 1: no key types "\b" on the U.S. layout)"},
        {script("menu Quit \xff\xfe\n"),
         "script line 1: the menu has no item \"Quit \uFFFD\uFFFD\""},
        {{"--\x1b[2J"}, R"(unknown option "--\u001b[2J")"},
        {{"--desktop", desktop.string()},
         "cannot load the desktop: " + desktop.string() +
             R"(: keyboardLayout is "\u001b]0;owned\u0007", not "U.S." or "German")"},
    };
    for (const auto& [arguments, errors] : rows) {
        const auto ended = run(arguments);
        EXPECT_EQ(ended.errors.substr(0, ended.errors.find('\n')), errors) << arguments.back();
    }
}

// A mebibyte is the most a line holds; one byte more is refused unread.
TEST_F(ProgramTest, ALineOverAMebibyteIsRefusedWithItsLength) {
    const std::size_t mebibyte = 1024 * 1024;
    const auto ended = play("#" + std::string(mebibyte - 1, '#') + "\ntype " +
                            std::string(mebibyte - 4, 'a') + "\nwait 10\n");
    EXPECT_EQ(ended.errors,
              "script line 2: the line holds 1048577 bytes, more than the 1048576 (1 MiB) a "
              "line may hold\n");
    EXPECT_EQ(ended.status, 1);
}

// Cut at the NUL where the file is opened, the picture would land on the
// notes: a path holding a control character is refused and nothing written.
TEST_F(ProgramTest, APathHoldingAControlCharacterIsRefusedAndNothingWritten) {
    const auto notes = write("notes.txt", "the person's notes");
    const auto ended = play("snapshot " + notes.string() + std::string(1, '\0') + ".png\n");
    EXPECT_EQ(ended.errors, "script line 1: \"" + notes.string() +
                                "\\u0000.png\" holds a control character (U+0000), which no "
                                "file path may hold\n");
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(contents(notes), "the person's notes");
}

// The panel searches by each key's own character: é is opt+e, then e.
TEST_F(ProgramTest, ASpaceRenamedWithAnAccentIsFoundTypingItWithOrWithout) {
    const auto ended = play(
        "wait 1500\nswitch 1 2\nwait 300\nswitch 1 3\nwait 300\nswitch 1 1\nwait 2500\n"
        "record show f5\npress f5\npress right\npress opt+return\nwait 300\n"
        "type Café\npress return\npress escape\nwait 300\n"
        "press f5\nwait 300\npanel\ntype cafe\npanel\npress escape\nwait 300\n"
        "press f5\nwait 300\npanel\ntype café\npanel\n");
    EXPECT_EQ(ended.errors, "");
    std::vector<std::string> rows;
    for (const auto& line : ended.outputLines()) {
        if (line.starts_with("panel: row")) rows.push_back(line);
    }
    const std::string found = R"(panel: row 1: 1 (current) | 2 "Café" (highlighted) | 3)";
    const std::string shown = R"(panel: row 1: 1 (current) | 2 "Café" | 3)";
    EXPECT_EQ(rows, (std::vector<std::string>{shown, found, shown, found})) << ended.output;
}

// Option-Return opens the rename with the whole title selected: typing
// replaces it, and Command-A selects it again.
TEST_F(ProgramTest, RenamingATitledSpaceReplacesTheTitle) {
    const std::string rename = "press opt+return\nwait 300\n";
    const std::string keep = "press return\nwait 300\npanel\n";
    const auto ended = play(
        "wait 1500\nswitch 1 2\nwait 300\nswitch 1 1\nwait 2500\n"
        "record show f5\npress f5\npress right\n" +
        rename + "type Über\n" + keep + rename + "type Neu\n" + keep + rename +
        "press right\npress cmd+a\npress delete\n" + keep);
    EXPECT_EQ(ended.errors, "");
    std::vector<std::string> rows;
    for (const auto& line : ended.outputLines()) {
        if (line.starts_with("panel: row")) rows.push_back(line);
    }
    EXPECT_EQ(rows,
              (std::vector<std::string>{R"(panel: row 1: 1 (current) | 2 "Über" (highlighted))",
                                        R"(panel: row 1: 1 (current) | 2 "Neu" (highlighted))",
                                        R"(panel: row 1: 1 (current) | 2 (highlighted))"}))
        << ended.output;
}

}  // namespace
}  // namespace zelvana::core::test
