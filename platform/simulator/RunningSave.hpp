#pragma once

#include <functional>
#include <memory>

#include "platform/core/Weak.hpp"
#include "platform/dispatch/Queue.hpp"

namespace zelvana::platform {

// A file the system keeps for the next launch, saved again as soon as the
// main queue is done with what changed it while the application runs: the
// changes of one turn (a reconfiguration, a refresh) make one save, queued
// beside the application's own saves of that moment, so that a process killed
// at any moment leaves files that agree with each other. Main thread only.
class RunningSave {
public:
    explicit RunningSave(std::function<void()> save) : save_(std::move(save)) {}
    RunningSave(const RunningSave&) = delete;
    RunningSave& operator=(const RunningSave&) = delete;

    // From the launch on, changes are saved.
    void start() { running_ = true; }
    // Drops a pending save; none is made until started again.
    void stop();
    bool isRunning() const { return running_; }
    // Saves once this turn of the main queue is done, unless a save is
    // already on its way.
    void changed();

private:
    std::function<void()> save_;
    bool running_ = false;
    bool pending_ = false;
    WeakFactory<RunningSave> weak_{this};
};

}  // namespace zelvana::platform
