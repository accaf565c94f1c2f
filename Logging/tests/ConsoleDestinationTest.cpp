/*
 * Tests the console destination's level colours, its bundle-identifier prefix, and where a line
 * goes: the unified log, NSLog on standard error, or standard output. LogCapture records both
 * streams and the unified-log entries, so each test can check which one received the line.
 */
#include "Logging/ConsoleDestination.hpp"

#include <gtest/gtest.h>

#include "Logging/tests/LoggingTestSupport.hpp"
#include "platform/testing/LogCapture.hpp"
#include "platform/testing/ScopedMainBundle.hpp"

namespace zelvana::logging {
namespace {

using platform::LogType;
using platform::testing::LogCapture;
using test::makeEntry;

// A context type that JSON cannot hold.
struct Opaque {};

TEST(ConsoleDestination, ColourSetsFollowUseTerminalColors) {
    ConsoleDestination console;
    console.setFormat("$C$L$c");
    // The console's default hash is 1, against 0 for the base destination.
    EXPECT_EQ(console.defaultHashValue(), 1);
    // Each default colour is a coloured square plus a space. At the end of a line that space is
    // trimmed, so "$C" alone gives just the square.
    EXPECT_EQ(console.formatMessage("$C", makeEntry(Level::verbose)), "\U0001F7EA");
    EXPECT_EQ(console.formatMessage("$C|", makeEntry(Level::error)), "\U0001F7E5 |");
    EXPECT_EQ(console.colorForLevel(Level::info), "\U0001F7E6 ");

    console.setUseTerminalColors(true);
    EXPECT_EQ(console.formatMessage(console.format(), makeEntry(Level::error)),
              "\x1B[38;5;197mERROR\x1B[0m");
    // In terminal mode the level colour holds only the tail of the escape sequence; the escape
    // before the level supplies the rest.
    EXPECT_EQ(console.colorForLevel(Level::warning), "178m");
    console.setUseTerminalColors(false);
    EXPECT_EQ(console.formatMessage(console.format(), makeEntry(Level::error)), "\U0001F7E5 ERROR");
}

TEST(ConsoleDestination, BundleIdBecomesTheUnifiedLogPrefix) {
    {
        platform::testing::ScopedMainBundle bundle(
            platform::PropertyDictionary{{"CFBundleIdentifier", "com.example.App"}});
        // Dots become dashes and a space follows, ready to prefix a line.
        EXPECT_EQ(ConsoleDestination().loggableBundleId(), "com-example-App ");
    }
    platform::testing::ScopedMainBundle anonymous(platform::PropertyDictionary{});
    ConsoleDestination console;
    EXPECT_EQ(console.loggableBundleId(), "");
    console.setBundleId("a.b.c");
    EXPECT_EQ(console.bundleId(), "a.b.c");
    EXPECT_EQ(console.loggableBundleId(), "a-b-c ");
    console.setBundleId("");
    // An empty identifier still leaves the separating space.
    EXPECT_EQ(console.loggableBundleId(), " ");
}

TEST(ConsoleDestination, UnifiedLogComesFirstWithTheLevelsType) {
    ConsoleDestination console;
    console.setFormat("$L $M");
    console.setBundleId("com.quorrim.Zelvana");
    console.setUseMacConsole(true);
    console.setUseNSLog(true);
    LogCapture capture(LogCapture::StandardOutput | LogCapture::StandardError);
    // send returns the formatted line without the prefix that the unified log adds.
    EXPECT_EQ(console.send(makeEntry(Level::verbose, "v")), "VERBOSE v");
    console.send(makeEntry(Level::debug, "d"));
    console.send(makeEntry(Level::info, "i"));
    console.send(makeEntry(Level::warning, "w"));
    console.send(makeEntry(Level::error, "e"));
    const auto entries = capture.entries();
    const auto printed = capture.standardOutput() + capture.standardError();
    ASSERT_EQ(entries.size(), 5u);
    // Verbose and debug map to Debug, info and warning to Info, and error to Error.
    const LogType types[] = {LogType::Debug, LogType::Debug, LogType::Info, LogType::Info,
                             LogType::Error};
    for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].type, types[i]);
    EXPECT_EQ(entries[0].message, "com-quorrim-Zelvana VERBOSE v");
    EXPECT_EQ(printed, "");  // NSLog was not used
}

TEST(ConsoleDestination, NSLogThenStandardOutput) {
    ConsoleDestination console;
    // The two trailing spaces are trimmed, so send returns "plain".
    console.setFormat("$M  ");
    console.setUseNSLog(true);
    LogCapture capture(LogCapture::StandardOutput | LogCapture::StandardError);
    console.send(makeEntry(Level::info, "via nslog"));
    console.setUseNSLog(false);
    const auto returned = console.send(makeEntry(Level::info, "plain"));
    console.setFormat("$J");
    auto opaque = makeEntry(Level::info, "x");
    opaque.context = Opaque{};
    console.send(opaque);  // a context JSON cannot hold: nothing written
    const auto out = capture.standardOutputLines();
    const auto err = capture.standardErrorLines();
    const auto entries = capture.entries();
    EXPECT_EQ(returned, "plain");
    EXPECT_EQ(out, (std::vector<std::string>{"plain", "Logging could not create JSON from dict."}));
    ASSERT_EQ(err.size(), 1u);
    // NSLog writes to standard error, with a prefix before the message.
    EXPECT_TRUE(err[0].ends_with(" via nslog"));
    EXPECT_TRUE(entries.empty());
}

}  // namespace
}  // namespace zelvana::logging
