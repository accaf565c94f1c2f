/*
 * Tests whether a title starts with a typed prefix. Both are lower-cased, split into grapheme
 * clusters with an ICU character break iterator under the root locale, and each cluster is
 * normalised to NFC before the two are compared cluster by cluster. The title is split only as far
 * as the prefix's cluster count, so a long title costs no more than a short one.
 */
#include "GridPanel/TitlePrefix.hpp"

#include "Logging/UnicodeText.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace zelvana::gridpanel {
namespace {

// The first `limit` user-perceived characters of the text, each in composed form.
std::vector<icu::UnicodeString> characters(const icu::UnicodeString& text, std::size_t limit) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // If either ICU lookup fails, the result is an empty list.
    if (U_FAILURE(status)) return {};
    breaks->setText(text);
    std::vector<icu::UnicodeString> result;
    // Stops at the text's end or at limit clusters; the prefix's UTF-16 length is an upper bound
    // on its cluster count, so passing it never cuts the prefix short.
    for (int32_t start = breaks->first(), end = breaks->next();
         end != icu::BreakIterator::DONE && result.size() < limit;
         start = end, end = breaks->next()) {
        UErrorCode normalised = U_ZERO_ERROR;
        result.push_back(nfc->normalize(text.tempSubStringBetween(start, end), normalised));
    }
    return result;
}

}  // namespace

bool titleHasPrefix(const std::optional<std::string>& title, std::string_view prefix) {
    if (!title) return false;
    if (prefix.empty()) return true;
    // Lower-cased, not case-folded: "ß" stays one letter and never matches "ss".
    const auto lowered = [](std::string_view text) {
        return icu::UnicodeString::fromUTF8(logging::UnicodeText::lowerCased(text));
    };
    const icu::UnicodeString loweredPrefix = lowered(prefix);
    const auto prefixCharacters =
        characters(loweredPrefix, static_cast<std::size_t>(loweredPrefix.length()));
    const auto titleCharacters = characters(lowered(*title), prefixCharacters.size());
    // A title with fewer clusters than the prefix cannot start with it.
    if (prefixCharacters.size() > titleCharacters.size()) return false;
    for (std::size_t i = 0; i < prefixCharacters.size(); ++i) {
        if (titleCharacters[i] != prefixCharacters[i]) return false;
    }
    return true;
}

}  // namespace zelvana::gridpanel
