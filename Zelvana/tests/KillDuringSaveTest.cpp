// Saves that survive a kill: the real program, renaming and switching spaces
// and so saving its settings and the grid, is killed with SIGKILL at random
// moments. Every restart must find whole stored values, never a cut-short or
// empty file, start normally, and show in its panel the spaces and titles
// stored before the kill.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Zelvana/CodableScreen.hpp"
#include "Zelvana/CodableSpace.hpp"
#include "platform/foundation/JSONText.hpp"
#include "platform/foundation/PropertyListSerialization.hpp"
#include "platform/testing/ProgramRun.hpp"
#include "platform/testing/TemporaryFolders.hpp"

namespace zelvana::core::test {
namespace {

namespace fs = std::filesystem;
using platform::testing::ProgramRun;
using namespace std::chrono_literals;
using platform::PropertyListSerialization::readFile;

const fs::path kProgram = fs::path(ZELVANA_APP_PATH) / "Contents/MacOS/Zelvana";
const fs::path kDesktop = fs::path(ZELVANA_EXAMPLES_DIR) / "desktop.json";

// Visits every space, so that each has its anchor, and stays.
constexpr const char* kLearnTheSpaces =
    "wait 1500\nclick 700 500\nswitch 2 2\nwait 400\nswitch 2 1\nwait 400\nswitch 1 2\nwait 400\n"
    "switch 1 3\nwait 400\nswitch 1 1\nwait 3600000\n";
constexpr const char* kOnTheThirdSpace = "display 1 \"Built-in Retina Display\": space 3 of 3";
constexpr const char* kOnTheFirstSpace = "display 1 \"Built-in Retina Display\": space 1 of 3";

// Shows the panel as the launch left it, names a space, then switches back
// and forth on both displays, each a save of the grid.
std::string busyScript(int attempt) {
    std::string script =
        "wait 1500\nmenu Show Zelvana\nwait 300\npanel\npress escape\nwait 300\n"
        "menu Show Zelvana\nwait 300\npress right\npress opt+return\nwait 300\ntype R" +
        std::to_string(attempt) + "\npress return\nwait 300\n";
    for (int round = 0; round < 40; ++round) {
        script += "switch 1 " + std::to_string(round % 3 + 1) + "\nwait 40\n";
        script += "switch 2 " + std::to_string(round % 2 + 1) + "\nwait 40\n";
    }
    return script + "quit\n";
}

// The built-in display's cells as the panel shows them, in reading order:
// each its title, or empty.
using Cells = std::vector<std::string>;

Cells cellsIn(const std::string& output) {
    Cells cells;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("panel: row ")) continue;
        std::istringstream row(line.substr(line.find(": ", 11) + 2));
        for (std::string cell; std::getline(row, cell, '|');) {
            const auto open = cell.find('"');
            cells.push_back(
                open == std::string::npos ? "" : cell.substr(open + 1, cell.rfind('"') - open - 1));
        }
    }
    return cells;
}

// What the panel must show of the stored grid.
Cells cellsStored(const std::vector<CodableSpace>& grid) {
    std::vector<std::pair<Coordinates, std::string>> placed;
    for (const auto& space : grid) {
        const auto cell = space.coordinates.find(1);
        if (cell != space.coordinates.end())
            placed.emplace_back(cell->second, space.title.value_or(""));
    }
    std::ranges::sort(placed);
    Cells cells;
    for (const auto& [cell, title] : placed) cells.push_back(title);
    return cells;
}

template <typename T>
::testing::AssertionResult decodes(const platform::PropertyDictionary& stored, const char* key) {
    const auto found = stored.find(key);
    if (found == stored.end()) return ::testing::AssertionSuccess();
    const auto* text = found->second.stringValue();
    if (!text) return ::testing::AssertionFailure() << key << " is not text";
    // Cleared, as a reset stores it.
    if (text->empty() || *text == "null") return ::testing::AssertionSuccess();
    const auto json = platform::JSONText::parse(*text);
    if (!json) return ::testing::AssertionFailure() << key << " is not JSON: " << *text;
    try {
        json->get<T>();
    } catch (const std::exception& failure) {
        return ::testing::AssertionFailure() << key << " does not decode: " << failure.what();
    }
    return ::testing::AssertionSuccess();
}

class KillDuringSaveTest : public ::testing::Test {
protected:
    fs::path preferences() const { return folders_.path("config/zelvana/preferences"); }
    fs::path settingsFile() const { return preferences() / "com.quorrim.Zelvana.plist"; }

    std::vector<CodableSpace> storedGrid() const {
        const auto root = readFile(settingsFile());
        const auto* grid = root ? root->find("grid") : nullptr;
        const auto* text = grid ? grid->stringValue() : nullptr;
        const auto json = text ? platform::JSONText::parse(*text) : std::nullopt;
        return json ? json->get<std::vector<CodableSpace>>() : std::vector<CodableSpace>{};
    }

    ProgramRun start(const std::string& script) {
        const fs::path file = folders_.path("busy.script");
        std::ofstream(file) << script;
        return ProgramRun(kProgram, {"--desktop", kDesktop.string(), "--script", file.string()},
                          folders_.path("output.txt"));
    }

    // Whole files only: the settings read as a dictionary whose grid and
    // screens decode. Beside them at most one half-written file, of a killed
    // run: each save removes those of ended writers first, so none pile up.
    // (A run killed before its first save leaves the one before it.)
    void expectWholeStoredValues(int attempt) {
        if (!fs::exists(preferences())) return;
        int strays = 0;
        for (const auto& entry : fs::directory_iterator(preferences())) {
            if (entry.path() == settingsFile()) continue;
            const auto name = entry.path().filename().string();
            ++strays;
            EXPECT_TRUE(writtenByAKilledRun(name))
                << "after kill " << attempt << " a stray file " << name;
        }
        EXPECT_LE(strays, 1) << "after kill " << attempt;
        if (!fs::exists(settingsFile())) return;
        std::string error;
        const auto root = readFile(settingsFile(), &error);
        ASSERT_TRUE(root && root->isDictionary()) << "after kill " << attempt << ": " << error;
        const auto& stored = *root->dictionaryValue();
        EXPECT_TRUE(decodes<std::vector<CodableSpace>>(stored, "grid")) << "kill " << attempt;
        EXPECT_TRUE(decodes<CodableScreenMap>(stored, "screens")) << "kill " << attempt;
        EXPECT_TRUE(stored.contains("grid") || !sawGrid_) << "the grid went after kill " << attempt;
        sawGrid_ = sawGrid_ || stored.contains("grid");
    }

    bool writtenByAKilledRun(const std::string& name) const {
        return std::ranges::any_of(killed_, [&](pid_t pid) {
            return name.starts_with(".com.quorrim.Zelvana.plist." + std::to_string(pid) + ".");
        });
    }

    platform::testing::TemporaryFolders folders_;
    bool sawGrid_ = false;
    std::vector<pid_t> killed_;
};

TEST_F(KillDuringSaveTest, EveryRestartFindsWholeValuesAndShowsTheStoredSpaces) {
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram;
    // Killed too, a while after its last new space: what it learnt was saved as it ran.
    auto learn = start(kLearnTheSpaces);
    const auto backOnTheFirst = [&] {
        const auto output = learn.output();
        const auto third = output.find(kOnTheThirdSpace);
        return third != std::string::npos && output.rfind(kOnTheFirstSpace) > third;
    };
    for (auto waited = 0ms; !backOnTheFirst() && waited < 30s; waited += 20ms) {
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(backOnTheFirst()) << learn.output();
    std::this_thread::sleep_for(1s);
    learn.killNow();
    killed_.push_back(learn.pid());
    std::mt19937 random(22);
    std::uniform_int_distribution<int> moment(100, 4500);
    int shown = 0;
    for (int attempt = 1; attempt <= 24; ++attempt) {
        const auto stored = cellsStored(storedGrid());
        ASSERT_EQ(stored.size(), 3U) << "before kill " << attempt;
        auto run = start(busyScript(attempt));
        ASSERT_TRUE(run.started());
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        run.killNow();
        killed_.push_back(run.pid());
        // Killed before it showed the panel, it is looked at by the next run.
        if (const auto cells = cellsIn(run.output()); !cells.empty()) {
            ++shown;
            EXPECT_EQ(cells, stored) << "after kill " << attempt - 1 << ":\n" << run.output();
        }
        expectWholeStoredValues(attempt);
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(sawGrid_) << "no kill came after a save of the grid";
    EXPECT_GE(shown, 8) << "too few restarts lived to show the panel";

    auto last = start("wait 300\nswitch 1 2\nwait 400\nquit\n");
    ASSERT_TRUE(last.waitForExit(20s)) << last.output();
    EXPECT_TRUE(last.exitedCleanly()) << last.output();
    EXPECT_NE(last.output().find("running"), std::string::npos) << last.output();
    EXPECT_NE(last.output().find("display 1"), std::string::npos) << last.output();
    killed_.clear();
    expectWholeStoredValues(0);
}

}  // namespace
}  // namespace zelvana::core::test
