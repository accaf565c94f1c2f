/*
 * Walks the text one UTF-8 character at a time. terminalText copies printable characters as their
 * own bytes, escapes control characters (and, when asked, quotes and backslashes) and writes each
 * rejected byte as U+FFFD. firstControlCharacter walks the text the same way but only reports what
 * it finds.
 */
#include "platform/foundation/TerminalText.hpp"

#include <cstdio>

#include "platform/foundation/Utf8.hpp"

namespace zelvana::platform {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

bool isControl(char32_t c) {
    // The first range is the C0 controls; 0x7F to 0x9F covers DEL and the C1 controls in one
    // range.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::string escaped(char32_t c) {
    switch (c) {
        case '\b':
            return "\\b";
        case '\f':
            return "\\f";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default: {
            char code[7];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
            return code;
        }
    }
}

}  // namespace

std::string terminalText(std::string_view text, Quotes quotes) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto character = utf8::decode(text, at);
        if (!character) {
            shown += kReplacementCharacter;
            // Each byte that decode rejects becomes one U+FFFD, and decoding resumes at the very
            // next byte.
            ++at;
            continue;
        }
        const char32_t c = character->value;
        if (isControl(c)) {
            shown += escaped(c);
        } else if (quotes == Quotes::escape && (c == '"' || c == '\\')) {
            shown += '\\';
            shown += static_cast<char>(c);
        } else {
            // Copies the character's own bytes from the input rather than encoding c again.
            shown.append(text.substr(at, character->length));
        }
        at += character->length;
    }
    return shown;
}

std::optional<char32_t> firstControlCharacter(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto character = utf8::decode(text, at);
        if (character && isControl(character->value)) return character->value;
        // Rejected bytes are stepped over one at a time and are never reported.
        at += character ? character->length : 1;
    }
    return std::nullopt;
}

}  // namespace zelvana::platform
