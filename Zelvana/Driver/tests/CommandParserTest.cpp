/*
 * Tests parseCommandLine, which turns one terminal line into a Command or a refusal string. The
 * tests cover how key chords are read into modifier keys and one other key, what each command word
 * takes as arguments, and the reasons given for bad input, including JSON errors, wait limits and
 * control characters in a picture path. The helper parsed returns the Command and records a
 * failure when the line is refused. The helper refusal returns the refusal text.
 */
#include "Zelvana/Driver/CommandParser.hpp"

#include <gtest/gtest.h>

namespace zelvana::driver::test {
namespace {

using Kind = Command::Kind;
using platform::Modifier;

Command parsed(std::string_view line) {
    auto result = parseCommandLine(line);
    EXPECT_TRUE(std::holds_alternative<Command>(result)) << line;
    // A default Command is returned on refusal, so the test goes on after the recorded failure.
    return std::holds_alternative<Command>(result) ? std::get<Command>(result) : Command{};
}

std::string refusal(std::string_view line) {
    auto result = parseCommandLine(line);
    // An empty result means the line was accepted, so EXPECT_FALSE(refusal(...).empty()) asserts a
    // refusal.
    return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "";
}

TEST(CommandParserTest, ChordsNameModifierKeysInOrderAndOneOtherKey) {
    // Modifiers are kept in the order written, each with its own key code, and the one key that is
    // no modifier becomes the chord's key.
    const auto chord = parsed("down ctrl+opt+right").chord;
    EXPECT_EQ(chord.modifiers,
              (std::vector<ModifierKey>{{Modifier::control, 59}, {Modifier::option, 58}}));
    EXPECT_EQ(chord.key, 124);
    const struct {
        const char* name;
        std::uint16_t code;
    } keys[] = {{"a", 0},          {"z", 6},      {"0", 29},      {"9", 25},      {"space", 49},
                {"return", 36},    {"tab", 48},   {"escape", 53}, {"delete", 51}, {"left", 123},
                {"up", 126},       {"down", 125}, {"home", 115},  {"end", 119},   {"pageup", 116},
                {"pagedown", 121}, {"enter", 76}, {"f1", 122},    {"f12", 111},   {"f20", 90}};
    // Each name in the table must map to its key code: letters, digits, named keys, arrows and f1
    // to f20.
    for (const auto& key : keys) {
        EXPECT_EQ(parsed(std::string("press ") + key.name).chord.key, key.code) << key.name;
    }
    const auto modifiers = parsed("up cmd+shift+fn+capslock").chord.modifiers;
    EXPECT_EQ(modifiers, (std::vector<ModifierKey>{{Modifier::command, 55},
                                                   {Modifier::shift, 56},
                                                   {Modifier::function, 63},
                                                   {Modifier::capsLock, 57}}));
    // A chord of modifiers alone is accepted and has no other key.
    EXPECT_FALSE(parsed("press cmd").chord.key);
}

TEST(CommandParserTest, RefusesBadChordsWithTheirReason) {
    EXPECT_EQ(refusal("press a+b"), "\"a+b\" holds two keys that are no modifiers");
    EXPECT_EQ(refusal("press ctrl+foo"), "unknown key \"foo\" in \"ctrl+foo\"");
    EXPECT_EQ(refusal("press cmd+cmd+a"), "\"cmd\" comes twice in \"cmd+cmd+a\"");
    // These cover an empty part before or after a plus, a missing or second chord, function keys
    // outside f1 to f20, names in another case or spelling, and an empty key between two pluses.
    for (const char* line : {"press cmd+", "press +a", "press", "down a b", "press f0", "press f21",
                             "press CMD+a", "press command+a", "up ctrl++a"}) {
        EXPECT_FALSE(refusal(line).empty()) << line;
    }
}

TEST(CommandParserTest, ReadsEveryWordsArguments) {
    // Spaces before and after the text are dropped, while those inside it are kept.
    EXPECT_EQ(parsed("type  Hello, world ").text, "Hello, world");
    const auto swipe = parsed("swipe 3 left");
    EXPECT_EQ(swipe.kind, Kind::swipe);
    EXPECT_EQ(swipe.fingers, 3);
    EXPECT_EQ(swipe.direction, Direction::left);
    EXPECT_EQ(parsed("rest 5").fingers, 5);
    EXPECT_EQ(parsed("steer down-right").direction, Direction::downRight);
    EXPECT_EQ(parsed("lift").kind, Kind::lift);
    const auto permission = parsed("permission input-monitoring off");
    EXPECT_EQ(permission.permission, Permission::inputMonitoring);
    EXPECT_EQ(permission.toggle, Toggle::off);
    // Coordinates may be negative and fractional; each pair of numbers becomes one point.
    EXPECT_EQ(parsed("click 10 -20.5").points, (std::vector<platform::Point>{{10, -20.5}}));
    EXPECT_EQ(parsed("drag 1 2 3 4").points, (std::vector<platform::Point>{{1, 2}, {3, 4}}));
    EXPECT_EQ(parsed("mouse down 5 6").points, (std::vector<platform::Point>{{5, 6}}));
    EXPECT_EQ(parsed("mouse up").kind, Kind::mouseUp);
    EXPECT_EQ(parsed("menu").text, "");
    EXPECT_EQ(parsed("menu  Quit Zelvana").text, "Quit Zelvana");
    // The first word after set is the name; the rest is the JSON value, kept as written.
    const auto set = parsed("set gridWidth  {\"a\": [1, 2]}");
    EXPECT_EQ(set.text, "gridWidth");
    EXPECT_EQ(set.value, "{\"a\": [1, 2]}");
    // record takes a name and then a chord, read the same way as for press.
    const auto record = parsed("record show cmd+space");
    EXPECT_EQ(record.text, "show");
    EXPECT_EQ(record.chord.key, 49);
    EXPECT_EQ(parsed("panel").kind, Kind::panel);
    const auto snapshot = parsed("snapshot out/screen.png 2");
    EXPECT_EQ(snapshot.text, "out/screen.png");
    EXPECT_EQ(snapshot.display, 2u);
    // Without a display number the snapshot is of display 0.
    EXPECT_EQ(parsed("snapshot screen.png").display, 0u) << "the main display";
}

TEST(CommandParserTest, RefusesWrongArguments) {
    // Among these: finger counts out of range or written with a sign, a diagonal that swipe does
    // not accept although steer takes down-right, too few or too many numbers, a number that is
    // not finite, JSON that does not parse, a picture path not ending in .png, and a command word
    // in another case.
    for (const char* line : {"type",
                             "swipe 3",
                             "swipe 6 left",
                             "swipe 0 left",
                             "swipe +3 left",
                             "switch 1 +2",
                             "display add 1.0",
                             "swipe 3 up-left",
                             "swipe 3 sideways",
                             "rest 1",
                             "rest",
                             "steer",
                             "steer north",
                             "lift 2",
                             "permission camera on",
                             "permission accessibility yes",
                             "move 1",
                             "move 1 2 3",
                             "click a b",
                             "click 1 nan",
                             "drag 1 2 3",
                             "mouse",
                             "mouse down 1",
                             "mouse up 1 2",
                             "set",
                             "set gridWidth",
                             "set gridWidth {4",
                             "record show",
                             "record show a+b",
                             "panel now",
                             "snapshot",
                             "snapshot screen.jpg",
                             "snapshot screen.png x",
                             "snapshot screen.png 1 2",
                             "Press a"}) {
        EXPECT_FALSE(refusal(line).empty()) << line;
    }
    EXPECT_EQ(refusal("jump 3"), "unknown command \"jump 3\"");
    // The JSON reader's own message, with line and column, is carried into the refusal.
    EXPECT_EQ(refusal("set spaceSizeFactor 1e999"),
              "\"1e999\" is not valid JSON at line 1, column 5: number overflow parsing '1e999'")
        << "the reason, not only that it failed";
    EXPECT_EQ(parsed("wait 3600000").milliseconds, 3600000);
    // 3600000 ms is the largest wait accepted, so anything above it, even by half a millisecond,
    // is refused.
    EXPECT_EQ(refusal("wait 3600000.5"), "\"wait\" waits an hour (3600000 ms) at most");
    // A number too large for the millisecond count is refused rather than taken.
    EXPECT_FALSE(refusal("wait 99999999999999999999").empty()) << "a wait that never ends";
}

// Control characters beyond ASCII's are refused too; letters beyond ASCII,
// and bytes that are not UTF-8, are no control characters.
TEST(CommandParserTest, RefusesAPicturePathHoldingAControlCharacter) {
    // One path holds a control byte within ASCII and the other a control character beyond it,
    // written as UTF-8.
    for (const char* line : {"snapshot a\x7f.png 1", "snapshot a\xc2\x9b.png"}) {
        EXPECT_NE(refusal(line).find("holds a control character"), std::string::npos) << line;
    }
    // A letter beyond ASCII and a byte that is not UTF-8 are both accepted, and the path is kept
    // byte for byte.
    EXPECT_EQ(parsed("snapshot caf\xc3\xa9\xff.png").text, "caf\xc3\xa9\xff.png");
}

}  // namespace
}  // namespace zelvana::driver::test
