/*
 * Tests titleHasPrefix, which reports whether a title begins with a prefix once both are
 * lower-cased. Cases cover plain ASCII, non-ASCII lower-casing without case folding, an empty
 * prefix and a missing title, composed and decomposed forms compared as whole characters, a very
 * long title and bytes that are not valid UTF-8.
 */
#include "GridPanel/TitlePrefix.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zelvana::gridpanel {
namespace {

TEST(TitlePrefixTest, MatchesTheLowerCasedTitle) {
    EXPECT_TRUE(titleHasPrefix("beta", "b"));
    EXPECT_TRUE(titleHasPrefix("Bravo", "b"));
    EXPECT_FALSE(titleHasPrefix("Alpha", "b"));
    EXPECT_TRUE(titleHasPrefix("beta", "be"));
    // "Bravo" lower-cases to "bravo", whose second letter is r, so "be" fails.
    EXPECT_FALSE(titleHasPrefix("Bravo", "be"));
    EXPECT_TRUE(titleHasPrefix("beta", "beta"));
    EXPECT_FALSE(titleHasPrefix("beta", "betas"));
}

// Both sides lower-cased, as the panel's text says, and never case-folded:
// folding turns ß into ss and the ﬁ ligature into f and i.
TEST(TitlePrefixTest, LowerCasesBothSidesWithoutFoldingCase) {
    const struct {
        const char* title;
        const char* prefix;
        bool matches;
    } rows[] = {
        {"Bravo", "B", true},
        {"\u00C9t\u00E9", "\u00E9", true},  // Été, é
        {"\u00DFx", "s", false},            // ßx
        {"\u00DFx", "\u00DF", true},
        {"Stra\u00DFe", "STRASS", false},
        {"STRASSE", "stra\u00DF", false},
        {"\uFB01le", "f", false},  // ﬁle
    };
    for (const auto& row : rows) {
        EXPECT_EQ(titleHasPrefix(row.title, row.prefix), row.matches)
            << row.title << " / " << row.prefix;
    }
}

TEST(TitlePrefixTest, EmptyPrefixMatchesAnyTitleButNoTitleNeverMatches) {
    EXPECT_TRUE(titleHasPrefix("", ""));
    EXPECT_TRUE(titleHasPrefix("Alpha", ""));
    // A missing title never matches, not even the empty prefix that matches an empty title.
    EXPECT_FALSE(titleHasPrefix(std::nullopt, ""));
    EXPECT_FALSE(titleHasPrefix(std::nullopt, "a"));
}

TEST(TitlePrefixTest, ComparesWholeCharactersUnderCanonicalEquivalence) {
    const std::string composed = "\u00E9t\u00E9";  // été
    const std::string decomposed = "e\u0301t";     // e + combining acute, t
    EXPECT_TRUE(titleHasPrefix(composed, decomposed));
    EXPECT_FALSE(titleHasPrefix(composed, "e")) << "é is one character, not e";
    // A base letter followed by a combining mark counts as one character, so a prefix ending in
    // the bare letter does not match.
    EXPECT_FALSE(titleHasPrefix("e\u0301", "e"));
}

TEST(TitlePrefixTest, LongTitlesAndBrokenTextAreHarmless) {
    EXPECT_TRUE(titleHasPrefix(std::string(10000, 'A'), "aaa"));
    // Invalid UTF-8 in the title gives false rather than a match.
    EXPECT_FALSE(titleHasPrefix(std::string("\xff\xfe"), "a"));
}

}  // namespace
}  // namespace zelvana::gridpanel
