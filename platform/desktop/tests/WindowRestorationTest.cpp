/*
 * Checks that restorable panels saved at termination, or soon after a change while running, come
 * back through their registered restoration class before the launch handler runs. Restorer stands
 * in for the restoration class: it adds "restore <identifier>" to the fixture's events vector and
 * keeps each panel it rebuilds. LaunchDelegate adds "launched" to the same vector, so each test
 * compares one ordered list. relaunch resets the desktop, loads the saved desktop file, registers
 * the "AnchorKeeper" handler that makePanel's panels name, and then runs the two launch steps in
 * order. Later cases cover corrupt saved state kept aside, duplicate identifiers, the quit
 * preference and the alternate quit item, and how window saves are ordered against other queued
 * work.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/appkit/MenuItem.hpp"
#include "platform/appkit/Panel.hpp"
#include "platform/desktop/tests/DesktopFixture.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/SaveQueue.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/simulator/RestorableWindows.hpp"
#include "platform/simulator/RunningSave.hpp"
#include "platform/simulator/SavedFiles.hpp"
#include "platform/simulator/SavedWindow.hpp"

namespace zelvana::platform {
namespace {

// Stands in for a class that restores its windows: it rebuilds panels from
// the saved identifier and state and keeps them.
struct Restorer {
    // Points at the fixture's events vector, shared with LaunchDelegate, so restore and launch
    // entries land in one list in the order they happen.
    std::vector<std::string>* events;
    // Owns the rebuilt panels so they outlive the restore call; their order follows the order of
    // the restore calls, which the tests index by.
    std::vector<std::unique_ptr<Panel>> panels;

    // The panel starts at a 1x1 frame and restoreStateWithCoder then applies the saved state, so a
    // saved 30x20 frame replaces the placeholder. The completion gets the raw pointer before the
    // unique_ptr moves into the vector, and moving a unique_ptr leaves the panel's address
    // unchanged.
    void restore(const std::string& identifier, const Coder& state,
                 const WindowRestoration::Completion& completion) {
        events->push_back("restore " + identifier);
        auto panel = std::make_unique<Panel>(Rect::make(0, 0, 1, 1),
                                             Window::Style::nonactivatingPanel, 2, false);
        panel->setIdentifier(identifier);
        panel->restoreStateWithCoder(state);
        // No error is passed, which the restoration treats as success.
        completion(panel.get(), std::nullopt);
        panels.push_back(std::move(panel));
    }
};

struct LaunchDelegate : ApplicationDelegate {
    std::vector<std::string>* events;
    void applicationDidFinishLaunching() override { events->push_back("launched"); }
};

// The fixture supplies the desktop, the clock, the folders and switchTo; each test starts from its
// state.
class WindowRestorationTest : public DesktopFixture {
protected:
    // The panel names "AnchorKeeper", the one class relaunch registers, so a test that renames the
    // class afterwards builds a window that is saved but has no handler.
    std::unique_ptr<Panel> makePanel(const std::string& identifier, Rect frame) {
        auto panel = std::make_unique<Panel>(frame, Window::Style::nonactivatingPanel, 2, false);
        panel->setIdentifier(identifier);
        panel->setRestorable(true);
        panel->setRestorationClass("AnchorKeeper");
        return panel;
    }

    // What a relaunch does: a fresh desktop from the saved file, the saved
    // windows handed back, then the launch handler.
    void relaunch(Restorer& restorer) {
        // Drops the live desktop so that what follows comes only from the saved files.
        desktop.resetForTesting();
        ASSERT_TRUE(desktop.loadAtLaunch(std::nullopt));  // the desktop saved at termination
        // Registered after loading and before applicationWillFinishLaunching, where restore calls
        // are expected to happen.
        WindowRestoration::registerClass(
            "AnchorKeeper", [&restorer](const std::string& identifier, const Coder& state,
                                        const WindowRestoration::Completion& completion) {
                restorer.restore(identifier, state, completion);
            });
        // This delegate is called directly and is not set on the application; it only records that
        // launching finished.
        LaunchDelegate delegate;
        delegate.events = &events;
        // Must run before the delegate's callback, so "restore ..." entries always come before
        // "launched".
        desktop.applicationWillFinishLaunching();
        delegate.applicationDidFinishLaunching();
    }

    std::vector<std::string> events;
};

TEST_F(WindowRestorationTest, RestorableWindowsComeBackOnTheirSpacesBeforeTheLaunchHandler) {
    // B is ordered front before the switch to space 2; after relaunch it is expected on space 4
    // and on an active space.
    auto onSecond = makePanel("B", Rect::make(1920, 0, 1, 1));
    onSecond->orderFront(nullptr);
    switchTo(2);
    // A is created after switchTo(2), so it belongs to space 2, and its later frame change is what
    // gets saved.
    auto onFirst = makePanel("A", Rect::make(0, 0, 1, 1));
    onFirst->orderFront(nullptr);
    onFirst->setFrame(Rect::make(0, 0, 30, 20));
    // C is closed before termination and is therefore not saved: no "restore C" is expected.
    auto closed = makePanel("C", Rect::make(0, 0, 1, 1));
    closed->orderFront(nullptr);
    closed->close();
    // A plain Window has no restoration class and is never set restorable, so it is left out.
    auto plain = std::make_unique<Window>(Rect::make(5, 5, 5, 5));  // not restorable
    plain->orderFront(nullptr);
    switchTo(3);

    // Every window is destroyed after the save, so anything restored can only come from the files.
    desktop.applicationWillTerminate();  // also saves the desktop file
    onSecond.reset();
    onFirst.reset();
    closed.reset();
    plain.reset();

    Restorer restorer{&events, {}};
    relaunch(restorer);
    // The restore order puts B at index 0 and A at index 1 in restorer.panels.
    EXPECT_EQ(events, (std::vector<std::string>{"restore B", "restore A", "launched"}));
    ASSERT_EQ(restorer.panels.size(), 2u);
    Panel& first = *restorer.panels[1];
    EXPECT_EQ(first.identifier(), "A");
    EXPECT_EQ(first.frame(), Rect::make(0, 0, 30, 20));
    EXPECT_EQ(desktop.spaceOf(first), 2u);
    EXPECT_TRUE(first.isVisible());
    // A is visible but sits on space 2 while display 1 still shows space 3, as it did at
    // termination.
    EXPECT_FALSE(first.isOnActiveSpace());  // the desktop still shows space 3
    EXPECT_EQ(desktop.shownSpace(1), 3u);
    EXPECT_EQ(desktop.spaceOf(*restorer.panels[0]), 4u);
    EXPECT_TRUE(restorer.panels[0]->isOnActiveSpace());

    // The saved state is used once.
    events.clear();
    // A second launch step restores nothing: the saved state is used up by the first.
    desktop.applicationWillFinishLaunching();
    EXPECT_EQ(restorer.panels.size(), 2u);
    EXPECT_TRUE(events.empty());
}

// A process killed while it runs never terminates: what the next launch
// finds is what was saved soon after each change.
TEST_F(WindowRestorationTest, WhileTheApplicationRunsWindowsAndTheDeskAreSavedSoonAfterAChange) {
    // Without termination, saves must happen while running; launching first is what this test
    // relies on for them to start.
    desktop.applicationWillFinishLaunching();
    auto panel = makePanel("A", Rect::make(0, 0, 1, 1));
    panel->orderFront(nullptr);
    panel->setFrame(Rect::make(0, 0, 30, 20));
    switchTo(2);
    // advance(0) runs the ready main-queue work without moving time, so the saves queued by the
    // frame change and the switch run here.
    clock.advance(0);  // each saved once the main queue is done with its change
    // Destroyed without terminate, as in a killed process.
    panel.reset();

    Restorer restorer{&events, {}};
    relaunch(restorer);
    ASSERT_EQ(restorer.panels.size(), 1u);
    EXPECT_EQ(restorer.panels[0]->frame(), Rect::make(0, 0, 30, 20));
    // The panel was ordered front before switchTo(2), so it is saved on space 1.
    EXPECT_EQ(desktop.spaceOf(*restorer.panels[0]), 1u);
    EXPECT_EQ(desktop.shownSpace(1), 2u) << "the desk as it was left";

    // Relaunched again before anything changed: the saved state was kept.
    restorer.panels.clear();
    relaunch(restorer);
    ASSERT_EQ(restorer.panels.size(), 1u);
    Panel& restored = *restorer.panels[0];
    // Restorer does not set these flags, so they are set again for the restored panel to count as
    // restorable when it closes.
    restored.setRestorable(true);
    restored.setRestorationClass("AnchorKeeper");
    // Closing the last restorable window leads the next save to remove the saved-state file rather
    // than write an empty list.
    restored.close();
    clock.advance(0);
    // Writes run off the main queue; this wait lets the removal finish before the file is checked.
    SavedFiles::waitForWrites();
    EXPECT_FALSE(FileManager::defaultManager().fileExists(*RestorableWindows::savedStateFile()))
        << "no restorable window is left to restore";
}

TEST_F(WindowRestorationTest,
       WindowsWhoseSpaceIsGoneLandOnTheShownSpaceAndUnknownClassesAreSkipped) {
    auto panel = makePanel("Z", Rect::make(0, 0, 1, 1));
    panel->orderFront(nullptr);
    // Space 3 does not exist in the desktop written below, so Z must land elsewhere.
    desktop.moveWindowToSpace(*panel, 3);
    auto orphan = makePanel("Y", Rect::make(0, 0, 1, 1));
    // The class is changed after makePanel, so relaunch has no handler for Y and skips it.
    orphan->setRestorationClass("NobodyKnowsMe");
    orphan->orderOut(nullptr);  // hidden windows are saved too
    desktop.applicationWillTerminate();
    panel.reset();
    orphan.reset();

    // The saved desktop is replaced with one display whose only space is 11, so 11 is the shown
    // space Z falls back to.
    desktop.resetForTesting();
    auto display = Display::make(1, Rect::make(0, 0, 1920, 1080), "Built-in", 1552, 41001, 7);
    display.spaces = {11};
    desktop.addDisplay(display);
    ASSERT_TRUE(desktop.save(*Desktop::savedDesktopFile()));
    Restorer restorer{&events, {}};
    relaunch(restorer);
    ASSERT_EQ(restorer.panels.size(), 1u);
    EXPECT_EQ(desktop.spaceOf(*restorer.panels[0]), 11u);
    EXPECT_EQ(events, (std::vector<std::string>{"restore Z", "launched"}));

    // Saved at once as it came back, so that a kill now leaves saved windows
    // that agree with what the launch went on to save.
    restorer.panels[0]->setRestorable(true);
    restorer.panels[0]->setRestorationClass("AnchorKeeper");
    clock.advance(0);
    SavedFiles::waitForWrites();
    const auto text =
        FileManager::defaultManager().contentsAtPath(*RestorableWindows::savedStateFile());
    const auto saved = SavedWindow::fromJsonText(text.value_or(""));
    ASSERT_TRUE(saved);
    // Only Z is written: Y was skipped at launch and no longer exists as a window.
    ASSERT_EQ(saved->size(), 1u) << *text;
    EXPECT_EQ(saved->front().identifier, "Z");
    EXPECT_EQ(saved->front().space, 11u);
}

TEST_F(WindowRestorationTest, ACorruptSavedStateIsIgnoredAndKeptAside) {
    // With no restorable windows, termination writes no saved-state file, so the test creates one
    // itself.
    desktop.applicationWillTerminate();  // no restorable windows: no saved state
    SavedFiles::waitForWrites();
    const auto file = *RestorableWindows::savedStateFile();
    auto& files = FileManager::defaultManager();
    EXPECT_FALSE(files.fileExists(file));
    files.createDirectory(file.parent_path(), true);
    // Well-formed JSON, but the identifier is a number where a string is read, so decoding fails.
    const std::string corrupt = "[{\"identifier\": 3}]";
    files.writeAtomically(file, corrupt);
    Restorer restorer{&events, {}};
    relaunch(restorer);
    // Nothing is restored, yet launching still completes.
    EXPECT_EQ(events, std::vector<std::string>{"launched"});
    // The unreadable file is moved away rather than left to fail again at the next launch.
    EXPECT_FALSE(files.fileExists(file));
    std::vector<std::string> kept;
    // Kept copies are found by their "windows.corrupt-" prefix; exactly one must exist, holding
    // the original bytes unchanged.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with("windows.corrupt-")) {
            kept.push_back(*files.contentsAtPath(entry.path()));
        }
    }
    EXPECT_EQ(kept, std::vector<std::string>{corrupt});
}

// Whatever the folder's name holds, the note is one line that moves no cursor.
TEST_F(WindowRestorationTest, TheNoteOfAKeptAsideStateEscapesThePath) {
    ::setenv("XDG_DATA_HOME", folders.path("data\n\x1b[31m").c_str(), 1);
    // Terminating first creates the data folder path under the odd name set just above.
    desktop.applicationWillTerminate();
    SavedFiles::waitForWrites();
    const auto file = *RestorableWindows::savedStateFile();
    FileManager::defaultManager().createDirectory(file.parent_path(), true);
    // A lone "[" cannot be parsed, which triggers the note on stderr.
    FileManager::defaultManager().writeAtomically(file, "[");
    Restorer restorer{&events, {}};
    ::testing::internal::CaptureStderr();
    relaunch(restorer);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(said.starts_with("zelvana: the saved windows cannot be read")) << said;
    // The folder name's newline and escape character appear escaped in the note, followed by a
    // path separator.
    EXPECT_NE(said.find("data\\n\\u001b[31m/"), std::string::npos) << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
    // The only newline in the output is the final one, so the note is a single line.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

TEST_F(WindowRestorationTest, OnlyTheFirstWindowOfAnIdentifierAndOnlySavableOnesComeBack) {
    auto first = makePanel("A", Rect::make(0, 0, 10, 10));
    // A second panel with the same identifier: only the first, with the 10x10 frame, is restored.
    auto second = makePanel("A", Rect::make(0, 0, 20, 20));
    auto lost = makePanel("L", Rect::make(0, 0, 1, 1));
    // A frame with a NaN origin cannot be saved, so L never appears in the events.
    lost->setFrame(Rect::make(std::numeric_limits<double>::quiet_NaN(), 0, 1, 1));
    for (auto* panel : {first.get(), second.get(), lost.get()}) panel->orderFront(nullptr);
    desktop.applicationWillTerminate();
    first.reset();
    second.reset();
    lost.reset();

    Restorer restorer{&events, {}};
    relaunch(restorer);
    EXPECT_EQ(events, (std::vector<std::string>{"restore A", "launched"}));
    EXPECT_EQ(restorer.panels.at(0)->frame(), Rect::make(0, 0, 10, 10));
}

TEST_F(WindowRestorationTest,
       QuittingKeepsWindowsAsTheUserChoseAndTheAlternateQuitItemTurnsItRound) {
    MenuItem alternateQuit;
    alternateQuit.setIdentifier("NSAlternateQuitMenuItem");
    MenuItem plainQuit;
    // Each case gives the global preference, the sender passed to terminate, and how many panels
    // relaunch should restore.
    struct Case {
        bool alwaysKeepsWindows;
        const ActionSender* sender;
        std::size_t restored;
    };
    // Windows are kept when the preference is on, unless the alternate quit item sends the quit;
    // with the preference off, only the alternate item keeps them. A null sender and a plain item
    // behave alike.
    for (const Case& quit :
         {Case{false, nullptr, 0}, Case{false, &plainQuit, 0}, Case{false, &alternateQuit, 1},
          Case{true, nullptr, 1}, Case{true, &alternateQuit, 0}}) {
        UserDefaults::globalDomain().set("NSQuitAlwaysKeepsWindows", quit.alwaysKeepsWindows);
        auto panel = makePanel("A", Rect::make(0, 0, 10, 10));
        panel->orderFront(nullptr);
        Application::shared().terminate(quit.sender);
        panel.reset();
        // Resets the application between cases so a terminate in one case does not carry into the
        // next.
        Application::shared().resetForTesting();

        Restorer restorer{&events, {}};
        relaunch(restorer);
        EXPECT_EQ(restorer.panels.size(), quit.restored)
            << quit.alwaysKeepsWindows << " " << (quit.sender == &alternateQuit);
    }
}

// The grid the application saves last names the saved windows: they are
// queued first, so a kill between the two writes leaves no grid without them.
TEST_F(WindowRestorationTest, AtQuitTheWindowsAreQueuedBeforeWhatTheDelegateSavesLast) {
    // The preference is on, so terminating saves the window.
    UserDefaults::globalDomain().set("NSQuitAlwaysKeepsWindows", true);
    auto panel = makePanel("A", Rect::make(0, 0, 10, 10));
    panel->orderFront(nullptr);
    struct SavingDelegate : ApplicationDelegate {
        std::optional<bool> windowsOnDisk;
        void applicationWillTerminate() override {
            // The delegate's last save checks whether the windows file already exists when its
            // write runs on the save queue.
            SaveQueue::write("grid", [this, windows = *RestorableWindows::savedStateFile()] {
                windowsOnDisk = FileManager::defaultManager().fileExists(windows);
                return true;
            });
        }
    } delegate;
    Application::shared().setDelegate(&delegate);
    Application::shared().terminate(nullptr);
    // Runs all queued writes; true means the windows write was queued and finished before the
    // delegate's grid write.
    SaveQueue::drain();
    EXPECT_EQ(delegate.windowsOnDisk, true);
}

// The grid's encoder hands its save to the main queue from another thread;
// a change of the windows made before it is saved before it.
TEST_F(WindowRestorationTest, AWindowsSaveComesBeforeWorkHandedToTheMainQueueAfterTheChange) {
    std::vector<std::string> order;
    // The callback records when the windows save runs.
    RunningSave windows([&order] { order.push_back("windows"); });
    windows.start();
    // The change comes before the other thread's post, so the save it schedules must run ahead of
    // that post.
    windows.changed();
    // join ensures the "grid" task is already on the main queue before runPending starts.
    std::thread([&order] { mainQueue().async([&order] { order.push_back("grid"); }); }).join();
    // Runs all ready work; the expected order shows the change's save sitting ahead of the async
    // task posted after it.
    clock.runPending();
    EXPECT_EQ(order, (std::vector<std::string>{"windows", "grid"}));
}

}  // namespace
}  // namespace zelvana::platform
