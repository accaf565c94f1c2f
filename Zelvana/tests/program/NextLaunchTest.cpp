// What a run saves, the next plain launch reads back: the windows its quit
// keeps, whatever form the system's setting takes, and the largest desk the
// program loads; and a saved desk it cannot reach is said to be there.
#include <nlohmann/json.hpp>

#include "Zelvana/tests/program/ProgramFixture.hpp"

namespace zelvana::core::test {
namespace {

// Names the built-in display's second space "Mail".
constexpr const char* kNameASpace =
    "wait 1500\nswitch 1 2\nwait 400\nswitch 1 1\nwait 2500\nmenu Show Zelvana\nwait 300\n"
    "press right\npress opt+return\nwait 300\ntype Mail\npress return\nwait 300\n";

class NextLaunchTest : public ProgramTest {
protected:
    // As `defaults write -g NSQuitAlwaysKeepsWindows` leaves it, the value an
    // element of the property list.
    void storeGlobally(const std::string& value) const {
        const auto folder = folders.config() / "zelvana/preferences";
        fs::create_directories(folder);
        std::ofstream(folder / "NSGlobalDomain.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>NSQuitAlwaysKeepsWindows</key>"
            << value << "</dict></plist>\n";
    }
    Ended lookAtThePanel() {
        return run(
            {"--script",
             write("look.script", "wait 1500\nmenu Show Zelvana\nwait 300\npanel\n").string()});
    }
};

TEST_F(NextLaunchTest, TheMenusQuitKeepsTheWindowsWhenTheSettingIsTrueInAnyForm) {
    for (const char* stored : {"<string>1</string>", "<integer>1</integer>"}) {
        SCOPED_TRACE(stored);
        fs::remove_all(folders.config());
        fs::remove_all(folders.data());
        storeGlobally(stored);
        const auto named = play(std::string(kNameASpace) + "menu Quit Zelvana\n");
        ASSERT_EQ(named.status, 0) << named.errors;

        const auto next = lookAtThePanel();
        EXPECT_EQ(next.errors, "") << "nothing kept aside";
        EXPECT_NE(next.output.find(R"(2 "Mail")"), std::string::npos) << next.output;
    }
}

// Three displays side by side with three spaces each; every space is learnt
// and the middle display has the keyboard focus.
constexpr const char* kThreeDisplays = R"({"displays": [
  {"number": 1, "name": "Left", "frame": [0, 0, 1920, 1080], "spaces": [1, 2, 3]},
  {"number": 2, "name": "Middle", "frame": [1920, 0, 1920, 1080], "spaces": [4, 5, 6]},
  {"number": 3, "name": "Right", "frame": [3840, 0, 1920, 1080], "spaces": [7, 8, 9]}]})";
constexpr const char* kLearnThreeDisplays =
    "wait 1500\nswitch 1 2\nwait 300\nswitch 1 3\nwait 300\nswitch 1 1\nwait 300\n"
    "switch 3 2\nwait 300\nswitch 3 3\nwait 300\nswitch 3 1\nwait 300\n"
    "switch 2 2\nwait 300\nswitch 2 3\nwait 300\nswitch 2 1\nwait 2500\nrecord show f5\n";
// The panel of the middle display, then of the left one.
constexpr const char* kLookAtBoth =
    "switch 2 2\nwait 500\nswitch 2 1\nwait 500\npress f5\npanel\npress escape\n"
    "switch 1 2\nwait 500\nswitch 1 1\nwait 500\npress f5\npanel\npress escape\n";

std::vector<std::string> panelRows(const Ended& ended) {
    auto rows = ended.outputLines();
    std::erase_if(rows, [](const auto& line) { return !line.starts_with("panel: row"); });
    return rows;
}

// Else the middle display's rows were written under the display the focus
// went to, scrambling both, and saved so.
TEST_F(NextLaunchTest, ARenameThatOutlivesItsDisplayChangesOnlyTheTitle) {
    const auto desk = write("three.json", kThreeDisplays);
    const auto renamed =
        run({"--desktop", desk.string(), "--script-clock", "--script",
             write("rename.script", std::string(kLearnThreeDisplays) +
                                        "press f5\npress 2\npress opt+return\ntype Half\n"
                                        "display remove 2\nwait 1500\ntype way\npress return\n"
                                        "wait 500\ndisplay add 2\nwait 1500\n" +
                                        kLookAtBoth)
                 .string()});
    ASSERT_EQ(renamed.status, 0) << renamed.errors;
    const std::vector<std::string> rows{R"(panel: row 1: 1 (current) | 2 "Halfway" | 3)",
                                        "panel: row 1: 1 (current) | 2 | 3"};
    EXPECT_EQ(panelRows(renamed), rows);

    const auto next =
        run({"--script-clock", "--script",
             write("look.script", std::string("wait 1500\n") + kLookAtBoth).string()});
    EXPECT_EQ(panelRows(next), rows) << "as saved";
}

using Json = nlohmann::json;

// The largest JSON text read from storage: 16 MiB.
constexpr std::size_t kLargestText = 16 * 1024 * 1024;

// One display and one application, with `count` windows made by `window`.
Json deskWith(std::size_t count, const std::function<Json(std::size_t)>& window) {
    Json desk{{"keyboardLayout", "U.S."},
              {"mainDisplay", 1},
              {"permissions", {{"accessibility", true}, {"inputMonitoring", true}}}};
    desk["applications"] = Json::array({{{"bundleIdentifier", "com.apple.Safari"},
                                         {"bundleURL", "/Applications/Safari.app"},
                                         {"icon", "safari"},
                                         {"name", "Safari"},
                                         {"pid", 402}}});
    desk["displays"] = Json::array({{{"frame", {0.0, 0.0, 1512.0, 982.0}},
                                     {"model", 41001},
                                     {"name", "Built-in Retina Display"},
                                     {"number", 1},
                                     {"serial", 0},
                                     {"shownSpace", 1},
                                     {"spaces", {1, 2}},
                                     {"vendor", 1552}}});
    desk["windows"] = Json::array();
    for (std::size_t index = 0; index < count; ++index) desk["windows"].push_back(window(index));
    return desk;
}

// Every member given, as a save writes them; long names, so fewer windows.
Json wholeWindow(std::size_t index) {
    return {{"allSpaces", false},
            {"bounds", {10.0, 10.0, 100.0, 100.0}},
            {"layer", 0},
            {"name", std::string(1000, 'w')},
            {"number", 100000 + index},
            {"pid", 402},
            {"space", 2},
            {"visible", true}};
}

// Only what a window must have: saved, it grows fourfold.
Json leanWindow(std::size_t) {
    return {{"bounds", {0, 0, 1, 1}}, {"pid", 402}};
}

TEST_F(NextLaunchTest, WhatTheProgramLoadsItReadsBackOnceSaved) {
    // Within 4 KiB of the largest text, saved as given.
    const auto perWindow = wholeWindow(0).dump().size() + 1;
    const auto room = kLargestText - deskWith(0, wholeWindow).dump().size() - 4096;
    const auto large = deskWith(room / perWindow, wholeWindow);
    const auto given = write("large.json", large.dump());
    const auto played =
        run({"--desktop", given.string(), "--script", write("wait.script", "wait 10\n").string()});
    ASSERT_EQ(played.status, 0) << played.errors;
    std::ifstream saved(folders.data() / "zelvana/desktop.json");
    EXPECT_EQ(Json::parse(saved), large);
    const auto next = run({"--script", write("wait.script", "wait 10\n").string()});
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(next.errors, "") << "the saved desk was read";

    // Some 6 MB given, over the largest text once saved.
    const auto refused =
        run({"--desktop", write("lean.json", deskWith(200000, leanWindow).dump()).string(),
             "--script", write("wait.script", "wait 10\n").string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("once saved"), std::string::npos) << refused.errors;
}

TEST_F(NextLaunchTest, ASavedDeskThatCannotBeReachedIsNamedSo) {
    fs::create_directories(folders.data());
    std::ofstream(folders.data() / "zelvana") << "a file where a folder should be";
    const auto ended = run({"--script", write("look.script", "wait 10\n").string()});
    EXPECT_EQ(ended.status, 3) << "the desk is not saved either";
    const auto said = ended.errorLines();
    ASSERT_FALSE(said.empty());
    EXPECT_TRUE(
        said[0].starts_with("zelvana: no desktop was given (--desktop FILE) and the saved "
                            "one cannot be reached ("))
        << said[0];
    EXPECT_EQ(ended.errors.find("nor saved"), std::string::npos) << ended.errors;
}

}  // namespace
}  // namespace zelvana::core::test
