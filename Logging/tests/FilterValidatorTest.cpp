/*
 * Tests compare filters, the validator that sorts filters into excluded, required and non-required
 * groups, and the accept-or-reject decision a destination makes from its filters and minimum
 * level. The acceptance tests pin the order of that decision. An exclusion rejects first. Then
 * every required filter must match. Then a non-required full match accepts even below the minimum
 * level. Otherwise the level alone decides.
 */
#include "Logging/FilterValidator.hpp"

#include <gtest/gtest.h>

#include "Logging/BaseDestination.hpp"
#include "Logging/Filters.hpp"
#include "platform/testing/LogCapture.hpp"

namespace zelvana::logging {
namespace {

using Kind = FilterValidator::Result::Kind;
using Type = FilterValidator::ValidationType;
using Filtered = std::vector<std::shared_ptr<FilterType>>;

TEST(CompareFilter, ComparisonsTestTheValue) {
    // Excludes passes when the value lacks any one of its texts: "xa" lacks "b" and passes, while
    // "ab" holds both and fails.
    auto excludes = MessageFilterFactory::excludes({"a", "b"}, CaseSensitive::yes);
    EXPECT_TRUE(excludes->test("xa"));
    EXPECT_FALSE(excludes->test("ab"));
    EXPECT_TRUE(excludes->isExclusion());

    EXPECT_TRUE(PathFilterFactory::equals({"Foo"}, CaseSensitive::no)->test("FOO"));
    EXPECT_FALSE(PathFilterFactory::equals({"Foo"}, CaseSensitive::yes)->test("FOO"));
    EXPECT_TRUE(FunctionFilterFactory::startsWith({"la"})->test("launch()"));
    EXPECT_TRUE(FunctionFilterFactory::endsWith({"CH()"})->test("launch()"));
    // Without a case argument the comparison ignores case, so "UN" is found in "launch".
    EXPECT_TRUE(Filters::messageFactory::contains({"zz", "UN"})->test("launch"));
    EXPECT_FALSE(Filters::messageFactory::contains({"UN"}, CaseSensitive::yes)->test("launch"));

    for (auto* make : {&MessageFilterFactory::startsWith, &MessageFilterFactory::contains,
                       &MessageFilterFactory::excludes, &MessageFilterFactory::endsWith,
                       &MessageFilterFactory::equals}) {
        // No texts means no match for every kind, Excludes included, and a missing value fails
        // too.
        auto empty = make({}, CaseSensitive::no, Required::no, Level::verbose);
        EXPECT_FALSE(empty->test("anything"));
        EXPECT_FALSE(empty->test(std::nullopt));
    }
    auto custom = MessageFilterFactory::custom(Required::yes, Level::info,
                                               [](std::string_view v) { return v.size() == 3; });
    EXPECT_TRUE(custom->test("abc"));
    EXPECT_FALSE(custom->test("abcd"));
    EXPECT_TRUE(custom->isRequiredFilter());
    // The custom filter's level is info, so debug does not reach it.
    EXPECT_FALSE(custom->levelReached(Level::debug));
    EXPECT_TRUE(custom->levelReached(Level::info));
}

TEST(CompareFilter, CaseInsensitiveComparisonsLowerCaseBothSides) {
    struct Row {
        const char* mistake;
        std::shared_ptr<CompareFilter> filter;
        const char* value;
        bool passes;
    };
    // Each row names a lower-casing mistake that would flip its expected result.
    const Row rows[] = {
        {"folding case, which turns \u00df into ss",
         MessageFilterFactory::contains({"ss"}, CaseSensitive::no), "Stra\u00dfe", false},
        {"lower-casing ASCII only", PathFilterFactory::contains({"\u00e9cole"}, CaseSensitive::no),
         "/L'\u00c9COLE/a", true},
        {"lower-casing only the value",
         MessageFilterFactory::excludes({"\u00c9T\u00c9"}, CaseSensitive::no), "l'\u00e9t\u00e9",
         false},
        {"lower-casing each letter alone: a word's last sigma is final",
         MessageFilterFactory::endsWith({"\u03a6\u039f\u03a3"}, CaseSensitive::no),
         "\u03c3\u03af\u03c3\u03c5\u03c6\u03bf\u03c2", true},
        {"bad bytes made U+FFFD, so any two are alike",
         MessageFilterFactory::equals({"\xFE"}, CaseSensitive::no), "\xFF", false},
        {"bad bytes made U+FFFD, so it stands in for them",
         MessageFilterFactory::contains({"\uFFFD"}, CaseSensitive::no), "a \xFE b", false},
        {"bad bytes dropped, or letters beside them left as they are",
         MessageFilterFactory::equals({"X\xFE\xC3Y"}, CaseSensitive::no), "x\xFE\xC3y", true},
    };
    // "Straße" lowers to "straße", which holds no "ss". "ΦΟΣ" lowers to "φος" with a final sigma,
    // which ends "σίσυφος". Invalid bytes are compared raw, so "\xFE" differs from "\xFF" and no
    // U+FFFD appears in "a \xFE b".
    for (const auto& row : rows) EXPECT_EQ(row.filter->test(row.value), row.passes) << row.mistake;
}

TEST(CompareFilter, TargetsCompareByCaseAndPlainFiltersNeverExclude) {
    auto comparison = [](FilterComparison::Kind kind, std::vector<std::string> texts = {}) {
        return FilterComparison{kind, std::move(texts), false, {}};
    };
    FilterTarget startsWith{FilterTarget::Kind::Path,
                            comparison(FilterComparison::Kind::StartsWith)};
    FilterTarget equals{FilterTarget::Kind::Path,
                        comparison(FilterComparison::Kind::Equals, {"x"})};
    FilterTarget message{FilterTarget::Kind::Message,
                         comparison(FilterComparison::Kind::StartsWith)};
    // Targets compare by kind alone: two path targets with different comparisons are equal, while
    // a message target differs.
    EXPECT_EQ(startsWith, equals);
    EXPECT_NE(startsWith, message);

    Filter plain({FilterTarget::Kind::Message, comparison(FilterComparison::Kind::Excludes, {"x"})},
                 Required::no, Level::verbose);
    // CompareFilter reads the kind for isExclusion; the plain Filter reports false even with an
    // Excludes comparison.
    EXPECT_FALSE(plain.isExclusion());
}

TEST(FilterValidator, CountsMatchesPerGroup) {
    Filtered filters{
        MessageFilterFactory::contains({"disk"}, CaseSensitive::no, Required::no, Level::warning),
        PathFilterFactory::startsWith({"/src"}, CaseSensitive::no, Required::no, Level::verbose),
        FunctionFilterFactory::equals({"launch()"}, CaseSensitive::no, Required::yes,
                                      Level::verbose),
    };
    auto results =
        FilterValidator::validate({filters, Level::info, "/src/a.cpp", "launch()", "disk full"},
                                  {Type::excluded, Type::required, Type::nonRequired});
    // No filter excludes, so that group reports that no filters match its type.
    EXPECT_EQ(results[Type::excluded].kind, Kind::noFiltersMatchingType);
    EXPECT_EQ(results[Type::required].kind, Kind::allFiltersMatch);
    // The path filter matches outright. The message filter finds "disk", but info is below its
    // warning level. That gives counts {1, 1, 0}, with none failing.
    EXPECT_EQ(results[Type::nonRequired].kind, Kind::someFiltersMatch);
    EXPECT_EQ(results[Type::nonRequired].partialMatch,
              (FilterValidator::Result::PartialMatchData{1, 1, 0}));

    // Without a message, a message filter's condition does not hold.
    auto noMessage = FilterValidator::validate(
        {filters, Level::error, "/other", "launch()", std::nullopt}, Type::nonRequired);
    // With the path outside /src and no message, both non-required filters fail: {0, 0, 2}.
    EXPECT_EQ(noMessage.partialMatch, (FilterValidator::Result::PartialMatchData{0, 0, 2}));
}

class AcceptanceDecision : public ::testing::Test {
protected:
    // Only the level and message vary; the path and function stay fixed.
    bool accepts(Level level, std::optional<std::string_view> message = "disk full") {
        return destination.shouldLevelBeLogged(level, "/src/a.cpp", "launch()", message);
    }
    BaseDestination destination;
};

TEST_F(AcceptanceDecision, WithoutFiltersTheLevelDecides) {
    destination.setMinLevel(Level::warning);
    EXPECT_FALSE(accepts(Level::info));
    EXPECT_TRUE(accepts(Level::warning));

    destination.setDebugPrint(true);
    // With debug printing on, each decision prints the reason it took.
    platform::testing::LogCapture capture(platform::testing::LogCapture::StandardOutput);
    accepts(Level::info);
    accepts(Level::error);
    const auto printed = capture.standardOutputLines();
    EXPECT_EQ(printed, (std::vector<std::string>{"filters are empty and level < minLevel",
                                                 "filters are empty and level >= minLevel"}));
}

TEST_F(AcceptanceDecision, ExclusionBeatsRequiredAndLevel) {
    destination.addFilter(
        PathFilterFactory::startsWith({"/src"}, CaseSensitive::no, Required::yes));
    // A matching required filter accepts the entry even at verbose.
    EXPECT_TRUE(accepts(Level::verbose));
    destination.addFilter(MessageFilterFactory::excludes({"full"}));
    // The exclusion passes "disk ok", which lacks "full", but rejects "disk full" even at error.
    EXPECT_TRUE(accepts(Level::error, "disk ok"));
    EXPECT_FALSE(accepts(Level::error));
    // An exclusion whose level is not reached never fully matches: rejected whatever the text.
    destination.setFilters(
        {MessageFilterFactory::excludes({"full"}, CaseSensitive::no, Required::no, Level::error)});
    EXPECT_FALSE(accepts(Level::warning, "disk ok"));
}

TEST_F(AcceptanceDecision, RequiredThenNonRequiredThenLevel) {
    destination.setMinLevel(Level::error);
    auto required = FunctionFilterFactory::equals({"launch()"}, CaseSensitive::yes, Required::yes);
    destination.addFilter(required);
    destination.addFilter(
        PathFilterFactory::startsWith({"/lib"}, CaseSensitive::yes, Required::yes));
    // One of the two required filters fails on the /lib path, which rejects the entry even at the
    // minimum level.
    EXPECT_FALSE(accepts(Level::error));  // only some required filters match
    destination.setFilters({required});
    // With every required filter matching, the entry is accepted below the minimum level.
    EXPECT_TRUE(accepts(Level::verbose));

    auto nonRequired =
        MessageFilterFactory::contains({"disk"}, CaseSensitive::no, Required::no, Level::info);
    destination.setFilters({nonRequired});
    EXPECT_TRUE(accepts(Level::info));             // full match, below minLevel
    EXPECT_FALSE(accepts(Level::debug));           // condition without level
    // With no "disk" in "cpu" the filter has no say, and the minimum level, error, decides.
    EXPECT_FALSE(accepts(Level::warning, "cpu"));  // no condition: the level decides
    EXPECT_TRUE(accepts(Level::error, "cpu"));
    // A missing message fails the message filter, so again the level decides.
    EXPECT_TRUE(accepts(Level::error, std::nullopt));
    EXPECT_FALSE(accepts(Level::warning, std::nullopt));
}

TEST_F(AcceptanceDecision, FilterListKeepsOrderAndRemovesFirstOccurrence) {
    auto a = MessageFilterFactory::contains({"a"});
    auto b = PathFilterFactory::contains({"b"});
    destination.addFilter(a);
    destination.addFilter(b);
    // Adding the same filter twice keeps both, in order.
    destination.addFilter(a);
    EXPECT_TRUE(destination.hasMessageFilter());
    // A newly made filter with the same target and texts is not removed; the list keeps three.
    destination.removeFilter(PathFilterFactory::contains({"b"}));
    EXPECT_EQ(destination.filters().size(), 3u);
    destination.removeFilter(a);
    // Only the first a goes, leaving b then a.
    EXPECT_EQ(destination.filters(), (Filtered{b, a}));
    destination.removeFilter(a);
    EXPECT_FALSE(destination.hasMessageFilter());
}

}  // namespace
}  // namespace zelvana::logging
