/*
 * Drives the simulated keyboard through the whole input path: Carbon hot-key handlers, symbolic
 * hot keys, global and local event monitors, the application's event queue, windows, panels and an
 * open menu. Every test records what each receiver saw into calls, or reads the application's
 * delivered events, and compares the order. Global and local monitors are installed in SetUp.
 * resetAll clears every shared singleton before and after each test, so registrations and layouts
 * do not leak between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/appkit/Application.hpp"
#include "platform/appkit/EventMonitors.hpp"
#include "platform/appkit/Menu.hpp"
#include "platform/appkit/Panel.hpp"
#include "platform/appkit/View.hpp"
#include "platform/appkit/Window.hpp"
#include "platform/dispatch/RunLoop.hpp"
#include "platform/input/HotKeyCenter.hpp"
#include "platform/input/KeyboardLayout.hpp"
#include "platform/input/SymbolicHotKeys.hpp"
#include "platform/simulator/Keyboard.hpp"
#include "platform/system/SystemVersion.hpp"

namespace zelvana::platform {
namespace {

// These are key codes. kKeyY and kKeyZ are named by the U.S. layout, where 16 types y and 6 types
// z.
constexpr std::uint16_t kKeyA = 0;
constexpr std::uint16_t kKeyY = 16;
constexpr std::uint16_t kKeyZ = 6;
constexpr std::uint16_t kKey1 = 18;
constexpr std::uint16_t kKey2 = 19;
constexpr std::uint16_t kKey3 = 20;
constexpr EventTypeSpec kPressed{kEventClassKeyboard, kEventHotKeyPressed};
constexpr EventTypeSpec kReleased{kEventClassKeyboard, kEventHotKeyReleased};
constexpr EventTypeSpec kRawDown{kEventClassKeyboard, kEventRawKeyDown};
constexpr EventTypeSpec kRawUp{kEventClassKeyboard, kEventRawKeyUp};

// Each singleton keeps state across tests, so all of them are reset. KeyboardLayout is included so
// that a test's setCurrent or failure does not reach the next test.
void resetAll() {
    Application::shared().resetForTesting();
    EventMonitors::resetForTesting();
    RunLoop::main().resetForTesting();
    HotKeyCenter::shared().resetForTesting();
    SymbolicHotKeys::shared().resetForTesting();
    KeyboardLayout::resetForTesting();
    SystemVersion::resetForTesting();
    Keyboard::shared().resetForTesting();
}

// Any event that is not key down or key up is written as "flags".
std::string describe(const Event& event) {
    const char* type = event.type == EventType::keyDown ? "down"
                       : event.type == EventType::keyUp ? "up"
                                                        : "flags";
    return std::string(type) + " " + std::to_string(event.keyCode) +
           (event.isARepeat ? " repeat" : "");
}

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        // The global monitor records what the simulator routes to it, and the local monitor
        // records events before the application gets them. Returning the event from the local
        // monitor passes it on, while returning an empty optional swallows it.
        global = Event::addGlobalMonitor(
            EventMask::any, [this](const Event& e) { calls.push_back("global " + describe(e)); });
        local = Event::addLocalMonitor(EventMask::any, [this](const Event& e) {
            calls.push_back("local " + describe(e));
            return std::optional<Event>(e);
        });
    }
    Subscription global, local;
    std::vector<Subscription> handlers;
    void TearDown() override { resetAll(); }

    // Installs a handler on the dispatcher that records hot keys of one
    // signature and passes on the rest, as each registry in the process does.
    void installHotKeyHandler(const char (&signature)[5]) {
        const FourCharCode code = fourCharCode(signature);
        const std::string name = signature;
        handlers.push_back(
            installEventHandler(
                eventDispatcherTarget(),
                [this, code, name](EventHandlerCallRef, EventRef event) {
                    EventHotKeyID id;
                    event->getParameter(kEventParamDirectObject, typeEventHotKeyID, id);
                    // Other signatures are not handled, so the dispatcher offers the event to the
                    // next handler. This lets two registries share one target.
                    if (id.signature != code) return eventNotHandledErr;
                    const char* what =
                        event->kind() == kEventHotKeyPressed ? "pressed" : "released";
                    calls.push_back(name + " " + what + " " + std::to_string(id.id));
                    return noErr;
                },
                {kPressed, kReleased})
                .removal);
    }

    Keyboard& keyboard = Keyboard::shared();
    Application& app = Application::shared();
    std::vector<std::string> calls;
};

TEST_F(KeyboardTest, SystemHotKeysComeFirstThenRegisteredHotKeysThenTheFrontmostApplication) {
    installHotKeyHandler("VQTB");
    installHotKeyHandler("QDLN");
    registerEventHotKey(kKey1, controlKey, {fourCharCode("VQTB"), 1}, eventDispatcherTarget());
    registerEventHotKey(kKey2, controlKey, {fourCharCode("QDLN"), 2}, eventDispatcherTarget());
    registerEventHotKey(kKey3, controlKey, {fourCharCode("VQTB"), 3}, eventDispatcherTarget());
    // kKey1 with control is both a registered hot key and a symbolic hot key.
    SymbolicHotKeys::shared().add(kKey1, controlKey);

    keyboard.press(kKey1, Event::control);
    keyboard.press(kKey2, Event::control);
    keyboard.press(kKey3, Event::control);
    // kKey1 shows up only in the symbolic presses, and no monitor records any hot-key press. Each
    // registered hot key reaches only the handler with its own signature, pressed before released.
    EXPECT_EQ(calls, (std::vector<std::string>{"QDLN pressed 2", "QDLN released 2",
                                               "VQTB pressed 3", "VQTB released 3"}));
    EXPECT_EQ(SymbolicHotKeys::shared().presses(),
              (std::vector<SymbolicHotKeys::Press>{{kKey1, controlKey}}));

    // Without a hot key the frontmost application gets the key.
    calls.clear();
    // While the application is inactive, the global monitor sees the key. After activate, the
    // local monitor sees it, and only those two events are delivered.
    keyboard.press(kKey3, Event::option);
    app.activate(false);
    keyboard.press(kKey3, Event::option);
    EXPECT_EQ(calls, (std::vector<std::string>{"global down 20", "global up 20", "local down 20",
                                               "local up 20"}));
    ASSERT_EQ(app.deliveredEvents().size(), 2u);
    EXPECT_TRUE(app.pendingEvents().empty());

    // The last entry must be the local monitor's flags event, and modifierFlags must report the
    // new state.
    keyboard.flagsChanged(Event::shift, 56);
    EXPECT_EQ(calls.back(), "local flags 56");
    EXPECT_EQ(keyboard.modifierFlags(), Event::shift);
}

TEST_F(KeyboardTest, HotKeysIgnoreCapsLockDoNotRepeatAndReleaseWhatWasPressed) {
    installHotKeyHandler("VQTB");
    const auto hotKey = registerEventHotKey(kKeyA, cmdKey | shiftKey, {fourCharCode("VQTB"), 1},
                                            eventDispatcherTarget());

    // The hot key was registered without alphaLock, yet caps lock still matches it. The second
    // keyDown must not give a second "pressed".
    keyboard.keyDown(kKeyA, Event::command | Event::shift | Event::capsLock);
    keyboard.keyDown(kKeyA, Event::command | Event::shift | Event::capsLock);
    EXPECT_TRUE(keyboard.isKeyDown(kKeyA));
    // Shift let go first: the release still belongs to the hot key.
    keyboard.keyUp(kKeyA, Event::command);
    EXPECT_EQ(calls, (std::vector<std::string>{"VQTB pressed 1", "VQTB released 1"}));

    // A hot key given up while held is not released.
    calls.clear();
    keyboard.keyDown(kKeyA, Event::command | Event::shift);
    // Unregistered between down and up, so the expected calls end after "pressed".
    unregisterEventHotKey(*hotKey.hotKey);
    keyboard.keyUp(kKeyA, Event::command | Event::shift);
    EXPECT_EQ(calls, (std::vector<std::string>{"VQTB pressed 1"}));

    // Keys of an application repeat.
    calls.clear();
    app.activate(false);
    // Once no hot key takes the key, a second keyDown reaches the application marked as a repeat.
    keyboard.keyDown(kKeyA, Event::command | Event::shift);
    keyboard.keyDown(kKeyA, Event::command | Event::shift);
    keyboard.keyUp(kKeyA, Event::command | Event::shift);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"local down 0", "local down 0 repeat", "local up 0"}));
}

TEST_F(KeyboardTest, OurEventsCarryTheLayoutsCharactersAndTheirCarbonEvent) {
    app.activate(false);
    KeyboardLayout::setCurrent(&KeyboardLayout::german());
    // On the German layout, code 6 types y, and caps lock makes it "Y". The Command flag must not
    // change the text, and charactersIgnoringModifiers keeps "y".
    keyboard.keyDown(kKeyZ, Event::capsLock | Event::command);
    keyboard.keyDown(kKeyY, Event::shift);
    ASSERT_EQ(app.deliveredEvents().size(), 2u);
    const Event& first = app.deliveredEvents()[0];
    EXPECT_EQ(first.characters, "Y");
    EXPECT_EQ(first.charactersIgnoringModifiers, "y");
    EXPECT_EQ(app.deliveredEvents()[1].characters, "Z");

    ASSERT_NE(first.eventRef(), nullptr);
    EXPECT_EQ(first.eventRef()->kind(), kEventRawKeyDown);
    std::uint32_t value = 0;
    first.eventRef()->getParameter(kEventParamKeyCode, typeUInt32, value);
    EXPECT_EQ(value, kKeyZ);
    first.eventRef()->getParameter(kEventParamKeyModifiers, typeUInt32, value);
    // The Carbon event carries Carbon modifier bits: Command and caps lock become cmdKey |
    // alphaLock.
    EXPECT_EQ(value, cmdKey | alphaLock);

    KeyboardLayout::setTranslationFailure(paramErr);
    keyboard.keyUp(kKeyY, Event::shift);
    // With translation failing, the delivered event still arrives, with empty characters.
    EXPECT_EQ(app.deliveredEvents().back().characters, "");
}

TEST_F(KeyboardTest, DeadKeysWaitForTheNextKeyDown) {
    app.activate(false);
    KeyboardLayout::setCurrent(&KeyboardLayout::german());
    // Each key's text ends in "|", which keeps a dead key's empty text visible in the result.
    const auto typed = [&](std::initializer_list<std::uint16_t> codes) {
        std::string text;
        for (std::uint16_t code : codes) {
            keyboard.keyDown(code);
            text += app.deliveredEvents().back().characters + "|";
            keyboard.keyUp(code);
        }
        return text;
    };
    // German 24 is the dead ´, and 14 is e.
    EXPECT_EQ(typed({24, 14}), "|\u00E9|");  // ´ e
    EXPECT_EQ(typed({24, 49}), "|\u00B4|");  // ´ space: the accent alone
    EXPECT_EQ(typed({24, 7}), "|\u00B4x|");  // ´ x: no such letter
    EXPECT_EQ(typed({10, 0}), "|\u00E2|");   // ^ a
    EXPECT_EQ(typed({0}), "a|") << "the state was used up";
    KeyboardLayout::setCurrent(&KeyboardLayout::us());
    // On the U.S. layout, 24 types "=" and waits for nothing.
    EXPECT_EQ(typed({24, 14}), "=|e|") << "´ is no key of the U.S. layout";
    // press sends down and up. The dead accent left by the down survives the up, so the next key
    // down composes.
    keyboard.press(14, Event::option);
    EXPECT_EQ(typed({14}), "\u00E9|") << "Option-E waits, as on a Mac";
    // The expected "e" shows that Option with Command leaves no accent waiting.
    keyboard.press(14, Event::option | Event::command);
    EXPECT_EQ(typed({14}), "e|") << "a shortcut leaves no accent waiting";
    KeyboardLayout::setCurrent(&KeyboardLayout::german());
    // Display shows the dead key's accent, with no state involved.
    EXPECT_EQ(KeyboardLayout::german().translate(24, KeyAction::display, 0).characters, "\u00B4");
}

// The U.S. keyboard's Option and Option-Shift layers, row by row as the keys
// lie, as a Mac types them; a dead key's accent, in brackets, waits for the
// space bar.
TEST_F(KeyboardTest, TheUSLayoutTypesAMacsOptionAndOptionShiftCharacters) {
    app.activate(false);
    // Returns the key-down event's text and then releases the key.
    const auto pressed = [&](std::uint16_t code, ModifierFlags flags) {
        keyboard.keyDown(code, flags);
        const std::string characters = app.deliveredEvents().back().characters;
        keyboard.keyUp(code, flags);
        return characters;
    };
    const auto typed = [&](std::initializer_list<std::uint16_t> codes, ModifierFlags flags) {
        std::string text;
        for (std::uint16_t code : codes) {
            const std::string characters = pressed(code, flags);
            // An empty text marks a dead key. The space bar then brings out its accent, written in
            // brackets to match the rows.
            text += characters.empty() ? "[" + pressed(49, {}) + "]" : characters;
        }
        return text;
    };
    const struct {
        std::initializer_list<std::uint16_t> keys;  // `1234567890-= and so on
        const char* option;
        const char* optionShift;
    } rows[] = {
        {{50, 18, 19, 20, 21, 23, 22, 26, 28, 25, 29, 27, 24}, "[`]¡™£¢∞§¶•ªº–≠", "`⁄€‹›ﬁﬂ‡°·‚—±"},
        {{12, 13, 14, 15, 17, 16, 32, 34, 31, 35, 33, 30, 42},
         "œ∑[´]®†¥[¨][ˆ]øπ“‘«",
         "Œ„´‰ˇÁ¨ˆØ∏”’»"},
        {{0, 1, 2, 3, 5, 4, 38, 40, 37, 41, 39}, "åß∂ƒ©˙∆˚¬…æ", "ÅÍÎÏ˝ÓÔ\uF8FFÒÚÆ"},
        {{6, 7, 8, 9, 11, 45, 46, 43, 47, 44}, "Ω≈ç√∫[˜]µ≤≥÷", "¸˛Ç◊ı˜Â¯˘¿"},
        {{49}, "\u00A0", "\u00A0"},  // a no-break space
    };
    for (const auto& [keys, option, optionShift] : rows) {
        EXPECT_EQ(typed(keys, Event::option), option);
        EXPECT_EQ(typed(keys, Event::option | Event::shift), optionShift);
    }
}

// What a German Mac types with Option where a title needs it: @, € and the
// brackets have no key of their own there.
TEST_F(KeyboardTest, TheGermanLayoutTypesTheOptionCharactersOfAGermanMac) {
    app.activate(false);
    KeyboardLayout::setCurrent(&KeyboardLayout::german());
    const auto typed = [&](std::initializer_list<std::uint16_t> codes, ModifierFlags flags) {
        std::string text;
        for (std::uint16_t code : codes) {
            keyboard.press(code, flags);
            // press delivers a down and an up, so size - 2 is the press's key-down event.
            text += app.deliveredEvents()[app.deliveredEvents().size() - 2].characters;
        }
        return text;
    };
    // L E 5 6 7 8 9 - . M
    EXPECT_EQ(typed({37, 14, 23, 22, 26, 28, 25, 44, 47, 46}, Event::option), "@€[]|{}–…µ");
    // 7 - W 2
    EXPECT_EQ(typed({26, 44, 13, 19}, Event::option | Event::shift), "\\—„”");
    // Option-N is dead on the German layout, so the accent waits for the next key down.
    keyboard.press(45, Event::option);
    EXPECT_EQ(typed({49}, {}), "~") << "Option-N waits: the tilde alone";
    keyboard.press(45, Event::option);
    EXPECT_EQ(typed({45}, {}), "\u00F1") << "and over its letter";
}

// Takes the keys that reach it as first responder.
class KeyTaker : public View {
public:
    bool acceptsFirstResponder() const override { return true; }
    // Appends the text of every key down and key up that reaches this view.
    void keyDown(const Event& event) override { downs += event.characters; }
    void keyUp(const Event& event) override { ups += event.characters; }
    std::string downs, ups;
};

TEST_F(KeyboardTest, KeysLeftByMonitorsReachTheKeyWindowsFirstResponder) {
    app.activate(false);
    Window window(Rect::make(0, 0, 100, 100));
    auto taker = std::make_shared<KeyTaker>();
    window.setContentView(taker);
    window.makeKeyWindow();
    ASSERT_TRUE(window.makeFirstResponder(taker.get()));
    keyboard.press(kKeyA);
    keyboard.press(kKeyZ, Event::shift);
    // The test checks the taker only after the run loop runs pending work.
    RunLoop::main().runPending();
    EXPECT_EQ(taker->downs, "aZ");
    EXPECT_EQ(taker->ups, "aZ");
    const auto swallow = Event::addLocalMonitor(
        EventMask::keyDown, [](const Event&) { return std::optional<Event>(); });
    keyboard.press(kKeyA);
    EXPECT_EQ(taker->downs, "aZ");
}

TEST_F(KeyboardTest, AKeyNonactivatingPanelGetsTheKeysWhileAnotherApplicationIsActive) {
    // One non-activating panel and one titled panel, each able to become key window.
    Panel panel(Rect::make(0, 0, 100, 100), Window::Style::nonactivatingPanel, 2, false);
    Panel activating(Rect::make(0, 0, 100, 100), Window::Style::titled, 2, false);
    panel.makeKeyWindow();
    keyboard.press(kKeyA);
    activating.makeKeyWindow();
    keyboard.press(kKeyY);
    RunLoop::main().runPending();
    // While the non-activating panel is key, A reaches the local monitor. After the titled panel
    // becomes key, Y goes only to the global monitor, and the application stays inactive.
    EXPECT_EQ(calls, (std::vector<std::string>{"local down 0", "local up 0", "global down 16",
                                               "global up 16"}));
    EXPECT_FALSE(app.isActive());
}

// The menu's own key handling with a Carbon handler that takes key code A,
// as a registry does while a menu is open.
class MenuKeyboardTest : public KeyboardTest {
protected:
    Subscription rawKeys;
    void SetUp() override {
        KeyboardTest::SetUp();
        // Removes the monitors installed by KeyboardTest::SetUp, so calls holds only raw handler
        // entries.
        EventMonitors::resetForTesting();  // monitors are not the subject here
        rawKeys =
            installEventHandler(eventDispatcherTarget(),
                                [this](EventHandlerCallRef, EventRef event) {
                                    std::uint32_t keyCode = 0;
                                    event->getParameter(kEventParamKeyCode, typeUInt32, keyCode);
                                    calls.push_back("raw " + std::to_string(event->kind()) + " " +
                                                    std::to_string(keyCode));
                                    // Handles only key A and passes every other key on. The menu
                                    // should therefore receive only the keys the handler declines.
                                    return keyCode == kKeyA ? noErr : eventNotHandledErr;
                                },
                                {kRawDown, kRawUp})
                .removal;
    }

    std::string menuKeys() const {
        std::string keys;
        for (const auto& event : menu.receivedEvents()) keys += describe(event) + ";";
        return keys;
    }

    Menu menu{"status"};
};

TEST_F(MenuKeyboardTest, BeforeSystem14RawKeyEventsReachCarbonHandlersWhileAMenuIsOpen) {
    // The version is set to 13 before the menu opens.
    SystemVersion::setMajorVersion(13);
    menu.beginTracking();  // our application need not be active
    keyboard.press(kKeyA);
    keyboard.press(kKey1);
    menu.endTracking();
    EXPECT_EQ(calls, (std::vector<std::string>{"raw 1 0", "raw 3 0", "raw 1 18", "raw 3 18"}));
    // Key A is taken by the raw handler, so the menu receives only key 18's down and up.
    EXPECT_EQ(menuKeys(), "down 18;up 18;");
}

TEST_F(MenuKeyboardTest, From14AnOpenMenuKeepsRawKeysFromHandlersButTrackingObserversSeeThem) {
    // What a registry does from 14 on: drain the queue before the menu's turn
    // and drop the events its Carbon handler takes.
    auto drain = RunLoopObserver::create(
        RunLoopActivity::beforeSources, true, 0, [this](RunLoopObserver&, RunLoopActivity) {
            std::vector<Event> taken;
            while (auto event =
                       app.nextEvent(EventMask::any, std::nullopt, kCFRunLoopDefaultMode, true)) {
                taken.push_back(*event);
            }
            const EventTargetRef target = eventDispatcherTarget();
            for (const auto& event : taken) {
                const bool handled =
                    event.eventRef() && sendEventToEventTarget(event.eventRef(), target) == noErr;
                if (!handled) app.postEvent(event, false);
            }
        });
    // The observer is added only for the tracking mode, so it runs only while the menu tracks.
    const auto draining = RunLoop::main().addObserver(drain, kEventTrackingRunLoopMode);

    menu.beginTracking();
    keyboard.press(kKeyA);
    keyboard.press(kKey1);
    menu.endTracking();
    EXPECT_EQ(menuKeys(), "down 18;up 18;");
    EXPECT_EQ(calls, (std::vector<std::string>{"raw 1 0", "raw 3 0", "raw 1 18", "raw 3 18"}));

    // With the menu closed the dispatcher sends raw keys to the handler again.
    calls.clear();
    // Activating after the menu closes makes the application the receiver of key 1's events.
    app.activate(false);
    keyboard.press(kKey1);
    EXPECT_EQ(calls, (std::vector<std::string>{"raw 1 18", "raw 3 18"}));
    // Key 1 is not taken by the raw handler, so both its events still reach the application.
    EXPECT_EQ(app.deliveredEvents().size(), 2u);
}

}  // namespace
}  // namespace zelvana::platform
