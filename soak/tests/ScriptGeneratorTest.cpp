/*
 * Checks the script generator with fixed seeds and the pictures folder "/p", so every picture line
 * reads "snapshot /p/<name>". The tests compare whole scripts across seeds, parse each line as a
 * driver command to total its time against totalWait, and scan long scripts for the order of their
 * lines: which words appear, what lies between a glanced-at menu and its escape, where clearings
 * and pictures fall, and how a script ends. Each test makes its own generator, so none depends on
 * another's random state.
 */
#include "soak/ScriptGenerator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <variant>

#include "Zelvana/Driver/CommandInput.hpp"

namespace zelvana::soak {
namespace {

// Matches by prefix, so "set gesture " finds that setting with any value.
bool holds(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.starts_with(start); });
}

TEST(ScriptGeneratorTest, TheSameSeedGivesTheSameScript) {
    ScriptGenerator first(7, "/p");
    ScriptGenerator again(7, "/p");
    ScriptGenerator other(8, "/p");
    const auto lines = first.lines(300);
    EXPECT_EQ(lines, again.lines(300));
    // A different seed is expected to change these 300 lines, not merely to be allowed to.
    EXPECT_NE(lines, other.lines(300));
    EXPECT_EQ(first.totalWait(), again.totalWait());
}

TEST(ScriptGeneratorTest, EveryLineIsACommandAndTheWaitsAddUp) {
    ScriptGenerator generator(22, "/p");
    const auto lines = generator.lines(2000);
    ASSERT_EQ(lines.size(), 2000u);
    // Every script starts with a 1500 ms wait before any other line.
    EXPECT_EQ(lines.front(), "wait 1500");
    double waited = 0;
    for (const auto& line : lines) {
        const auto parsed = driver::CommandInput::parseLine(line);
        const auto* command = std::get_if<driver::Command>(&parsed);
        ASSERT_NE(command, nullptr) << line;
        if (command->kind == driver::Command::Kind::wait) waited += command->milliseconds;
        // A swipe or a rest adds 200 ms beyond the wait lines, the gesture time totalWait counts,
        // so the sum matches only if the generator charges each the same.
        if (command->kind == driver::Command::Kind::swipe) waited += 200;
        if (command->kind == driver::Command::Kind::rest) waited += 200;
    }
    EXPECT_EQ(generator.totalWait(), waited);
}

TEST(ScriptGeneratorTest, ALongScriptUsesEveryMenuItemSettingAndWord) {
    // Seed 22 and 20000 lines are the soak run's defaults, so this checks the very script a
    // default run plays.
    const auto lines = ScriptGenerator(22, "/p").lines(20000);
    for (const char* start : {"menu Show Zelvana",
                              "menu Settings…",
                              "menu About",
                              "menu Advanced > Clear All Spaces",
                              "menu Advanced > Show Space Anchor Windows",
                              "menu 3",
                              "set repetitionMode ",
                              "set gesture ",
                              "set gridWidth ",
                              "set menuBarSpaceNumber ",
                              "set launchOnLogin ",
                              "set hideMenuBarIcon ",
                              "set arrowFlags ",
                              "set autoRestartOnWake ",
                              "set relaunchOpensMenu ",
                              "set spaceSizeFactor ",
                              "set anchorCountCap ",
                              "set anchorVisibility ",
                              "set restartOnWakeDelay ",
                              "type ",
                              "record show ",
                              "snapshot /p/",
                              "panel",
                              "wake",
                              "display add ",
                              "permission "}) {
        EXPECT_TRUE(holds(lines, start)) << start;
    }
}

// The status menu opened for a glance is walked, never chosen from: Return,
// the space bar or Enter could pick "Quit Zelvana" and end the run early.
TEST(ScriptGeneratorTest, TheArrowsWalkTheGlancedAtMenuUntilEscapeClosesIt) {
    const auto lines = ScriptGenerator(22, "/p").lines(20000);
    int arrows = 0;
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        if (*line != "menu") continue;
        // Without a later escape this is the ending's menu, which stays open, so the scan stops
        // there.
        const auto escape = std::find(line, lines.end(), "press escape");
        if (escape == lines.end()) break;  // the ending's menu
        // The inner loop leaves line on the escape, so the outer loop resumes just past it.
        for (; line != escape; ++line) {
            if (*line == "press up" || *line == "press down") {
                ++arrows;
            } else {
                EXPECT_FALSE(line->starts_with("press ") || line->starts_with("click ")) << *line;
            }
        }
    }
    EXPECT_GT(arrows, 0);
}

// The checks of the stored grid and of memory rely on these.
TEST(ScriptGeneratorTest, ClearingAndPicturesComeInTheFirstHalfEachClearingMarked) {
    const auto lines = ScriptGenerator(22, "/p").lines(20000);
    // A group begun in the first half may end just after it.
    const std::size_t half = lines.size() / 2 + 3;
    int clearings = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (lines[index].starts_with("snapshot ") && lines[index] != "snapshot /p/ending.png") {
            EXPECT_LT(index, half);
        }
        if (lines[index] != "menu Advanced > Clear All Spaces") continue;
        ++clearings;
        EXPECT_LT(index, half);
        // The cleared picture follows two lines after the clearing, which is how the soak check
        // resets its count of spaces seen.
        EXPECT_EQ(lines[index + 2], "snapshot /p/cleared.png");
    }
    EXPECT_GT(clearings, 0);
}

// A wake while the program restarts on wake would end the run in a relaunch.
TEST(ScriptGeneratorTest, RestartOnWakeGoesOffAgainAtOnce) {
    // Only seed 5 is checked; the setting must not stay on across any following line.
    const auto lines = ScriptGenerator(5, "/p").lines(20000);
    for (std::size_t index = 0; index + 1 < lines.size(); ++index) {
        if (lines[index] == "set autoRestartOnWake true") {
            EXPECT_EQ(lines[index + 1], "set autoRestartOnWake false");
        }
    }
}

TEST(ScriptGeneratorTest, ScriptsEndWithTheMenuOpenInEveryWayARunEnds) {
    std::set<std::string> endings;
    for (std::uint32_t seed = 1; seed <= 16; ++seed) {
        const auto lines = ScriptGenerator(seed, "/p").lines(400);
        ASSERT_EQ(lines.size(), 400u);
        // The ending's menu lies in the last three lines, after which comes at most a quit step.
        const auto menu = std::find(lines.end() - 3, lines.end(), "menu");
        ASSERT_NE(menu, lines.end()) << "seed " << seed;
        // An ending with the option key held has "down opt" between the menu icon's return and the
        // menu.
        const auto shown = *(menu - 1) == "down opt" ? menu - 2 : menu - 1;
        EXPECT_EQ(*shown, "set hideMenuBarIcon false");
        EXPECT_EQ(*(shown - 1), "snapshot /p/ending.png") << "the ending is marked";
        endings.insert(lines.back());
    }
    // Sixteen seeds of 400 lines must between them hit all four ways a run can end, and no other.
    EXPECT_EQ(endings,
              (std::set<std::string>{"quit", "power-off", "menu Quit Zelvana", "wait 100"}));
}

}  // namespace
}  // namespace zelvana::soak
