// Quitting while a person has something open: the program closes it, lets go
// of its parts in order and ends cleanly. Run in the sanitizer build, a use
// of freed memory at the end shows as a report and a failed exit.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "Zelvana/tests/program/ProgramFixture.hpp"
#include "platform/foundation/UserDefaults.hpp"

namespace zelvana::core::test {
namespace {

struct OpenState {
    const char* name;
    const char* lines;
    const char* shownLine = nullptr;  // printed once the state is reached
};

// Visits the spaces so there is a grid, and picks f5 for the panel.
constexpr const char* kLearnTheSpaces =
    "wait 1500\nswitch 1 2\nwait 300\nswitch 1 3\nwait 300\nswitch 1 1\nwait 2500\n"
    "record show f5\n";

const OpenState kStates[] = {
    {"StatusMenu", "menu\n"},
    {"AdvancedSubmenu", "down opt\nmenu\n"},
    {"Panel", "press f5\nwait 300\n"},
    {"RenamePopover", "press f5\nwait 300\npress opt+return\nwait 300\n"},
    {"SettingsWindow", "menu Settings…\nwait 300\n"},
    // The click lands on the recorder beside "Show Zelvana:".
    {"RecorderRecording", "menu Settings…\nwait 300\nclick 771 261\n"},
    // A shortcut the system lists, which the recorder asks about.
    {"Alert", "menu Settings…\nwait 300\nclick 771 261\npress ctrl+f2\n", "alert button: OK"},
    // The first move sets the drag's origin, the second starts it.
    {"DragOfACell",
     "press f5\nwait 300\nmouse down 536 370\nmove 560 370\nmove 755 370\nmove 974 370\n"},
    {"RestToOne", "set gesture 6\nrest 3\nwait 300\n"},
    {"PowerOffWithTheMenuOpen", "menu\npower-off\nwait 1000\n"},
};

void PrintTo(const OpenState& state, std::ostream* out) {
    *out << state.name;
}

class QuitTest : public ProgramTest, public ::testing::WithParamInterface<OpenState> {};

TEST_P(QuitTest, EndsCleanlyWithQuitLast) {
    const auto ended = play(std::string(kLearnTheSpaces) + GetParam().lines);
    EXPECT_EQ(ended.status, 0) << ended.errors;
    EXPECT_EQ(ended.errors, "");
    const auto lines = ended.outputLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "quit") << ended.output;
    if (GetParam().shownLine) {
        EXPECT_NE(std::ranges::find(lines, std::string(GetParam().shownLine)), lines.end())
            << ended.output;
    }
}

INSTANTIATE_TEST_SUITE_P(InEveryOpenState, QuitTest, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

// What the system's requests to quit find open: the panel, or the status
// menu with its own tracking loop.
struct Request {
    const char* name;
    int signal;
    const char* lines;
    const char* shownLine;
};

const Request kRequests[] = {
    {"TermWithThePanelOpen", SIGTERM, "press f5\n", "panel: open"},
    {"IntWithTheMenuOpen", SIGINT, "menu\n", "menu: Quit Zelvana"},
};

void PrintTo(const Request& request, std::ostream* out) {
    *out << request.name;
}

class SignalTest : public ProgramTest, public ::testing::WithParamInterface<Request> {
protected:
    platform::testing::ProgramRun& startUntilShown(const char* lines, const char* shownLine) {
        auto& run =
            start({"--desktop", (kExamples / "desktop.json").string(), "--script",
                   write("test.script", std::string(kLearnTheSpaces) + lines + "wait 3600000\n")
                       .string()});
        EXPECT_TRUE(waitUntil([&] { return run.output().find(shownLine) != std::string::npos; },
                              std::chrono::seconds(60)))
            << run.output();
        return run;
    }
};

TEST_P(SignalTest, QuitsAsTheQuitItemDoes) {
    auto& run = startUntilShown(GetParam().lines, GetParam().shownLine);
    ::kill(run.pid(), GetParam().signal);
    const auto ended = wait(run);
    EXPECT_EQ(ended.status, 0) << ended.errors;
    EXPECT_EQ(ended.errors, "");
    EXPECT_TRUE(ended.output.ends_with("\nquit\n")) << ended.output;
    EXPECT_TRUE(fs::exists(folders.data() / "zelvana/desktop.json")) << "the desktop is saved";
    const auto grid = platform::UserDefaults("com.quorrim.Zelvana").stringForKey("grid");
    ASSERT_TRUE(grid);
    EXPECT_GE(nlohmann::json::parse(*grid).size(), 3U) << "the spaces visited";
}

INSTANTIATE_TEST_SUITE_P(WhileSomethingIsOpen, SignalTest, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignalTest, ASecondSignalEndsTheQuitAtOnce) {
    auto& run = startUntilShown("press f5\n", "panel: open");
    // Stopped, the program holds both until it goes on, and meets the second
    // before its quit can end.
    ::kill(run.pid(), SIGSTOP);
    ::kill(run.pid(), SIGTERM);
    ::kill(run.pid(), SIGINT);
    ::kill(run.pid(), SIGCONT);
    const auto ended = wait(run);
    ASSERT_TRUE(ended.status);
    EXPECT_TRUE(*ended.status == -SIGTERM || *ended.status == -SIGINT) << *ended.status;
    EXPECT_FALSE(ended.output.ends_with("quit\n")) << ended.output;
}

// Started under nohup, the program keeps running when its terminal closes.
TEST_F(ProgramTest, ASignalIgnoredAtStartStaysIgnored) {
    auto& run = start({"-c", "trap '' HUP; exec \"$0\" \"$@\"", kProgram.string(), "--desktop",
                       (kExamples / "desktop.json").string(), "--script",
                       write("test.script", "wait 3600000\n").string()},
                      "/bin/bash");
    ASSERT_TRUE(waitUntil([&] { return run.output().find(" running") != std::string::npos; },
                          std::chrono::seconds(60)))
        << run.errors();
    ::kill(run.pid(), SIGHUP);
    EXPECT_FALSE(waitUntil([&] { return run.output().find("quit") != std::string::npos; },
                           std::chrono::seconds(2)))
        << "SIGHUP asked it to quit";
    ::kill(run.pid(), SIGTERM);
    const auto ended = wait(run);
    EXPECT_EQ(ended.status, 0) << ended.errors;
    EXPECT_TRUE(ended.output.ends_with("\nquit\n")) << ended.output;
}

// Asked to end while it reads its script from a pipe, before anything of
// the person's is touched, the program ends at once, as asked.
TEST_F(ProgramTest, ASignalWhileTheScriptIsReadEndsTheRunHavingTouchedNothing) {
    const auto pipe = workFolder() / "script.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto& held =
        start({"--desktop", (kExamples / "desktop.json").string(), "--script", pipe.string()});
    // Held in opening the script until a writer comes, which never does.
    const auto wchan = "/proc/" + std::to_string(held.pid()) + "/wchan";
    ASSERT_TRUE(
        waitUntil([&] { return contents(wchan) == "wait_for_partner"; }, std::chrono::seconds(60)));
    ::kill(held.pid(), SIGTERM);
    const auto ended = wait(held, std::chrono::seconds(30));
    EXPECT_EQ(ended.status, 0) << ended.errors;
    EXPECT_EQ(ended.output, "quit\n");
    for (const auto& folder : {folders.config(), folders.data(), folders.runtime()}) {
        EXPECT_FALSE(fs::exists(folder / "zelvana")) << folder;
    }
}

// The program on the example desk at a terminal of its own, as a person
// starts it there.
class TerminalTest : public ProgramTest {
protected:
    void SetUp() override {
        pid_ = ::forkpty(&terminal_, nullptr, nullptr, nullptr);
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            const std::string desktop = (kExamples / "desktop.json").string();
            if (::chdir(workFolder().c_str()) == 0) {
                ::execl(kProgram.c_str(), kProgram.c_str(), "--desktop", desktop.c_str(), nullptr);
            }
            ::_exit(127);
        }
        ::fcntl(terminal_, F_SETFL, O_NONBLOCK);
    }
    ~TerminalTest() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (terminal_ >= 0) ::close(terminal_);
    }

    void type(std::string_view text) const {
        while (!text.empty()) {
            pollfd writable{terminal_, POLLOUT, 0};
            ASSERT_EQ(::poll(&writable, 1, 60000), 1);
            const auto count = ::write(terminal_, text.data(), text.size());
            ASSERT_TRUE(count > 0 || errno == EAGAIN);
            text.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
        }
    }
    // Whether the program wrote `text` to its terminal within a minute.
    bool printed(const std::string& text) {
        return waitUntil(
            [&] {
                char buffer[4096];
                for (ssize_t count; (count = ::read(terminal_, buffer, sizeof buffer)) > 0;) {
                    output_.append(buffer, static_cast<std::size_t>(count));
                }
                return output_.find(text) != std::string::npos;
            },
            std::chrono::seconds(60));
    }
    // The exit status, once the program ended within a minute.
    std::optional<int> exitStatus() {
        int status = 0;
        if (!waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; },
                       std::chrono::seconds(60))) {
            return std::nullopt;
        }
        pid_ = -1;
        return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
    }

    int terminal_ = -1;
    std::string output_;

private:
    pid_t pid_ = -1;
};

TEST_F(TerminalTest, ControlDQuitsWithTheMenuOpen) {
    ASSERT_TRUE(printed(" running")) << output_;
    type("menu\n");
    EXPECT_TRUE(printed("menu: Quit Zelvana")) << output_;
    type("\x04");  // Ctrl-D: the end of the input
    EXPECT_TRUE(printed("quit\r\n")) << output_;
    EXPECT_EQ(exitStatus(), 0) << output_;
    EXPECT_TRUE(output_.ends_with("quit\r\n")) << output_;
}

// Held only up to a mebibyte, a line is still counted whole. Raw, the
// terminal passes it on unechoed, past the 4096 bytes a cooked line holds.
TEST_F(TerminalTest, ALineOverAMebibyteIsRefusedWithItsWholeLength) {
    termios mode{};
    ASSERT_EQ(::tcgetattr(terminal_, &mode), 0);
    ::cfmakeraw(&mode);
    ASSERT_EQ(::tcsetattr(terminal_, TCSANOW, &mode), 0);
    ASSERT_TRUE(printed(" running")) << output_;
    type(std::string(1024 * 1024 + 3, 'a') + "\nquit\n");
    EXPECT_TRUE(printed("quit\n")) << output_;
    EXPECT_NE(output_.find("terminal line 1: the line holds 1048579 bytes, more than the 1048576 "
                           "(1 MiB) a line may hold\n"),
              std::string::npos)
        << output_;
    EXPECT_EQ(exitStatus(), 1) << "a refused line";
}

}  // namespace
}  // namespace zelvana::core::test
