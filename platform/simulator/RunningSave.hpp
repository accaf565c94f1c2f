#pragma once

#include <functional>
#include <memory>

#include "platform/core/Weak.hpp"
#include "platform/dispatch/Queue.hpp"

namespace zelvana::platform {

// A file the system keeps for the next launch, saved again soon after what it
// holds changes while the application runs, as the system saves restorable
// state shortly after it is invalidated: the changes of a moment make one
// save, so a process killed at any moment leaves what it was a moment before.
// Main thread only.
class RunningSave {
public:
    // Long enough to gather the changes of one reconfiguration or refresh.
    static constexpr TimeInterval delay = 0.1;

    explicit RunningSave(std::function<void()> save) : save_(std::move(save)) {}
    RunningSave(const RunningSave&) = delete;
    RunningSave& operator=(const RunningSave&) = delete;

    // From the launch on, changes are saved.
    void start() { running_ = true; }
    // Drops a pending save; none is made until started again.
    void stop();
    bool isRunning() const { return running_; }
    // Saves `delay` seconds from now, unless a save is already on its way.
    void changed();

private:
    std::function<void()> save_;
    bool running_ = false;
    std::shared_ptr<WorkItem> pending_;
    WeakFactory<RunningSave> weak_{this};
};

}  // namespace zelvana::platform
