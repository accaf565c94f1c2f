/*
 * Tests the run loop with Google Test, covering which observers and sources fire in which modes,
 * in what order, and why a run returns. The fixture resets the main loop before and after each
 * test. Callbacks append strings to a shared vector, and the assertions compare that vector. Timed
 * runs measure time on a VirtualClock, so a 60-second timeout is reached without real waiting.
 * LoopThread starts a thread that hands back its own loop and then blocks until one job arrives,
 * which lets a test register sources on that loop before the thread runs anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/Queue.hpp"
#include "platform/dispatch/RunLoop.hpp"

namespace zelvana::platform {
namespace {

class RunLoopTest : public ::testing::Test {
protected:
    // Reset on both sides so that modes, observers and sources left by another test cannot change
    // the calls recorded here.
    void SetUp() override { RunLoop::main().resetForTesting(); }
    void TearDown() override { RunLoop::main().resetForTesting(); }

    // An observer that writes "<name>:<activity>" into `calls`.
    std::shared_ptr<RunLoopObserver> recorder(
        const std::string& name, RunLoopActivities activities = kCFRunLoopAllActivities,
        bool repeats = true, int order = 0) {
        return RunLoopObserver::create(
            activities, repeats, order, [this, name](RunLoopObserver&, RunLoopActivity activity) {
                // The activity is written as its number. The observers below that listen to single
                // activities show that 1 is entry, 4 is beforeSources and 128 is exit.
                calls.push_back(name + ":" + std::to_string(static_cast<unsigned>(activity)));
            });
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    VirtualClock clock;
    RunLoop& loop = RunLoop::main();
    std::vector<std::string> calls;
    // Holds the tokens that addObserver returns, so they live as long as the fixture.
    std::vector<Subscription> observers;
};

TEST_F(RunLoopTest, ObserversHearOnlyTheModesTheyWereAddedTo) {
    observers.push_back(loop.addObserver(recorder("tracking"), kEventTrackingRunLoopMode));
    observers.push_back(loop.addObserver(recorder("default", RunLoopActivity::beforeSources),
                                         kCFRunLoopDefaultMode));
    observers.push_back(loop.addObserver(
        recorder("common", RunLoopActivity::entry | RunLoopActivity::exit), kCFRunLoopCommonModes));

    EXPECT_FALSE(loop.currentMode().has_value());
    loop.enterMode(kEventTrackingRunLoopMode);
    EXPECT_EQ(loop.currentMode(), kEventTrackingRunLoopMode);
    loop.turn();
    loop.exitMode();
    EXPECT_FALSE(loop.currentMode().has_value());
    // Entering the tracking mode reports entry to both the tracking and the common observers. The
    // turn reports 2 and 4 only to the tracking observer. Exit goes to both again. The default
    // observer hears nothing because its mode never runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"tracking:1", "common:1", "tracking:2", "tracking:4",
                                               "tracking:128", "common:128"}));

    // A mode of one's own is not common until it is made so.
    calls.clear();
    loop.enterMode("Custom");
    loop.exitMode();
    EXPECT_TRUE(calls.empty());
    // Once Custom is made common, entering it reaches the observer added for the common modes. The
    // tracking and default observers still ignore it.
    loop.addCommonMode("Custom");
    loop.enterMode("Custom");
    loop.exitMode();
    EXPECT_EQ(calls, (std::vector<std::string>{"common:1", "common:128"}));

    // Not running: a turn is taken in the default mode.
    calls.clear();
    // With no mode entered, the turn runs in the default mode. Only beforeSources is heard, with
    // no entry or exit.
    loop.turn();
    EXPECT_EQ(calls, (std::vector<std::string>{"default:4"}));
}

TEST_F(RunLoopTest, ObserversRunByOrderAndMayRemoveThemselvesOrFireOnce) {
    auto late = recorder("late", RunLoopActivity::beforeSources, true, 5);
    auto once = recorder("once", RunLoopActivity::beforeSources, false, 1);
    Subscription leavingToken;
    auto leaving = RunLoopObserver::create(RunLoopActivity::beforeSources, true, 0,
                                           [&](RunLoopObserver&, RunLoopActivity) {
                                               calls.push_back("leaving");
                                               leavingToken.cancel();
                                           });
    observers.push_back(loop.addObserver(late, kCFRunLoopDefaultMode));
    observers.push_back(loop.addObserver(once, kCFRunLoopDefaultMode));
    leavingToken = loop.addObserver(leaving, kCFRunLoopDefaultMode);
    // Adding the same observer to the same mode a second time keeps a single registration. That is
    // why "leaving" is heard only once per turn.
    observers.push_back(loop.addObserver(leaving, kCFRunLoopDefaultMode));  // kept once
    EXPECT_TRUE(loop.containsObserver(leaving, kCFRunLoopDefaultMode));

    loop.turn();
    loop.turn();
    // First turn, by order: "leaving" (order 0) cancels its own token, "once" (order 1) fires and
    // is invalidated, then "late" (order 5). The second turn reaches only "late".
    EXPECT_EQ(calls, (std::vector<std::string>{"leaving", "once:4", "late:4", "late:4"}));
    // Cancelling the first token removed the single registration, even though the second token is
    // still held in `observers`.
    EXPECT_FALSE(loop.containsObserver(leaving, kCFRunLoopDefaultMode));
    EXPECT_FALSE(once->isValid());

    late->invalidate();
    loop.turn();
    // After invalidate, the third turn reaches no observer, so the count stays at 4.
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(RunLoopTest, SignalledSourcesFireInTheirModesAfterTheObservers) {
    observers.push_back(loop.addObserver(recorder("observer", RunLoopActivity::beforeSources),
                                         kCFRunLoopCommonModes));
    auto tracking = RunLoopSource::create(0, [&] { calls.push_back("tracking source"); });
    std::shared_ptr<RunLoopSource> second;
    auto first = RunLoopSource::create(0, [&] {
        calls.push_back("first");
        second->signal();  // inside the turn: handled by it, not by a turn of its own
    });
    second = RunLoopSource::create(0, [&] { calls.push_back("second"); });
    loop.addSource(tracking, kEventTrackingRunLoopMode);
    loop.addSource(first, kCFRunLoopDefaultMode);
    loop.addSource(second, kCFRunLoopDefaultMode);

    // Idle, the loop turns at once in the default mode: the tracking source
    // waits; a source signalled by another fires in the same turn.
    tracking->signal();
    // Signalling while idle turns the loop at once in the default mode. The observer hears it, but
    // the tracking source is not in that mode and stays pending.
    EXPECT_EQ(calls, (std::vector<std::string>{"observer:4"}));
    first->signal();
    // Observers run before sources. `second`, signalled from inside `first`, is handled within the
    // same turn, not in a fourth entry of its own.
    EXPECT_EQ(calls, (std::vector<std::string>{"observer:4", "observer:4", "first", "second"}));
    EXPECT_TRUE(tracking->isSignalled());

    calls.clear();
    loop.enterMode(kEventTrackingRunLoopMode);
    // Entering the tracking mode takes a turn there, so the pending tracking source finally fires
    // after the observer.
    EXPECT_EQ(calls, (std::vector<std::string>{"observer:4", "tracking source"}));
    loop.exitMode();

    calls.clear();
    loop.removeSource(first, kCFRunLoopDefaultMode);
    first->signal();
    // A signal to a source that is no longer in the default mode still turns the idle main loop,
    // but nothing fires.
    EXPECT_EQ(calls, (std::vector<std::string>{"observer:4"}));
    EXPECT_FALSE(loop.containsSource(first, kCFRunLoopDefaultMode));
}

TEST_F(RunLoopTest, RunInModeNestsReportsWhyItReturnedAndNeverWaitsOnTheVirtualClock) {
    // A mode with nothing registered ends at once with `finished`, without spending its 10
    // seconds.
    EXPECT_EQ(loop.runInMode("Empty", 10, false), RunLoop::RunResult::finished);

    std::vector<std::string> modes;
    auto observer = RunLoopObserver::create(
        RunLoopActivity::beforeSources, true, 0, [&](RunLoopObserver&, RunLoopActivity) {
            modes.push_back(loop.currentMode().value_or("none"));
        });
    observers.push_back(loop.addObserver(observer, kCFRunLoopCommonModes));
    loop.enterMode("Outer");
    bool queued = false;
    mainQueue().async([&] { queued = true; });
    // The tracking mode is common, so queued main-queue work runs during the nested run. The run
    // ends only when its 60 virtual seconds are up.
    EXPECT_EQ(loop.runInMode(kEventTrackingRunLoopMode, 60, false), RunLoop::RunResult::timedOut);
    EXPECT_TRUE(queued);  // a common mode serves the main queue
    // The nested run restores the mode that was current before it.
    EXPECT_EQ(loop.currentMode(), "Outer");
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front(), kEventTrackingRunLoopMode);
    loop.exitMode();

    auto source = RunLoopSource::create(0, [] {});
    loop.addSource(source, "Private");
    mainQueue().async([&] { source->signal(); });
    bool queuedInPrivate = false;
    mainQueue().async([&] { queuedInPrivate = true; });
    // Not a common mode: the main queue waits, so the source is never signalled.
    EXPECT_EQ(loop.runInMode("Private", 1, true), RunLoop::RunResult::timedOut);
    EXPECT_FALSE(queuedInPrivate);
    // Draining the clock runs both queued blocks. This signals the source, so the next Private run
    // ends with `handledSource`.
    clock.runPending();
    EXPECT_TRUE(queuedInPrivate);
    EXPECT_EQ(loop.runInMode("Private", 1, true), RunLoop::RunResult::handledSource);

    auto stopper = RunLoopSource::create(0, [&] { loop.stop(); });
    loop.addSource(stopper, "Private");
    stopper->signal();
    // With returnAfterSourceHandled false, only the stop issued inside the stopper's handler ends
    // this run.
    EXPECT_EQ(loop.runInMode("Private", 1, false), RunLoop::RunResult::stopped);
}

// A clock that moves when idle jumps only where a real one would wait: the
// loop's observers hear the wait, and a source signalled meanwhile fires first.
TEST(RunLoopIdleJumpTest, IsAWaitThatASignalledSourceComesBefore) {
    RunLoop::main().resetForTesting();
    {
        // Moves only when the loop would otherwise wait, and starts at an uptime of 1000 seconds.
        // It is scoped so that it and the `waits` token are destroyed before the final reset.
        VirtualClock clock(1000.0, VirtualClock::Moves::whenIdle);
        const TimeInterval start = clock.uptime();
        std::vector<std::string> heard;
        bool done = false;
        const auto at = [&](const char* what) {
            // Records elapsed virtual time since `start` in whole milliseconds. For example, 0.5
            // seconds is written as "500".
            heard.push_back(what + std::to_string(std::lround((clock.uptime() - start) * 1000)));
        };
        const auto source = RunLoopSource::create(0, [&] { at("fired "); });
        RunLoop::main().addSource(source, kCFRunLoopCommonModes);
        const auto waits = RunLoop::main().addObserver(
            RunLoopObserver::create(RunLoopActivity::beforeWaiting, true, 0,
                                    [&](RunLoopObserver&, RunLoopActivity) { at("waits "); }),
            kCFRunLoopCommonModes);
        mainQueue().asyncAfter(0.5, [&] {
            source->signal();
            mainQueue().asyncAfter(1.0, [&] { done = true; });
        });
        RunLoop::main().runUntil([&] { return done; }, 60.0);
        // The first wait is heard at 0 ms, then the clock jumps to the queued work at 500 ms. The
        // source it signals fires at 500 ms between two waits heard there, before the jump to 1500
        // ms where `done` is set.
        EXPECT_EQ(heard,
                  (std::vector<std::string>{"waits 0", "waits 500", "fired 500", "waits 500"}));

        heard.clear();
        mainQueue().asyncAfter(0.25, [&] { at("ran "); });
        // The run starts at 1500 ms and its one second lasts until 2500 ms. The work queued for
        // 1750 ms runs partway through, and the run ends by timing out.
        EXPECT_EQ(RunLoop::main().runInMode(kCFRunLoopDefaultMode, 1.0, false),
                  RunLoop::RunResult::timedOut);
        // In a mode run too: heard before the jump to the work, the wait after
        // it, and the jump to the end.
        EXPECT_EQ(heard,
                  (std::vector<std::string>{"waits 1500", "ran 1750", "waits 1750", "waits 1750"}));
    }
    // This test does not use the fixture, so it resets the main loop itself.
    RunLoop::main().resetForTesting();
}

}  // namespace
}  // namespace zelvana::platform

namespace zelvana::platform {
namespace {

// A thread that publishes its own loop, then runs what the test hands it.
class LoopThread {
public:
    // Blocks until the thread has published its loop, so `loop` is valid once construction
    // returns.
    LoopThread() {
        thread_ = std::thread([this] {
            loop_.set_value(RunLoop::current().retained());
            auto job = job_.get_future().get();
            // A null job is what the destructor sends when `run` was never called.
            if (job) job();
        });
        loop = loop_.get_future().get();
    }
    ~LoopThread() {
        // Without a job, the thread would stay blocked on the future, and `join` would never
        // return.
        if (!handedJob_) job_.set_value(nullptr);
        thread_.join();
    }
    // Runs `job` on the thread; its result arrives in the returned future.
    template <typename Job>
    auto run(Job job) {
        // Wrapped in a shared_ptr because std::function needs a copyable callable, and
        // std::packaged_task is move-only. The promise can be set only once, so `run` may be
        // called at most once.
        auto task = std::make_shared<std::packaged_task<decltype(job())()>>(std::move(job));
        auto result = task->get_future();
        handedJob_ = true;
        job_.set_value([task] { (*task)(); });
        return result;
    }

    std::shared_ptr<RunLoop> loop;

private:
    std::promise<std::shared_ptr<RunLoop>> loop_;
    std::promise<std::function<void()>> job_;
    bool handedJob_ = false;
    std::thread thread_;
};

TEST(RunLoopThreadTest, EachThreadHasItsOwnLoopThatServesOnlyItsSources) {
    // The test body's own thread is the main thread, so its current loop is the main loop.
    EXPECT_TRUE(RunLoop::current().isMain());
    LoopThread first;
    LoopThread second;
    EXPECT_FALSE(first.loop->isMain());
    EXPECT_NE(first.loop, second.loop);

    std::promise<std::thread::id> firedOn;
    auto source = RunLoopSource::create(0, [&] { firedOn.set_value(std::this_thread::get_id()); });
    first.loop->addSource(source, kCFRunLoopDefaultMode);
    EXPECT_TRUE(first.loop->containsSource(source, kCFRunLoopDefaultMode));
    EXPECT_FALSE(RunLoop::main().containsSource(source, kCFRunLoopDefaultMode));
    // The source reports every loop that holds it, which here is only the first thread's loop.
    EXPECT_EQ(source->runLoops(), std::vector<std::shared_ptr<RunLoop>>{first.loop});

    // The same thread asks again and gets the same loop; the run ends after
    // the source fired there.
    auto result = first.run([&] {
        EXPECT_EQ(&RunLoop::current(), first.loop.get());
        // Waits with no time limit and returns after a handled source, so only the signal below
        // can end it.
        return RunLoop::current().runInMode(kCFRunLoopDefaultMode, RunLoop::distantFuture, true);
    });
    source->signal();
    const auto firingThread = firedOn.get_future().get();
    // The signal may land before or after the thread starts its run. Either way, the run reports a
    // handled source.
    EXPECT_EQ(result.get(), RunLoop::RunResult::handledSource);
    EXPECT_NE(firingThread, std::this_thread::get_id());

    first.loop->removeSource(source, kCFRunLoopDefaultMode);
    // Removing the source from its only loop leaves it held by none.
    EXPECT_TRUE(source->runLoops().empty());
}

TEST(RunLoopThreadTest, RunsEndWhenStoppedOrLeftWithoutSourcesAndAStopIsNeverLost) {
    using Result = RunLoop::RunResult;
    LoopThread thread;
    auto source = RunLoopSource::create(0, [] {});
    thread.loop->addSource(source, kCFRunLoopDefaultMode);
    // A stop sent before the run starts still ends it.
    thread.loop->stop();
    std::promise<void> waiting;
    auto results = thread.run([&] {
        auto& own = RunLoop::current();
        std::vector<Result> results;
        // The stop sent before any run started ends the first run at once.
        results.push_back(own.runInMode(kCFRunLoopDefaultMode, RunLoop::distantFuture, false));
        // That stop is consumed, so a run with zero time simply times out.
        results.push_back(own.runInMode(kCFRunLoopDefaultMode, 0, false));
        // Stopped from the main thread while it waits, whenever the stop lands.
        waiting.set_value();
        // The main thread's stop may land before this run begins or while it waits, and it ends
        // the run either way.
        results.push_back(own.runInMode(kCFRunLoopDefaultMode, RunLoop::distantFuture, false));
        // No source: nothing to wait for.
        own.removeSource(source, kCFRunLoopDefaultMode);
        // With no source left, the run ends as `finished` instead of waiting its 10 seconds.
        results.push_back(own.runInMode(kCFRunLoopDefaultMode, 10, false));
        return results;
    });
    waiting.get_future().wait();
    thread.loop->stop();
    EXPECT_EQ(results.get(), (std::vector<Result>{Result::stopped, Result::timedOut,
                                                  Result::stopped, Result::finished}));
    EXPECT_FALSE(thread.loop->isRunning());
}

TEST(RunLoopThreadTest, RemovingTheLastSourceWakesAWaitingRun) {
    LoopThread thread;
    auto& loop = *thread.loop;
    auto source = RunLoopSource::create(0, [] {});
    loop.addSource(source, kCFRunLoopDefaultMode);
    std::promise<void> entered;
    auto observer =
        RunLoopObserver::create(RunLoopActivity::entry, false, 0,
                                [&](RunLoopObserver&, RunLoopActivity) { entered.set_value(); });
    // The one-shot entry observer tells the main thread that the run has really started before the
    // source is removed.
    const auto token = loop.addObserver(observer, kCFRunLoopDefaultMode);
    auto result = thread.run(
        [&] { return loop.runInMode(kCFRunLoopDefaultMode, RunLoop::distantFuture, false); });
    entered.get_future().wait();
    EXPECT_TRUE(loop.isRunning());
    EXPECT_EQ(loop.currentMode(), kCFRunLoopDefaultMode);
    // The last source is removed from another thread while the run waits with no limit. This wakes
    // the run and it returns `finished`.
    loop.removeSource(source, kCFRunLoopDefaultMode);
    EXPECT_EQ(result.get(), RunLoop::RunResult::finished);
}

TEST(RunLoopThreadTest, SourcesOfThreadLoopsDoNotTurnTheMainLoop) {
    RunLoop::main().resetForTesting();
    int mainTurns = 0;
    auto observer =
        RunLoopObserver::create(RunLoopActivity::beforeSources, true, 0,
                                [&](RunLoopObserver&, RunLoopActivity) { ++mainTurns; });
    const auto token = RunLoop::main().addObserver(observer, kCFRunLoopDefaultMode);
    LoopThread thread;
    auto source = RunLoopSource::create(0, [] {});
    thread.loop->addSource(source, kCFRunLoopDefaultMode);
    source->signal();
    // A signal to a source held by a thread's loop does not turn the main loop.
    EXPECT_EQ(mainTurns, 0);
    // The thread's own loop serves the pending signal, and runPending returns 1.
    EXPECT_EQ(thread.run([] { return RunLoop::current().runPending(); }).get(), 1);

    // Held by no loop, a signal turns the idle main loop as before.
    thread.loop->removeSource(source, kCFRunLoopDefaultMode);
    source->signal();
    // Held by no loop, the source turns the main loop once, as in the single-thread tests.
    EXPECT_EQ(mainTurns, 1);
    RunLoop::main().resetForTesting();
}

}  // namespace
}  // namespace zelvana::platform
