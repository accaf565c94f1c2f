/*
 * Starts a program with posix_spawn, with its input from /dev/null and its output in files, and
 * owns it until it is reaped. waitForExit polls for the exit status up to a time limit, while
 * killNow and the destructor kill and reap it. Once known, the status is cached, so each process
 * is reaped only once. A failed spawn leaves the pid at zero, so every wait returns none and every
 * kill does nothing.
 */
#include "platform/testing/ProgramRun.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

// POSIX declares environ in no header, so it is declared here.
extern char** environ;

namespace zelvana::platform::testing {

ProgramRun::ProgramRun(const std::filesystem::path& program, std::vector<std::string> arguments,
                       std::filesystem::path output, std::optional<std::filesystem::path> errors,
                       std::optional<std::filesystem::path> folder)
    : output_(std::move(output)), errors_(std::move(errors)) {
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers point into words, which stays alive until the spawn.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Appending: the programs this one starts may write to the same file.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    // File actions run in the order added: output opens before this change of folder and errors
    // after it, so a relative errors path resolves inside folder.
    if (folder) posix_spawn_file_actions_addchdir_np(&actions, folder->c_str());
    if (errors_) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors_->c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    } else {
        // This runs after stdout is opened, so stderr shares that file.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    // The program starts as a terminal starts it, whatever started the tests:
    // under nohup, say, it would inherit an ignored SIGHUP and rightly keep it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    // The attribute keeps the empty mask as set here, so the same set can then be filled with the
    // signals to reset.
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGPIPE}) sigaddset(&signals, signal);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&pid_, words[0].c_str(), &actions, &attributes, argv.data(), environ) != 0) {
        pid_ = 0;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

ProgramRun::~ProgramRun() {
    killNow();
}

std::optional<int> ProgramRun::waitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Polls every 10 ms rather than blocking, so the limit holds; a limit of zero still checks
    // once.
    while (!status_ && pid_ > 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

void ProgramRun::killNow() {
    if (pid_ <= 0 || status_) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = status;
}

bool ProgramRun::exitedCleanly() const {
    // False until the status is known, and false for a program ended by a signal, as after
    // killNow.
    return status_ && WIFEXITED(*status_) && WEXITSTATUS(*status_) == 0;
}

namespace {

// A file that cannot be opened gives an empty string.
std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::string ProgramRun::output() const {
    return contents(output_);
}

std::string ProgramRun::errors() const {
    return errors_ ? contents(*errors_) : std::string();
}

}  // namespace zelvana::platform::testing
