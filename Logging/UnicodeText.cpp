/*
 * Lower-cases UTF-8 text with the root locale and trims Unicode white space, both through ICU.
 * lowerCased cuts the input at each ill-formed sequence, lowers each valid run between them whole,
 * and copies the bad bytes through unchanged. The trimming functions walk code points from the
 * chosen end and stop at the first one outside White_Space or at a broken sequence. They return a
 * view into the caller's text.
 */
#include "Logging/UnicodeText.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace zelvana::logging {

namespace {

bool isAsciiWhitespace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::string UnicodeText::lowerCased(std::string_view text) {
    std::string lowered;
    // Lowering a whole run at once, rather than one character at a time, keeps context rules such
    // as a Greek word's final sigma.
    const auto lowerRun = [&](std::string_view run) {
        icu::UnicodeString::fromUTF8(icu::StringPiece(run.data(), static_cast<int32_t>(run.size())))
            .toLower(icu::Locale::getRoot())
            .toUTF8String(lowered);
    };
    // Bytes that are not UTF-8 stay as they are: made U+FFFD, any two would
    // compare equal, and equal to U+FFFD itself.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t runStart = 0;
    int32_t at = 0;
    while (at < length) {
        const int32_t start = at;
        UChar32 c;
        // U8_NEXT moves at past one sequence and leaves c negative when the sequence is
        // ill-formed. For "X\xFE\xC3Y", the runs "X" and "Y" are lowered and both bad bytes are
        // copied between them, giving "x\xFE\xC3y".
        U8_NEXT(bytes, at, length, c);
        if (c >= 0) continue;
        lowerRun(text.substr(static_cast<std::size_t>(runStart),
                             static_cast<std::size_t>(start - runStart)));
        lowered.append(
            text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
        runStart = at;
    }
    // The last run, which may be empty, is lowered after the loop.
    lowerRun(text.substr(static_cast<std::size_t>(runStart)));
    return lowered;
}

std::string_view UnicodeText::withoutTrailingWhitespace(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto end = static_cast<int32_t>(text.size());
    while (end > 0) {
        // ASCII bytes are tested directly: space, and tab through carriage return.
        if (bytes[end - 1] < 0x80) {
            if (!isAsciiWhitespace(bytes[end - 1])) break;
            --end;
            continue;
        }
        int32_t start = end;
        UChar32 c;
        U8_PREV(bytes, 0, start, c);
        // Broken UTF-8 decodes as a negative value: not white space.
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = start;
    }
    return text.substr(0, static_cast<std::size_t>(end));
}

std::string_view UnicodeText::withoutSurroundingWhitespace(std::string_view text) {
    // Trailing white space goes first, so the forward scan only has to stop at the first
    // non-space. A text of white space alone ends up empty.
    text = withoutTrailingWhitespace(text);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        start = next;
    }
    return text.substr(static_cast<std::size_t>(start));
}

}  // namespace zelvana::logging
