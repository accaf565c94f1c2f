#pragma once

#include <functional>
#include <mutex>
#include <thread>

namespace zelvana::platform {

// SIGTERM, SIGINT and SIGHUP (the terminal closed) taken as the system's
// request that the application quit, as it asks a running application when
// the machine shuts down. Made first thing at start-up: until quitBy() says
// how the application quits, a request ends the process at once with status
// 0, after `endEarly` (on the listener's thread), since nothing has been
// touched yet and a start-up may be held in a read that never ends. After
// it, the first request hands `quit` to the main queue, so the application
// quits as its own Quit item would. One more request while that quit runs
// ends the process at once, by that signal. A signal ignored when it starts
// (under nohup, say) stays ignored. One at a time per process; its end gives
// the signals back their former handling.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> endEarly);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // From now on a request quits through `quit`, on the main queue. Any
    // thread.
    void quitBy(std::function<void()> quit);

private:
    void listen();

    std::function<void()> endEarly_;
    // Held while a request is taken, so the start-up goes no further than
    // quitBy() while an early end is under way.
    std::mutex mutex_;
    std::function<void()> quit_;
    std::thread listener_;
};

}  // namespace zelvana::platform
