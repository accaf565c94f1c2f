// The program given a broken desktop file: it refuses to start, naming the
// entry at fault on standard error, and exits with status 1. The desktop it
// saves stays one it reads, however many displays are plugged in.
#include <algorithm>

#include "Zelvana/tests/program/ProgramFixture.hpp"

namespace zelvana::core::test {
namespace {

// Wraps the display entries as the displays array and appends `rest` before the closing brace, so
// `rest` must start with a comma; withDisplays(kDisplay, R"(, "mainDisplay": 2)") gives
// {"displays": [kDisplay], "mainDisplay": 2}.
std::string withDisplays(const std::string& displays, const std::string& rest = "") {
    return R"({"displays": [)" + displays + "]" + rest + "}";
}

// A valid display 1, taller than the menu bar, for rows whose fault lies elsewhere.
const std::string kDisplay = R"({"number": 1, "frame": [0, 0, 800, 600]})";

// `count` displays of 100 by 100 points side by side, numbered from 1.
std::string displaysInARow(int count) {
    // Frames begin at x = 100 × number, so for a count of 2 the displays sit at [100, 0, 100, 100]
    // and [200, 0, 100, 100], touching without overlapping; only the count can be at fault.
    std::string displays;
    for (int number = 1; number <= count; ++number) {
        displays += (number > 1 ? ", " : "") + std::string(R"({"number": )") +
                    std::to_string(number) + R"(, "frame": [)" + std::to_string(number * 100) +
                    ", 0, 100, 100]}";
    }
    return withDisplays(displays);
}

// One display and one application with pid 1, so a window with pid 1 is valid and any other pid is
// not.
std::string withWindow(const std::string& window) {
    return withDisplays(
        kDisplay, R"(, "applications": [{"pid": 1, "name": "A"}], "windows": [)" + window + "]");
}

TEST_F(ProgramTest, ABrokenDesktopFileIsRefusedNamingTheEntry) {
    // Each row holds the file's text, the message expected after the file's path, and the exit
    // status, which is 1 for every fault here.
    const struct {
        std::string text;
        std::string message;
        // The other rows name the entry by its path, as in displays[1].spaces[1]. In the overlap
        // row, display 2 starts at x 799, one point inside display 1, which spans 0 to 800, and
        // displaysInARow(33) is one past the 32 allowed.
        int status;
    } rows[] = {
        {"{",
         "not valid JSON at line 1, column 2: unexpected end of input; expected string literal", 1},
        {withDisplays(kDisplay) + std::string(1, '\0') + "garbage",
         "not valid JSON at line 1, column " + std::to_string(withDisplays(kDisplay).size() + 1) +
             ": a NUL byte, which JSON never holds",
         1},
        // Columns count characters, not bytes; the token read last is not quoted.
        {"{\n  \"displays\": [\n    {\"name\": \"Écran\", \"number\": tru}\n  ]\n}",
         "not valid JSON at line 3, column 36: invalid literal", 1},
        {"{\"displays\": []\n\n,}",
         "not valid JSON at line 3, column 2: unexpected '}'; expected string literal", 1},
        {"{\"displays\": [],\n \"x\": 1e999}",
         "not valid JSON at line 2, column 11: number overflow parsing '1e999'", 1},
        {"{}", "displays is missing", 1},
        {withDisplays(""), "displays is empty; a desktop has at least one display", 1},
        {displaysInARow(33), "displays holds 33 displays; a machine drives 32 at most", 1},
        {withDisplays(kDisplay, R"(, "mainDisplay": 2)"), "mainDisplay is 2, which no display has",
         1},
        {withDisplays(R"({"number": 1, "frame": [0, 0, 800, 20]})"),
         "displays[0].frame is no taller than the menu bar (24 points)", 1},
        {withDisplays(R"({"number": 1, "frame": [0, 0, 800, 600]},
                        {"number": 2, "frame": [799, 0, 800, 600]})"),
         "displays[1].frame overlaps displays[0].frame", 1},
        {withDisplays(R"({"number": 1, "frame": [0, 0, 800, 600]},
                        {"number": 1, "frame": [800, 0, 800, 600]})"),
         "displays[1].number is 1, as is displays[0].number", 1},
        {withDisplays(R"({"number": 1, "frame": [0, 0, 800, 600], "spaces": [1, 2]},
                        {"number": 2, "frame": [800, 0, 800, 600], "spaces": [3, 2]})"),
         "displays[1].spaces[1] is space 2, which displays[0] holds already", 1},
        {withDisplays(R"({"number": 1, "frame": [0, 0, 800, 600], "spaces": [1, "two"]})"),
         "displays[0].spaces[1] is not a whole number from 1 to 18446744073709551615", 1},
        {withDisplays(R"({"number": 1, "frame": [0, 0, 800, 600], "spaces": []})"),
         "displays[0].spaces is empty; a display has at least one space", 1},
        {withDisplays(kDisplay, R"(, "keyboardLayout": "French")"),
         R"(keyboardLayout is "French", not "U.S." or "German")", 1},
        {withDisplays(kDisplay, R"(, "keyboardLayout": 1)"), "keyboardLayout is not text", 1},
        {withDisplays(R"({"number": 1, "frame": [0, 0, 800, 600], "spaces": [1, 2],
                         "shownSpace": 3})"),
         "displays[0].shownSpace is not one of displays[0].spaces", 1},
        {withDisplays(R"({"number": 1})"), "displays[0].frame is missing", 1},
        {withWindow(R"({"pid": 1, "bounds": [0, 0, -5, 10]})"),
         "windows[0].bounds has a negative width or height", 1},
        {withWindow(R"({"pid": 1, "bounds": [0, 0, 20000000, 10]})"),
         "windows[0].bounds holds a number beyond ±10000000", 1},
        {withWindow(R"({"pid": 2, "bounds": [0, 0, 9, 9]})"),
         "windows[0].pid is 2, which no application has", 1},
        {withWindow(R"({"pid": 1, "bounds": [0, 0, 9, 9], "layer": 2.5})"),
         "windows[0].layer is not a whole number from -2147483648 to 2147483647", 1},
        {withDisplays(kDisplay, R"(, "permissions": {"inputMonitoring": "no"})"),
         "permissions.inputMonitoring is not true or false", 1},
    };
    // Every row rewrites the same desktop.json, so the path in the message is the same each time;
    // the whole of standard error must match, with nothing on standard output.
    for (const auto& [text, message, status] : rows) {
        const auto file = write("desktop.json", text);
        const auto ended = run({"--desktop", file.string()});
        EXPECT_EQ(ended.status, status) << text;
        EXPECT_EQ(ended.errors, "cannot load the desktop: " + file.string() + ": " + message + "\n")
            << text;
        EXPECT_EQ(ended.output, "") << text;
    }
    EXPECT_FALSE(fs::exists(folders.config() / "zelvana")) << "nothing stored";
}

// A member no rule names is still ignored, but named on standard error, with
// the member it was likely meant to be; every object of the file is read so.
TEST_F(ProgramTest, AnUnknownMemberIsIgnoredAndNamedWithTheNearestOne) {
    // Unknown names sit at the top level and in each kind of nested object, some holding control
    // characters, quotes and backslashes that must come out escaped.
    const auto file = write("desktop.json", R"({"keyboardlayout": "German", "x\u001b[2J": 1,
        "say \"hi\" \\o/": 1,
        "displays": [{"number": 1, "frame": [0, 0, 800, 600], "spcaes": [1, 2, 3]}],
        "applications": [{"pid": 7, "name": "Mail", "bundleID": "com.apple.mail"}],
        "windows": [{"pid": 7, "bounds": [0, 0, 9, 9], "nmae": "Inbox", "AllSpaces": true}],
        "permissions": {"acessibility": false},
        "systemShortcuts": [{"keyCode": 49, "carbonModifiers": 256, "enabeld": false}]})");
    const auto ended = run({"--desktop", file.string()});
    EXPECT_EQ(ended.status, 0);
    // Top-level names are reported first, then each nested object in file order. Within one object
    // the expected order is byte order, so "AllSpaces" precedes "nmae". A name with no close
    // match, such as "bundleID", gets no suggestion.
    EXPECT_EQ(ended.errors,
              "desktop: unknown member \"keyboardlayout\" ignored (did you mean "
              "\"keyboardLayout\"?)\n"
              "desktop: unknown member \"say \\\"hi\\\" \\\\o/\" ignored\n"
              "desktop: unknown member \"x\\u001b[2J\" ignored\n"
              "desktop: unknown member \"spcaes\" in displays[0] ignored (did you mean "
              "\"spaces\"?)\n"
              "desktop: unknown member \"bundleID\" in applications[0] ignored\n"
              "desktop: unknown member \"AllSpaces\" in windows[0] ignored (did you mean "
              "\"allSpaces\"?)\n"
              "desktop: unknown member \"nmae\" in windows[0] ignored (did you mean \"name\"?)\n"
              "desktop: unknown member \"acessibility\" in permissions ignored (did you mean "
              "\"accessibility\"?)\n"
              "desktop: unknown member \"enabeld\" in systemShortcuts[0] ignored (did you mean "
              "\"enabled\"?)\n");
    EXPECT_NE(ended.output.find("display 1 \"\": space 1 of 1\n"), std::string::npos)
        << "the misspelt spaces were not read";
}

// A display as wide as a desktop file allows leaves no room to its right:
// the displays plugged in after it go above, and the desktop saved at
// quitting is one the next launch reads.
TEST_F(ProgramTest, PluggedInDisplaysStopAtWhatAMachineDrivesAndStayReadable) {
    const auto desktop =
        write("wide.json", withDisplays(R"({"number": 1, "frame": [0, 0, 99000, 600]})"));
    std::string script;
    for (int number = 2; number <= 33; ++number)
        script += "display add " + std::to_string(number) + "\n";
    const auto plugged =
        run({"--desktop", desktop.string(), "--script", write("plug.script", script).string()});
    // The run stops at that line with status 1.
    EXPECT_EQ(plugged.status, 1);
    EXPECT_EQ(
        plugged.errors,
        "script line 32: display 33 cannot be attached: a machine drives 32 displays at most\n");

    // There is no --desktop, so this run reads the desktop that the first run saved.
    const auto again = run({"--script", write("look.script", "wait 10\n").string()});
    EXPECT_EQ(again.status, 0) << again.errors;
    EXPECT_EQ(again.errors, "");
    const auto lines = again.outputLines();
    // Each of the 32 displays attached before the refusal must be listed again.
    for (int number = 1; number <= 32; ++number) {
        const auto shown = "display " + std::to_string(number) + " ";
        EXPECT_TRUE(
            std::ranges::any_of(lines, [&](const auto& line) { return line.starts_with(shown); }))
            << "display " << number << " is back";
    }
}

}  // namespace
}  // namespace zelvana::core::test
