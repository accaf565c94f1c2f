// The menu-bar application's entry point.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

#include "Zelvana/AppDelegate.hpp"
#include "Zelvana/Driver/BuiltInDesktop.hpp"
#include "Zelvana/Driver/CommandInput.hpp"
#include "Zelvana/Driver/CommandLine.hpp"
#include "platform/appkit/Application.hpp"
#include "platform/appkit/Bundle.hpp"
#include "platform/appkit/ProcessInfo.hpp"
#include "platform/appkit/RunningApplication.hpp"
#include "platform/appkit/TerminationSignals.hpp"
#include "platform/appkit/WindowController.hpp"
#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/Queue.hpp"
#include "platform/foundation/SaveFailures.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/simulator/Desktop.hpp"

namespace {

namespace platform = zelvana::platform;
using zelvana::core::AppDelegate;
using zelvana::driver::builtInDesktopText;
using zelvana::driver::CommandInput;
using zelvana::driver::CommandLine;

// A command line that cannot be carried out.
constexpr int kUsageError = 2;
// A run that played on past a refused line: it did not do all it was asked.
constexpr int kLinesRefused = 1;
// A run in which something of the person's could not be saved (each failure
// said on standard error as it happened).
constexpr int kSaveFailed = 3;

// Standard output closed by its reader (`| head -1`): the run goes on, its
// lines go nowhere.
std::atomic<bool> outputClosed{false};

void printLine(const std::string& line) {
    if (outputClosed) return;
    const std::string text = line + "\n";
    for (std::size_t done = 0; done < text.size();) {
        const auto count = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            outputClosed = errno == EPIPE;
            return;
        }
        done += static_cast<std::size_t>(count);
    }
}

// Refusals quote what the person wrote, which may hold anything.
void printError(const std::string& line) {
    std::fprintf(stderr, "%s\n", platform::terminalText(line).c_str());
    std::fflush(stderr);
}

std::string displayName() {
    return platform::Bundle::main().infoString("CFBundleDisplayName").value_or("Zelvana");
}

std::string runningLine() {
    return displayName() + " " +
           platform::Bundle::main().infoString("CFBundleShortVersionString").value_or("?") +
           " running";
}

// Why no saved desktop was read: none is there, or one may be but cannot be
// reached (a file where a folder should be, a folder that may not be read).
std::string noSavedDesktop() {
    const auto saved = platform::Desktop::savedDesktopFile();
    // The status holds no more than the error does: a file where a folder
    // should be reads as not found, with ENOTDIR as the error.
    std::error_code reached;
    if (saved) static_cast<void>(std::filesystem::status(*saved, reached));
    if (!saved || !reached || reached == std::errc::no_such_file_or_directory) return "nor saved";
    return "and the saved one cannot be reached (" + saved->string() + ": " + reached.message() +
           ")";
}

// A machine always has a display: given no desktop and having read none
// saved, it starts on the built-in one.
bool startOnBuiltInDesktop(std::string* error) {
    if (!platform::Desktop::shared().readJsonText(std::string(builtInDesktopText()), error)) {
        *error = "the built-in desktop: " + *error;
        return false;
    }
    printError("zelvana: no desktop was given (--desktop FILE) " + noSavedDesktop() +
               ", so the machine starts on the built-in one, examples/desktop.json");
    return true;
}

std::string programName(const std::vector<std::string>& arguments) {
    return arguments.empty() ? "Zelvana" : std::filesystem::path(arguments[0]).filename().string();
}

}  // namespace

int main(int argc, char** argv) {
    // A request to end that comes before the signals are taken waits for them.
    platform::TerminationSignals::holdUntilTaken();
    // A closed output is noticed where it is written, not by being killed.
    std::signal(SIGPIPE, SIG_IGN);
    // Made before the signals are taken, so it outlives the quits they ask for.
    AppDelegate delegate;
    // Asked to end by the system or Ctrl-C before anything of the person's is
    // touched (while the script is read from a pipe, say), the program ends
    // at once.
    platform::TerminationSignals terminationSignals([] { printLine("quit"); });
    auto& processInfo = platform::ProcessInfo::shared();
    processInfo.setArguments({argv, argv + argc});
    const auto& arguments = processInfo.arguments();
    const auto parsed = CommandLine::parse(arguments);
    if (const auto* refusal = std::get_if<std::string>(&parsed)) {
        printError(*refusal);
        std::fputs(CommandLine::usage(programName(arguments)).c_str(), stderr);
        return kUsageError;
    }
    const auto& commandLine = std::get<CommandLine>(parsed);
    if (commandLine.help) {
        std::fputs(CommandLine::usage(programName(arguments)).c_str(), stdout);
        return 0;
    }
    // Before anything reads the clock. It starts at the real time, so stored
    // dates stay true.
    std::optional<platform::VirtualClock> scriptClock;
    if (commandLine.scriptClock) {
        scriptClock.emplace(platform::RealClock().now(), platform::VirtualClock::Moves::whenIdle);
    }
    std::optional<std::string> script;
    if (commandLine.script) {
        std::string error;
        script = zelvana::driver::readTextFile(*commandLine.script, &error);
        if (!script) {
            printError("cannot read the script " + commandLine.script->string() + ": " + error);
            return kUsageError;
        }
    }

    auto& application = platform::Application::shared();
    // From here on, asked to end, the program quits as its Quit item does.
    terminationSignals.quitBy([&delegate] { delegate.terminateApp(); });
    // As the system does, a second launch reopens the running copy instead,
    // before this one has read or written anything of the person's.
    if (application.handOverToRunningCopy()) {
        printLine(displayName() + " is already running; it reopens instead");
        return 0;
    }
    // The relaunch helper waits for this entry to go before it starts us again.
    platform::RunningApplication::registerCurrentProcess();

    CommandInput input([&delegate] { delegate.terminateApp(); }, printLine, printError,
                       [&delegate]() -> platform::Window* {
                           const auto* controller = delegate.prefsWindowController();
                           return controller ? controller->window() : nullptr;
                       });
    std::string error;
    // The given desktop, else the one saved when the program last ran.
    const bool loaded = platform::Desktop::shared().loadAtLaunch(commandLine.desktop, &error) ||
                        (error.empty() && startOnBuiltInDesktop(&error));
    if (!loaded) {
        printError("cannot load the desktop: " + error);
        return 1;
    }
    if (script) input.loadScriptText(*script);

    application.setDelegate(&delegate);
    // Delayed work comes after the launch handler that run() queues first.
    // Lines typed meanwhile would come at no time the script's clock knows.
    const bool terminal = ::isatty(STDIN_FILENO) == 1 && !scriptClock;
    platform::mainQueue().asyncAfter(0, [&input, terminal] {
        printLine(runningLine());
        input.start(terminal ? CommandInput::Terminal::read : CommandInput::Terminal::ignore);
    });
    const int status = application.run();
    // However the run ended; nothing prints after it.
    input.stop();
    delegate.tearDown();
    if (const auto seconds = delegate.relaunchingIn()) {
        printLine("relaunch: in " + std::to_string(*seconds) + " s");
    }
    printLine("quit");
    if (status == 0 && platform::SaveFailures::any()) return kSaveFailed;
    return status == 0 && input.refusedAny() ? kLinesRefused : status;
}
