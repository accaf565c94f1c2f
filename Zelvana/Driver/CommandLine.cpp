/*
 * Turns the program's arguments into a CommandLine, or into a sentence naming the first refused
 * argument. The same file reads the desktop and script files whole. Paths are checked for control
 * characters before they are taken. Reading goes through open, fstat and read, so that a folder
 * and a system error each come back as a plain reason that can follow a colon.
 */
#include "Zelvana/Driver/CommandLine.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/foundation/TerminalText.hpp"

namespace zelvana::driver {

namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The system's reason, as the rest of a sentence.
std::string reason(int error) {
    // strerror's text with its first letter lowered, so it reads on within a sentence: "No such
    // file or directory" becomes "no such file or directory".
    std::string text = std::strerror(error);
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

std::variant<CommandLine, std::string> CommandLine::parse(
    const std::vector<std::string>& arguments) {
    CommandLine line;
    // Starts at 1, past the program's path. The first refusal ends parsing.
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const auto& argument = arguments[index];
        if (argument == "--help") {
            line.help = true;
        } else if (argument == "--relaunch") {
            // Passed by the relaunch helper and otherwise ignored.
            continue;
        } else if (argument == "--script-clock") {
            line.scriptClock = true;
        } else if (argument == "--desktop" || argument == "--script") {
            auto& file = argument == "--desktop" ? line.desktop : line.script;
            if (file) return argument + " is given twice";
            // An option given last has no file after it, so a command line ending in "--script" is
            // refused here.
            if (index + 1 == arguments.size()) return argument + " needs a file";
            // The path is checked before it is taken, and its refusal is given with the option's
            // name in front.
            if (auto refusal = pathRefusal(arguments[index + 1])) return argument + " " + *refusal;
            file = arguments[++index];
        } else if (argument.starts_with("-")) {
            return "unknown option " + quoted(argument);
        } else {
            return "unexpected argument " + quoted(argument);
        }
    }
    // Checked after all arguments, so --script-clock may come before or after --script. With
    // --help the rule is not applied.
    if (line.scriptClock && !line.script && !line.help) return "--script-clock needs --script";
    return line;
}

std::string CommandLine::usage(const std::string& program) {
    return "usage: " + program +
           " [--desktop FILE] [--script FILE] [--script-clock] [--help]\n"
           "  --desktop FILE  the simulated desktop to run on (else the one saved when it last "
           "quit)\n"
           "  --script FILE   a person's input to play; its end quits (else the lines typed at "
           "a terminal)\n"
           "  --script-clock  time passes only as the script waits, so a script plays the same "
           "way every time\n"
           "  --help          prints this\n";
}

std::optional<std::string> pathRefusal(std::string_view path) {
    const auto control = platform::firstControlCharacter(path);
    if (!control) return std::nullopt;
    char code[7];
    // Seven bytes hold "U+", four hex digits and the ending NUL; a tab gives "U+0009".
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*control));
    return quoted(std::string(path)) + " holds a control character (" + code +
           "), which no file path may hold";
}

std::optional<std::string> readTextFile(const std::filesystem::path& path, std::string* error) {
    // O_CLOEXEC keeps the descriptor from passing into programs that this one starts.
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        *error = reason(errno);
        return std::nullopt;
    }
    std::string text;
    std::string why;
    struct stat status {};
    // On POSIX, opening a folder read-only succeeds, so fstat tells it apart before any read and
    // gives "it is a folder" as the reason.
    if (::fstat(file, &status) == 0 && S_ISDIR(status.st_mode)) {
        why = "it is a folder";
    } else {
        char buffer[65536];
        ssize_t count = 0;
        while ((count = ::read(file, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
        }
        // The loop ends at a read of 0 at the end of the file, or -1 on an error. On an error,
        // errno becomes the reason and the text read so far is dropped.
        if (count < 0) why = reason(errno);
    }
    ::close(file);
    if (why.empty()) return text;
    *error = why;
    return std::nullopt;
}

}  // namespace zelvana::driver
