/*
 * Decides whether a log field's text passes a compare filter. CompareFilter::test hands a Custom
 * comparison to its predicate and every other kind to anyTextRelates. That function asks relates
 * whether any of the filter's texts stands in the chosen relation to the value, lower-casing both
 * sides first when the comparison ignores case.
 */
#include "Logging/Filter.hpp"

#include <algorithm>

#include "Logging/UnicodeText.hpp"

namespace zelvana::logging {

namespace {

// Custom has no text relation, so a Custom kind that reaches here never matches. The return after
// the switch covers values outside the enumeration.
bool relates(FilterComparison::Kind kind, std::string_view value, std::string_view text) {
    using Kind = FilterComparison::Kind;
    switch (kind) {
        case Kind::StartsWith:
            return value.starts_with(text);
        case Kind::Contains:
            return value.find(text) != std::string_view::npos;
        case Kind::Excludes:
            return value.find(text) == std::string_view::npos;
        case Kind::EndsWith:
            return value.ends_with(text);
        case Kind::Equals:
            return value == text;
        case Kind::Custom:
            return false;
    }
    return false;
}

// An empty text list never relates, so even Excludes with no texts fails. Example: equals {"Foo"}
// without case sensitivity lowers both "FOO" and "Foo" to "foo" and matches.
bool anyTextRelates(const FilterComparison& comparison, std::string_view value) {
    if (comparison.caseSensitive) {
        return std::ranges::any_of(comparison.texts, [&](const std::string& text) {
            return relates(comparison.kind, value, text);
        });
    }
    const std::string loweredValue = UnicodeText::lowerCased(value);
    return std::ranges::any_of(comparison.texts, [&](const std::string& text) {
        return relates(comparison.kind, loweredValue, UnicodeText::lowerCased(text));
    });
}

}  // namespace

CompareFilter::CompareFilter(TargetType targetType, Required required, Level minLevel)
    : Filter(std::move(targetType), required, minLevel),
      filterComparisonType_(targetType_.comparison) {}

bool CompareFilter::test(std::optional<std::string_view> value) const {
    // A missing field fails every comparison, exclusions included.
    if (!value) return false;
    if (filterComparisonType_.kind == ComparisonType::Kind::Custom) {
        return filterComparisonType_.predicate && filterComparisonType_.predicate(*value);
    }
    return anyTextRelates(filterComparisonType_, *value);
}

bool CompareFilter::isExclusion() const {
    return filterComparisonType_.kind == ComparisonType::Kind::Excludes;
}

}  // namespace zelvana::logging
