#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zelvana::driver {

// What the program's command line asks for: --desktop FILE, --script FILE,
// --script-clock (only with a script), --help, and --relaunch, which the
// relaunch helper passes.
struct CommandLine {
    std::optional<std::filesystem::path> desktop;
    std::optional<std::filesystem::path> script;
    // Time moves only when the program has nothing left to do, to the next
    // thing due: the script's waits, and the program's own delays.
    bool scriptClock = false;
    bool help = false;

    // The arguments, the program's path first; or why they are refused.
    static std::variant<CommandLine, std::string> parse(const std::vector<std::string>& arguments);
    // The usage lines, ending in a newline.
    static std::string usage(const std::string& program);
};

// Why a file path the person gave is refused, none when it is not: a
// control character (U+0000 to U+001F, U+007F to U+009F) is no part of a name
// a person means, and a NUL would cut the path where the file is opened, so
// that another file is read or written over.
std::optional<std::string> pathRefusal(std::string_view path);

// The whole text of a file; none, with `error` saying why, when it is a
// folder or cannot be read.
std::optional<std::string> readTextFile(const std::filesystem::path& path, std::string* error);

}  // namespace zelvana::driver
