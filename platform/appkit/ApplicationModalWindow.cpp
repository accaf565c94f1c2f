/*
 * Runs a window modally in a loop that stops on a stop code, a session response, termination or an
 * idle virtual clock. Each pass runs ready main-queue work and then the modal session. When
 * neither had work, the loop advances virtual idle time, logs and aborts, or waits for input.
 * stopModalWithCode records the code the loop takes next, and a nested run saves and restores the
 * outer run's pending code around itself.
 */
#include <utility>

#include "platform/appkit/Application.hpp"
#include "platform/core/MainThread.hpp"
#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/dispatch/RunLoop.hpp"
#include "platform/system/UnifiedLog.hpp"

namespace zelvana::platform {

namespace {

// Seconds between looks at a modal run that nothing woke.
constexpr TimeInterval kLongestWait = 1;

}  // namespace

long Application::runModalForWindow(Window& window) {
    assertMainThread();
    // An outer run's pending code waits until this run is over.
    const auto outerCode = std::exchange(stopCode_, std::nullopt);
    const ModalSession session = beginModalSession(window);
    std::optional<long> code;
    while (!code) {
        const int ran = MainQueue::shared().runReady();
        // Read before the session runs, so events that were queued at the start of this pass count
        // as work done.
        const bool hadEvents = !queue_.empty();
        const ModalResponse response = runModalSession(session);
        // A code from stopModalWithCode wins over the session's own response.
        if (stopCode_) {
            code = std::exchange(stopCode_, std::nullopt);
        } else if (response != ModalResponse::continueSession) {
            code = static_cast<long>(response);
        } else if (terminating_) {
            code = static_cast<long>(ModalResponse::abort);
        } else if (ran == 0 && !hadEvents) {
            // If idle time could pass on a virtual clock, timers may now be due, so the loop goes
            // round again.
            if (VirtualClock::passIdleTime(RunLoop::distantFuture)) continue;
            // Under a virtual clock no real input can arrive, so an idle run that could pass no
            // time would loop forever; it ends with abort instead.
            if (clock().isVirtual()) {
                UnifiedLog::write(LogType::Error,
                                  "A modal window waited for input that never came");
                code = static_cast<long>(ModalResponse::abort);
            } else {
                // The person takes their time; input and timers wake the wait.
                MainQueue::shared().waitForWork(kLongestWait);
            }
        }
    }
    endModalSession(session);
    // Puts back the outer run's pending code, so a nested run neither uses it up nor drops it.
    stopCode_ = outerCode;
    return *code;
}

void Application::stopModalWithCode(long code) {
    assertMainThread();
    // The modal loop takes this on its next check, ahead of the session's response.
    stopCode_ = code;
    stopModal();
}

}  // namespace zelvana::platform
