/*
 * Tests CommandLine::parse, which yields either the parsed line or a refusal string. One accepted
 * line is checked field by field, then each row of bad arguments must give its exact refusal.
 */
#include "Zelvana/Driver/CommandLine.hpp"

#include <gtest/gtest.h>

namespace zelvana::driver::test {
namespace {

std::variant<CommandLine, std::string> parse(std::vector<std::string> arguments) {
    // parse expects the program's name first, as in argv, so the helper puts it in front.
    arguments.insert(arguments.begin(), "Zelvana");
    return CommandLine::parse(arguments);
}

TEST(CommandLineTest, TakesEachOptionOnceAndRefusesTheRestNamingIt) {
    // Options are taken in any order, and a flag such as --help may sit between an option and the
    // next.
    const auto line = parse({"--relaunch", "--script", "tour", "--help", "--desktop", "desk.json"});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(line));
    EXPECT_EQ(std::get<CommandLine>(line).desktop, "desk.json");
    EXPECT_EQ(std::get<CommandLine>(line).script, "tour");
    EXPECT_TRUE(std::get<CommandLine>(line).help);

    const struct {
        std::vector<std::string> arguments;
        std::string refusal;
    } rows[] = {
        {{"--verbose"}, R"(unknown option "--verbose")"},
        {{"-h"}, R"(unknown option "-h")"},
        {{"-desktop", "desk.json"}, R"(unknown option "-desktop")"},
        {{"tour.script"}, R"(unexpected argument "tour.script")"},
        {{"--desktop"}, "--desktop needs a file"},
        {{"--desktop", "desk.json", "--script"}, "--script needs a file"},
        {{"--desktop", "desk.json", "--desktop", "desk.json"}, "--desktop is given twice"},
        {{"--script", "a", "--help", "--script", "b"}, "--script is given twice"},
        {{"--script", "a\x1b.script"},
         "--script \"a\x1b.script\" holds a control character (U+001B), which no file path may "
         "hold"},
    };
    for (const auto& row : rows) {
        const auto refused = parse(row.arguments);
        // An accepted line is shown as "(taken)", so a row that should have been refused fails
        // with a readable mismatch.
        EXPECT_EQ(std::holds_alternative<std::string>(refused) ? std::get<std::string>(refused)
                                                               : "(taken)",
                  row.refusal);
    }
}

}  // namespace
}  // namespace zelvana::driver::test
