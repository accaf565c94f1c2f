/*
 * Tests the application delegate's launch bookkeeping, quitting, reopening and updater wiring by
 * launching it again and again inside one test process. A recording subclass replaces the
 * relaunch, wake-observer and terminate hooks, so tests can count calls and inspect each quit
 * request, including the thread it arrived on and whether its caller had already returned. The
 * fixture resets the shared application before and after each test, restores the process arguments
 * it captured when it was built, and flushes logging before removing its destinations. Each
 * launch() call simulates a new process with cleared launch flags, runs the launch handler, then
 * reattaches the log recorder.
 */
#include "Zelvana/AppDelegate.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "Zelvana/GlobalDefaults.hpp"
#include "Zelvana/ZelvanaManager.hpp"
#include "Zelvana/tests/ZelvanaTestSupport.hpp"
#include "platform/appkit/Application.hpp"
#include "platform/appkit/MenuItem.hpp"
#include "platform/appkit/ProcessInfo.hpp"
#include "platform/appkit/Workspace.hpp"
#include "platform/dispatch/Queue.hpp"
#include "platform/simulator/Desktop.hpp"
#include "platform/testing/ScopedMainBundle.hpp"
#include "switcher/SpaceSwitcher.hpp"

namespace zelvana::core::test {
namespace {

using platform::PropertyDictionary;
using platform::PropertyValue;

// Records what the call sites and the terminate request receive.
class RecordingDelegate : public AppDelegate {
public:
    // A snapshot of one terminate request; the sender pointer is only compared for identity, so
    // anything needed later is copied into the other fields.
    struct Termination {
        const platform::ActionSender* sender = nullptr;
        // The identifier of a menu item sent as the sender, which lives only
        // as long as the request.
        std::optional<std::string> menuItemIdentifier;
        // Lets the cross-thread test prove that the request was moved onto the main thread.
        bool onMainThread = false;
        // Read from callerReturned when the request is recorded; false means the calling thread
        // was still inside terminateApp, so the call waited for the main queue.
        bool callerHadReturned = false;
    };

    // Updater-driven relaunches land here instead of restarting the process; the updater test
    // expects exactly one entry, a delay of 0.
    std::vector<double> relaunchDelays;
    // The launch accounts for one update; the wake-observer test counts on from there.
    int wakeObserverUpdates = 0;
    std::vector<Termination> terminations;
    // Atomic because a test thread writes it while the main thread reads it in sendTerminate.
    std::atomic<bool> callerReturned{false};

protected:
    void relaunchApp(double delaySeconds) override { relaunchDelays.push_back(delaySeconds); }
    void updateWakeObserver() override { ++wakeObserverUpdates; }
    // Records instead of forwarding, so a RecordingDelegate never makes the shared application
    // terminate.
    void sendTerminate(const platform::ActionSender& sender) override {
        // The cast gives null for senders that are not menu items, such as the delegate itself,
        // leaving the identifier empty.
        const auto* item = dynamic_cast<const platform::MenuItem*>(&sender);
        terminations.push_back({&sender, item ? std::optional(item->identifier()) : std::nullopt,
                                platform::isMainThread(), callerReturned.load()});
    }
};

// CFBundleVersion "17" is the text every launch stores as lastVersion, which the version tests
// compare against.
const PropertyDictionary kInfo{{"CFBundleIdentifier", "com.quorrim.Zelvana"},
                               {"CFBundleVersion", "17"},
                               {"CFBundleShortVersionString", "1.0.0"}};

// Holds only the settings window scene; only the reopen test writes it into the bundle, so other
// launches have no settings window to load.
const char* kMainStoryboard = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>scenes</key><dict>
    <key>PrefsWindowController</key><dict>
      <key>class</key><string>WindowController</string>
      <key>window</key><dict><key>title</key><string>Zelvana Settings</string></dict>
    </dict>
  </dict>
</dict></plist>
)";

class AppDelegateTest : public SettingsFixture {
protected:
    // Clears state a previous test may have left, so no earlier termination or first-launch result
    // leaks in.
    AppDelegateTest() {
        platform::Application::shared().resetForTesting();
        isFirstLaunch = false;
        wasRelaunched = false;
    }
    ~AppDelegateTest() override {
        processInfo().setArguments(savedArguments_);
        platform::Application::shared().resetForTesting();
        // Flushed before the destinations are removed, so buffered lines still reach them.
        logging::Logging::flush();
        logging::Logging::removeAllDestinations();
    }

    static platform::ProcessInfo& processInfo() { return platform::ProcessInfo::shared(); }

    // A new process: fresh settings and flags, then the launch handler.
    std::unique_ptr<RecordingDelegate> launch(std::vector<std::string> arguments = {}) {
        // Starts a new simulated process before the flags are cleared, so they reflect only the
        // coming launch.
        relaunch();
        isFirstLaunch = false;
        wasRelaunched = false;
        // The program path comes first, as in a real process, so the given arguments start at
        // index 1.
        arguments.insert(arguments.begin(), "/Applications/Zelvana.app/Contents/MacOS/Zelvana");
        processInfo().setArguments(arguments);
        auto delegate = std::make_unique<RecordingDelegate>();
        delegate->applicationDidFinishLaunching();
        logging::Logging::addDestination(recorder);  // the launch replaced the destinations
        return delegate;
    }

    // A nullopt value removes the key, which lets the tables below test the absent case.
    static void setGlobal(const std::string& key, std::optional<PropertyValue> value) {
        auto global = platform::UserDefaults::globalDomain();
        if (value) {
            global.set(key, *value);
        } else {
            global.removeObject(key);
        }
    }

    platform::testing::ScopedMainBundle bundle{kInfo, std::nullopt, "Zelvana"};

private:
    // Captured when the fixture is built, before any test changes the arguments, and restored by
    // the destructor.
    std::vector<std::string> savedArguments_ = processInfo().arguments();
};

// Refused: empty text, bare or doubled signs, trailing letters, a leading space, a decimal point,
// non-ASCII digits, and values one past the 64-bit signed range either way. Accepted: one optional
// sign, leading zeros, and the exact 64-bit extremes.
TEST_F(AppDelegateTest, OnlyAWholeDecimalNumberMeansAnEarlierRun) {
    for (const char* text : {"", "+", "-", "12a", "9223372036854775808", "-9223372036854775809",
                             " 17", "1.0", "+-3", "١٢"}) {
        EXPECT_TRUE(AppDelegate::countsAsFirstLaunch(text)) << '"' << text << '"';
    }
    EXPECT_TRUE(AppDelegate::countsAsFirstLaunch(std::nullopt));
    for (const char* text :
         {"17", "+3", "-4", "0", "007", "9223372036854775807", "-9223372036854775808"}) {
        EXPECT_FALSE(AppDelegate::countsAsFirstLaunch(text)) << '"' << text << '"';
    }
}

// Each launch overwrites lastVersion with "17", so the third launch finds the second's "17" and
// counts as an earlier run.
TEST_F(AppDelegateTest, EveryLaunchRecordsTheBundleVersion) {
    auto first = launch();
    EXPECT_TRUE(isFirstLaunch) << "nothing stored";
    EXPECT_EQ(defaults().object("lastVersion"), PropertyValue("17"));

    defaults().set("lastVersion", "12a");
    launch();
    EXPECT_TRUE(isFirstLaunch);
    EXPECT_EQ(defaults().object("lastVersion"), PropertyValue("17"));

    launch();
    EXPECT_FALSE(isFirstLaunch) << "any number counts, whatever its value";

    // A dictionary is not text at all, so it reads as no earlier run and is replaced.
    defaults().set("lastVersion", PropertyDictionary{{"version", 3}});
    launch();
    EXPECT_TRUE(isFirstLaunch) << "garbage reads as absent";
    EXPECT_EQ(defaults().object("lastVersion"), PropertyValue("17"));
}

// With CFBundleVersion given as the integer 17, the stored "16" still marks an earlier run, but
// the launch removes lastVersion, so the next launch counts as first.
TEST_F(AppDelegateTest, ABundleWithoutVersionLeavesLastVersionAbsent) {
    platform::testing::ScopedMainBundle unversioned(
        {{"CFBundleIdentifier", "com.quorrim.Zelvana"}, {"CFBundleVersion", 17}});
    defaults().set("lastVersion", "16");
    launch();
    EXPECT_FALSE(isFirstLaunch);
    EXPECT_FALSE(defaults().object("lastVersion")) << "a number is not a version text";
    launch();
    EXPECT_TRUE(isFirstLaunch);
}

// Each setting holds a wrong type or an unknown value; the launch falls back to defaults: gesture
// 0, restart on wake off, automatic checks off.
TEST_F(AppDelegateTest, GarbageInTheSettingsDoesNotStopTheLaunch) {
    defaults().set("gesture", "sideways");
    defaults().set("autoRestartOnWake", PropertyDictionary{{"on", true}});
    defaults().set("relaunchOpensMenu", platform::Data{1, 2});
    defaults().set("SUEnableAutomaticChecks", "perhaps");
    auto delegate = launch();
    ASSERT_NE(delegate->updaterController(), nullptr);
    EXPECT_FALSE(delegate->updaterController()->updater().automaticallyChecksForUpdates());
    EXPECT_EQ(GlobalDefaults::gesture().value(), 0);
    EXPECT_FALSE(GlobalDefaults::autoRestartOnWake().isUserEnabled());
    EXPECT_EQ(delegate->wakeObserverUpdates, 1);
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(false)) << "reads relaunchOpensMenu";
}

// Clears any stored space staleness only when the exact argument "--relaunch" is present, in any
// position; "--relaunch=1", "relaunch" and "--Relaunch" all count as ordinary starts.
TEST_F(AppDelegateTest, TheRelaunchArgumentMayComeAnywhere) {
    // A relaunch keeps a stored space's staleness; an ordinary start makes it stale.
    platform::Desktop::shared().resetForTesting();
    platform::Desktop::shared().addDisplay(
        platform::Display::make(1, platform::Rect::make(0, 0, 1920, 1080), "Display"));
    // Each call adds an anchor space on the main screen, stores a grid holding one empty space
    // with that id, launches, and reports whether the restored space is stale.
    const auto isStaleAfter = [&](std::vector<std::string> arguments) {
        switcher::SpaceSwitcher::resetSharedForTesting();
        const auto anchor = switcher::SpaceSwitcher::shared().addAnchor(*platform::Screen::main());
        defaults().set("grid", PropertyValue(R"([{"id":")" + anchor->id() +
                                             R"(","windowList":[],"coordinates":[]}])"));
        const auto delegate = launch(std::move(arguments));
        EXPECT_FALSE(wasRelaunched) << "the hub's restoration consumes it";
        return delegate->manager()->spaceGrid().space(anchor->id())->isStale();
    };
    EXPECT_FALSE(isStaleAfter({"--relaunch"}));
    EXPECT_FALSE(isStaleAfter({"-NSDocumentRevisionsDebugMode", "YES", "--relaunch"}));
    EXPECT_TRUE(isStaleAfter({"--relaunch=1"}));
    EXPECT_TRUE(isStaleAfter({"relaunch", "--Relaunch"}));
    switcher::SpaceSwitcher::resetSharedForTesting();
    platform::Desktop::shared().resetForTesting();
}

// terminateApp sends the delegate itself; a true global setting keeps windows, so no menu item is
// sent as the sender.
TEST_F(AppDelegateTest, QuittingKeepsWindowsAsTheGlobalDefaultsSay) {
    auto delegate = launch();
    setGlobal(AppDelegate::quitAlwaysKeepsWindowsKey, true);
    delegate->terminateApp();
    ASSERT_EQ(delegate->terminations.size(), 1U);
    EXPECT_EQ(delegate->terminations[0].sender, delegate.get());
    EXPECT_EQ(delegate->terminations[0].menuItemIdentifier, std::nullopt);

    // Read as a boolean is read: `defaults write -g` stores the text "1".
    const struct {
        std::optional<PropertyValue> value;
        bool keeps;
    } values[] = {{1, true},     {"1", true},      {"YES", true},        {"true", true},
                  {2.5, true},   {false, false},   {0, false},           {"0", false},
                  {"NO", false}, {"maybe", false}, {std::nullopt, false}};
    for (std::size_t row = 0; row < std::size(values); ++row) {
        setGlobal(AppDelegate::quitAlwaysKeepsWindowsKey, values[row].value);
        delegate->terminateWithSender(nullptr);
        EXPECT_EQ(delegate->terminations.back().menuItemIdentifier,
                  values[row].keeps ? std::nullopt
                                    : std::optional<std::string>("NSAlternateQuitMenuItem"))
            << "row " << row;
    }
    EXPECT_EQ(delegate->terminations.size(), 1 + std::size(values));

    // Without a recorder in between the application terminates.
    AppDelegate plain;
    plain.terminateApp();
    EXPECT_TRUE(platform::Application::shared().isTerminating());
}

// The caller thread blocks in terminateApp while this thread pumps the main queue; the request
// runs on the main thread before the caller returns.
TEST_F(AppDelegateTest, QuittingFromAnotherThreadWaitsForTheMainQueue) {
    auto delegate = launch();
    std::thread caller([&] {
        delegate->terminateApp();
        delegate->callerReturned = true;
    });
    while (!delegate->callerReturned) {
        clock.runPending();
        std::this_thread::yield();
    }
    caller.join();
    ASSERT_EQ(delegate->terminations.size(), 1U);
    EXPECT_TRUE(delegate->terminations[0].onMainThread);
    EXPECT_FALSE(delegate->terminations[0].callerHadReturned);
}

// The work item calls terminateApp from a serial queue and must still return, even though
// termination drains that same queue.
TEST_F(AppDelegateTest, QuittingFromAQueuesWorkItemFinishes) {
    // Termination drains every queue, the one waiting for it included.
    AppDelegate plain;
    platform::SerialQueue queue("com.quorrim.Zelvana.tests.quit");
    std::atomic<bool> returned{false};
    queue.async([&] {
        plain.terminateApp();
        returned = true;
    });
    while (!returned) {
        clock.runPending();
        std::this_thread::yield();
    }
    EXPECT_TRUE(platform::Application::shared().isTerminating());
}

// The power-off notification is handled on the main queue, so nothing is recorded until
// runPending; after the delegate is destroyed, a second post must not reach it.
TEST_F(AppDelegateTest, PowerOffQuits) {
    auto delegate = launch();
    platform::Workspace::shared().postWillPowerOffNotification();
    EXPECT_TRUE(delegate->terminations.empty()) << "delivered on the main queue";
    clock.runPending();
    EXPECT_EQ(delegate->terminations.size(), 1U);

    delegate.reset();
    platform::Workspace::shared().postWillPowerOffNotification();
    clock.runPending();  // a delegate that is gone no longer observes
}

// The delegate is the updater's delegate; a simulated install does not relaunch through the
// updater but calls relaunchApp with delay 0, leaving the updater's own relaunch count at 0.
TEST_F(AppDelegateTest, TheUpdaterFollowsTheAutomaticCheckSettingAndRelaunchesThroughTheHelper) {
    auto delegate = launch();
    auto* controller = delegate->updaterController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->updaterDelegate(), delegate.get());
    EXPECT_EQ(controller->userDriverDelegate(), nullptr);
    EXPECT_FALSE(controller->updater().automaticallyChecksForUpdates());

    EXPECT_FALSE(controller->updater().simulateUpdateInstalled())
        << "the updater is told not to relaunch";
    EXPECT_EQ(delegate->relaunchDelays, std::vector<double>{0});
    EXPECT_EQ(controller->updater().relaunchCount(), 0);

    defaults().set("SUEnableAutomaticChecks", true);
    EXPECT_TRUE(launch()->updaterController()->updater().automaticallyChecksForUpdates());
}

// Changing gesture and restart on wake each trigger one update, while gridWidth triggers none: 1 +
// 2 = 3.
TEST_F(AppDelegateTest, GestureAndRelaunchOnWakeChangesReevaluateTheWakeObserver) {
    auto delegate = launch();
    EXPECT_EQ(delegate->wakeObserverUpdates, 1) << "once at launch";
    GlobalDefaults::gesture().setValue(3);
    GlobalDefaults::autoRestartOnWake().setOptionalValue(true);
    GlobalDefaults::gridWidth().setValue(5);
    EXPECT_EQ(delegate->wakeObserverUpdates, 3);
}

// Each reopen activates the application, 2 in all, and the second reuses the controller the first
// made; with relaunchOpensMenu set, a new launch makes no controller.
TEST_F(AppDelegateTest, ReopeningShowsTheSettingsWindowMadeOnce) {
    std::ofstream(bundle.resourcePath() / "Main.storyboard") << kMainStoryboard;
    auto delegate = launch();
    auto& application = platform::Application::shared();
    const int activations = application.activationCount();

    EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
    auto* controller = delegate->prefsWindowController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(true));
    EXPECT_EQ(delegate->prefsWindowController(), controller);
    EXPECT_EQ(application.activationCount(), activations + 2);

    // With the menu preferred, the settings window is left alone.
    GlobalDefaults::relaunchOpensMenu().setValue(true);
    auto menuFirst = launch();
    EXPECT_TRUE(menuFirst->applicationShouldHandleReopen(false));
    EXPECT_EQ(menuFirst->prefsWindowController(), nullptr);
}

// With no storyboard written, opening settings logs a warning and leaves no controller, yet still
// activates once.
TEST_F(AppDelegateTest, AMissingSettingsWindowStillActivates) {
    auto delegate = launch();
    const int activations = platform::Application::shared().activationCount();
    delegate->openPreferences(nullptr);
    EXPECT_EQ(delegate->prefsWindowController(), nullptr);
    EXPECT_EQ(platform::Application::shared().activationCount(), activations + 1);
    EXPECT_TRUE(recorder->hasWarningContaining("settings window is unavailable"));
}

}  // namespace
}  // namespace zelvana::core::test
