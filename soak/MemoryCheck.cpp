// The memory check: the real program, played a script that changes settings
// 100000 times and one that types a million characters, must keep its
// resident size flat. Each script marks where its warm-up ends and where its
// long part ends by a glance at the status menu, which prints its items; the
// size is read while the program waits after each mark.
// Usage: ZelvanaMemoryCheck [--program PATH] [--desktop FILE]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/ProgramRun.hpp"
#include "platform/testing/TemporaryFolders.hpp"
#include "soak/SoakCheck.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zelvana::platform::testing::ProgramRun;
using zelvana::platform::testing::TemporaryFolders;

constexpr std::size_t kSettingChanges = 100000;
constexpr std::size_t kTypedCharacters = 1000000;
// The slack each check allows, in kB.
constexpr std::size_t kSettingsSlack = 5 * 1024;
constexpr std::size_t kTypingCost = 8 * 1024;
constexpr std::size_t kTypingKept = 2 * 1024;

struct Options {
    fs::path program = fs::path(ZELVANA_APP_PATH) / "Contents/MacOS/Zelvana";
    fs::path desktop = fs::path(ZELVANA_EXAMPLES_DIR) / "desktop.json";
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    if (argc % 2 == 0) return std::nullopt;
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string option = argv[index];
        if (option == "--program") {
            options.program = argv[index + 1];
        } else if (option == "--desktop") {
            options.desktop = argv[index + 1];
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// The changes a person makes in the settings window, and one without a control.
std::vector<std::string> settingChanges(std::size_t count) {
    static const char* const kChanges[] = {
        "gridWidth 2", "menuBarSpaceNumber true",  "spaceSizeFactor 0.2",
        "gridWidth 4", "menuBarSpaceNumber false", "spaceSizeFactor 0.1"};
    std::vector<std::string> lines;
    for (std::size_t index = 0; index < count; ++index) {
        lines.push_back(std::string("set ") + kChanges[index % std::size(kChanges)]);
    }
    return lines;
}

std::vector<std::string> typing(std::size_t characters) {
    std::string text;
    while (text.size() < characters) text += "the quick brown fox jumps over the lazy dog ";
    text.resize(characters);
    return {"type " + text};
}

// What the resident size was at each point of a play.
struct Sizes {
    std::size_t warm = 0;
    std::size_t peak = 0;
    std::size_t done = 0;
};

// The menu's last item, printed each time it opens.
constexpr std::string_view kMark = "menu: Quit Zelvana";

std::size_t marks(const std::string& output) {
    std::size_t count = 0;
    for (auto at = output.find(kMark); at != std::string::npos; at = output.find(kMark, at + 1)) {
        ++count;
    }
    return count;
}

// The warm-up and the long part, each followed by a mark and a pause in
// which the size settles and is read. The menu is glanced at once before,
// so that its first showing is part of the warm-up.
std::optional<Sizes> play(const Options& options, const std::vector<std::string>& warmUp,
                          const std::vector<std::string>& longPart, std::string& fault) {
    TemporaryFolders folders;
    const auto script = folders.path("memory.script");
    {
        std::ofstream file(script);
        const auto marked = [&](const std::vector<std::string>& lines) {
            for (const auto& line : lines) file << line << '\n';
            file << "menu\npress escape\nwait 1500\n";
        };
        file << "wait 1500\nmenu\npress escape\n";
        marked(warmUp);
        marked(longPart);
    }
    ProgramRun run(options.program,
                   {"--desktop", options.desktop.string(), "--script", script.string()},
                   folders.path("output.txt"), folders.path("errors.txt"));
    if (!run.started()) {
        fault = "cannot start " + options.program.string();
        return std::nullopt;
    }
    // Each read while the program waits after its mark: what the part before left.
    std::vector<std::size_t> afterMarks;
    std::size_t peak = 0;
    while (!run.waitForExit(20ms)) {
        const auto size = zelvana::soak::SoakCheck::residentKilobytes(run.pid());
        if (!size) continue;
        if (afterMarks.size() == 1) peak = std::max(peak, *size);
        if (marks(run.output()) < afterMarks.size() + 2) continue;
        std::this_thread::sleep_for(700ms);
        afterMarks.push_back(zelvana::soak::SoakCheck::residentKilobytes(run.pid()).value_or(0));
    }
    if (afterMarks.size() < 2) {
        fault = "the program ended before its script did:\n" + run.errors();
        return std::nullopt;
    }
    return Sizes{afterMarks[0], std::max(peak, afterMarks[1]), afterMarks[1]};
}

bool report(const char* what, const Sizes& sizes, std::size_t peakSlack, std::size_t keptSlack) {
    const bool flat = sizes.peak <= sizes.warm + peakSlack && sizes.done <= sizes.warm + keptSlack;
    std::printf("memory: %s: %zu kB after warm-up, %zu kB at most, %zu kB after: %s\n", what,
                sizes.warm, sizes.peak, sizes.done, flat ? "flat" : "GREW");
    return flat;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s [--program PATH] [--desktop FILE]\n", argv[0]);
        return 2;
    }
    // Settings are written through to disk: a folder in memory keeps their
    // syncing from taking the check's time.
    if (fs::is_directory("/dev/shm")) ::setenv("TMPDIR", "/dev/shm", 1);
    std::string fault;
    const auto settings =
        play(*options, settingChanges(2000), settingChanges(kSettingChanges), fault);
    if (!settings) {
        std::fprintf(stderr, "memory: FAILED: %s\n", fault.c_str());
        return 1;
    }
    const auto typed = play(*options, typing(1000), typing(kTypedCharacters), fault);
    if (!typed) {
        std::fprintf(stderr, "memory: FAILED: %s\n", fault.c_str());
        return 1;
    }
    // Both reported, whichever grew.
    const bool settingsFlat =
        report("100000 setting changes", *settings, kSettingsSlack, kSettingsSlack);
    const bool typingFlat = report("a million characters typed", *typed, kTypingCost, kTypingKept);
    return settingsFlat && typingFlat ? 0 : 1;
}
