#include "soak/SoakCheck.hpp"

#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "Zelvana/CodableSpace.hpp"
#include "platform/foundation/JSONText.hpp"

namespace zelvana::soak::SoakCheck {

namespace {

// Where the pictures' lines are, counted from 0, so that a sample taken while
// the work of line n ran counts n lines printed.
struct PictureLines {
    std::optional<std::size_t> ending;
    std::size_t lastBeforeEnding = 0;  // 0 with none
};

PictureLines pictureLines(const std::string& output, std::string_view ending) {
    PictureLines found;
    std::istringstream lines(output);
    std::size_t number = 0;
    for (std::string line; std::getline(lines, line); ++number) {
        if (!line.starts_with("snapshot: ")) continue;
        if (line.ends_with(ending)) {
            found.ending = number;
            break;
        }
        found.lastBeforeEnding = number;
    }
    return found;
}

}  // namespace

std::optional<std::size_t> residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
    }
    return std::nullopt;
}

std::optional<std::string> outputFault(const std::string& output) {
    for (const char* sign : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                             "runtime error:", "terminate called", "Segmentation fault"}) {
        if (output.find(sign) != std::string::npos)
            return std::string("the output holds \"") + sign + "\"";
    }
    return std::nullopt;
}

std::optional<std::string> exitFault(int waitStatus, const std::string& output) {
    if (!WIFEXITED(waitStatus)) return "the program was ended by a signal";
    const int status = WEXITSTATUS(waitStatus);
    if (status == 0) return std::nullopt;
    if (status == 1 && output.find("script line ") != std::string::npos) return std::nullopt;
    return "the program ended with status " + std::to_string(status);
}

std::optional<std::string> endingFault(const std::string& output, std::string_view ending) {
    if (pictureLines(output, ending).ending) return std::nullopt;
    return "the program quit before its script's ending";
}

namespace {

// The next line of the program's own, past the notes a sanitizer adds
// ("==<process id>==..."), which differ from run to run.
bool nextOwnLine(std::istream& in, std::string& line) {
    static const std::regex sanitizerNote(R"(^==\d+==.*)");
    while (std::getline(in, line)) {
        if (!std::regex_match(line, sanitizerNote)) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> replayFault(const std::string& first, const std::string& second) {
    std::istringstream one(first);
    std::istringstream other(second);
    std::string a;
    std::string b;
    for (std::size_t number = 1;; ++number) {
        const bool hasA = nextOwnLine(one, a);
        const bool hasB = nextOwnLine(other, b);
        if (!hasA && !hasB) return std::nullopt;
        if (hasA && hasB && a == b) continue;
        return "differs at line " + std::to_string(number) + ": \"" + (hasA ? a : "(none)") +
               "\" first, \"" + (hasB ? b : "(none)") + "\" again";
    }
}

std::optional<std::string> memoryFault(const std::vector<MemorySample>& samples,
                                       const std::string& output, std::string_view ending) {
    const auto pictures = pictureLines(output, ending);
    if (!pictures.ending) return std::nullopt;
    const std::size_t endingLine = *pictures.ending;
    // The picture's line too: what it used may go only once it has said so.
    const std::size_t warmUp = std::max(endingLine / 2, pictures.lastBeforeEnding + 1);
    const std::size_t judgedFrom = std::max(endingLine - endingLine / 4, warmUp + 1);
    std::optional<std::size_t> warm;
    std::optional<std::size_t> last;
    for (const auto& sample : samples) {
        const std::size_t printed = sample.linesPrinted;
        if (printed <= warmUp) {
            warm = std::max(warm.value_or(0), sample.kilobytes);
        } else if (printed >= judgedFrom && printed < endingLine) {
            last = std::max(last.value_or(0), sample.kilobytes);
        }
    }
    if (!warm || !last) return std::nullopt;
    const std::size_t allowed = *warm + *warm / 4 + 16 * 1024;
    if (*last <= allowed) return std::nullopt;
    return "memory grew from " + std::to_string(*warm) + " kB after warm-up to " +
           std::to_string(*last) + " kB";
}

namespace {

struct ReportLine {
    std::string display;
    std::size_t shown = 0;  // 0: no space shown
    // None when no space is shown: the report does not say.
    std::optional<std::size_t> count;
};

// Follows each display's list of spaces through the reports, as the desktop
// moves them: a removed display's spaces go to the end of the first
// remaining one, and a display plugged back in takes back those of them
// still elsewhere, but for a display's last space, or comes with a new one.
// Nothing else changes how many spaces a display has, so a report that
// shows another number means the reports cannot be followed, and nothing
// they show can be counted.
class SpaceTracker {
public:
    // Which report, for a fault.
    void read(const std::vector<ReportLine>& report, std::size_t lineNumber) {
        moveSpacesOfVanishedDisplays(report);
        takeBackSpacesOfReturningDisplays(report);
        for (const auto& line : report) {
            if (!line.count) continue;
            const bool isNew = !lists_.contains(line.display);
            auto& spaces = lists_[line.display];
            if (!isNew && spaces.size() != *line.count && !fault_) {
                fault_ = "the report at line " + std::to_string(lineNumber) + " gives display " +
                         line.display + " " + std::to_string(*line.count) + " spaces, where " +
                         std::to_string(spaces.size()) + " were to be";
            }
            while (spaces.size() < *line.count) spaces.push_back(next_++);
            spaces.resize(*line.count);
            if (line.shown > 0 && line.shown <= spaces.size()) seen_.insert(spaces[line.shown - 1]);
        }
        previous_.clear();
        for (const auto& line : report) previous_.push_back(line.display);
    }
    std::variant<std::size_t, std::string> seen() const {
        if (fault_) return *fault_;
        return seen_.size();
    }
    void forgetSeen() { seen_.clear(); }

private:
    void moveSpacesOfVanishedDisplays(const std::vector<ReportLine>& report) {
        if (report.empty()) return;
        for (const auto& display : previous_) {
            const bool stays = std::any_of(report.begin(), report.end(), [&](const auto& line) {
                return line.display == display;
            });
            if (stays) continue;
            auto& first = lists_[report.front().display];
            first.insert(first.end(), lists_[display].begin(), lists_[display].end());
            gone_[display] = std::move(lists_[display]);
            lists_.erase(display);
        }
    }

    void takeBackSpacesOfReturningDisplays(const std::vector<ReportLine>& report) {
        for (const auto& line : report) {
            const auto gone = gone_.find(line.display);
            if (gone == gone_.end() || lists_.contains(line.display)) continue;
            auto& spaces = lists_[line.display];
            for (const int space : gone->second) {
                for (auto& [display, list] : lists_) {
                    // A display keeps its last space.
                    if (list.size() > 1 && std::erase(list, space) > 0) spaces.push_back(space);
                }
            }
            // Given none back, it comes with a new one.
            if (spaces.empty()) spaces.push_back(next_++);
            gone_.erase(gone);
        }
    }

    std::map<std::string, std::vector<int>> lists_;
    std::vector<std::string> previous_;
    // The spaces of each display unplugged, as it had them.
    std::map<std::string, std::vector<int>> gone_;
    std::set<int> seen_;
    std::optional<std::string> fault_;
    int next_ = 0;
};

}  // namespace

std::variant<std::size_t, std::string> spacesSeen(const std::string& output,
                                                  std::string_view forgetting) {
    static const std::regex pattern(
        R"(^display (\d+) ".*": (?:space (\d+) of (\d+)|no space shown)$)");
    std::istringstream lines(output);
    std::string line;
    SpaceTracker tracker;
    std::vector<ReportLine> report;
    std::size_t number = 0;
    std::size_t reportLine = 0;
    const auto finish = [&] {
        if (!report.empty()) tracker.read(report, reportLine);
        report.clear();
    };
    while (std::getline(lines, line)) {
        ++number;
        std::smatch match;
        if (!std::regex_match(line, match, pattern)) {
            finish();
            if (line.starts_with("snapshot: ") && line.ends_with(forgetting)) tracker.forgetSeen();
            continue;
        }
        // A display named again starts the next report.
        const bool again = std::any_of(report.begin(), report.end(), [&](const auto& seen) {
            return seen.display == match[1].str();
        });
        if (again) finish();
        if (report.empty()) reportLine = number;
        ReportLine parsed;
        parsed.display = match[1].str();
        if (match[2].matched) {
            parsed.shown = std::stoul(match[2].str());
            parsed.count = std::stoul(match[3].str());
        }
        report.push_back(parsed);
    }
    finish();
    return tracker.seen();
}

std::optional<std::string> gridFault(const std::optional<std::string>& storedGrid,
                                     std::size_t spaces, std::size_t anchorCap) {
    if (!storedGrid) return "no grid was stored";
    std::vector<core::CodableSpace> records;
    if (!storedGrid->empty()) {
        const auto json = platform::JSONText::parse(*storedGrid);
        if (!json) return "the stored grid is not JSON";
        try {
            records = json->get<std::vector<core::CodableSpace>>();
        } catch (const std::exception& failure) {
            return std::string("the stored grid does not decode: ") + failure.what();
        }
    }
    const std::size_t most = anchorCap + 1;
    const std::size_t least = std::min(spaces, most);
    if (records.size() >= least && records.size() <= most) return std::nullopt;
    return "the stored grid holds " + std::to_string(records.size()) + " spaces, not " +
           std::to_string(least) + " to " + std::to_string(most) + " (" + std::to_string(spaces) +
           " seen)";
}

}  // namespace zelvana::soak::SoakCheck
