#include "platform/appkit/TerminationSignals.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/dispatch/Queue.hpp"

namespace zelvana::platform {

namespace {

// A closed terminal (SIGHUP) asks as the system does at shutdown.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The calling thread's mask before the signals were first held.
std::optional<sigset_t> formerMask;

// The signals taken: those not ignored when the program started, since one
// ignored then (under nohup) stays ignored, as the convention is.
sigset_t takenSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kSignals) {
        struct sigaction current {};
        ::sigaction(signal, nullptr, &current);
        if (current.sa_handler != SIG_IGN) sigaddset(&set, signal);
    }
    return set;
}

// Ends the process by `signal`, as if it had not been taken.
[[noreturn]] void endBy(int signal) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);
}

}  // namespace

void TerminationSignals::holdUntilTaken() {
    if (formerMask) return;
    sigset_t all;
    sigemptyset(&all);
    for (const int signal : kSignals) sigaddset(&all, signal);
    formerMask.emplace();
    ::pthread_sigmask(SIG_BLOCK, &all, &*formerMask);
}

TerminationSignals::TerminationSignals(std::function<void()> endEarly)
    : endEarly_(std::move(endEarly)) {
    holdUntilTaken();
    const auto taken = takenSignals();
    signals_ = ::signalfd(-1, &taken, SFD_CLOEXEC);
    int ends[2];
    if (signals_ < 0 || ::pipe2(ends, O_CLOEXEC) != 0) std::abort();
    stopReadEnd_ = ends[0];
    stopWriteEnd_ = ends[1];
    listener_ = std::thread([this] { listen(); });
}

TerminationSignals::~TerminationSignals() {
    constexpr char kStop = 's';
    [[maybe_unused]] const auto written = ::write(stopWriteEnd_, &kStop, 1);
    listener_.join();
    ::close(stopWriteEnd_);
    ::close(stopReadEnd_);
    ::close(signals_);
    // A request still waiting is then handled as it was before.
    ::pthread_sigmask(SIG_SETMASK, &*formerMask, nullptr);
    formerMask.reset();
}

void TerminationSignals::quitBy(std::function<void()> quit) {
    const std::lock_guard lock(mutex_);
    quit_ = std::move(quit);
}

void TerminationSignals::listen() {
    pollfd watched[] = {{signals_, POLLIN, 0}, {stopReadEnd_, POLLIN, 0}};
    for (bool asked = false;;) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[1].revents != 0) return;
        signalfd_siginfo info{};
        if (::read(signals_, &info, sizeof info) != sizeof info) continue;
        const int signal = static_cast<int>(info.ssi_signo);
        // One more request while the quit runs ends the process at once.
        if (std::exchange(asked, true)) endBy(signal);
        const std::lock_guard lock(mutex_);
        if (!quit_) {
            if (endEarly_) endEarly_();
            std::_Exit(0);
        }
        mainQueue().async(quit_);
    }
}

}  // namespace zelvana::platform
