#include "platform/foundation/SaveQueue.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/dispatch/Queue.hpp"

namespace zelvana::platform::SaveQueue {

namespace {

constexpr TimeInterval kFirstWait = 0.25;
constexpr TimeInterval kLongestWait = 1.0;
constexpr std::size_t kMostHeld = 256;

struct Entry {
    std::string file;
    Write write;
};

// Made once and never destroyed, so the work it queues may hold `this`.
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

    void flush() {
        drain();
        if (holding_) queue_.sync([this] { landHeld(); });
    }

    void reset() {
        drain();
        queue_.sync([this] {
            held_.clear();
            holding_ = false;
            ++fault_;
        });
    }

private:
    // The rest runs on the writer's thread.
    void runOldest() {
        Entry next;
        {
            std::lock_guard guard(lock_);
            next = std::move(waiting_.front());
            waiting_.pop_front();
        }
        if (!held_.empty()) return hold(std::move(next));
        if (next.write()) return;
        held_.push_back(std::move(next));
        holding_ = true;
        ++fault_;
        wait_ = kFirstWait;
        retryLater();
    }

    void hold(Entry entry) {
        auto& newest = held_.back();
        if (newest.file != entry.file) {
            held_.push_back(std::move(entry));
            if (held_.size() > kMostHeld) fold();
            return;
        }
        newest.write = std::move(entry.write);
        // A new write of the failing file, with nothing behind it.
        if (held_.size() == 1) landHeld();
    }

    // Runs the held writes in order, until one fails; true when all landed.
    bool landHeld() {
        while (!held_.empty()) {
            if (!held_.front().write()) return false;
            held_.pop_front();
            // The next failure is a fault of its own.
            wait_ = kFirstWait;
        }
        holding_ = false;
        return true;
    }

    void retryLater() {
        queue_.asyncAfter(wait_, [this, fault = fault_] {
            if (fault != fault_ || held_.empty() || landHeld()) return;
            retryLater();
        });
        wait_ = std::min(wait_ * 2, kLongestWait);
    }

    // Each file's newest write, in the place of its first.
    void fold() {
        std::deque<Entry> folded;
        for (auto& entry : held_) {
            auto same = std::find_if(folded.begin(), folded.end(),
                                     [&](const Entry& kept) { return kept.file == entry.file; });
            if (same == folded.end()) {
                folded.push_back(std::move(entry));
            } else {
                same->write = std::move(entry.write);
            }
        }
        held_ = std::move(folded);
    }

    std::mutex lock_;
    // One entry per task queued on `queue_`, in the same order.
    std::deque<Entry> waiting_;
    // The failing write first, then those it holds, in the order queued.
    std::deque<Entry> held_;
    // Counts faults, so that a retry meant for one that is over does nothing.
    std::uint64_t fault_ = 0;
    // Read at exit, without the writer's thread.
    std::atomic<bool> holding_ = false;
    TimeInterval wait_ = kFirstWait;
    SerialQueue queue_{"SaveQueue"};
};

// Never destroyed, as a write may be queued while statics go; what is queued
// by the time the process exits is written first.
Writer& writer() {
    static auto* shared = [] {
        auto* made = new Writer();
        // Nothing retries later: the failing write has its last try now.
        std::atexit([] { writer().flush(); });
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

void flush() {
    writer().flush();
}

void resetForTesting() {
    writer().reset();
}

}  // namespace zelvana::platform::SaveQueue
