// The soak run: the real program plays a long random script under the
// sanitizers, twice, on the script's clock. Each play must reach the script's
// end by itself, cleanly, with flat memory after warm-up, and leave a stored
// grid that decodes and holds the spaces it showed, as many as the anchor cap
// allows; and the second must print what the first did, line for line.
// Usage: ZelvanaSoak [--seed N] [--lines N] [--program PATH] [--desktop FILE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "platform/foundation/PropertyListSerialization.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/foundation/WholeNumber.hpp"
#include "platform/testing/ProgramRun.hpp"
#include "platform/testing/TemporaryFolders.hpp"
#include "soak/ScriptGenerator.hpp"
#include "soak/SoakCheck.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zelvana;
using namespace std::chrono_literals;

struct Options {
    std::uint32_t seed = 22;
    std::size_t lines = 20000;
    fs::path program = fs::path(ZELVANA_APP_PATH) / "Contents/MacOS/Zelvana";
    fs::path desktop = fs::path(ZELVANA_EXAMPLES_DIR) / "desktop.json";
};

// A whole number from 0 to the largest the option holds.
template <typename T>
std::optional<T> optionNumber(const std::string& text) {
    const auto value = platform::wholeNumber(text);
    if (!value || *value < 0 ||
        static_cast<std::uint64_t>(*value) > std::numeric_limits<T>::max()) {
        return std::nullopt;
    }
    return static_cast<T>(*value);
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int index = 1; index + 1 < argc; index += 2) {
        const std::string option = argv[index];
        const std::string value = argv[index + 1];
        if (option == "--seed") {
            const auto seed = optionNumber<std::uint32_t>(value);
            if (!seed) return std::nullopt;
            options.seed = *seed;
        } else if (option == "--lines") {
            const auto lines = optionNumber<std::size_t>(value);
            if (!lines) return std::nullopt;
            options.lines = *lines;
        } else if (option == "--program") {
            options.program = value;
        } else if (option == "--desktop") {
            options.desktop = value;
        } else {
            return std::nullopt;
        }
    }
    if (argc % 2 == 0) return std::nullopt;
    return options;
}

std::optional<std::string> storedGrid(const platform::testing::TemporaryFolders& folders) {
    const auto root = platform::PropertyListSerialization::readFile(
        folders.path("config/zelvana/preferences/com.quorrim.Zelvana.plist"));
    const auto* grid = root ? root->find("grid") : nullptr;
    if (!grid || !grid->stringValue()) return std::nullopt;
    return *grid->stringValue();
}

// The cap the program starts with; the script's changes to it wait for a
// launch that never comes.
constexpr std::size_t kAnchorCap = 50;

// The first gesture kind is on, so that swipes switch spaces; the script
// itself chooses the keys, as a person would after the launch.
void chooseWaysOfSwitching() {
    platform::UserDefaults preferences("com.quorrim.Zelvana");
    preferences.set("gesture", 1);
    preferences.set("anchorCountCap", static_cast<std::int64_t>(kAnchorCap));
    preferences.synchronize();
}

std::string lastOf(const std::string& text, std::size_t size) {
    return text.substr(text.size() > size ? text.size() - size : 0);
}

int fail(const std::string& fault, const std::string& output, const std::string& errors = "") {
    std::fprintf(stderr, "%s\n--- last output ---\n%s\n--- last errors ---\n%s\nsoak: FAILED: %s\n",
                 fault.c_str(), lastOf(output, 4000).c_str(), lastOf(errors, 2000).c_str(),
                 fault.c_str());
    return 1;
}

using Sample = soak::SoakCheck::MemorySample;

std::size_t linesPrinted(const platform::testing::ProgramRun& run) {
    return static_cast<std::size_t>(std::ranges::count(run.output(), '\n'));
}

// One play of the script in folders of its own: what it printed and left.
struct Play {
    std::optional<std::string> fault;
    std::string output;
    std::string errors;
    std::vector<Sample> resident;
    double seconds = 0;
    std::size_t spaces = 0;
};

Play play(const Options& options, const fs::path& script, std::size_t lines) {
    platform::testing::TemporaryFolders folders;
    chooseWaysOfSwitching();
    Play played;
    const auto started = std::chrono::steady_clock::now();
    platform::testing::ProgramRun run(
        options.program,
        {"--desktop", options.desktop.string(), "--script", script.string(), "--script-clock"},
        folders.path("output.txt"), folders.path("errors.txt"));
    if (!run.started()) {
        played.fault = "cannot start " + options.program.string();
        return played;
    }
    // Waits take no time on the script's clock: this is the program's own
    // work, slowed down by the sanitizers.
    const auto limit = 60s + std::chrono::milliseconds(20) * static_cast<long>(lines);
    std::optional<int> waitStatus;
    // Often enough to see each part of a script that plays in under a second.
    while (!(waitStatus = run.waitForExit(10ms))) {
        // Kept only when no line came meanwhile, so its place in the script is known.
        const auto printed = linesPrinted(run);
        const auto size = soak::SoakCheck::residentKilobytes(run.pid());
        if (size && linesPrinted(run) == printed) played.resident.push_back({*size, printed});
        if (std::chrono::steady_clock::now() - started > limit) {
            run.killNow();
            played.output = run.output();
            played.fault = "the program hung";
            return played;
        }
    }
    played.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    played.output = run.output();
    played.errors = run.errors();
    const auto both = played.output + played.errors;
    played.fault = soak::SoakCheck::exitFault(*waitStatus, both);
    if (!played.fault) played.fault = soak::SoakCheck::outputFault(both);
    if (!played.fault) {
        played.fault =
            soak::SoakCheck::endingFault(played.output, soak::ScriptGenerator::endPicture);
    }
    if (!played.fault) {
        played.fault = soak::SoakCheck::memoryFault(played.resident, played.output,
                                                    soak::ScriptGenerator::endPicture);
    }
    const auto seen =
        soak::SoakCheck::spacesSeen(played.output, soak::ScriptGenerator::clearedPicture);
    if (const auto* lost = std::get_if<std::string>(&seen); lost && !played.fault) {
        played.fault =
            "the spaces shown cannot be told apart, so the grid cannot be judged: " + *lost;
    }
    if (const auto* spaces = std::get_if<std::size_t>(&seen)) played.spaces = *spaces;
    if (!played.fault) {
        played.fault = soak::SoakCheck::gridFault(storedGrid(folders), played.spaces, kAnchorCap);
    }
    return played;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: %s [--seed N] [--lines N] [--program PATH] [--desktop FILE]\n",
                     argv[0]);
        return 2;
    }
    // The script and its pictures are shared by both plays, so that their
    // output names the same files.
    platform::testing::TemporaryFolders shared;
    const auto pictures = shared.path("pictures");
    fs::create_directories(pictures);
    soak::ScriptGenerator generator(options->seed, pictures.string());
    const auto script = shared.path("soak.script");
    {
        std::ofstream file(script);
        for (const auto& line : generator.lines(options->lines)) file << line << '\n';
    }
    // A small quarantine, so that freed memory held for checking does not
    // pass for growth.
    ::setenv("ASAN_OPTIONS", "quarantine_size_mb=16:detect_leaks=1", 0);
    const auto first = play(*options, script, options->lines);
    if (first.fault) return fail(*first.fault, first.output, first.errors);
    // The same seed plays the same way again, line for line.
    const auto second = play(*options, script, options->lines);
    if (second.fault) return fail("played again: " + *second.fault, second.output, second.errors);
    for (const auto& [stream, one, other] :
         {std::tuple{"output", first.output, second.output},
          std::tuple{"standard error", first.errors, second.errors}}) {
        if (auto fault = soak::SoakCheck::replayFault(one, other)) {
            return fail("played again, its " + std::string(stream) + " " + *fault, other);
        }
    }
    const auto& resident = first.resident;
    std::printf(
        "soak: seed %u, %zu lines played twice, in %.1f s and %.1f s, with the same output "
        "(%zu lines); resident %zu kB at the end (peak %zu kB); %zu spaces seen since the last "
        "clearing, the stored grid as the cap of %zu allows\n",
        options->seed, options->lines, first.seconds, second.seconds,
        static_cast<std::size_t>(std::count(first.output.begin(), first.output.end(), '\n')),
        resident.empty() ? 0 : resident.back().kilobytes,
        resident.empty() ? 0 : std::ranges::max(resident, {}, &Sample::kilobytes).kilobytes,
        first.spaces, kAnchorCap);
    return 0;
}
