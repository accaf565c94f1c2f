/*
 * Runs loops for the main thread and for other threads. The main loop hands queued work to
 * MainQueue, waits on that queue, and lets a virtual clock that moves when idle jump where it
 * would wait; any other thread lazily gets its own loop that waits on its State's condition
 * variable. Observers and sources are stored per mode; a mode in the common set also sees items
 * added under kCFRunLoopCommonModes, and itemsOf copies them under the mutex so callbacks run
 * unlocked. A turn notifies observers and fires signalled sources, repeating while any stay
 * signalled. Sources hold weak references to the loops that contain them so signal can wake each
 * one, and Timer is built on the main queue's delayed work.
 */
#include "platform/dispatch/RunLoop.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <set>
#include <vector>

#include "platform/dispatch/MainQueue.hpp"

namespace zelvana::platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Guards against a source that signals itself forever.
constexpr int kMaxPassesPerTurn = 1000;

// Keeps each table free of duplicates, so adding an item twice does nothing.
template <typename T>
void addOnce(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <typename T>
void removeItem(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
    // Removes every copy of the item; the list is unchanged if it is absent.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

template <typename T>
bool containsItem(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// Returns a shared_ptr because loops hold observers by shared_ptr and subscriptions hold them by
// weak_ptr.
std::shared_ptr<RunLoopObserver> RunLoopObserver::create(RunLoopActivities activities, bool repeats,
                                                         int order, Callback callback) {
    return std::shared_ptr<RunLoopObserver>(
        new RunLoopObserver(activities, repeats, order, std::move(callback)));
}

RunLoopObserver::RunLoopObserver(RunLoopActivities activities, bool repeats, int order,
                                 Callback callback)
    : activities_(activities), repeats_(repeats), order_(order), callback_(std::move(callback)) {}

void RunLoopObserver::notify(RunLoopActivity activity) {
    // Ignores activities the observer did not ask for.
    if (!valid_ || !activities_.contains(activity)) return;
    // A one-shot observer is invalidated before its callback, so a callback that runs the loop
    // again is not notified a second time.
    if (!repeats_) valid_ = false;
    if (callback_) callback_(*this, activity);
}

std::shared_ptr<RunLoopSource> RunLoopSource::create(int order, Perform perform) {
    return std::shared_ptr<RunLoopSource>(new RunLoopSource(order, std::move(perform)));
}

// Marks the source and wakes every live loop holding it; the main loop goes through
// RunLoop::main().wakeUp.
void RunLoopSource::signal() {
    if (!valid_) return;
    signalled_ = true;
    const auto loops = runLoops();
    bool heldByMain = false;
    for (const auto& loop : loops) {
        if (loop->isMain()) {
            heldByMain = true;
        } else {
            loop->wakeUp();
        }
    }
    // A source in no loop still wakes the main loop.
    if (heldByMain || loops.empty()) RunLoop::main().wakeUp();
}

void RunLoopSource::fire() {
    // Cleared before perform, so a perform that signals again is seen on the next pass of the
    // turn.
    signalled_ = false;
    if (valid_ && perform_) perform_();
}

std::vector<std::shared_ptr<RunLoop>> RunLoopSource::runLoops() const {
    std::lock_guard lock(loopsMutex_);
    std::vector<std::shared_ptr<RunLoop>> loops;
    // Expired loops are left out of the copy.
    for (const auto& weak : loops_) {
        if (auto loop = weak.lock()) loops.push_back(std::move(loop));
    }
    return loops;
}

void RunLoopSource::attach(const std::shared_ptr<RunLoop>& loop) {
    std::lock_guard lock(loopsMutex_);
    for (const auto& weak : loops_) {
        // A loop is recorded only once, however many modes hold the source.
        if (weak.lock() == loop) return;
    }
    loops_.push_back(loop);
}

void RunLoopSource::detach(const RunLoop* loop) {
    std::lock_guard lock(loopsMutex_);
    std::erase_if(loops_, [loop](const std::weak_ptr<RunLoop>& weak) {
        const auto held = weak.lock();
        // Also prunes weak references whose loop is gone.
        return !held || held.get() == loop;
    });
}

// Shared by all the loop's methods: the mode stack, the per-mode tables, and the flags for depth,
// stopping and waking.
struct RunLoop::State {
    // Guards the tables and the modes; never held while calling out.
    mutable std::mutex mutex;
    std::vector<RunLoopMode> modes;
    // Items added under kCFRunLoopCommonModes are seen in each of these modes.
    std::set<RunLoopMode> commonModes{kCFRunLoopDefaultMode, kEventTrackingRunLoopMode};
    std::map<RunLoopMode, std::vector<std::shared_ptr<RunLoopObserver>>> observers;
    std::map<RunLoopMode, std::vector<std::shared_ptr<RunLoopSource>>> sources;
    // Above zero while a turn runs; the main loop's wakeUp then does nothing, since the turn looks
    // again itself.
    int turnDepth = 0;
    // Counts nested runInMode calls on the main loop, so wakeUp knows a run is waiting on the
    // queue.
    int blockingDepth = 0;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> running{false};
    // A thread's own loop waits on this until woken.
    std::condition_variable wake;
    bool woken = false;

    // The items added to `mode` itself and, for a common mode, to the
    // common modes; sorted by order, stable among equal orders.
    template <typename T>
    std::vector<std::shared_ptr<T>> itemsOf(
        std::map<RunLoopMode, std::vector<std::shared_ptr<T>>>& table, const RunLoopMode& mode) {
        std::vector<std::shared_ptr<T>> items;
        {
            std::lock_guard lock(mutex);
            // Copied under the lock; callbacks then run on the copy, so they may add or remove
            // items safely.
            items = table[mode];
            if (commonModes.count(mode) != 0) {
                for (const auto& item : table[kCFRunLoopCommonModes]) addOnce(items, item);
            }
        }
        // Stable, so equal orders keep their adding order: orders 2, 1, 1 become 1, 1, 2 with the
        // two 1s as added.
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return a->order() < b->order(); });
        return items;
    }

    void notify(const RunLoopMode& mode, RunLoopActivity activity) {
        for (const auto& observer : itemsOf(observers, mode)) {
            // Skips observers invalidated since the copy was taken, such as one-shot observers
            // that already fired.
            if (observer->isValid()) observer->notify(activity);
        }
    }

    bool anySignalled(const RunLoopMode& mode) {
        for (const auto& source : itemsOf(sources, mode)) {
            if (source->isValid() && source->isSignalled()) return true;
        }
        return false;
    }

    // Fires the signalled sources; returns how many fired.
    int fireSignalled(const RunLoopMode& mode) {
        int fired = 0;
        for (const auto& source : itemsOf(sources, mode)) {
            if (!source->isValid() || !source->isSignalled()) continue;
            source->fire();
            ++fired;
        }
        return fired;
    }

    // Observers, then sources, again while sources signal each other.
    // Why a run ends after a turn that fired `fired` sources, when it does.
    std::optional<RunResult> endAfterTurn(int fired, bool returnAfterSourceHandled) {
        // The request is consumed here, so the next run does not stop at once.
        if (stopRequested.exchange(false)) return RunResult::stopped;
        // Only a run that asked to return after a source ends when one fired.
        if (returnAfterSourceHandled && fired > 0) return RunResult::handledSource;
        return std::nullopt;
    }

    int turn(const RunLoopMode& mode) {
        ++turnDepth;
        int fired = 0;
        // If source A fires and signals B, a second pass fires B; a source that signals itself
        // forever is cut off after 1000 passes.
        for (int pass = 0; pass < kMaxPassesPerTurn; ++pass) {
            notify(mode, RunLoopActivity::beforeTimers);
            notify(mode, RunLoopActivity::beforeSources);
            fired += fireSignalled(mode);
            if (!anySignalled(mode)) break;
        }
        --turnDepth;
        return fired;
    }

    void enter(const RunLoopMode& mode) {
        {
            std::lock_guard lock(mutex);
            modes.push_back(mode);
        }
        notify(mode, RunLoopActivity::entry);
    }

    // Does nothing when no mode has been entered; observers hear of the exit while the mode is
    // still current.
    void exit() {
        const auto mode = currentMode();
        if (!mode) return;
        notify(*mode, RunLoopActivity::exit);
        std::lock_guard lock(mutex);
        modes.pop_back();
    }

    std::optional<RunLoopMode> currentMode() const {
        std::lock_guard lock(mutex);
        if (modes.empty()) return std::nullopt;
        return modes.back();
    }

    bool isEmpty(const RunLoopMode& mode) {
        // A common mode never counts as empty, so a run in it does not finish at once.
        return !isCommon(mode) && itemsOf(observers, mode).empty() &&
               itemsOf(sources, mode).empty();
    }

    bool isCommon(const RunLoopMode& mode) const {
        std::lock_guard lock(mutex);
        return commonModes.count(mode) != 0;
    }

    // A thread's own loop: waits until woken, stopped or `deadline`.
    void waitForWake(SteadyClock::time_point deadline) {
        std::unique_lock lock(mutex);
        // Ends on a stop as well as on a wake; a timeout simply returns.
        wake.wait_until(lock, deadline, [&] { return woken || stopRequested.load(); });
        woken = false;
    }

    void wakeOwnThread() {
        {
            std::lock_guard lock(mutex);
            woken = true;
        }
        wake.notify_all();
    }
};

namespace {

// The calling thread's own loop, when it is not the main thread.
thread_local std::shared_ptr<RunLoop> tThreadLoop;

// Seconds are clamped to the range 0 to 1e6, so distantFuture becomes 1e6 s from now and a
// negative value means now.
SteadyClock::time_point deadlineAfter(TimeInterval seconds) {
    // Far deadlines are capped so the arithmetic cannot overflow.
    const TimeInterval capped = std::clamp(seconds, 0.0, 1.0e6);
    return SteadyClock::now() +
           std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(capped));
}

}  // namespace

RunLoop::RunLoop() : state_(std::make_unique<State>()) {}

RunLoop::~RunLoop() = default;

RunLoop& RunLoop::main() {
    // Never destroyed: statics that outlive this one may still signal it.
    static auto* instance = new std::shared_ptr<RunLoop>(new RunLoop());
    return **instance;
}

RunLoop& RunLoop::current() {
    if (isMainThread()) return main();
    // Created the first time a thread asks, and kept per thread.
    if (!tThreadLoop) tThreadLoop = std::shared_ptr<RunLoop>(new RunLoop());
    return *tThreadLoop;
}

bool RunLoop::isMain() const {
    return this == &main();
}

RunLoop::State& RunLoop::state() const {
    return *state_;
}

void RunLoop::run() {
    // Another thread's run repeats runInMode until it is stopped or has no source left; a timeout
    // just starts another run.
    if (!isMain()) {
        while (true) {
            const auto result = runInMode(kCFRunLoopDefaultMode, distantFuture, false);
            if (result == RunResult::stopped || result == RunResult::finished) return;
        }
    }
    // A timeout of -1 means none: the main loop runs until it is stopped.
    runUntil([] { return false; }, -1);
}

bool RunLoop::runUntil(const std::function<bool()>& done, TimeInterval timeout) {
    if (!isMain()) return runOwnUntil(done, timeout);
    auto& queue = MainQueue::shared();
    auto& loop = state();
    // Measured on a real clock, so a virtual clock's jumps do not use up the timeout.
    const TimeInterval start = RealClock().uptime();
    // A stop requested before this run does not end it.
    loop.stopRequested = false;
    loop.running = true;
    loop.enter(kCFRunLoopDefaultMode);
    bool finished = false;
    while (!loop.stopRequested) {
        turn();
        // Sources fire first, then the main queue runs until empty, in each round.
        queue.runPending();
        if ((finished = done())) break;
        // Waits are capped at one second, so done is checked at least that often.
        TimeInterval wait = 1.0;
        if (timeout >= 0) {
            // With start 100, timeout 5 and uptime 103.5, left is 1.5, so the wait stays at 1.0.
            const TimeInterval left = start + timeout - RealClock().uptime();
            if (left <= 0) break;
            wait = std::min(wait, left);
        }
        const RunLoopMode mode = currentMode().value_or(kCFRunLoopDefaultMode);
        loop.notify(mode, RunLoopActivity::beforeWaiting);
        // A clock that moves when idle jumps where a real one would wait.
        if (!VirtualClock::passIdleTime(distantFuture)) queue.waitForWork(wait);
        loop.notify(mode, RunLoopActivity::afterWaiting);
    }
    loop.exit();
    loop.running = false;
    loop.stopRequested = false;
    return finished;
}

bool RunLoop::runOwnUntil(const std::function<bool()>& done, TimeInterval timeout) {
    // A negative timeout means distantFuture, which deadlineAfter caps.
    const auto deadline = deadlineAfter(timeout < 0 ? distantFuture : timeout);
    while (!done()) {
        const auto left = std::chrono::duration<double>(deadline - SteadyClock::now()).count();
        if (left <= 0) return false;
        const auto result = runInMode(kCFRunLoopDefaultMode, left, true);
        // When stopped or out of sources, the result is whatever done says at that moment.
        if (result == RunResult::stopped || result == RunResult::finished) return done();
    }
    return true;
}

RunLoop::RunResult RunLoop::runInMode(const RunLoopMode& mode, TimeInterval seconds,
                                      bool returnAfterSourceHandled) {
    if (!isMain()) return runOwnInMode(mode, seconds, returnAfterSourceHandled);
    auto& loop = state();
    // A mode that is not common and has nothing in it returns finished without entering.
    if (loop.isEmpty(mode)) return RunResult::finished;
    auto& queue = MainQueue::shared();
    // Only common modes run the main queue's work; in any other mode that work waits until the run
    // ends.
    const bool common = isCommonMode(mode);
    // Uses the process clock, so a virtual clock decides when this run times out.
    const TimeInterval deadline = clock().uptime() + std::max(seconds, 0.0);
    loop.stopRequested = false;
    ++loop.blockingDepth;
    loop.enter(mode);
    RunResult result = RunResult::timedOut;
    for (;;) {
        const int fired = loop.turn(mode);
        const int ran = common ? queue.runPending() : 0;
        if (const auto end = loop.endAfterTurn(fired, returnAfterSourceHandled)) {
            result = *end;
            break;
        }
        const TimeInterval left = deadline - clock().uptime();
        if (left <= 0) break;
        // With a virtual clock and nothing run, a clock moved only by tests would never reach the
        // deadline, so the run ends.
        if (clock().isVirtual() && fired == 0 && ran == 0) {
            // A clock that moves when idle runs the mode's time out as well;
            // its jump stands for the wait, so observers hear of it as one.
            if (!clock().movesWhenIdle()) break;
            loop.notify(mode, RunLoopActivity::beforeWaiting);
            const bool due = VirtualClock::passIdleTime(deadline);
            loop.notify(mode, RunLoopActivity::afterWaiting);
            // Work fell due within the deadline: turn again.
            if (due) continue;
            break;
        }
        loop.notify(mode, RunLoopActivity::beforeWaiting);
        // With a virtual clock, a timeout of zero returns at once.
        queue.waitForWork(clock().isVirtual() ? 0 : left);
        loop.notify(mode, RunLoopActivity::afterWaiting);
    }
    loop.exit();
    --loop.blockingDepth;
    return result;
}

RunLoop::RunResult RunLoop::runOwnInMode(const RunLoopMode& mode, TimeInterval seconds,
                                         bool returnAfterSourceHandled) {
    auto& loop = state();
    const auto deadline = deadlineAfter(seconds);
    // Only the outermost run clears running, so nested runs leave it set.
    const bool outermost = !loop.running.exchange(true);
    loop.enter(mode);
    RunResult result = RunResult::timedOut;
    for (;;) {
        const int fired = loop.turn(mode);
        if (const auto end = loop.endAfterTurn(fired, returnAfterSourceHandled)) {
            result = *end;
            break;
        }
        // A loop with no sources in this mode has nothing to wait for.
        if (loop.itemsOf(loop.sources, mode).empty()) {
            result = RunResult::finished;
            break;
        }
        if (SteadyClock::now() >= deadline) break;
        loop.notify(mode, RunLoopActivity::beforeWaiting);
        loop.waitForWake(deadline);
        loop.notify(mode, RunLoopActivity::afterWaiting);
    }
    loop.exit();
    if (outermost) loop.running = false;
    return result;
}

void RunLoop::stop() {
    auto& loop = state();
    if (isMain()) {
        // The main loop waits on the queue, so waking the queue lets it see the stop.
        loop.stopRequested = true;
        MainQueue::shared().wakeUp();
        return;
    }
    {
        // Set under the mutex so a waiter that has just checked its predicate cannot miss the
        // notify.
        std::lock_guard lock(loop.mutex);
        loop.stopRequested = true;
    }
    loop.wake.notify_all();
}

int RunLoop::runPending() {
    // On the main thread this runs queued work; elsewhere it runs one turn in the current mode.
    if (isMain()) return MainQueue::shared().runPending();
    return state().turn(currentMode().value_or(kCFRunLoopDefaultMode));
}

bool RunLoop::isRunning() const {
    return state().running;
}

void RunLoop::enterMode(const RunLoopMode& mode) {
    auto& loop = state();
    loop.enter(mode);
    // A source signalled before the mode was entered still gets a turn.
    if (loop.anySignalled(mode)) wakeUp();
}

void RunLoop::exitMode() {
    state().exit();
}

std::optional<RunLoopMode> RunLoop::currentMode() const {
    return state().currentMode();
}

void RunLoop::addCommonMode(const RunLoopMode& mode) {
    auto& loop = state();
    std::lock_guard lock(loop.mutex);
    loop.commonModes.insert(mode);
}

bool RunLoop::isCommonMode(const RunLoopMode& mode) const {
    return state().isCommon(mode);
}

Subscription RunLoop::addObserver(const std::shared_ptr<RunLoopObserver>& observer,
                                  const RunLoopMode& mode) {
    // A missing or invalid observer gives an empty subscription.
    if (!observer || !observer->isValid()) return {};
    auto& loop = state();
    {
        std::lock_guard lock(loop.mutex);
        addOnce(loop.observers[mode], observer);
    }
    // Holds only weak references, so the subscription keeps neither alive and does nothing once
    // either is gone.
    return Subscription([loop = std::weak_ptr<RunLoop>(shared_from_this()),
                         weakObserver = std::weak_ptr<RunLoopObserver>(observer), mode] {
        const auto self = loop.lock();
        const auto observer = weakObserver.lock();
        if (!self || !observer) return;
        auto& state = self->state();
        std::lock_guard lock(state.mutex);
        removeItem(state.observers[mode], observer);
    });
}

bool RunLoop::containsObserver(const std::shared_ptr<RunLoopObserver>& observer,
                               const RunLoopMode& mode) const {
    auto& loop = state();
    std::lock_guard lock(loop.mutex);
    // A common mode also matches items added under kCFRunLoopCommonModes.
    return containsItem(loop.observers[mode], observer) ||
           (loop.commonModes.count(mode) != 0 &&
            containsItem(loop.observers[kCFRunLoopCommonModes], observer));
}

void RunLoop::addSource(const std::shared_ptr<RunLoopSource>& source, const RunLoopMode& mode) {
    if (!source || !source->isValid()) return;
    auto& loop = state();
    {
        std::lock_guard lock(loop.mutex);
        addOnce(loop.sources[mode], source);
    }
    // Recorded on the source so that signal can wake this loop.
    source->attach(shared_from_this());
    // A source signalled before it was added still wakes its new loop.
    if (!isMain() && source->isSignalled()) wakeUp();
}

void RunLoop::removeSource(const std::shared_ptr<RunLoopSource>& source, const RunLoopMode& mode) {
    if (!source) return;
    auto& loop = state();
    bool stillHeld = false;
    {
        std::lock_guard lock(loop.mutex);
        removeItem(loop.sources[mode], source);
        // The source is detached only when no mode of this loop still holds it.
        for (const auto& [heldMode, list] : loop.sources) {
            stillHeld = stillHeld || containsItem(list, source);
        }
    }
    if (!stillHeld) source->detach(this);
    // A waiting loop may have no source left: let it look.
    if (!isMain()) wakeUp();
}

bool RunLoop::containsSource(const std::shared_ptr<RunLoopSource>& source,
                             const RunLoopMode& mode) const {
    auto& loop = state();
    std::lock_guard lock(loop.mutex);
    return containsItem(loop.sources[mode], source) ||
           (loop.commonModes.count(mode) != 0 &&
            containsItem(loop.sources[kCFRunLoopCommonModes], source));
}

void RunLoop::wakeUp() {
    auto& loop = state();
    if (!isMain()) {
        loop.wakeOwnThread();
        return;
    }
    // The main loop's turn under way checks signalled sources again before it ends.
    if (loop.turnDepth > 0) return;  // the turn under way looks again
    // A running or blocked main loop is waiting on the queue, so waking the queue is enough.
    if (loop.running || loop.blockingDepth > 0) {
        MainQueue::shared().wakeUp();
        return;
    }
    // With no main run under way, the turn runs right here, on the calling thread.
    turn();
}

bool RunLoop::hasSignalledSource() const {
    return state().anySignalled(currentMode().value_or(kCFRunLoopDefaultMode));
}

void RunLoop::turn() {
    state().turn(currentMode().value_or(kCFRunLoopDefaultMode));
}

void RunLoop::resetForTesting() {
    auto& loop = state();
    std::vector<std::shared_ptr<RunLoopSource>> held;
    {
        std::lock_guard lock(loop.mutex);
        // Sources are collected under the lock and detached after it is released, as detach takes
        // the source's own mutex.
        for (const auto& [mode, list] : loop.sources)
            held.insert(held.end(), list.begin(), list.end());
        loop.modes.clear();
        loop.commonModes = {kCFRunLoopDefaultMode, kEventTrackingRunLoopMode};
        loop.observers.clear();
        loop.sources.clear();
    }
    for (const auto& source : held) source->detach(this);
}

Subscription Timer::scheduled(TimeInterval interval, Repeats repeats,
                              std::function<void(Timer&)> block) {
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(block)));
    // The weak self lets schedule hand the queued task a strong reference; the subscription only
    // invalidates.
    timer->self_ = timer;
    timer->schedule();
    return Subscription([weak = timer->self_] {
        if (auto timer = weak.lock()) timer->invalidate();
    });
}

// A repeating timer that is always due would never let the loop finish a turn,
// so intervals are at least a tenth of a millisecond, as the system's are.
Timer::Timer(TimeInterval interval, Repeats repeats, std::function<void(Timer&)> block)
    : interval_(std::max(interval, 0.0001)), repeats_(repeats), block_(std::move(block)) {}

Timer::~Timer() {
    // Cancels work still queued, so it cannot run.
    if (pending_) pending_->cancel();
}

void Timer::schedule() {
    // The queued work keeps the timer alive while it is scheduled, as a run
    // loop retains its timers.
    pending_ = mainQueue().asyncAfter(interval_, [timer = self_.lock()] {
        // Cleared first, so the block can invalidate or reschedule without cancelling the item
        // that is running.
        timer->pending_.reset();
        if (!timer->valid_) return;
        timer->block_(*timer);
        // A block that invalidated its timer stops it from repeating.
        if (!timer->valid_) return;
        if (timer->repeats_ == Repeats::yes) {
            // The next deadline counts from when the block ends: interval 1 and a block ending at
            // uptime 11.2 give a next deadline of 12.2.
            timer->schedule();
        } else {
            timer->valid_ = false;
        }
    });
}

void Timer::invalidate() {
    valid_ = false;
    // Cancels the queued item, so the timer does not fire again.
    if (pending_) {
        pending_->cancel();
        pending_.reset();
    }
}

}  // namespace zelvana::platform
