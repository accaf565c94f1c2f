/*
 * Tests for the dispatch layer: how delayed main-queue work follows a VirtualClock, how serial
 * queues order and drain work, how the main run loop serves calls from other threads, and how
 * Timer tokens control firing. While a VirtualClock object lives, platform::clock() reads it and
 * main-queue deadlines are reached by `advance`, which takes milliseconds. The clock can also be
 * built to move on its own when a run is idle. Tests that need real threads wait for them with
 * `drain`, `drainAllQueues` or a run of the main loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/Queue.hpp"
#include "platform/dispatch/RunLoop.hpp"

namespace zelvana::platform {
namespace {

TEST(VirtualClockTest, RunsDelayedWorkInDeadlineOrderFifoAmongEqualDeadlines) {
    VirtualClock clock;
    std::vector<std::string> ran;
    std::vector<TimeInterval> seenAt;
    const TimeInterval start = clock.uptime();
    // The inner closure copies `name`, because the argument dies when `record` returns; `ran`,
    // `seenAt` and `clock` are shared by reference.
    auto record = [&](std::string name) {
        return [&, name] {
            ran.push_back(name);
            seenAt.push_back(clock.uptime() - start);
        };
    };
    mainQueue().asyncAfter(0.3, record("c"));
    mainQueue().asyncAfter(0.1, record("a1"));
    mainQueue().asyncAfter(0.1, record("a2"));
    mainQueue().asyncAfter(0.2, record("b"));
    mainQueue().asyncAfter(5.0, record("late"));

    // 300 ms reaches the 0.3 deadline and stops there, so the uptime check below sees exactly 0.3
    // and "late", due at 5.0, still waits.
    clock.advance(300);
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "a2", "b", "c"}));
    ASSERT_EQ(seenAt.size(), 4u);
    EXPECT_DOUBLE_EQ(seenAt[0], 0.1);  // each runs with the clock at its own deadline
    EXPECT_DOUBLE_EQ(seenAt[2], 0.2);
    EXPECT_DOUBLE_EQ(seenAt[3], 0.3);
    EXPECT_DOUBLE_EQ(clock.uptime() - start, 0.3);

    // 10000 ms is 10 s, past the 5.0 deadline.
    clock.advance(10000);
    EXPECT_EQ(ran.back(), "late");
}

// The first item runs at 0.1 s and queues immediate work plus work due at 0.2 s. advance(150) runs
// the immediate work, and the remaining 50 ms reach 0.2 s.
TEST(VirtualClockTest, WorkQueuedByWorkRunsWhenItFallsDueWithinTheSameAdvance) {
    VirtualClock clock;
    std::vector<int> ran;
    mainQueue().asyncAfter(0.1, [&] {
        ran.push_back(1);
        mainQueue().async([&] { ran.push_back(2); });
        mainQueue().asyncAfter(0.1, [&] { ran.push_back(3); });
    });
    clock.advance(150);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    clock.advance(50);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// Work that re-queues itself `left` times before it answers on the main queue.
void answerAfterHops(SerialQueue& queue, int left, std::vector<std::string>& ran) {
    // With `left` at 1000, the answer comes only after 1000 items have run one by one on the
    // worker thread.
    if (left == 0) return mainQueue().async([&ran] { ran.push_back("answer"); });
    queue.async([&queue, left, &ran] { answerAfterHops(queue, left - 1, ran); });
}

// A run on a clock that moves when idle takes no real time, yet keeps the
// order real time gives: background work comes back before time moves on.
TEST(VirtualClockTest, MovingWhenIdleARunGoesFromDeadlineToDeadlineOnceOtherQueuesAreDone) {
    // The run jumps to 1 s, waits for all 1000 worker hops and the answer, and only then jumps on
    // to 3600 s.
    VirtualClock clock(1000.0, VirtualClock::Moves::whenIdle);
    SerialQueue worker("test.worker");
    std::vector<std::string> ran;
    const TimeInterval start = clock.uptime();
    mainQueue().asyncAfter(3600, [&] {
        ran.push_back("an hour");
        RunLoop::main().stop();
    });
    mainQueue().asyncAfter(1, [&] {
        ran.push_back("a second");
        answerAfterHops(worker, 1000, ran);
    });
    const auto began = std::chrono::steady_clock::now();
    // `done` never becomes true, so the run ends through the stop in the hour's item.
    RunLoop::main().runUntil([] { return false; }, 60.0);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    EXPECT_EQ(ran, (std::vector<std::string>{"a second", "answer", "an hour"}));
    // The clock stops at the last deadline it reached, which is exactly 3600 s after start.
    EXPECT_DOUBLE_EQ(clock.uptime() - start, 3600);
    EXPECT_LT(took.count(), 30.0) << "an hour of the clock is no hour of waiting";
}

TEST(VirtualClockTest, WallTimeAndCancellationFollowTheClock) {
    // The argument sets wall time, so now() begins at 1000.
    VirtualClock clock(1000.0);
    EXPECT_DOUBLE_EQ(platform::clock().now(), 1000.0);
    bool ran = false;
    auto item = mainQueue().asyncAfter(1.0, [&] { ran = true; });
    // Cancelling before the deadline keeps the block from running. The 2000 ms advance still moves
    // now() to 1002.
    item->cancel();
    clock.advance(2000);
    EXPECT_FALSE(ran);
    EXPECT_DOUBLE_EQ(platform::clock().now(), 1002.0);
}

// `fetched` outlives the VirtualClock's scope. Reading it afterwards must still give the value the
// clock had, 1000.
TEST(VirtualClockTest, RealClockReturnsWhenTheVirtualOneIsGoneAndAReaderStillHoldingItReadsOn) {
    const Clock* fetched = nullptr;
    {
        VirtualClock clock(1000);
        fetched = &platform::clock();
        EXPECT_TRUE(fetched->isVirtual());
    }
    EXPECT_FALSE(platform::clock().isVirtual());
    // A worker stamping a log line as a test ends: it must not read freed memory.
    EXPECT_DOUBLE_EQ(fetched->now(), 1000.0);
    // Wall time is seconds since 2001: after 2020 that is well over 6e8.
    EXPECT_GT(platform::clock().now(), 6e8);
}

TEST(SerialQueueTest, RunsWorkInOrderOnItsOwnThreadWithItsLabel) {
    SerialQueue queue("test-queue");
    std::vector<int> ran;
    std::optional<std::string> label;
    bool onMain = true;
    // The queue is serial, so the sync below returns only after all 100 items have run, and no
    // drain is needed.
    for (int i = 0; i < 100; ++i) queue.async([&ran, i] { ran.push_back(i); });
    queue.sync([&] {
        label = DispatchQueue::currentLabel();
        onMain = isMainThread();
    });
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_EQ(label, "test-queue");
    EXPECT_FALSE(onMain);
    EXPECT_TRUE(isMainThread());
    EXPECT_FALSE(DispatchQueue::currentLabel().has_value());
}

TEST(SerialQueueTest, SyncFromItsOwnQueueRunsInlineInsteadOfDeadlocking) {
    SerialQueue queue("reentrant");
    std::vector<std::string> steps;
    queue.sync([&] {
        steps.push_back("outer");
        // Here the nested sync targets the queue it already runs on.
        queue.sync([&] { steps.push_back("inner"); });
        steps.push_back("after");
    });
    EXPECT_EQ(steps, (std::vector<std::string>{"outer", "inner", "after"}));
}

TEST(SerialQueueTest, AQueueReleasedByItsOwnWorkShutsDownCleanly) {
    auto queue = std::make_shared<SerialQueue>("self-releasing");
    std::atomic<bool> released{false};
    queue->async([&queue, &released] {
        // Dropping the last owner here means the queue is destroyed on its own thread.
        // drainAllQueues must still return afterwards.
        queue.reset();  // the last owner lets go from inside the queue's own work
        released = true;
    });
    while (!released) std::this_thread::yield();
    drainAllQueues();
    EXPECT_EQ(queue, nullptr);
}

TEST(SerialQueueTest, DrainAllQueuesWaitsForWorkQueuedOnEveryQueue) {
    SerialQueue first("first");
    SerialQueue second("second");
    std::atomic<int> count{0};
    // 50 items on `first`, each adding one on `second`, plus one on the global queue make 101. The
    // drain must also wait for work queued while it drains.
    for (int i = 0; i < 50; ++i) {
        first.async([&] {
            ++count;
            second.async([&] { ++count; });
        });
    }
    globalQueue().async([&] { ++count; });
    drainAllQueues();
    EXPECT_EQ(count.load(), 101);
}

TEST(SerialQueueTest, DelayedWorkIsTimedByTheVirtualClock) {
    VirtualClock clock;
    SerialQueue queue("delayed");
    std::atomic<bool> ran{false};
    queue.asyncAfter(1.0, [&] { ran = true; });
    // 999 ms is 1 ms short of the deadline, and drain does not move the clock.
    clock.advance(999);
    queue.drain();
    EXPECT_FALSE(ran);
    clock.advance(1);
    queue.drain();
    EXPECT_TRUE(ran);
}

TEST(MainQueueTest, SyncFromAnotherThreadRunsOnTheRunningMainLoop) {
    bool ranOnMain = false;
    std::thread other([&] {
        mainQueue().sync([&] { ranOnMain = isMainThread(); });
        RunLoop::main().stop();
    });
    // The sync on the other thread is served only while the main loop runs. That thread's stop
    // then ends the run, long before the 10 s limit.
    RunLoop::main().runUntil([] { return false; }, 10.0);
    other.join();
    EXPECT_TRUE(ranOnMain);
}

TEST(MainQueueTest, DelayedWorkAddedFromAnotherThreadWakesAWaitingRun) {
    // The run waits for the whole mode timeout unless new delayed work wakes it.
    std::thread other;
    // The thread starts inside the run, so its delayed work arrives while the run waits. Without a
    // wake the run would last the whole 5 s.
    mainQueue().async([&] {
        other = std::thread([] { mainQueue().asyncAfter(0.01, [] { RunLoop::main().stop(); }); });
    });
    const auto start = std::chrono::steady_clock::now();
    const auto result = RunLoop::main().runInMode(kCFRunLoopDefaultMode, 5.0, false);
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
    other.join();
    EXPECT_EQ(result, RunLoop::RunResult::stopped);
    EXPECT_LT(waited.count(), 2.0);
}

TEST(TimerTest, RepeatsUntilInvalidatedAndOneShotsFireOnce) {
    VirtualClock clock;
    int repeating = 0;
    int once = 0;
    // Invalidating on the third firing leaves `repeating` at 3, although 10 s would allow ten
    // firings.
    const auto every = Timer::scheduled(1.0, Repeats::yes, [&](Timer& timer) {
        if (++repeating == 3) timer.invalidate();
    });
    const auto single = Timer::scheduled(0.5, Repeats::no, [&](Timer&) { ++once; });
    clock.advance(10000);
    EXPECT_EQ(repeating, 3);
    EXPECT_EQ(once, 1);
}

TEST(TimerTest, ARepeatingTimerWithoutAnIntervalStillLetsTimePass) {
    VirtualClock clock;
    int fired = 0;
    // With a zero interval, the test requires 9 to 10 firings in 1 ms.
    const auto timer = Timer::scheduled(0, Repeats::yes, [&](Timer&) { ++fired; });
    clock.advance(1);     // would never return if every firing were due at once
    EXPECT_GE(fired, 9);  // ten tenth-milliseconds, give or take rounding
    EXPECT_LE(fired, 10);
}

TEST(TimerTest, DroppingTheTokenStopsTheTimerAndReleasingKeepsIt) {
    VirtualClock clock;
    int dropped = 0, kept = 0;
    {
        // The token dies at the end of this block, before the clock moves, so `dropped` stays 0.
        const auto token = Timer::scheduled(1.0, Repeats::yes, [&](Timer&) { ++dropped; });
    }
    // After `release` the timer keeps running without a token, and as a one-shot it fires once in
    // 5 s.
    Timer::scheduled(1.0, Repeats::no, [&](Timer&) { ++kept; }).release();
    clock.advance(5000);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(kept, 1);
}

}  // namespace
}  // namespace zelvana::platform
