#include "soak/SoakCheck.hpp"

#include <gtest/gtest.h>

namespace zelvana::soak {
namespace {

TEST(SoakCheckTest, CountsTheSpacesShownFollowingThemAcrossDisplays) {
    const struct {
        const char* output;
        std::variant<std::size_t, std::string> spaces;
    } cases[] = {
        {"", 0U},
        {"display 1 \"A\": space 1 of 3\ndisplay 2 \"B\": space 2 of 2\n", 2U},
        // Two reports back to back; a space shown twice counts once.
        {"display 1 \"A\": space 1 of 3\ndisplay 1 \"A\": space 2 of 3\n"
         "display 1 \"A\": space 1 of 3\n",
         2U},
        {"display 1 \"A\": space 1 of 3\nZelvana 1.0 running\ndisplay 3 \"C\": no space shown\n",
         1U},
        // Display 2 goes: its two spaces become display 1's fourth and fifth;
        // its second was shown already.
        {"display 1 \"A\": space 1 of 3\ndisplay 2 \"B\": space 2 of 2\n"
         "display 1 \"A\": space 5 of 5\ndisplay 1 \"A\": space 4 of 5\n",
         3U},
        // Display 2 plugged back in takes back its spaces: its second, shown
        // again, is no new one.
        {"display 1 \"A\": space 1 of 1\ndisplay 2 \"B\": space 2 of 2\n"
         "display 1 \"A\": space 3 of 3\n"
         "display 1 \"A\": space 1 of 1\ndisplay 2 \"B\": space 2 of 2\n",
         2U},
        // Two displays gone between reports go in the order they were listed.
        {"display 1 \"A\": space 1 of 1\ndisplay 2 \"B\": space 1 of 1\n"
         "display 3 \"C\": space 1 of 1\ndisplay 1 \"A\": space 3 of 3\n",
         3U},
        // C's space goes to A, and with A's to B; C comes back and takes it,
        // then A comes back without it, since C keeps its last space. A's
        // third space, shown last, is one more.
        {"display 1 \"A\": space 1 of 3\ndisplay 2 \"B\": space 1 of 2\n"
         "display 3 \"C\": space 1 of 1\n"
         "display 1 \"A\": space 1 of 4\ndisplay 2 \"B\": space 1 of 2\n"
         "display 2 \"B\": space 1 of 6\n"
         "display 2 \"B\": space 1 of 5\ndisplay 3 \"C\": space 1 of 1\n"
         "display 2 \"B\": space 1 of 2\ndisplay 3 \"C\": space 1 of 1\n"
         "display 1 \"A\": space 1 of 3\n"
         "display 2 \"B\": space 1 of 2\ndisplay 3 \"C\": space 1 of 1\n"
         "display 1 \"A\": space 3 of 3\n",
         4U},
        // Every space forgotten: only those shown after count.
        {"display 1 \"A\": space 1 of 3\ndisplay 1 \"A\": space 2 of 3\n"
         "snapshot: /p/gone.png\ndisplay 1 \"A\": space 3 of 3\n"
         "snapshot: /p/other.png\ndisplay 1 \"A\": space 1 of 3\n",
         2U},
        // No display came or went: which space is which is lost.
        {"display 1 \"A\": space 1 of 3\ndisplay 2 \"B\": space 1 of 1\n"
         "display 1 \"A\": space 1 of 4\ndisplay 2 \"B\": space 1 of 1\n",
         "the report at line 3 gives display 1 4 spaces, where 3 were to be"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(SoakCheck::spacesSeen(test.output, "gone.png"), test.spaces) << test.output;
}

TEST(SoakCheckTest, MemoryIsJudgedWhereTheScriptIsNotWhenTheSampleWasRead) {
    // 100 lines; a picture at line 30 and the ending's at line 80.
    std::string output;
    for (int line = 0; line < 100; ++line) {
        output += line == 30   ? "snapshot: /p/soak.png\n"
                  : line == 80 ? "snapshot: /p/ending.png\n"
                               : "status: \"1\"\n";
    }
    const struct {
        const char* name;
        std::vector<SoakCheck::MemorySample> samples;
        bool grew;
    } cases[] = {
        // A busy machine stretches the ending's picture over many samples.
        {"the ending picture's peak", {{25000, 0}, {32000, 65}, {64000, 80}, {64000, 80}}, false},
        {"a picture's peak is warm-up", {{9000, 0}, {100000, 30}, {110000, 70}}, false},
        {"growth after warm-up", {{25000, 0}, {32000, 31}, {60000, 70}}, true},
        {"growth just before the ending", {{25000, 0}, {25000, 50}, {60000, 79}}, true},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(SoakCheck::memoryFault(test.samples, output, "ending.png").has_value(), test.grew)
            << test.name;
    }
}

TEST(SoakCheckTest, TheGridMustDecodeAndHoldWhatTheAnchorCapAllows) {
    const std::string space = R"({"windowList":[],"coordinates":[]})";
    const std::string two = "[" + space + "," + space + "]";
    EXPECT_FALSE(SoakCheck::gridFault(two, 2, 50));
    EXPECT_TRUE(SoakCheck::gridFault(two, 3, 50)) << "a space seen is missing";
    EXPECT_FALSE(SoakCheck::gridFault(two, 9, 1)) << "cap and one more kept";
    EXPECT_TRUE(SoakCheck::gridFault("[" + space + "," + two.substr(1), 9, 1)) << "beyond the cap";
    EXPECT_FALSE(SoakCheck::gridFault("", 0, 50)) << "cleared";
    EXPECT_TRUE(SoakCheck::gridFault("", 1, 50));
    EXPECT_TRUE(SoakCheck::gridFault(std::nullopt, 0, 50));
    EXPECT_TRUE(SoakCheck::gridFault("[{\"windowList\":[]}]", 0, 50));
    EXPECT_TRUE(SoakCheck::gridFault("[{", 0, 50));
}

TEST(SoakCheckTest, ARunEndsAtItsEndingAndPlaysAgainLineForLine) {
    EXPECT_FALSE(SoakCheck::endingFault("snapshot: /p/ending.png\nquit\n", "ending.png"));
    EXPECT_TRUE(SoakCheck::endingFault("snapshot: /p/cleared.png\nquit\n", "ending.png"));
    EXPECT_TRUE(SoakCheck::endingFault("alert: ending.png\nquit\n", "ending.png"));

    EXPECT_FALSE(SoakCheck::replayFault("a\n==12==note\nb\n", "a\nb\n==13==note\n"));
    EXPECT_EQ(SoakCheck::replayFault("a\nb\nc\n", "a\nx\nc\n"),
              "differs at line 2: \"b\" first, \"x\" again");
    EXPECT_EQ(SoakCheck::replayFault("a\nb\n", "a\n"),
              "differs at line 2: \"b\" first, \"(none)\" again")
        << "a play cut short";
}

TEST(SoakCheckTest, SanitizerReportsAreFaults) {
    EXPECT_FALSE(SoakCheck::outputFault("display 1 \"A\": space 1 of 3\n"));
    EXPECT_TRUE(SoakCheck::outputFault("==7==ERROR: AddressSanitizer: heap-use-after-free"));
    EXPECT_TRUE(SoakCheck::outputFault("x.cpp:3:5: runtime error: signed integer overflow"));
}

TEST(SoakCheckTest, OnlyRefusedLinesExcuseStatusOne) {
    const int exited = 0, exitedWithOne = 1 << 8, killed = 9;  // wait statuses
    EXPECT_FALSE(SoakCheck::exitFault(exited, ""));
    EXPECT_FALSE(SoakCheck::exitFault(exitedWithOne, "script line 9: the menu is open already\n"));
    EXPECT_TRUE(SoakCheck::exitFault(exitedWithOne, "quit\n"));
    EXPECT_TRUE(SoakCheck::exitFault(2 << 8, "script line 9: x\n"));
    EXPECT_TRUE(SoakCheck::exitFault(killed, ""));
}

}  // namespace
}  // namespace zelvana::soak
