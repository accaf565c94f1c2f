#pragma once

#include <memory>
#include <vector>

#include "Zelvana/FileSystemMonitor.hpp"
#include "Zelvana/SpacesPlist.hpp"
#include "platform/core/Subscription.hpp"
#include "platform/dispatch/Clock.hpp"

namespace zelvana::core {

// Reads the spaces preference file again when its monitor reports a plain
// modification, and posts "plistUpdated" with what it read when the file
// describes as many displays as are attached. Nothing starts its monitor
// unless `start` is called. Main thread only.
class SpacesPlistObserver final : public FileSystemMonitorDelegate {
public:
    // Seconds the monitor's stream gathers events before delivering them.
    static constexpr platform::TimeInterval latency = 0.5;
    // Kept for a retry of a file out of step with the displays, which
    // nothing schedules: an update only ends and recounts it.
    static constexpr int maxRetries = 10;

    SpacesPlistObserver();

    // Makes itself the monitor's delegate and watches the file; false when
    // its folder cannot be watched.
    bool start();

    // Rereads when some event's flags are exactly a modification; flags that
    // combine it with other bits do not count, and an empty batch does nothing.
    void filesChanged(const std::vector<FileEvent>& events) override;
    // Reads the file, writes "<monitors>:<screens>" to standard output and
    // posts "plistUpdated" when the two counts agree; a file out of step
    // is left as it is, not read again.
    void reread();

    const SpacesPlist& spacesPlist() const { return spacesPlist_; }
    FileSystemMonitor& fileSystemMonitor() { return *fileSystemMonitor_; }

private:
    platform::Subscription timer_;
    int attemptCount_ = 0;
    SpacesPlist spacesPlist_;
    std::unique_ptr<FileSystemMonitor> fileSystemMonitor_;
};

}  // namespace zelvana::core
