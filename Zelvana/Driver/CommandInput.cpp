/*
 * Carries out commands on the machine, from a loaded script and from lines that a terminal reader
 * thread posts to the main queue. Script lines are parsed up front into script_. runFrom then
 * plays them one per main-queue pass, scheduling each next line through after(), or through rest_
 * when a command waits in a modal loop. Every command goes through perform, which hands input
 * kinds to performInput and on-screen kinds to performOnScreen, and is followed by a screen check.
 * Refusals go to refuse, which also sets refusedAny_. Once quit or stop sets quitting_, no further
 * script line runs, and shared_->alive tells the reader thread to take no more lines.
 */
#include "Zelvana/Driver/CommandInput.hpp"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <thread>

#include "Logging/Logging.hpp"
#include "Zelvana/Driver/DesktopReport.hpp"
#include "Zelvana/Driver/Snapshot.hpp"
#include "platform/appkit/Application.hpp"
#include "platform/appkit/Workspace.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/simulator/Desktop.hpp"
#include "platform/simulator/PermissionSwitches.hpp"
#include "platform/system/Permissions.hpp"

namespace zelvana::driver {

namespace {

using logging::Logging;
using Kind = Command::Kind;

// The next line of `in`, without its end, held only up to one byte more
// than a line may hold; `length` is its whole length. False at the end of
// the input, once nothing more was read.
bool readLine(std::istream& in, std::string& line, std::size_t& length) {
    // Cleared first, because the reader thread reuses one string and one length for every line.
    line.clear();
    length = 0;
    // Reads byte by byte from the stream's buffer. Bytes past kLongestLine + 1 are counted but not
    // stored, so a huge line takes bounded memory while its true length is still known.
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        const int next = buffer->sbumpc();
        // A last line with no newline still counts. Input that ends in a newline gives no extra
        // empty line, because nothing was read after it.
        if (next == std::char_traits<char>::eof()) return length > 0;
        if (next == '\n') return true;
        if (line.size() <= kLongestLine) line.push_back(static_cast<char>(next));
        ++length;
    }
}

std::string noDisplay(std::uint32_t number) {
    return "there is no display " + std::to_string(number);
}

}  // namespace

// alive goes false in stop and in the destructor. The reader checks it only between lines, so a
// read that is already blocked still finishes.
struct CommandInput::Shared {
    std::atomic<bool> alive{true};
};

// settings_ is built over window_ and keyboard_, and watcher_ prints through print_. All three are
// declared earlier, so they are ready when these members are made.
CommandInput::CommandInput(Quit quit, Print print, Print printError,
                           SettingsUser::SettingsWindow settingsWindow)
    : quit_(std::move(quit)),
      print_(std::move(print)),
      printError_(std::move(printError)),
      settings_(window_, keyboard_, std::move(settingsWindow)),
      watcher_(print_),
      shared_(std::make_shared<Shared>()) {}

// Stops the reader from taking further lines, and cancels both the queued next step and the rest
// of the script.
CommandInput::~CommandInput() {
    shared_->alive = false;
    if (pending_) pending_->cancel();
    if (rest_) rest_->cancel();
}

void CommandInput::loadScriptText(std::string_view text) {
    hasScript_ = true;
    script_.clear();
    std::size_t number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = text.substr(0, end);
        // With no newline left, the last piece is the rest of the text and the loop ends. A text
        // ending in '\n' leaves nothing more to number.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        const auto parsed = parseLine(line);
        // A blank or '#' line parses to neither a command nor a refusal, and is skipped.
        if (const auto* command = std::get_if<Command>(&parsed)) {
            script_.push_back({number, *command});
        }
        if (const auto* refusal = std::get_if<std::string>(&parsed)) {
            refuse("script line " + std::to_string(number) + ": " + *refusal);
        }
    }
}

// The screen watcher starts before any command, so it shows the spaces as they were at launch. The
// first script line runs right away, within this call.
void CommandInput::start(Terminal terminal) {
    const bool readTerminal = terminal == Terminal::read;
    watchScreen();
    if (hasScript_) runFrom(0);
    if (readTerminal) startTerminalReader();
    // With nothing to drive the program, it quits after settleDelay seconds, through a weak
    // reference.
    if (!hasScript_ && !readTerminal) {
        after(settleDelay, [weak = weak_.ref()] {
            if (auto* self = weak.get()) self->quit();
        });
    }
}

// Plays script_[index] and arranges for the next line. With quitting_ set it does nothing, so a
// quit or stop ends the play even with steps still queued. The end of the script and a quit line
// both quit without calling perform.
void CommandInput::runFrom(std::size_t index) {
    if (quitting_) return;
    if (index == script_.size()) return quit();
    // index now names the next line, which both scheduled tasks capture.
    const auto& [number, command] = script_[index++];
    if (command.kind == Kind::quit) return quit();
    // A command that brings up a modal alert waits in it for the person's
    // answer: the rest of the script then goes on from inside that wait.
    auto wentOn = std::make_shared<bool>(false);
    // Queued before perform, with no delay. If the command runs a modal loop that serves the main
    // queue, this task fires inside that loop and plays on; otherwise it is cancelled below.
    rest_ = platform::mainQueue().asyncAfter(0, [weak = weak_.ref(), index, wentOn] {
        *wentOn = true;
        if (auto* self = weak.get()) self->runFrom(index);
    });
    const auto outcome = perform(command);
    watcher_.check();
    if (outcome.refusal) refuse("script line " + std::to_string(number) + ": " + *outcome.refusal);
    // The rest already went on inside the modal wait, so no second chain of steps is started.
    if (*wentOn) return;
    // Cancelled so that only the delayed step below plays the next line.
    rest_->cancel();
    // The next line comes on a later pass, once what this one left for the
    // main queue has run, as a person goes on only after seeing its effect
    // (and inside a modal wait, so that an answer ends the wait first).
    after(outcome.seconds, [weak = weak_.ref(), index] {
        // The delay is outcome.seconds: 0.25 for "wait 250", TrackpadUser::gestureDuration for a
        // swipe or rest, and 0 for most commands. A delay of 0 still waits for a later queue pass.
        if (auto* self = weak.get()) self->runFrom(index);
    });
}

// Commands that act on the machine as a whole are handled here. Input commands fall through to
// performInput, and then on-screen commands to performOnScreen. Seconds come back nonzero only for
// a wait or a gesture.
CommandInput::Outcome CommandInput::perform(const Command& command) {
    auto& workspace = platform::Workspace::shared();
    switch (command.kind) {
        case Kind::wait:
            // Milliseconds to seconds: "wait 1500" gives 1.5.
            return {std::nullopt, command.milliseconds / 1000.0};
        case Kind::quit:
            // Reached from the terminal; in a script, runFrom quits before calling perform.
            quit();
            return {};
        case Kind::wake:
            workspace.postDidWakeNotification();
            return {};
        case Kind::powerOff:
            workspace.postWillPowerOffNotification();
            return {};
        case Kind::switchSpace:
            return {switchSpace(command)};
        case Kind::activateOther:
            platform::Desktop::shared().activateOtherApplication();
            return {};
        case Kind::addDisplay:
            return {addDisplay(command.display)};
        case Kind::removeDisplay:
            return {removeDisplay(command.display)};
        default:
            return performInput(command);
    }
}

CommandInput::Outcome CommandInput::performInput(const Command& command) {
    const auto& points = command.points;
    switch (command.kind) {
        case Kind::keyDown:
            return {keyboard_.down(command.chord)};
        case Kind::keyUp:
            return {keyboard_.up(command.chord)};
        case Kind::keyPress:
            return {keyboard_.press(command.chord)};
        case Kind::type:
            return {keyboard_.type(command.text)};
        case Kind::swipe:
            return {trackpad_.swipe(command.fingers, command.direction),
                    TrackpadUser::gestureDuration};
        case Kind::rest:
            return {trackpad_.rest(command.fingers), TrackpadUser::gestureDuration};
        case Kind::steer:
            return {trackpad_.steer(command.direction)};
        case Kind::lift:
            return {trackpad_.lift()};
        case Kind::permission:
            return {setPermission(command)};
        case Kind::move:
            // points.at throws when too few points are held. parsePoints and parseMouse give
            // exactly one point for these kinds and two for drag.
            return {mouse_.move(points.at(0))};
        case Kind::click:
            return {mouse_.click(points.at(0))};
        case Kind::drag:
            return {mouse_.drag(points.at(0), points.at(1))};
        case Kind::mouseDown:
            return {mouse_.buttonDown(points.at(0))};
        case Kind::mouseUp:
            return {mouse_.buttonUp()};
        default:
            return performOnScreen(command);
    }
}

CommandInput::Outcome CommandInput::performOnScreen(const Command& command) {
    switch (command.kind) {
        case Kind::menu:
            // A bare "menu" gives an empty text and opens the menu; any other text picks that
            // item.
            return {command.text.empty() ? menu_.open() : menu_.pick(command.text)};
        case Kind::set: {
            // The settings window's pop-ups open and close unprinted.
            watcher_.setPrintsMenus(false);
            auto refusal = settings_.set(command.text, command.value);
            watcher_.setPrintsMenus(true);
            return {std::move(refusal)};
        }
        case Kind::record:
            return {settings_.record(command.text, command.chord)};
        case Kind::panel:
            return {printPanel()};
        case Kind::controls:
            return {window_.printControls(print_)};
        case Kind::answer:
            return {window_.answer(command.text)};
        case Kind::close:
            return {window_.close()};
        case Kind::snapshot:
            // A failed write returns its refusal and prints nothing. On success the path is
            // printed through terminalText.
            if (auto refusal = Snapshot::write(command.text, command.display)) return {refusal};
            print_("snapshot: " + platform::terminalText(command.text));
            return {};
        default:
            // Kinds handled in perform or performInput never reach here. Any other kind does
            // nothing and takes no time.
            return {};
    }
}

// Refused when openPanel finds no panel. Otherwise each line that describePanel gives is printed
// in turn.
Refusal CommandInput::printPanel() {
    auto* panel = openPanel();
    if (!panel) return "the panel is not open";
    for (const auto& line : describePanel(*panel)) print_(line);
    return std::nullopt;
}

// Positions count from 1, so position 2 is display->spaces[1]. The parser refuses 0, and a
// position past the display's spaces is refused here; for example, "switch 1 5" is refused on a
// display with 4 spaces.
Refusal CommandInput::switchSpace(const Command& command) {
    auto& desktop = platform::Desktop::shared();
    const auto display = desktop.display(command.display);
    if (!display) return noDisplay(command.display);
    if (command.position > display->spaces.size()) {
        return "display " + std::to_string(command.display) + " has no space " +
               std::to_string(command.position);
    }
    desktop.switchToSpace(display->spaces[command.position - 1]);
    return std::nullopt;
}

// The display unplugged before, or a new 1920 by 1080 one plugged in to the
// right of the others, or where there is room.
Refusal CommandInput::addDisplay(std::uint32_t number) {
    // Checks run in order: already attached, then too many displays. After that, a display
    // unplugged earlier under this number is plugged back in before any new one is made.
    auto& desktop = platform::Desktop::shared();
    const auto display = "display " + std::to_string(number);
    if (desktop.display(number)) return display + " is attached already";
    if (desktop.displays().size() >= platform::Displays::mostDisplays) {
        return display + " cannot be attached: a machine drives " +
               std::to_string(platform::Displays::mostDisplays) + " displays at most";
    }
    if (desktop.unpluggedDisplay(number)) {
        if (desktop.plugBackIn(number)) return std::nullopt;
        return display + " cannot be attached";
    }
    // freeDisplayPlace places the new display. No place, or a refused add, gives the same refusal
    // as a failed plug-in.
    const auto frame = desktop.freeDisplayPlace({1920, 1080});
    if (!frame || !desktop.addDisplay(platform::Display::make(
                      number, *frame, "Display " + std::to_string(number), 7000, number, number))) {
        return display + " cannot be attached";
    }
    return std::nullopt;
}

// The last display stays: a machine always has one.
Refusal CommandInput::removeDisplay(std::uint32_t number) {
    auto& desktop = platform::Desktop::shared();
    if (!desktop.display(number)) return noDisplay(number);
    // Comes after the existence check, so an unknown number is reported as such even on a
    // one-display machine.
    if (desktop.displays().size() == 1) return "the last display stays";
    desktop.removeDisplay(number);
    return std::nullopt;
}

Refusal CommandInput::setPermission(const Command& command) {
    using platform::Permissions;
    using platform::PermissionSwitches;
    // Any permission other than accessibility is taken as input monitoring, the only other one the
    // parser makes. Off means denied.
    const bool on = command.toggle == Toggle::on;
    if (command.permission == Permission::accessibility) {
        PermissionSwitches::setAccessibilityTrusted(on);
    } else {
        PermissionSwitches::setInputMonitoringAccess(on ? Permissions::Access::granted
                                                        : Permissions::Access::denied);
    }
    return std::nullopt;
}

// pending_ keeps only the last task given here, so quit, stop and the destructor cancel that one.
void CommandInput::after(double seconds, platform::Task task) {
    pending_ = platform::mainQueue().asyncAfter(seconds, std::move(task));
}

std::string CommandInput::nextTerminalLine() {
    // Counts every typed line, blank and comment lines too, because handleTerminalLine asks for
    // its prefix before parsing.
    return "terminal line " + std::to_string(++terminalLine_) + ": ";
}

void CommandInput::handleTerminalLine(std::string_view line) {
    const auto where = nextTerminalLine();
    const auto parsed = parseLine(line);
    if (const auto* refusal = std::get_if<std::string>(&parsed)) return refuse(where + *refusal);
    const auto* command = std::get_if<Command>(&parsed);
    // Neither a refusal nor a command: a blank or comment line, which does nothing.
    if (!command) return;
    // A wait takes effect only through runFrom's delay; perform alone just returns its seconds, so
    // here the wait is refused.
    if (command->kind == Kind::wait) return refuse(where + "\"wait\" only works in a script");
    const auto outcome = perform(*command);
    // As in runFrom, the screen is checked after the command and before any refusal is printed.
    watcher_.check();
    if (outcome.refusal) refuse(where + *outcome.refusal);
}

void CommandInput::handleOverlongTerminalLine(std::size_t length) {
    refuse(nextTerminalLine() + lineTooLong(length));
}

void CommandInput::handleEndOfInput() {
    // The end of standard input ends the run, as the end of a script does. With quitting_ already
    // set, this does nothing.
    quit();
}

// Unlike quit, this calls no quit_ callback. Setting quitting_ makes later quit and runFrom calls
// return at once.
void CommandInput::stop() {
    quitting_ = true;
    shared_->alive = false;
    if (pending_) pending_->cancel();
    watcher_.stop();
}

void CommandInput::quit() {
    // The guard makes quit_ fire once, even when the script's end, a quit command and the end of
    // input all arrive.
    if (quitting_) return;
    quitting_ = true;
    if (pending_) pending_->cancel();
    if (rest_) rest_->cancel();
    quit_();
}

void CommandInput::refuse(const std::string& message) {
    // Every refusal, whether from parsing or from carrying out a command, sets refusedAny_ for the
    // caller to read after the run.
    refusedAny_ = true;
    printError_(message);
    Logging::warning(message);
}

void CommandInput::startTerminalReader() {
    // Detached: a read blocked on the terminal must not hold up the exit.
    std::thread([weak = weak_.ref(), shared = shared_] {
        std::string line;
        std::size_t length = 0;
        while (shared->alive && readLine(std::cin, line, length)) {
            // An overlong line is reported by its length only. Its text, cut at kLongestLine + 1
            // bytes, is never parsed.
            if (length > kLongestLine) {
                platform::mainQueue().async([weak, length] {
                    if (auto* self = weak.get()) self->handleOverlongTerminalLine(length);
                });
                continue;
            }
            // The line is copied into the task, because `line` is overwritten by the next read on
            // this thread.
            platform::mainQueue().async([weak, line] {
                if (auto* self = weak.get()) self->handleTerminalLine(line);
            });
        }
        // Posted both when input ended and when alive went false. After stop or quit, quit returns
        // at once.
        platform::mainQueue().async([weak] {
            if (auto* self = weak.get()) self->handleEndOfInput();
        });
    }).detach();
}

}  // namespace zelvana::driver
