/*
 * Holds the main thread's work: async appends to a FIFO ready deque, and asyncAfter files work in
 * a set ordered by deadline on the clock's uptime, then by sequence. moveDueWork, always called
 * with the mutex held, moves due delayed items onto the end of the ready deque. runPending and
 * runReady take items one at a time and release the mutex before performing them, so tasks can
 * queue more work; cancelled items are dropped and not counted. waitForWork and wakeUp share the
 * condition variable, and nextDeadline and hasDueWork let the run loop and the virtual clock
 * decide whether to wait or jump.
 */
#include "platform/dispatch/MainQueue.hpp"

#include <algorithm>
#include <chrono>
#include <future>

namespace zelvana::platform {

MainQueue& MainQueue::shared() {
    static MainQueue* instance = new MainQueue();  // lives until exit, queues may outlive statics
    return *instance;
}

// Notifies after the lock is released, so a woken waiter does not block on it at once.
void MainQueue::async(Task task) {
    {
        std::lock_guard lock(mutex_);
        ready_.push_back(std::make_shared<WorkItem>(std::move(task)));
    }
    wake_.notify_all();
}

void MainQueue::sync(const Task& task) {
    // On the main thread the task runs inline, since waiting for the main loop from the main
    // thread would never end.
    if (isMainThread()) {
        CurrentScope scope(this);
        task();
        return;
    }
    // Another thread waits until the main loop has run the task.
    std::promise<void> done;
    async([&] {
        task();
        done.set_value();
    });
    // Marks this thread as blocked on the main thread while it waits.
    const MainWaitScope waiting;
    done.get_future().wait();
}

std::shared_ptr<WorkItem> MainQueue::asyncAfter(TimeInterval delay, Task task) {
    auto item = std::make_shared<WorkItem>(std::move(task));
    {
        std::lock_guard lock(mutex_);
        // Negative delays count as zero: with delay -5 at uptime 100, the deadline is 100 and the
        // work is due at the next moveDueWork.
        const TimeInterval deadline = clock().uptime() + (delay > 0 ? delay : 0);
        // The sequence breaks ties, so items with equal deadlines run in the order they were
        // queued.
        delayed_.insert(Delayed{deadline, nextSequence_++, item});
        // Ends any wait timed for a later deadline so it is timed again.
        ++delayedGeneration_;
    }
    wake_.notify_all();
    return item;
}

void MainQueue::moveDueWork() {
    const TimeInterval now = clock().uptime();
    // Cancelled items are moved as well; the run methods skip them.
    while (!delayed_.empty() && delayed_.begin()->deadline <= now) {
        ready_.push_back(delayed_.begin()->item);
        delayed_.erase(delayed_.begin());
    }
}

int MainQueue::runPending() {
    int count = 0;
    CurrentScope scope(this);
    // Loops until the ready deque is empty, so work queued by a task, or falling due while one
    // runs, also runs in this call.
    for (;;) {
        std::shared_ptr<WorkItem> item;
        {
            std::lock_guard lock(mutex_);
            moveDueWork();
            if (ready_.empty()) return count;
            item = std::move(ready_.front());
            ready_.pop_front();
        }
        if (!item->isCancelled()) {
            item->perform();
            ++count;
        }
    }
}

// Counts the ready items once, after a single move of due work, so only what was ready at the
// start runs.
int MainQueue::runReady() {
    std::size_t left = 0;
    {
        std::lock_guard lock(mutex_);
        moveDueWork();
        left = ready_.size();
    }
    int count = 0;
    CurrentScope scope(this);
    // Items queued during this pass stay in the deque for the next call.
    for (; left > 0; --left) {
        std::shared_ptr<WorkItem> item;
        {
            std::lock_guard lock(mutex_);
            if (ready_.empty()) break;
            item = std::move(ready_.front());
            ready_.pop_front();
        }
        if (!item->isCancelled()) {
            item->perform();
            ++count;
        }
    }
    return count;
}

// Skips cancelled items, so a cancelled timer does not set the next deadline.
std::optional<TimeInterval> MainQueue::liveDeadline() const {
    for (const auto& delayed : delayed_) {
        if (!delayed.item->isCancelled()) return delayed.deadline;
    }
    return std::nullopt;
}

std::optional<TimeInterval> MainQueue::nextDeadline() const {
    std::lock_guard lock(mutex_);
    return liveDeadline();
}

bool MainQueue::hasDueWork() const {
    std::lock_guard lock(mutex_);
    if (!ready_.empty()) return true;
    const auto deadline = liveDeadline();
    return deadline && *deadline <= clock().uptime();
}

void MainQueue::waitForWork(TimeInterval timeout) {
    std::unique_lock lock(mutex_);
    // With a real clock the wait is cut to the first deadline, for example a timeout of 1.0 with a
    // deadline 0.3 s away waits 0.3 s. A virtual clock does not move while waiting, so its
    // deadlines do not shorten the wait.
    if (!delayed_.empty() && !clock().isVirtual()) {
        timeout = std::min(timeout, delayed_.begin()->deadline - clock().uptime());
    }
    // A past deadline gives a timeout at or below zero and returns at once, without blocking.
    if (timeout <= 0) return;
    const std::uint64_t generation = delayedGeneration_;
    wake_.wait_for(lock, std::chrono::duration<double>(timeout),
                   [&] { return woken_ || !ready_.empty() || delayedGeneration_ != generation; });
    // Cleared after every wait, so one wakeUp ends at most one wait.
    woken_ = false;
}

void MainQueue::wakeUp() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_all();
}

}  // namespace zelvana::platform
