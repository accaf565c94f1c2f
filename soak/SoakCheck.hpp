#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zelvana::soak {

// The verdicts of a soak run, from what the program left behind: its output,
// its memory over time and its stored settings. Each returns the fault, or
// nothing when the run was sound. Pure.
namespace SoakCheck {
// The resident size of a running process, in kB, from /proc.
std::optional<std::size_t> residentKilobytes(pid_t pid);
// Sanitizer reports and crashes in the output.
std::optional<std::string> outputFault(const std::string& output);
// How the run ended, from its wait status: status 0, or 1 after refused
// script lines (a random script asks for what cannot always be done).
std::optional<std::string> exitFault(int waitStatus, const std::string& output);
// Whether the run reached its script's ending, which takes the picture
// `ending`: a run that quit before it printed no such "snapshot: " line.
std::optional<std::string> endingFault(const std::string& output, std::string_view ending);
// Where a second play of the same script printed otherwise than the first:
// the first line that differs, counted from 1 among the program's own (the
// sanitizers' notes, which name the process, are left out).
std::optional<std::string> replayFault(const std::string& first, const std::string& second);
// A resident size in kB, and how many lines the program had printed when it
// was read: where in the script the program was.
struct MemorySample {
    std::size_t kilobytes = 0;
    std::size_t linesPrinted = 0;
};
// Memory judged at points of the script, not of time, since a busy machine
// stretches a moment but does not change what the program holds then. The
// warm-up is the first half of the lines before the `ending` picture, and at
// least every picture before it; the last quarter of those lines, after the
// warm-up, may not exceed the warm-up's peak by more than a quarter plus
// 16 MB. The ending picture's own passing peak, the largest of a run, is left
// out. Nothing to judge, nothing said.
std::optional<std::string> memoryFault(const std::vector<MemorySample>& samples,
                                       const std::string& output, std::string_view ending);
// The spaces the displays' reports showed, each counted once, since the
// last "snapshot: " line ending in `forgetting`: the picture taken when the
// program forgot every space. Or why the reports cannot be followed: a
// display's spaces grew or shrank with no display plugged in or out to
// explain it, so which space is which is no longer known.
std::variant<std::size_t, std::string> spacesSeen(const std::string& output,
                                                  std::string_view forgetting);
// The stored `grid` text must decode (empty once every space was forgotten)
// and hold what the anchor cap allows: at most `anchorCap` + 1 records, the
// anchors the switcher keeps, and at least as many of the `spaces` seen.
std::optional<std::string> gridFault(const std::optional<std::string>& storedGrid,
                                     std::size_t spaces, std::size_t anchorCap);
}  // namespace SoakCheck

}  // namespace zelvana::soak
