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
//
// The signals stay blocked in every thread made after holdUntilTaken() or
// the constructor, and the listener reads them from a descriptor, so no
// thread, whatever call it is held in, runs a handler or sits on one.
class TerminationSignals {
public:
    // Blocks the signals in the calling thread, and so in every thread it
    // makes, until the constructor's listener takes them: a request made
    // before then waits for it instead of killing the process. The first
    // thing a program does.
    static void holdUntilTaken();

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
    int signals_ = -1;
    int stopReadEnd_ = -1;
    int stopWriteEnd_ = -1;
    // Held while a request is taken, so the start-up goes no further than
    // quitBy() while an early end is under way.
    std::mutex mutex_;
    std::function<void()> quit_;
    std::thread listener_;
};

}  // namespace zelvana::platform
