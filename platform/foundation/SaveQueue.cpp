#include "platform/foundation/SaveQueue.hpp"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dispatch/Queue.hpp"

namespace zelvana::platform::SaveQueue {

namespace {

struct Entry {
    std::string file;
    Write write;
};

class Writer {
public:
    void queue(const std::string& file, Write write) {
        std::lock_guard guard(lock_);
        if (!waiting_.empty() && waiting_.back().file == file) {
            waiting_.back().write = std::move(write);
            return;
        }
        waiting_.push_back({file, std::move(write)});
        queue_.async([this] { runOldest(); });
    }

    void drain() { queue_.drain(); }

    void reset() {
        drain();
        queue_.sync([this] {
            failing_.reset();
            held_.clear();
        });
    }

private:
    void runOldest() {
        Entry next;
        {
            std::lock_guard guard(lock_);
            next = std::move(waiting_.front());
            waiting_.pop_front();
        }
        run(std::move(next));
    }

    // On the writer's thread.
    void run(Entry entry) {
        if (failing_ && entry.file != *failing_) return hold(std::move(entry));
        if (!entry.write()) {
            failing_ = entry.file;
            return;
        }
        if (!std::exchange(failing_, std::nullopt)) return;
        for (auto& held : std::exchange(held_, {})) run(std::move(held));
    }

    // The newest write of each file, in the order of the newest.
    void hold(Entry entry) {
        std::erase_if(held_, [&](const Entry& held) { return held.file == entry.file; });
        held_.push_back(std::move(entry));
    }

    std::mutex lock_;
    // One entry per task queued on `queue_`, in the same order.
    std::deque<Entry> waiting_;
    // Only the writer's thread touches these.
    std::optional<std::string> failing_;
    std::vector<Entry> held_;
    SerialQueue queue_{"SaveQueue"};
};

// Never destroyed, as a write may be queued while statics go; what is queued
// by the time the process exits is written first.
Writer& writer() {
    static auto* shared = [] {
        auto* made = new Writer();
        std::atexit([] { writer().drain(); });
        return made;
    }();
    return *shared;
}

}  // namespace

void write(const std::string& file, Write write) {
    writer().queue(file, std::move(write));
}

void drain() {
    writer().drain();
}

void resetForTesting() {
    writer().reset();
}

}  // namespace zelvana::platform::SaveQueue
